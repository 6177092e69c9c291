// What the page's tests and benchmarks share: the page served from
// 127.0.0.1, and Debian's Chromium, headless, with a fresh profile.
import { createServer } from "node:http";
import { readFile, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".psf": "application/octet-stream",
};

// Serves the files of `dir` (no listing, nothing outside it). Resolves to
// {url, close()}.
export function serve(dir) {
  const root = path.resolve(dir);
  const server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.resolve(root, "." + (name.endsWith("/") ? name + "index.html" : name));
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}/`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

// Chromium with nothing of its own going out: no sync, no updates, no
// background requests, no QUIC.
export async function launch(executablePath) {
  const profile = await mkdtemp(path.join(tmpdir(), "mivo-chromium-"));
  const browser = await puppeteer.launch({
    executablePath,
    headless: true,
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      `--user-data-dir=${profile}`,
    ],
  });
  const close = async () => {
    await browser.close();
    await rm(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// Waits until the program waits for a key with none pending. Polls at an
// interval, not on animation frames, so the test asks for no frames itself.
export async function untilWaiting(page, timeoutMs = 240000) {
  await page.waitForFunction(() => window.mivoWaiting && window.mivoWaiting(), { polling: 50, timeout: timeoutMs });
}
