// The page's start-up in headless Chromium, as medians over several runs:
// navigation to the first painted frame of the Mivo's screen on a first
// visit (a fresh browser profile: the shelf is made and stored) and on a
// later one (the shelf is read back), and where a first visit's time goes.
// With several build folders (a page before and after a change), their runs
// take turns, so a busy host weighs on each the same.
//
// usage: node bench/web_startup.mjs RUNS BUILD_WEB_DIR [BUILD_WEB_DIR...]
import { serve, launch } from "../tests/web/browser.mjs";

const [runsArg, ...dirs] = process.argv.slice(2);
const runs = Number(runsArg);
if (!(runs > 0) || dirs.length === 0) {
  console.error("usage: node bench/web_startup.mjs RUNS BUILD_WEB_DIR [BUILD_WEB_DIR...]");
  process.exit(2);
}
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// Marks taken in the page: the program's script run, its wasm instantiated,
// its main() begun (runtime ready).
function marks() {
  window.__marks = {};
  const mark = (name) => (window.__marks[name] ??= performance.now());
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function (...a) {
    mark("instantiate");
    return instantiate.apply(this, a).then((r) => (mark("instantiated"), r));
  };
  const streaming = WebAssembly.instantiateStreaming;
  if (streaming)
    WebAssembly.instantiateStreaming = function (...a) {
      mark("instantiate");
      return streaming.apply(this, a).then((r) => (mark("instantiated"), r));
    };
  let module;
  Object.defineProperty(window, "Module", {
    configurable: true,
    get: () => module,
    set: (m) => {
      module = m;
      mark("script");
      if (m) m.onRuntimeInitialized = () => mark("main");
    },
  });
}

async function visit(browser, url) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(marks);
  await page.goto(url);
  await page.waitForFunction(() => mivoPage.firstFrame() !== null, { polling: 10, timeout: 60000 });
  const t = await page.evaluate(() => ({ frame: mivoPage.firstFrame(), ...window.__marks }));
  await page.close();
  return t;
}

const results = dirs.map(() => ({ first: [], later: [] }));
const servers = await Promise.all(dirs.map((d) => serve(d)));
try {
  for (let i = 0; i < runs; i++) {
    for (let d = 0; d < dirs.length; d++) {
      const { browser, close } = await launch("/usr/bin/chromium");
      try {
        results[d].first.push(await visit(browser, servers[d].url));
        results[d].later.push(await visit(browser, servers[d].url));
      } finally {
        await close();
      }
    }
  }
} finally {
  await Promise.all(servers.map((s) => s.close()));
}

const ms = (x) => (Number.isFinite(x) ? x.toFixed(0) : "-").padStart(5) + " ms";
console.log(`median of ${runs} runs each (ms from navigation)`);
console.log("folder | first visit: script, wasm instantiated, main, first frame | later visit: first frame");
dirs.forEach((d, i) => {
  const f = results[i].first;
  const at = (k) => median(f.map((t) => t[k] ?? NaN));
  console.log(
    `${d} | ${ms(at("script"))} ${ms(at("instantiated"))} ${ms(at("main"))} ${ms(at("frame"))} | ` +
      `${ms(median(results[i].later.map((t) => t.frame)))}`,
  );
});
