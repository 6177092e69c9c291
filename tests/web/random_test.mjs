// The page under random input, deterministic: a seeded sequence of keys,
// clicks (power, restart, a new blank diskette, an image of the diskette in
// A:, the write-protect tab, Caps Lock) and shelf changes, each given when the
// program waits for a key, or, where it does not come to one, after a delay
// that is logged. Every action is logged, so a failing run is replayed as a
// fixed case (random_cases/): an action there may also wait for the drive
// light ("at": "light"), or be followed by a fixed delay instead of a wait. Fails on any page error (a WebAssembly trap among them) and on
// a program that never comes back to a key wait or to the power switch.
//
// usage: node random_test.mjs BUILD_WEB_DIR CHROMIUM [--seed N] [--actions N]
//          [--seconds S] [--case FILE.json] [--log FILE.json]
//   --seed N      the sequence's seed (default 1)
//   --actions N   at most N actions (default 200)
//   --seconds S   and at most S seconds of actions (default 150)
//   --case FILE   replays a logged sequence instead (a JSON list of actions)
//   --log FILE    writes the actions given, as --case reads them
import { readFileSync, writeFileSync } from "node:fs";
import { serve, launch } from "./browser.mjs";

const [webDir, chromium, ...rest] = process.argv.slice(2);
const option = (name, fallback) => {
  const i = rest.indexOf(name);
  return i >= 0 ? rest[i + 1] : fallback;
};
const seed = Number(option("--seed", "1"));
const maxActions = Number(option("--actions", "200"));
const maxSeconds = Number(option("--seconds", "150"));
const casePath = option("--case", null);
const logPath = option("--log", null);
// --eager: each action after a random delay of up to 400 ms (logged), not at
// a key wait: the timing a person gives, for hunting faults (not repeatable).
const eager = rest.includes("--eager");

// A small seeded generator (mulberry32): the same seed, the same sequence.
function generator(s) {
  let a = s >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// The actions and how often each comes: mostly the keys the installer and
// DOS take, now and then the machine's controls and the shelf.
const KEYS = ["Space", "Space", "Escape", "Enter", "Enter", "PageDown", "y", "n", "r", "a", "t", "d", "p", "c", "1", "2", "Backspace", "F6"];
function randomAction(next, shelf) {
  const r = next();
  const pick = (list) => list[Math.floor(next() * list.length)];
  if (r < 0.72) return { key: pick(KEYS) };
  if (r < 0.76) return { click: "power" };
  if (r < 0.8) return { click: "restart" };
  if (r < 0.84) return { click: "new-diskette" };
  if (r < 0.87) return { click: "export-image" };
  if (r < 0.9) return { click: "write-protect" };
  if (r < 0.92) return { click: "caps-lock" };
  return { diskette: pick(["", ...shelf]) };
}

const SELECTORS = {
  power: "#power",
  restart: '[data-key="<Ctrl-Alt-Del>"]',
  "new-diskette": '[data-key="<NewDiskette>"]',
  "export-image": '[data-key="<ExportImage>"]',
  "write-protect": '[data-key="<WriteProtect>"]',
  "caps-lock": '[data-key="<CapsLock>"]',
};

// The program's state as the test reads it: at a key wait, switched off, or
// neither (working, or in a loop that takes no keys).
const state = (page) => page.evaluate(() => mivoPage.state());

// Waits for a key wait or the power switch, up to `seconds`; returns the state then.
async function settle(page, seconds) {
  await page
    .waitForFunction(() => ["waiting", "off"].includes(mivoPage.state()), { polling: 50, timeout: seconds * 1000 })
    .catch(() => {});
  return state(page);
}

async function perform(page, action) {
  if (action.key === "Control+C") {
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyC");
    await page.keyboard.up("Control");
  } else if (action.key) await page.keyboard.press(action.key);
  else if (action.click) await page.click(SELECTORS[action.click]);
  else if (action.diskette !== undefined) await page.select("#shelf", action.diskette);
}

const server = await serve(webDir);
const { browser, close } = await launch(chromium);
const errors = [];
const given = [];
let failed = "";
try {
  const page = await browser.newPage();
  page.setDefaultTimeout(120000);
  page.on("pageerror", (e) => {
    errors.push(e.message);
    console.log("page error: " + (e.stack || e.message));
  });
  page.on("dialog", (d) => d.accept());
  await page.goto(server.url);
  if ((await settle(page, 240)) !== "waiting") throw new Error("the page never came to its first key wait");
  await page.focus("#screen");

  const replay = casePath ? JSON.parse(readFileSync(casePath, "utf8")) : null;
  const next = generator(seed);
  const started = Date.now();
  for (let i = 0; replay ? i < replay.length : i < maxActions && Date.now() - started < maxSeconds * 1000; i++) {
    const shelf = await page.evaluate(() => Array.from(document.querySelectorAll("#shelf option")).map((o) => o.value).filter(Boolean));
    const now = await state(page);
    let action = replay ? replay[i] : randomAction(next, shelf);
    if (!replay) {
      // Switched off, only the power switch does anything: the sequence powers on.
      if (now === "off" && action.click !== "power") action = { click: "power", for: "off" };
      // Not at a key wait (a batch loop, a long drive wait): a logged delay, then the action anyway.
      if (now === "busy") action.after = "a delay";
    }
    if (eager && !replay) action.delay = Math.floor(next() * 400);
    given.push(action);
    // "at": "light": given while the drive works, once its light is on.
    if (action.at === "light")
      await page.waitForFunction(() => document.getElementById("drive-light").classList.contains("on"), { polling: 10, timeout: 60000 });
    await perform(page, action);
    if (errors.length) break;
    if (action.delay !== undefined) {
      await new Promise((r) => setTimeout(r, action.delay));
      if (errors.length) break;
      continue;
    }
    const then = await settle(page, action.click === "power" ? 240 : 20);
    if (errors.length) break;
    if (then === "busy" && (await settle(page, 220)) === "busy") {
      // Four minutes without a key wait: a loop that takes no keys (DOS's
      // own, which Ctrl-Break ends) is not a hang; a program that takes
      // nothing at all is.
      const breakIn = { key: "Control+C", after: "four minutes busy" };
      given.push(breakIn);
      await perform(page, breakIn);
      if ((await settle(page, 240)) === "busy") {
        failed = "the program took no key and came to no key wait for eight minutes";
        break;
      }
    }
  }
  if (errors.length) failed = "page error: " + errors.join("; ");
} catch (e) {
  failed = String(e && e.stack ? e.stack : e);
} finally {
  await close();
  await server.close();
  if (logPath) writeFileSync(logPath, JSON.stringify(given, null, 1) + "\n");
}
const what = casePath ? `the case ${casePath}` : `seed ${seed}, ${given.length} actions`;
console.log(failed ? `FAIL ${what}: ${failed}\n     last actions: ${JSON.stringify(given.slice(-8))}` : `ok   ${what}`);
console.log(failed ? "0 passed, 1 failed" : "1 passed, 0 failed");
process.exit(failed ? 1 : 0);
