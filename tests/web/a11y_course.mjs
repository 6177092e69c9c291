// The backup course played as a screen reader's user plays it: this test
// reads nothing but the page's accessibility tree (the screen as text, the
// announcements, the focused control) and presses keys. It never looks at
// the canvas, mivoDump or a trace. At the end C:START.BAT must be the
// native run's.
//
// usage: node a11y_course.mjs BUILD_WEB_DIR MIVO_BINARY CHROMIUM
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { serve, launch } from "./browser.mjs";

const [webDir, mivo, chromium] = process.argv.slice(2);
const work = mkdtempSync(path.join(tmpdir(), "mivo-a11y-"));
let failures = 0;
function check(ok, what, detail = "") {
  console.log(`${ok ? "ok" : "FAILED"}: ${what}${ok || !detail ? "" : "\n     " + detail}`);
  if (!ok) failures++;
}

// The tree as a screen reader gets it, searched by role and name.
async function tree(page) {
  return page.accessibility.snapshot({ interestingOnly: false });
}
function find(node, test) {
  if (!node) return null;
  if (test(node)) return node;
  for (const c of node.children || []) {
    const f = find(c, test);
    if (f) return f;
  }
  return null;
}
function textOf(node) {
  if (!node) return "";
  if (node.role === "StaticText" || node.role === "text") return node.name || "";
  return (node.children || []).map(textOf).join("");
}
async function screenText(page) {
  return textOf(find(await tree(page), (n) => n.role === "document" && n.name === "Screen text"));
}
async function announced(page) {
  return textOf(find(await tree(page), (n) => n.role === "status" && n.name === "Screen changes"));
}
// Waits until some text of the tree says `words` (the status beside the
// screen is text there too); false if it never does.
async function untilTreeSays(page, words, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (textOf(await tree(page)).includes(words)) return true;
    if (Date.now() > end) return false;
    await new Promise((r) => setTimeout(r, 100));
  }
}
async function focused(page) {
  return find(await tree(page), (n) => n.focused === true);
}

// Waits until the screen's text satisfies `test`, as a reader listens for it.
async function untilScreen(page, test, what, timeoutMs = 240000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const text = await screenText(page);
    if (test(text)) return text;
    if (Date.now() > end) throw new Error(`the screen never said ${what}; it says:\n${text}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function ctrlM(page) {
  await page.keyboard.down("Control");
  await page.keyboard.press("m");
  await page.keyboard.up("Control");
}

// Puts a shelf diskette into drive A: from the keyboard: Tab to the list of
// the shelf, type the diskette's first letter (the page puts it in and
// gives the focus back to the screen).
async function insert(page, name) {
  await ctrlM(page); // off the screen, to the controls after it
  for (let i = 0; i < 60; i++) {
    const f = await focused(page);
    if (f && f.role === "combobox" && f.name === "Diskette in drive A:") {
      await page.keyboard.press(name[0]);
      await new Promise((r) => setTimeout(r, 200));
      const back = await focused(page);
      const inA = find(await tree(page), (n) => n.role === "combobox" && n.name === "Diskette in drive A:");
      check(inA && inA.value === name, `the shelf's list says ${name} is in drive A:`, JSON.stringify(inA && inA.value));
      if (back && back.role === "application") return;
      await ctrlM(page);
      return;
    }
    await page.keyboard.press("Tab");
  }
  throw new Error("Tab never reached the list of the shelf");
}

const server = await serve(webDir);
const { browser, close } = await launch(chromium);
try {
  const page = await browser.newPage();
  page.setDefaultTimeout(180000); // a loaded host is slow, never wrong
  page.on("pageerror", (e) => check(false, "no error in the page", String(e)));
  await page.goto(server.url);

  // The controls have names; the canvas tells the reader how to leave it.
  const root = await tree(page);
  const unnamed = [];
  find(root, (n) => {
    if (/^(button|checkbox|combobox|textbox)$/.test(n.role) && !n.name) unnamed.push(n.role);
    return false;
  });
  check(unnamed.length === 0, "every control has an accessible name", unnamed.join(","));
  const app = find(root, (n) => n.role === "application");
  check(app && app.name === "The Mivo's screen" && /Ctrl\+M/.test(app.description || ""), "the screen says how to leave it (Ctrl+M)", JSON.stringify(app && { name: app.name, description: app.description }));
  check(!!find(root, (n) => n.role === "checkbox" && n.name === "Announce screen changes" && n.checked === true), "announcements are on at first");

  await untilScreen(page, (t) => t.includes("INTRODUCTION"), "the introduction");
  await ctrlM(page);
  const onScreen = await focused(page);
  check(onScreen && onScreen.role === "application", "Ctrl+M puts the focus on the screen", JSON.stringify(onScreen && onScreen.role));

  const steps = [
    { hear: (t) => t.includes("INTRODUCTION"), then: "Space" },
    { hear: (t) => t.includes("Now let's discuss the Mivo DOS"), then: "Space" },
    { hear: (t) => t.includes("Because DOS is so important"), then: "Space" },
    { hear: (t) => t.includes("insert your original DOS"), hint: "Next: put dos in drive A:, then press a key", insert: "dos", then: "Space" },
    { hear: (t) => t.includes("In a moment you will be asked"), then: "Space" },
    { hear: (t) => t.includes("Insert SOURCE diskette") && !t.includes("TARGET"), then: "Space" },
    { hear: (t) => t.includes("Insert TARGET diskette") && !t.includes("Copy another"), hint: "Next: put the TARGET in drive A:, then press a key", insert: "blank1", then: "Space" },
    { hear: (t) => t.includes("Copy another (Y/N)?"), then: "n" },
    { hear: (t) => t.includes("diskette is now") && t.includes("complete."), then: "Escape" },
  ];
  let heardChange = false;
  for (const [i, step] of steps.entries()) {
    const text = await untilScreen(page, step.hear, `step ${i + 1}`);
    for (let k = 0; i === 1 && !heardChange && k < 50; k++) {
      heardChange = (await announced(page)).includes("Now let's discuss the Mivo DOS");
      if (!heardChange) await new Promise((r) => setTimeout(r, 100));
    }
    if (step.hint) check(await untilTreeSays(page, step.hint), `the next step is text in the tree: "${step.hint}"`);
    if (step.insert) await insert(page, step.insert);
    await page.keyboard.press(step.then);
    // Wait until the screen has moved on from what was heard.
    await untilScreen(page, (t) => t !== text, `something after step ${i + 1}`);
  }
  check(heardChange, "a change of screen is announced in the polite live region");
  await untilScreen(page, (t) => t.trim() === "C>", "the C> prompt");

  // The whole screen again, from the Read control.
  await ctrlM(page);
  await page.keyboard.press("Enter"); // "Read the screen" has the focus
  await new Promise((r) => setTimeout(r, 300));
  check((await announced(page)).trim() === "C>", "Read the screen announces the whole screen", await announced(page));

  // Announcements off, remembered over a reload.
  await page.keyboard.press("Tab");
  const box = await focused(page);
  check(box && box.role === "checkbox", "Tab goes from a control to the next", JSON.stringify(box && box.role));
  await page.keyboard.press("Space");
  const off = find(await tree(page), (n) => n.role === "checkbox" && n.name === "Announce screen changes");
  check(off && off.checked === false, "Space on the switch turns the announcements off", JSON.stringify(off && off.checked));

  const startBat = Buffer.from(await page.evaluate(() => Array.from(mivoFile("C/START.BAT") || [])));
  const native = path.join(work, "native");
  try {
    execFileSync(mivo, ["boot", "--machine", native, "--keys", "<Space> a b {A=dos}c d e {A=blank1}f n <Esc>"], { stdio: "ignore" });
  } catch (e) {
    // exit 3: the keys ran out at the prompt, as meant
    if (e.status !== 3) throw e;
  }
  check(startBat.equals(readFileSync(path.join(native, "C", "START.BAT"))), "C:START.BAT is the native run's, byte for byte");

  await page.reload();
  await untilScreen(page, (t) => t.length > 0, "anything after a reload");
  const remembered = find(await tree(page), (n) => n.role === "checkbox" && n.name === "Announce screen changes");
  check(remembered && remembered.checked === false, "the announcements stay off over a reload", JSON.stringify(remembered && remembered.checked));
} catch (e) {
  check(false, "the course through the accessibility tree", e.stack || String(e));
} finally {
  await close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
console.log(failures ? `${failures} failed` : "all passed");
process.exit(failures ? 1 : 0);
