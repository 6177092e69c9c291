// The README's picture of the page: headless Chromium at the introduction.
//
// usage: node tests/web/screenshot.mjs BUILD_WEB_DIR OUT.png [WIDTH HEIGHT SCALE]
import { serve, launch, untilWaiting } from "./browser.mjs";

const [webDir, out, width = "800", height = "760", scale = "1"] = process.argv.slice(2);
const server = await serve(webDir);
const { browser, close } = await launch(process.env.MIVO_CHROMIUM || "/usr/bin/chromium");
try {
  const page = await browser.newPage();
  await page.setViewport({ width: Number(width), height: Number(height), deviceScaleFactor: Number(scale) });
  await page.goto(server.url);
  await untilWaiting(page);
  await page.screenshot({ path: out, fullPage: true });
} finally {
  await close();
  await server.close();
}
