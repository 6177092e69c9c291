// The browser page's figures, measured in headless Chromium: navigation to
// the first painted frame of the Mivo's screen, the page's files gzipped, and
// what the page does while the program waits for a key (animation frames
// asked for, busy time). Prints table rows like bench/run's.
//
// usage: node bench/web_page.mjs BUILD_WEB_DIR [CHROMIUM]
import { readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { serve, launch, untilWaiting } from "../tests/web/browser.mjs";

const [webDir, chromium = "/usr/bin/chromium"] = process.argv.slice(2);
const row = (a, b, c, d) => console.log(`| ${a.padEnd(44)} | ${b.padEnd(18)} | ${c.padEnd(18)} | ${d.padEnd(22)} |`);
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;

// The files the page loads, gzipped as a server would send them.
const files = readdirSync(webDir).filter((f) => /\.(html|js|css|wasm|psf)$/.test(f) && statSync(path.join(webDir, f)).isFile());
let raw = 0, gz = 0;
for (const f of files) {
  const bytes = readFileSync(path.join(webDir, f));
  raw += bytes.length;
  gz += gzipSync(bytes, { level: 9 }).length;
}
const mb = (n) => (n / 1048576).toFixed(2) + " MB";

const server = await serve(webDir);
const { browser, close } = await launch(chromium);
try {
  // Every call of requestAnimationFrame the page makes is counted.
  const counted = async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.__frames = 0;
      const ask = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (f) => {
        window.__frames++;
        return ask(f);
      };
    });
    return page;
  };
  const firstFrame = async () => {
    const page = await counted();
    await page.goto(server.url);
    await page.waitForFunction(() => mivoPage.firstFrame() !== null, { polling: 10, timeout: 30000 });
    const t = await page.evaluate(() => ({
      frame: mivoPage.firstFrame(),
      shell: (performance.getEntriesByName("first-contentful-paint")[0] || { startTime: NaN }).startTime,
    }));
    await page.close();
    return t;
  };
  const first = await firstFrame(); // a first visit: the shelf is made and stored
  const later = [];
  for (let i = 0; i < 5; i++) later.push(await firstFrame());
  row("page: navigation to first Mivo frame (first)", first.frame.toFixed(0) + " ms", first.shell.toFixed(0) + " ms (page text)", "< 1 s: " + (first.frame < 1000 ? "met" : "NOT met"));
  const lf = mean(later.map((t) => t.frame)), ls = mean(later.map((t) => t.shell));
  row("page: navigation to first Mivo frame (again)", lf.toFixed(0) + " ms", ls.toFixed(0) + " ms (page text)", "< 1 s: " + (lf < 1000 ? "met" : "NOT met"));
  row("page: its files, gzipped", mb(gz), mb(raw) + " (as built)", "< 1.5 MB: " + (gz < 1.5 * 1048576 ? "met" : "NOT met"));

  // Five seconds at the introduction's key wait, against five seconds of an
  // empty page.
  const page = await counted();
  await page.goto(server.url);
  await untilWaiting(page);
  const busy = async (p) => {
    const before = await p.metrics();
    const framesBefore = await p.evaluate(() => window.__frames || 0);
    await new Promise((r) => setTimeout(r, 5000));
    const after = await p.metrics();
    const frames = (await p.evaluate(() => window.__frames || 0)) - framesBefore;
    return { ms: ((after.TaskDuration - before.TaskDuration) * 1000) / 5, frames };
  };
  const waiting = await busy(page);
  const blank = await counted();
  await blank.goto("about:blank");
  const idle = await busy(blank);
  row("page: animation frames asked, 5 s key wait", String(waiting.frames), String(idle.frames) + " (empty page)", "none: " + (waiting.frames === 0 ? "met" : "NOT met"));
  row("page: busy time at a key wait", waiting.ms.toFixed(2) + " ms/s", idle.ms.toFixed(2) + " ms/s (empty)", "near the empty page");
} finally {
  await close();
  await server.close();
}
