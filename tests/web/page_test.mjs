// The browser page against the native program, in headless Chromium:
//  - the canvas at the first key wait (the introduction) is the picture
//    `mivo --png` writes of the same screen, pixel for pixel;
//  - the backup course played with keyboard events and the page's diskette
//    control ends with the native run's dump and C:START.BAT;
//  - after a reload (the machine switched off and on) the backup diskette is
//    on the shelf byte for byte, and the Mivo boots from it as the native
//    program does, and its zip download unzips to the backup's files;
//  - a second tab refuses to power on while the first has the shelf;
//  - the page's controls: a new blank diskette, the write-protect tab, Caps
//    Lock, a file added from the host, power off, and a reset of the shelf;
//  - a folder added from the host downloads as a zip of its files and is
//    exported as an image (<ExportImage>) as the native program exports it;
//  - a new blank diskette (an image) written by a DOS COPY is, after a
//    reload, on the shelf as the native run leaves it, byte for byte;
//  - uploads, one table: each folder or image (chosen, or dropped on the
//    page) is added or refused with its message, and after a reload the stored shelf holds exactly the added
//    ones (nothing put aside is left);
//  - once DOS prints, the page offers the printout;
//  - each control while the Mivo is off, and while a second tab waits for
//    the shelf, works or says why not, with no page error;
//  - a reset asked for in a waiting tab, or before the program has loaded,
//    never hangs it: the tab reaches its first key wait, and a new blank
//    diskette made there is still on the shelf after a reload;
//  - the screen fills a phone's width held upright and its height held
//    sideways.
//
// usage: node page_test.mjs BUILD_WEB_DIR MIVO_BINARY CHROMIUM
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, statSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { serve, launch, untilWaiting } from "./browser.mjs";

const [webDir, mivo, chromium] = process.argv.slice(2);
const work = mkdtempSync(path.join(tmpdir(), "mivo-web-test-"));
let failures = 0;

let passes = 0;
function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${ok || !detail ? "" : "\n     " + detail}`);
  if (ok) passes++;
  else failures++;
}

const message = (p) => p.evaluate(() => document.getElementById("message").textContent);
const shelfOf = (p) => p.evaluate(() => Array.from(document.querySelectorAll("#shelf option")).map((o) => o.value).filter(Boolean));
// Waits until the page's message matches, and returns it (or what it says instead).
async function messageMatching(p, pattern) {
  await p.waitForFunction((src) => new RegExp(src).test(document.getElementById("message").textContent),
                          { polling: 50, timeout: 60000 }, pattern.source).catch(() => {});
  return message(p);
}

// Writes a folder of files: {"DATA/X.TXT": "content" or a Buffer}; an empty
// object makes an empty folder.
function makeFolder(folder, files) {
  mkdirSync(folder, { recursive: true });
  for (const [name, content] of Object.entries(files)) {
    mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
    writeFileSync(path.join(folder, name), content);
  }
  return folder;
}

// What DOS prints goes to printer.txt, and the page then offers it.
async function printout(page) {
  const hiddenBefore = await page.evaluate(() => document.getElementById("printout").hidden);
  for (const burst of ["{A=dos}<Ctrl-Alt-Del>", "echo<Space>printed<Space>here>prn<Enter>"]) {
    await untilWaiting(page);
    await playBurst(page, burst);
  }
  await untilWaiting(page);
  const after = await page.evaluate(() => ({
    hidden: document.getElementById("printout").hidden,
    text: new TextDecoder().decode(mivoFile("printer.txt") || new Uint8Array()),
  }));
  check(hiddenBefore && !after.hidden && /printed here/.test(after.text), "once DOS has printed, the page offers the printout", JSON.stringify(after));
}

// Uploads, one table: a folder (or an image) from the host, the message the
// page gives, and the diskette it adds (none for a refusal). After them all,
// a reload: the stored shelf holds what was there and the added ones, and
// nothing put aside.
async function uploads(page, exportedImage) {
  const crowd = {};
  for (let i = 0; i < 120; i++) crowd[`F${i}.TXT`] = "";
  const rows = [
    { name: "a folder with a folder in it", folder: "Notes", files: { "notes.txt": "n", "sub/a.txt": "a" },
      said: /^New diskette notes on the shelf$/, adds: "notes" },
    { name: "two names that are one in DOS", folder: "Twins", files: { "a.txt": "1", "A.TXT": "2" },
      said: /^Not added: (a\.txt and A\.TXT|A\.TXT and a\.txt) are one name in DOS$/ },
    { name: "a name that is DOS's only once upper-cased", folder: "Sharp", files: { "ss.txt": "1", "\u00df.txt": "2" },
      said: /^Not added: \u00df\.txt is not a DOS file name \(8\.3\)$/ },
    { name: "a file and a folder of one name", folder: "Clash", files: { "notes": "f", "NOTES/x.txt": "x" },
      said: /^Not added: (notes and NOTES \(a folder\)|NOTES \(a folder\) and notes) are one name in DOS$/ },
    { name: "more than the root holds", folder: "Crowd", files: crowd, said: /^Not added: its root holds more than 112 entries$/ },
    { name: "a path longer than DOS takes", folder: "Deep",
      files: { "DIRNAME1/DIRNAME2/DIRNAME3/DIRNAME4/DIRNAME5/DIRNAME6/DIRNAME7/F.TXT": "x" },
      said: /^Not added: .*DIRNAME7\\F\.TXT: its path is longer than DOS takes \(63 characters\), and the image would leave it out$/ },
    // A folder picker with nothing in it gives no files (a browser may not
    // even report the choice): the page's handling of that, called directly.
    { name: "an empty folder", empty: true, said: /^Not added: the folder has no files$/ },
    { name: "a name longer than DOS's", folder: "Long", files: { "a long name.txt": "x" },
      said: /^Not added: a long name\.txt is not a DOS file name \(8\.3\)$/ },
    { name: "more than a diskette holds", folder: "Big", files: { "BIG.DAT": Buffer.alloc(400000) },
      said: /^Not added: the files need 400384 bytes, and a diskette holds 362496$/ },
    { name: "a diskette image", image: "Backup.img", bytes: exportedImage, said: /^New diskette backup \(an image\) on the shelf$/, adds: "backup" },
    { name: "an image dropped on the page", drop: "Dropped.img", bytes: exportedImage,
      said: /^New diskette dropped \(an image\) on the shelf$/, adds: "dropped" },
    { name: "an image of the wrong size", image: "short.img", bytes: exportedImage.subarray(0, 1000),
      said: /^Not added: short\.img is not a 360 KB diskette image$/ },
    { name: "an image with no boot sector", image: "zeros.img", bytes: Buffer.alloc(368640), said: /^Not added: bad boot sector/ },
    { name: "a file that is not an image", image: "notes.txt", bytes: Buffer.from("x"),
      said: /^Not added: notes\.txt is not a diskette image \(NAME\.img\)$/ },
  ];
  const before = await shelfOf(page);
  const added = [];
  for (const row of rows) {
    await page.evaluate(() => (document.getElementById("message").textContent = ""));
    if (row.empty) {
      await page.evaluate(() => mivoPage.addFolderFromInput([]));
    } else if (row.drop) {
      await page.evaluate((name, b64) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const data = new DataTransfer();
        data.items.add(new File([bytes], name));
        document.getElementById("screen").dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true }));
      }, row.drop, row.bytes.toString("base64"));
    } else if (row.image) {
      const file = path.join(work, "images", row.image);
      mkdirSync(path.dirname(file), { recursive: true });
      writeFileSync(file, row.bytes);
      await (await page.$("#upload-image")).uploadFile(file);
    } else {
      await (await page.$("#upload")).uploadFile(makeFolder(path.join(work, "uploads", row.folder), row.files));
    }
    const said = await messageMatching(page, /^(New diskette|Not added)/);
    const shelfNow = await shelfOf(page);
    const ok = row.said.test(said) && (row.adds ? shelfNow.includes(row.adds) : shelfNow.length === before.length + added.length);
    check(ok, `upload, ${row.name}: ${row.adds ? "added" : "refused"} with its message`, `said ${JSON.stringify(said)}, shelf ${shelfNow.join(",")}`);
    if (row.adds) added.push(row.adds);
  }
  // What a page closed in the middle of an upload left aside goes at the next start.
  await page.evaluate(() => {
    Module.FS.mkdir("/mivo/machine/.upload");
    Module.FS.writeFile("/mivo/machine/.upload/HALF.TXT", "half");
    return mivoPage.save();
  });
  await page.reload();
  await untilWaiting(page);
  const stored = await shelfOf(page);
  const want = [...before, ...added].sort();
  check(JSON.stringify([...stored].sort()) === JSON.stringify(want), "after a reload the stored shelf holds the added diskettes and no refused one",
    `stored ${stored.join(",")}\n     wanted ${want.join(",")}`);
  const aside = await page.evaluate(() => Module.FS.readdir("/mivo/machine").filter((n) => n.startsWith(".upload")));
  check(aside.length === 0, "nothing put aside for an upload is left after a start", aside.join(","));
  const notes = await page.evaluate(() => [mivoFile("diskettes/notes/NOTES.TXT"), mivoFile("diskettes/notes/SUB/A.TXT")].map((f) => f && f.length));
  check(notes[0] === 1 && notes[1] === 1, "the added folder's files are on the stored shelf", JSON.stringify(notes));
}

// Put back the built-in diskettes: dos changed behind the Mivo's back, the
// control puts it back as it came and keeps the changed one on the shelf as
// dos-old1, which the shelf's list shows at once and the storage keeps.
async function putBack(page) {
  await untilWaiting(page);
  await page.evaluate(() => {
    const dos = "/mivo/machine/diskettes/dos";
    Module.FS.chmod(dos, 0o755);
    Module.FS.writeFile(dos + "/EXTRA.TXT", "changed");
  });
  await page.click('[data-key="<PutBackDiskettes>"]');
  const said = await messageMatching(page, /^Put back dos/);
  check(said === "Put back dos; the old ones are now dos-old1", "Put back the built-in diskettes puts dos back and says where the old one is", said);
  await page.waitForFunction(() => Array.from(document.querySelectorAll("#shelf option")).some((o) => o.value === "dos-old1"),
                             { polling: 50, timeout: 60000 }).catch(() => {});
  check((await shelfOf(page)).includes("dos-old1"), "the shelf's list shows dos-old1 at once", (await shelfOf(page)).join(","));
  const back = await page.evaluate(() => [mivoFile("diskettes/dos/EXTRA.TXT"), mivoFile("diskettes/dos-old1/EXTRA.TXT")].map((f) => f && f.length));
  check(back[0] === null && back[1] === 7, "dos is as it came and dos-old1 keeps the change", JSON.stringify(back));
  await page.reload();
  await untilWaiting(page);
  check((await shelfOf(page)).includes("dos-old1"), "after a reload the stored shelf holds dos-old1", (await shelfOf(page)).join(","));
}

// The page's controls, each clicked while the Mivo is off, then while a tab
// waits for the shelf: each works or says why not, and none throws.
const CONTROLS = [
  { name: "a key button", click: '#touch-keys [data-key="<Space>"]' },
  { name: "Caps Lock", click: '[data-key="<CapsLock>"]' },
  { name: "Restart", click: '[data-key="<Ctrl-Alt-Del>"]' },
  { name: "Write-protect tab", click: '[data-key="<WriteProtect>"]' },
  { name: "Make an image", click: '[data-key="<ExportImage>"]' },
  { name: "New blank diskette", click: '[data-key="<NewDiskette>"]' },
  { name: "Put back the built-in diskettes", click: '[data-key="<PutBackDiskettes>"]' },
  { name: "a key typed", key: "Enter" },
  { name: "a diskette chosen for drive A:", select: "dos" },
  { name: "Download the diskette", click: "#download", works: /^(|Choose a diskette on the shelf first)$/ },
  { name: "Reset the shelf", click: "#reset" },
  { name: "Power", click: "#power" },
];

async function tryControl(p, c) {
  await p.evaluate(() => (document.getElementById("message").textContent = ""));
  if (c.key) {
    await p.focus("#screen");
    await p.keyboard.press(c.key);
  } else if (c.select) {
    await p.evaluate((v) => {
      const s = document.getElementById("shelf");
      s.add(new Option(v, v));  // a waiting tab lists no shelf yet
      s.value = v;
      s.dispatchEvent(new Event("change"));
    }, c.select);
  } else {
    await p.click(c.click);
  }
  return message(p);
}

async function controlsWhileOff(page) {
  await page.click("#power");
  await page.waitForFunction(() => document.getElementById("power").textContent === "Power on", { polling: 50, timeout: 60000 });
  check(/^The Mivo is off: press Power on/.test(await message(page)), "powered off, the page says how to power on", await message(page));
  const shelfBefore = await shelfOf(page);
  for (const c of CONTROLS) {
    if (c.click === "#power" || c.click === "#reset") continue;  // these work while off: below and elsewhere
    const errors = pageErrors.length;
    const said = await tryControl(page, c);
    const ok = (c.works ? c.works.test(said) : /^The Mivo is off: press Power on/.test(said)) && pageErrors.length === errors;
    check(ok, `while off, ${c.name} ${c.works ? "works" : "says the Mivo is off"}`, JSON.stringify(said));
  }
  check(JSON.stringify(await shelfOf(page)) === JSON.stringify(shelfBefore), "while off, the shelf and drive A: stay as they were");
  await page.click("#power");
  await untilWaiting(page);
}

// A second tab waits for the shelf; its controls say so; a reset asked for
// there does not hang it once it powers on. Returns the tab left open.
async function resetWhileWaiting(page) {
  const second = await watch(await browser.newPage());
  await second.goto(server.url);
  await messageMatching(second, /another tab/);
  for (const c of CONTROLS) {
    const errors = pageErrors.length;
    const said = await tryControl(second, c);
    const ok = /^The Mivo is not on yet: it powers on when the other tab of this page is closed$/.test(said) && pageErrors.length === errors;
    check(ok, `while another tab has the shelf, ${c.name} says the Mivo is not on yet`, JSON.stringify(said));
  }
  await page.close();
  await untilWaiting(second);
  check((await second.evaluate(() => mivoDump())).length > 0, "the waiting tab powers on and reaches its first key wait once the first one is closed");
  const made = await newBlank(second);
  await second.close();
  const third = await watch(await browser.newPage());
  await third.goto(server.url);
  await untilWaiting(third);
  check((await shelfOf(third)).includes(made), `the new blank diskette made in that tab (${made}) is on the shelf after it is closed and the page opened again`,
    (await shelfOf(third)).join(","));
  return third;
}

// Makes a new blank diskette; returns its name.
async function newBlank(p) {
  const before = await shelfOf(p);
  await p.click('[data-key="<NewDiskette>"]');
  await untilWaiting(p);
  await p.waitForFunction((n) => document.querySelectorAll("#shelf option").length > n, { polling: 50, timeout: 60000 }, before.length + 1)
    .catch(() => {});
  return (await shelfOf(p)).find((n) => !before.includes(n)) || "(none)";
}

// Reset clicked before the program has loaded (its wasm held back): it says
// so, and the page then powers on and keeps what it makes.
async function resetBeforeLoading(page) {
  await page.setRequestInterception(true);
  let release;
  const held = new Promise((r) => (release = r));
  const onRequest = async (req) => {
    if (req.url().endsWith("/mivo.js")) await held;
    req.continue().catch(() => {});
  };
  page.on("request", onRequest);
  await page.reload({ waitUntil: "domcontentloaded" });
  const said = await tryControl(page, { click: "#reset" });
  check(/^The Mivo is not on yet: it is still loading$/.test(said), "Reset before the program has loaded says the Mivo is not on yet", JSON.stringify(said));
  release();
  await untilWaiting(page);
  page.off("request", onRequest);
  await page.setRequestInterception(false);
  const made = await newBlank(page);
  await page.reload();
  await untilWaiting(page);
  check((await shelfOf(page)).includes(made), `that page powers on and keeps a new blank diskette (${made}) over a reload`, (await shelfOf(page)).join(","));
}

// A phone held upright and sideways, at a device-pixel ratio of 3: the
// screen takes the page's width upright and the window's height sideways.
async function screenSizes(page) {
  const rows = [
    { width: 390, height: 844, share: (r) => r.width / 390, least: 0.9, what: "of the page's width held upright" },
    { width: 844, height: 390, share: (r) => r.height / 390, least: 0.75, what: "of the page's height held sideways" },
  ];
  for (const row of rows) {
    await page.setViewport({ width: row.width, height: row.height, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.evaluate(() => mivoPage.fit());
    const box = await page.evaluate(() => {
      const r = document.getElementById("screen").getBoundingClientRect();
      return { width: r.width, height: r.height, top: r.top };
    });
    const share = row.share(box);
    check(share >= row.least && box.top + box.height <= row.height, `at ${row.width}x${row.height}, ratio 3, the screen takes ${Math.round(share * 100)}% ${row.what}`,
      JSON.stringify(box));
  }
}


// A native headless boot; returns its dump (and the machine folder).
function nativeBoot(machine, keys, extra = []) {
  const dump = path.join(work, `dump-${path.basename(machine)}-${Date.now()}.txt`);
  const r = spawnSync(mivo, ["boot", "--machine", machine, "--keys", keys, "--dump", dump, ...extra], { encoding: "utf8" });
  if (r.status !== 3) throw new Error(`native mivo ended ${r.status} (wanted 3: keys ran out): ${r.stderr}`);
  return readFileSync(dump, "utf8");
}

function filesIn(folder, prefix = "") {
  const out = [];
  for (const name of readdirSync(folder).sort()) {
    if (name.startsWith(".")) continue;
    const full = path.join(folder, name);
    if (statSync(full).isDirectory()) out.push(...filesIn(full, prefix + name + "/"));
    else out.push(prefix + name);
  }
  return out;
}

// A burst of the key script as the user gives it to the page: keys as
// keyboard events, a diskette through the page's drive A: control.
// The machine's own tokens go as the page's controls give them.
const KEYS = { Space: "Space", Esc: "Escape", Enter: "Enter", PgDn: "PageDown", F6: "F6" };
const MACHINE_TOKENS = ["<NewDiskette>", "<ExportImage>", "<Ctrl-Alt-Del>", "<WriteProtect>"];
async function playBurst(page, burst) {
  for (const part of burst.match(/<[^>]+>|\{[^}]+\}|./g)) {
    if (part.startsWith("{A=")) await page.select("#shelf", part.slice(3, -1));
    else if (part === "<ExportImage>") await page.click('button[data-key="<ExportImage>"]');
    else if (MACHINE_TOKENS.includes(part)) await page.evaluate((t) => mivoPage.push(t), part);
    else if (part.startsWith("<")) await page.keyboard.press(KEYS[part.slice(1, -1)]);
    else await page.keyboard.press(part);
  }
}

function differences(a, b) {
  if (a === b) return "";
  const al = a.split("\n"), bl = b.split("\n");
  for (let i = 0; i < Math.max(al.length, bl.length); i++)
    if (al[i] !== bl[i]) return `line ${i + 1}: page ${JSON.stringify(al[i])}\n     native ${JSON.stringify(bl[i])}`;
  return "";
}

// Each tab of the test: generous waits, its page errors kept, dialogs
// (the reset's question) accepted, downloads refused.
const pageErrors = [];
async function watch(p) {
  p.setDefaultTimeout(120000);  // a loaded host is slow, never wrong
  p.on("pageerror", (e) => {
    pageErrors.push(e.message);
    console.log("page error: " + e.message);
  });
  p.on("dialog", (d) => d.accept());
  const session = await p.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "deny" });
  return p;
}

const server = await serve(webDir);
const { browser, close } = await launch(chromium);
try {
  const page = await watch(await browser.newPage());
  await page.goto(server.url);
  await untilWaiting(page);

  // The introduction: the canvas against the native picture of that screen.
  const introMachine = path.join(work, "intro");
  const png = path.join(work, "intro.png");
  const introDump = nativeBoot(introMachine, "", ["--png", png]);
  check((await page.evaluate(() => mivoDump())) === introDump, "the page's first key wait shows the native introduction");
  const pixels = await page.evaluate(async (b64) => {
    const image = new Image();
    image.src = "data:image/png;base64," + b64;
    await image.decode();
    const native = new OffscreenCanvas(image.width, image.height).getContext("2d");
    native.drawImage(image, 0, 0);
    const canvas = document.getElementById("screen");
    if (canvas.width !== image.width || canvas.height !== image.height)
      return `size ${canvas.width}x${canvas.height}, native ${image.width}x${image.height}`;
    const want = native.getImageData(0, 0, image.width, image.height).data;
    const got = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let differ = 0, first = -1;
    for (let i = 0; i < got.length; i += 4)
      if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) {
        differ++;
        if (first < 0) first = i / 4;
      }
    return differ ? `${differ} pixels differ, the first at (${first % canvas.width}, ${Math.floor(first / canvas.width)})` : "";
  }, readFileSync(png).toString("base64"));
  check(pixels === "", "the canvas at the introduction is the native --png picture", pixels);

  // The backup course, from the introduction on.
  const course = "<Space> a b {A=dos}c d e {A=blank1}f n <Esc>";
  const courseMachine = path.join(work, "course");
  const courseDump = nativeBoot(courseMachine, course);
  for (const burst of course.split(" ")) {
    await untilWaiting(page);
    await playBurst(page, burst);
  }
  await untilWaiting(page);
  const dump = await page.evaluate(() => mivoDump());
  check(dump === courseDump, "the backup course ends on the native run's screen", differences(dump, courseDump));
  const startBat = Buffer.from(await page.evaluate(() => Array.from(mivoFile("C/START.BAT") || [])));
  check(startBat.equals(readFileSync(path.join(courseMachine, "C", "START.BAT"))), "C:START.BAT is the native run's, byte for byte");

  // A second tab waits while this one has the shelf.
  const second = await watch(await browser.newPage());
  await second.goto(server.url);
  // It says so, or it starts: whichever comes first, however loaded the host.
  await second.waitForFunction(() => !!window.Module || /another tab/.test(document.getElementById("message").textContent),
                               { polling: 50, timeout: 60000 }).catch(() => {});
  const refused = await second.evaluate(() => ({ message: document.getElementById("message").textContent, started: !!window.Module }));
  check(!refused.started && /another tab/.test(refused.message), "a second tab does not power on while the first has the shelf", JSON.stringify(refused));
  await second.close();

  // Closing and opening again: power off, power on; the diskettes stay.
  await page.reload();
  await untilWaiting(page);
  const backup = path.join(courseMachine, "diskettes", "blank1");
  const nativeFiles = filesIn(backup);
  const pageFiles = await page.evaluate(() => {
    const fs = Module.FS;
    const walk = (dir, prefix) =>
      fs.readdir(dir).sort().filter((n) => !n.startsWith(".")).flatMap((n) =>
        fs.isDir(fs.stat(dir + "/" + n).mode) ? walk(dir + "/" + n, prefix + n + "/") : [prefix + n]);
    return walk("/mivo/machine/diskettes/blank1", "");
  });
  check(JSON.stringify(pageFiles) === JSON.stringify(nativeFiles), "after a reload the backup diskette holds the native backup's files",
    `page ${pageFiles.join(",")}\n     native ${nativeFiles.join(",")}`);
  let differing = [];
  for (const f of nativeFiles) {
    const got = Buffer.from(await page.evaluate((p) => Array.from(mivoFile(p) || []), "diskettes/blank1/" + f));
    if (!got.equals(readFileSync(path.join(backup, f)))) differing.push(f);
  }
  check(differing.length === 0, "each file of the backup is the native backup's, byte for byte", differing.join(", "));
  // The download of a diskette: a zip of its files that unzips to the backup.
  const zip = path.join(work, "blank1.zip");
  writeFileSync(zip, Buffer.from(await page.evaluate(() => Array.from(mivoPage.disketteZip("blank1")))));
  const unzip = spawnSync("python3", ["-c", `
import sys, zipfile, os
z = zipfile.ZipFile(sys.argv[1])
bad = z.testzip()
if bad: sys.exit("bad entry " + bad)
for info in z.infolist():
    if z.read(info) != open(os.path.join(sys.argv[2], info.filename), "rb").read(): sys.exit("differs: " + info.filename)
print(len(z.infolist()))
`, zip, backup], { encoding: "utf8" });
  check(unzip.status === 0 && Number(unzip.stdout) === nativeFiles.length, "the backup downloaded as a zip unzips to the backup's files", unzip.stderr + unzip.stdout);

  const bootDump = nativeBoot(courseMachine, "");
  const pageBoot = await page.evaluate(() => mivoDump());
  check(pageBoot === bootDump, "powered on again, the Mivo boots from the backup in A: as the native program does", differences(pageBoot, bootDump));

  // The machine's controls, each checked where the page shows it.
  const shelf = () => page.evaluate(() => Array.from(document.querySelectorAll("#shelf option")).map((o) => o.value).filter(Boolean));
  const click = async (selector) => {
    await page.click(selector);
    await untilWaiting(page);
  };
  await click('[data-key="<NewDiskette>"]');
  check((await shelf()).includes("blank3"), "New blank diskette puts blank3 on the shelf", (await shelf()).join(","));
  await page.select("#shelf", "blank3");
  await untilWaiting(page);
  await click('[data-key="<WriteProtect>"]');
  const tab = await page.evaluate(() => ({
    shown: document.getElementById("diskette-name").textContent,
    mode: Module.FS.stat("/mivo/machine/diskettes/blank3.img").mode & 0o222,  // a new blank is an image
  }));
  check(tab.shown === "blank3 (write-protected)" && tab.mode === 0, "the write-protect tab closes on the diskette in A:", JSON.stringify(tab));
  await click('[data-key="<CapsLock>"]');
  check(await page.evaluate(() => document.getElementById("caps-light").classList.contains("on")), "Caps Lock lights its light");

  // A folder from the host, with a folder inside it, as a new diskette.
  const folder = path.join(work, "Ledger");
  mkdirSync(path.join(folder, "data"), { recursive: true });
  writeFileSync(path.join(folder, "hello.txt"), "Hello from the host\r\n");
  writeFileSync(path.join(folder, "data", "books.dat"), Buffer.from([0, 1, 2, 26, 255]));
  await (await page.$("#upload")).uploadFile(folder);
  await page.waitForFunction(() => /New diskette/.test(document.getElementById("message").textContent), { polling: 50, timeout: 60000 }).catch(() => {});
  const uploaded = await page.evaluate(() => [mivoFile("diskettes/ledger/HELLO.TXT"), mivoFile("diskettes/ledger/DATA/BOOKS.DAT")].map((f) => Array.from(f || [])));
  check(Buffer.from(uploaded[0]).equals(readFileSync(path.join(folder, "hello.txt"))) &&
        Buffer.from(uploaded[1]).equals(readFileSync(path.join(folder, "data", "books.dat"))) && (await shelf()).includes("ledger"),
        "a folder added from the host is a new shelf diskette, its names in DOS's upper case", await page.evaluate(() => document.getElementById("message").textContent));

  // The added folder downloads as a zip of its files, and exports as an image
  // beside it on the shelf, the image the native program makes of it.
  writeFileSync(zip, Buffer.from(await page.evaluate(() => Array.from(mivoPage.disketteZip("ledger")))));
  const ledgerZip = spawnSync("python3", ["-c", `
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(",".join(sorted(i.filename for i in z.infolist())))
`, zip], { encoding: "utf8" });
  check(ledgerZip.status === 0 && ledgerZip.stdout.trim() === "DATA/BOOKS.DAT,HELLO.TXT", "the added folder downloads as a zip of its files",
    ledgerZip.stderr + ledgerZip.stdout);
  const exportMachine = path.join(work, "export");
  nativeBoot(exportMachine, "");
  mkdirSync(path.join(exportMachine, "diskettes", "ledger", "DATA"), { recursive: true });
  writeFileSync(path.join(exportMachine, "diskettes", "ledger", "HELLO.TXT"), readFileSync(path.join(folder, "hello.txt")));
  writeFileSync(path.join(exportMachine, "diskettes", "ledger", "DATA", "BOOKS.DAT"), readFileSync(path.join(folder, "data", "books.dat")));
  nativeBoot(exportMachine, "{A=ledger}<ExportImage>");
  await untilWaiting(page);
  await playBurst(page, "{A=ledger}<ExportImage>");
  await untilWaiting(page);
  const exported = Buffer.from(await page.evaluate(() => Array.from(mivoFile("diskettes/ledger.img") || [])));
  check(exported.length === 368640 && exported.equals(readFileSync(path.join(exportMachine, "diskettes", "ledger.img"))),
    "<ExportImage> writes the added folder as ledger.img, the native program's image", `${exported.length} bytes`);

  const screenBefore = await page.evaluate(() => mivoDump());
  await page.click("#power");
  await page.waitForFunction(() => document.getElementById("power").textContent === "Power on", { polling: 50, timeout: 60000 });
  const off = await page.evaluate(() => ({ waiting: mivoWaiting(), dump: mivoDump() }));
  check(!off.waiting && off.dump === screenBefore, "Power off stops the machine; the dump keeps its last screen");

  // Reset: the shelf as it came, and a power-on as on a first visit.
  await page.click("#reset");
  await untilWaiting(page);
  const fresh = nativeBoot(path.join(work, "fresh"), "");
  check(!(await shelf()).includes("blank3") && !(await shelf()).includes("ledger"), "Reset takes the diskettes made since off the shelf", (await shelf()).join(","));
  check((await page.evaluate(() => mivoDump())) === fresh, "after a reset the Mivo powers on as on a first visit");

  // A new blank diskette is an image: DOS copies a file onto it, and after a
  // reload the shelf in the browser's storage holds it as the native run does.
  const imageBursts = ["<NewDiskette>", "{A=dos}<Ctrl-Alt-Del>", "{A=blank3}copy<Space>con<Space>note.txt<Enter>",
                       "written<Space>in<Space>the<Space>page<Enter>", "<F6><Enter>"];
  const imageMachine = path.join(work, "image");
  nativeBoot(imageMachine, imageBursts.join(" "));
  const nativeImage = readFileSync(path.join(imageMachine, "diskettes", "blank3.img"));
  for (const burst of imageBursts) {
    await untilWaiting(page);
    await playBurst(page, burst);
  }
  await untilWaiting(page);
  const pageImage = async () => Buffer.from(await page.evaluate(() => Array.from(mivoFile("diskettes/blank3.img") || [])));
  check((await pageImage()).equals(nativeImage) && nativeImage.includes("written in the page"),
    "DOS COPY writes onto the blank image in the page as natively");
  await page.reload();
  await untilWaiting(page);
  check((await pageImage()).equals(nativeImage), "after a reload the image is on the shelf as it was written, byte for byte");

  await printout(page);
  await putBack(page);
  await uploads(page, exported);
  await controlsWhileOff(page);
  const last = await resetWhileWaiting(page);
  await resetBeforeLoading(last);
  await screenSizes(last);
  check(pageErrors.length === 0, "no page error on the way", pageErrors.join("\n     "));
} finally {
  await close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
console.log(failures ? `${failures} check(s) failed` : "all checks passed");
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
