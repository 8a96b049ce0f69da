// The page in a phone-sized headless Chromium (Debian's, driven through puppeteer-core, which
// downloads no browser), played by touch: New Game, the joystick dragged and released (an
// attack), a second finger on a HUD button while the first holds the joystick, the level-up
// cards; screenshots of the title, a level and the cards under build/web-test/; the
// preference store across a reload from IndexedDB; the title again with the network off,
// from the service worker's cache. Any console error or WebGL error fails the run.
//
// Usage: node tests/web/browser-test.mjs [BUILD_WEB_DIR] (CHROMIUM=path overrides the browser)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const root = path.resolve(process.argv[2] || "build/web");
const shots = path.resolve("build/web-test");
fs.mkdirSync(shots, { recursive: true });
const W = 540, H = 960;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error("no chromium on PATH (scripts/setup-web installs Debian's); or set CHROMIUM");
}

// A static server for the build, as serve-web does.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".webmanifest": "application/manifest+json", ".png": "image/png" };
const server = http.createServer((req, res) => {
  const file = path.join(root, decodeURIComponent(new URL(req.url, "http://x").pathname));
  const target = fs.existsSync(file) && fs.statSync(file).isDirectory() ? path.join(file, "index.html") : file;
  if (!target.startsWith(root) || !fs.existsSync(target)) { res.writeHead(404); return res.end(); }
  res.writeHead(200, { "Content-Type": types[path.extname(target)] || "application/octet-stream",
                       "Cache-Control": "no-cache" });
  fs.createReadStream(target).pipe(res);
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const url = `http://127.0.0.1:${server.address().port}/`;

const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", `--window-size=${W},${H}`];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // root cannot sandbox
const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
const page = await browser.newPage();
await page.setViewport({ width: W, height: H, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });

const problems = [];
page.on("console", (m) => {
  const text = m.text();
  // Chromium's note on touches the DevTools protocol sends as not cancelable; a phone's are.
  if (text.startsWith("Ignored attempt to cancel a touch")) return;
  if (m.type() === "error" || /GL_INVALID|WebGL: |\[error\]/.test(text)) problems.push(`console: ${text}`);
});
page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
page.on("requestfailed", (r) => { if (!offline) problems.push(`request failed: ${r.url()}`); });
let offline = false;

const steps = [];
function check(ok, what) {
  steps.push(`${ok ? "ok  " : "FAIL"} ${what}`);
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) throw new Error(what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const hook = (fn, ...a) => page.evaluate(fn, ...a);
const scene = () => hook(() => bladebloomTest.scene());
const get = (p) => hook((p) => bladebloomTest.get(p), p);
async function waitFor(fn, what, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    if (await fn()) return;
    if (Date.now() > end) check(false, what);
    await sleep(100);
  }
}

// Touches through the DevTools protocol, in CSS pixels from the top left.
const cdp = await page.target().createCDPSession();
const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", {
  type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })) });
async function tap(x, y) {
  await touch("touchStart", [[x, y, 1]]);
  await sleep(120);
  await touch("touchEnd", []);
  await sleep(200);
}
// A point given in the 375 x 667 scenario screens' pixels (origin bottom left).
const fromScenario = (x, y) => [x / 375 * W, (1 - y / 667) * H];

// Non-blank: a PNG whose pixels are not all one colour.
function screenshotOk(file) {
  const png = fs.readFileSync(file);
  let at = 8, idat = [];
  let width = 0;
  while (at < png.length) {
    const len = png.readUInt32BE(at), kind = png.toString("latin1", at + 4, at + 8);
    if (kind === "IHDR") width = png.readUInt32BE(at + 8);
    if (kind === "IDAT") idat.push(png.subarray(at + 8, at + 8 + len));
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const colours = new Set();
  for (let i = 0; i < raw.length && colours.size < 50; i += 4 * 97 + 1) colours.add(raw.readUInt32BE(i - (i % 4)));
  return width === W && colours.size > 10;
}
async function shoot(name) {
  const file = path.join(shots, `${name}.png`);
  await page.screenshot({ path: file });
  check(screenshotOk(file), `screenshot ${name} is not blank (${file})`);
}

try {
  const t0 = Date.now();
  await page.goto(url);
  await waitFor(async () => (await hook(() => !!window.bladebloomTest && document.getElementById("loading").hidden)) &&
                          (await scene()) === "Title", "the title appears");
  console.log(`     title after ${Date.now() - t0} ms`);
  await sleep(500);
  await shoot("title");
  check(await hook(() => bladebloomTest.persistent()), "saves go to IndexedDB");

  const [nx, ny] = [W / 2, (1 - 707 / 1334) * H];
  await tap(nx, ny);
  await waitFor(async () => (await scene()) === "Level1", "New Game by touch opens Level1");
  await sleep(800);
  await tap(W / 2, H * 0.7);  // the first tap takes the start overlay away
  await sleep(300);

  // One finger drags the joystick up for a second: the hero walks.
  const before = await get("$player:Transform.position");
  await touch("touchStart", [[W / 2, H * 0.75, 1]]);
  for (let i = 1; i <= 10; ++i) { await touch("touchMove", [[W / 2, H * 0.75 - i * 6, 1]]); await sleep(100); }
  const held = await get("/StandardCanvas/JoyStickPanel:JoyStickPanel._down");
  // While it holds, a second finger presses the HUD's settings button: the toggles unfold.
  const [sx, sy] = fromScenario(36, 571);
  await touch("touchStart", [[W / 2, H * 0.75 - 60, 1], [sx, sy, 2]]);
  await sleep(150);
  // A touchEnd lifts the points it lists: only the second finger here.
  await touch("touchEnd", [[sx, sy, 2]]);
  await sleep(300);
  const unfolded = await get("/HUD/Vir.active");
  await shoot("level");
  const stillHeld = await get("/StandardCanvas/JoyStickPanel:JoyStickPanel._down");
  const after = await get("$player:Transform.position");
  check(held === "true", "the first finger holds the joystick");
  check(before !== after, `the hero moved (${before} -> ${after})`);
  check(unfolded === "true", "a second finger pressed the HUD's settings button");
  check(stillHeld === "true", "the joystick stayed with the first finger");
  await touch("touchEnd", []);
  await sleep(400);
  check((await get("/StandardCanvas/JoyStickPanel:JoyStickPanel._down")) === "false", "lifting the finger releases the joystick");

  // The level-up cards, taken by touch.
  await hook(() => bladebloomTest.call("$ui:UIManager.LevelUp"));
  await sleep(800);
  check((await get("$ui:UIManager.choiceOpen")) === "true", "the level-up cards are open");
  await shoot("cards");
  const [cx, cy] = fromScenario(67, 333);
  await tap(cx, cy);
  await sleep(300);
  check((await get("$ui:UIManager.choiceOpen")) === "false", "a tap on a card takes it");

  // The store as the game holds it, then after a reload from IndexedDB.
  await waitFor(async () => (await hook(() => bladebloomTest.pendingWrites())) === 0, "saves reach IndexedDB");
  const stored = await hook(() => bladebloomTest.prefs());
  check(Object.keys(stored).length > 0, `the store holds keys (${Object.keys(stored).join(", ")})`);
  await page.reload();
  await waitFor(async () => (await hook(() => !!window.bladebloomTest && document.getElementById("loading").hidden)) &&
                          (await scene()) === "Title", "the title appears after a reload");
  const reloaded = await hook(() => bladebloomTest.prefs());
  check(JSON.stringify(reloaded) === JSON.stringify(stored), "the store came back from IndexedDB exactly");

  // Offline: the service worker's cache serves the whole game.
  await waitFor(() => hook(() => navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)),
                "the service worker controls the page");
  offline = true;
  await page.setOfflineMode(true);
  await page.reload();
  await waitFor(async () => (await hook(() => !!window.bladebloomTest && document.getElementById("loading").hidden)) &&
                          (await scene()) === "Title", "the title appears offline, from the service worker");
  check(true, "the title appeared offline, from the service worker");
  await page.setOfflineMode(false);
  offline = false;

  check(problems.length === 0, `no console or WebGL errors${problems.length ? ":\n  " + problems.join("\n  ") : ""}`);
} catch (e) {
  console.log(`FAIL ${e.message}`);
  if (problems.length) console.log("  " + problems.join("\n  "));
  process.exitCode = 1;
} finally {
  await browser.close();
  server.close();
  fs.writeFileSync(path.join(shots, "steps.txt"), steps.join("\n") + "\n");
}
