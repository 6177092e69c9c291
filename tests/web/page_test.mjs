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
//    reload, on the shelf as the native run leaves it, byte for byte.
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

function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${ok || !detail ? "" : "\n     " + detail}`);
  if (!ok) failures++;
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

const server = await serve(webDir);
const { browser, close } = await launch(chromium);
try {
  const page = await browser.newPage();
  page.setDefaultTimeout(120000);  // a loaded host is slow, never wrong
  page.on("pageerror", (e) => console.log("page error: " + e.message));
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
  const second = await browser.newPage();
  second.setDefaultTimeout(120000);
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
  page.on("dialog", (d) => d.accept());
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
} finally {
  await close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
console.log(failures ? `${failures} check(s) failed` : "all checks passed");
process.exit(failures ? 1 : 0);
