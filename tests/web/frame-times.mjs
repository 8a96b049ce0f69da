// Frame times of the page in headless Chromium on SwiftShader at 540 x 960: for each level,
// the requestAnimationFrame intervals over a few seconds after it loads (the hero standing at
// its start), as median, p90, p99 and frames per second. Levels are reached through the
// page's test hook (LevelManager.next): this measures drawing, not play.
//
// Usage: node tests/web/frame-times.mjs [BUILD_WEB_DIR] [FRAMES_PER_LEVEL]
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import puppeteer from "puppeteer-core";

const root = path.resolve(process.argv[2] || "build/web");
const frames = Number(process.argv[3] || 180);
const W = 540, H = 960;
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
const server = http.createServer((req, res) => {
  const file = path.join(root, decodeURIComponent(new URL(req.url, "http://x").pathname));
  const target = fs.existsSync(file) && fs.statSync(file).isDirectory() ? path.join(file, "index.html") : file;
  if (!target.startsWith(root) || !fs.existsSync(target)) { res.writeHead(404); return res.end(); }
  res.writeHead(200, { "Content-Type": types[path.extname(target)] || "application/octet-stream" });
  fs.createReadStream(target).pipe(res);
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const chromium = process.env.CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", `--window-size=${W},${H}`];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
const page = await browser.newPage();
await page.setViewport({ width: W, height: H, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const scene = () => page.evaluate(() => {
  try { return window.bladebloomTest && document.getElementById("loading").hidden ? bladebloomTest.scene() : ""; }
  catch { return ""; }
});
async function waitFor(name) {
  for (let i = 0; i < 600 && (await scene()) !== name; ++i) await sleep(100);
  if ((await scene()) !== name) throw new Error(`${name} never opened`);
}
const intervals = (n) => page.evaluate((n) => new Promise((done) => {
  const out = [];
  let last = 0;
  const step = (t) => {
    if (last) out.push(t - last);
    last = t;
    if (out.length < n) requestAnimationFrame(step); else done(out);
  };
  requestAnimationFrame(step);
}), n);
const at = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

try {
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await waitFor("Title");
  // New Game, by a tap on its button (750 x 1334 layout: (375, 707) from the bottom left).
  const cdp = await page.target().createCDPSession();
  const point = { x: W / 2, y: (1 - 707 / 1334) * H, id: 1, radiusX: 4, radiusY: 4, force: 1 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
  await sleep(120);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  console.log("level   median   p90     p99     fps (from the median)");
  for (let level = 1; level <= 8; ++level) {
    await waitFor(`Level${level}`);
    await sleep(1500);
    const t = (await intervals(frames)).sort((a, b) => a - b);
    const median = at(t, 0.5);
    console.log(`Level${level}  ${median.toFixed(1).padStart(6)}  ${at(t, 0.9).toFixed(1).padStart(6)}  ` +
                `${at(t, 0.99).toFixed(1).padStart(6)}  ${(1000 / median).toFixed(0).padStart(4)}`);
    if (level < 8) await page.evaluate(() => bladebloomTest.call("$level:LevelManager.next"));
  }
} finally {
  await browser.close();
  server.close();
}
