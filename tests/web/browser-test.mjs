// The page in a phone-sized headless Chromium (Debian's, driven through puppeteer-core, which
// downloads no browser), played by touch: New Game, Level1 played to its exit into Level2 by
// the joystick alone (each release beside a ninja must swing the sword), a second finger on a
// HUD button while the first holds the joystick, the level-up cards; screenshots of the title,
// Level2, a level and the cards under build/web-test/; the
// preference store across a reload from IndexedDB; the title again with the network off,
// from the service worker's cache; a second tab on the same origin, told the game is open in
// the first and kept off the saves until the first has closed. Any console error or WebGL
// error fails the run.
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
const problems = [];
let offline = false;
// A phone-sized tab whose console errors, page errors and failed requests are problems.
async function openTab(name) {
  const tab = await browser.newPage();
  await tab.setViewport({ width: W, height: H, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  tab.on("console", (m) => {
    const text = m.text();
    // Chromium's note on touches the DevTools protocol sends as not cancelable; a phone's are.
    if (text.startsWith("Ignored attempt to cancel a touch")) return;
    if (m.type() === "error" || /GL_INVALID|WebGL: |\[error\]/.test(text)) problems.push(`${name} console: ${text}`);
  });
  tab.on("pageerror", (e) => problems.push(`${name} page error: ${e.message}`));
  tab.on("requestfailed", (r) => { if (!offline) problems.push(`${name} request failed: ${r.url()}`); });
  return tab;
}
const page = await openTab("page");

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

// --- playing by touch ------------------------------------------------------------------------
const vec = (text) => { const m = /\(([^,]+), ([^,]+), ([^)]+)\)/.exec(text); return m ? m.slice(1).map(Number) : null; };
const flatDistance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
// One look at the level: the hero, the living ninjas, the camera's yaw and where the guide
// arrow points (the exit once the ninjas are down).
async function lookAtLevel() {
  return hook(() => {
    const get = (p) => bladebloomTest.get(p);
    const enemies = [];
    for (let k = 0; k < 64; ++k) {
      const at = get(`/Enemy/#${k}:Transform.position`);
      if (at.startsWith("error")) break;
      const hp = Number(get(`/Enemy/#${k}:CharacterState.Hp`));
      if (get(`/Enemy/#${k}.active`) !== "false" && hp > 0) enemies.push({ at, hp });
    }
    return { hero: get("$player:Transform.position"), enemies, yaw: get("/Main Camera:Transform.localAnglesDeg"),
             guideOpen: get("$player:ArrowGuide._isOpen"), guide: get("$player:ArrowGuide.Target.position"),
             exit: get("/Transpoint:Transform.position"), choice: get("$ui:UIManager.choiceOpen"),
             attacking: get("$player:JoyStickDemoCharacterController._isAttacking1") === "true" ||
                        get("$player:JoyStickDemoCharacterController._isAttacking2") === "true",
             stick: get("$player:JoyStickDemoCharacterController._moveDir"),
             open: get("$level:LevelManager.open"), scene: bladebloomTest.scene() };
  });
}
// The joystick: a finger down low in the middle, moved `reach` CSS pixels towards a point on
// the ground. The camera turns the stick by its yaw, so the direction is turned back first.
// A thumb on glass never holds perfectly still: each look moves it by a pixel.
const thumb = [W / 2, H * 0.75], reach = 70;
let fingerDown = false, tremble = 1;
async function dragTowards(from, to, yawDegrees) {
  const dx = to[0] - from[0], dz = to[2] - from[2], length = Math.hypot(dx, dz) || 1;
  const yaw = -yawDegrees * Math.PI / 180;
  const sx = (dx * Math.cos(yaw) + dz * Math.sin(yaw)) / length;
  const sy = (-dx * Math.sin(yaw) + dz * Math.cos(yaw)) / length;
  if (!fingerDown) {
    // Down, then out to the rim in small steps, as a thumb slides.
    await touch("touchStart", [[thumb[0], thumb[1], 1]]);
    fingerDown = true;
    for (let i = 1; i < 6; ++i) {
      await sleep(30);
      await touch("touchMove", [[thumb[0] + sx * reach * i / 6, thumb[1] - sy * reach * i / 6, 1]]);
    }
  }
  tremble = -tremble;
  await touch("touchMove", [[thumb[0] + sx * reach + tremble, thumb[1] - sy * reach, 1]]);
}
async function lift() {
  if (fingerDown) await touch("touchEnd", []);
  fingerDown = false;
}
async function playIntoLevel2() {
  const end = Date.now() + 150000;
  let swings = 0, swingsSeen = 0, aimed = 0, hpBefore = null, hpAfterSwing = null;
  let stepOut = false, enteredOpen = false, lastSpot = null, stillLooks = 0, repressed = 0;
  while (Date.now() < end) {
    const seen = await lookAtLevel();
    if (seen.scene === "Level2") break;
    if (seen.choice === "true") {  // a level-up: take the first card
      await lift();
      const [cx, cy] = fromScenario(67, 333);
      await tap(cx, cy);
      continue;
    }
    const hero = vec(seen.hero), yaw = (vec(seen.yaw) || [0, 0, 0])[1];
    if (!hero) { await lift(); await sleep(200); continue; }
    let nearest = null, best = 1e9;
    for (const e of seen.enemies) {
      const d = flatDistance(vec(e.at), hero);
      if (d < best) { best = d; nearest = e; }
    }
    if (nearest && best < 2.6) {
      // Aim for a few looks, then let go: the release is the swing.
      await dragTowards(hero, vec(nearest.at), yaw);
      if (++aimed < 4) { await sleep(60); continue; }
      // Only a drag the hero follows is a press-hold-release; one it ignored is pressed again.
      const stick = vec(seen.stick);
      if (!stick || Math.hypot(stick[0], stick[2]) < 1) {
        if (aimed > 30) { await lift(); ++repressed; aimed = 0; }
        await sleep(60);
        continue;
      }
      hpBefore = seen.enemies.reduce((sum, e) => sum + e.hp, 0);
      await lift();
      aimed = 0;
      ++swings;
      // The swing shows in the hero's state within a few frames of the release (one that
      // comes while the last swing still plays, or while a hit staggers the hero, may not).
      for (let i = 0; i < 15; ++i) {
        if ((await lookAtLevel()).attacking) { ++swingsSeen; break; }
        await sleep(20);
      }
      if (swings === 1) check(swingsSeen === 1, "letting go of a held drag beside a ninja swings the sword");
      await sleep(500);
      const later = await lookAtLevel();
      if (hpAfterSwing === null && later.enemies.reduce((sum, e) => sum + e.hp, 0) < hpBefore) hpAfterSwing = swings;
      continue;
    }
    aimed = 0;
    let goal = nearest ? vec(nearest.at) : null;
    const exit = vec(seen.exit);
    if (!nearest && seen.open !== "true") { await lift(); await sleep(100); continue; }  // the last one falls
    if (!nearest && exit) {
      // The exit takes a hero who walks into it once the level is open: one already standing
      // in it (the last ninja fell there) steps out first.
      const inside = Math.abs(hero[0] - exit[0]) < 1.8 && Math.abs(hero[2] - exit[2]) < 1.8;
      if (inside && !enteredOpen) stepOut = true;
      if (stepOut && !inside) stepOut = false;
      if (!stepOut) enteredOpen = true;
      goal = stepOut ? [exit[0], 0, exit[2] - 4] : exit;
    }
    if (goal) await dragTowards(hero, goal, yaw);
    // A drag the hero does not follow for two seconds is lifted and pressed again, as a
    // player would; it is counted and printed.
    if (goal && lastSpot && flatDistance(hero, lastSpot) < 0.05) {
      if (++stillLooks > 25) { await lift(); ++repressed; stillLooks = 0; }
    } else {
      stillLooks = 0;
    }
    lastSpot = hero;
    await sleep(80);
  }
  await lift();
  // Once in a while a ninja pins the hero; a joystick that ignores drags shows as many.
  check(repressed <= 2, `the hero followed every held drag (it stood still under one ${repressed} time(s))`);
  console.log(`     ${swingsSeen} of ${swings} releases beside a ninja were seen swinging`);
  check(hpAfterSwing !== null, `the swings hurt the ninjas (first hit on swing ${hpAfterSwing})`);
  check((await scene()) === "Level2", "Level1 played to its exit by touch: Level2 is open");
  await sleep(500);
  await shoot("level2");
}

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

// --- two tabs on one origin --------------------------------------------------------------
const atTitle = (tab) => tab.evaluate(() => !!window.bladebloomTest && document.getElementById("loading").hidden &&
                                            document.getElementById("message").hidden &&
                                            bladebloomTest.locking() !== "refused" && bladebloomTest.scene() === "Title")
  .catch(() => false);
const messageOf = (tab) => tab.evaluate(() => {
  const m = document.getElementById("message"), b = m.querySelector("button");
  return { shown: !m.hidden, text: m.querySelector(".text").textContent, button: b.hidden ? null : b.textContent };
});
async function waitForTab(tab, fn, what, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    if (await fn(tab)) return;
    if (Date.now() > end) check(false, what);
    await sleep(100);
  }
}
// The first tab (`page`, at the title, holding the saves) stays open while a second opens: the
// second says so, loads no game and keeps off the saves, also when tried again. The first
// then plays on and saves; once it has closed, the second's "Try again" takes over with what
// the first saved last, and a third tab after both finds the first tab's store.
async function twoTabs() {
  check((await hook(() => bladebloomTest.locking())) === "held", "the first tab holds the saves");
  const second = await openTab("second tab");
  const fetched = [];
  second.on("request", (r) => fetched.push(new URL(r.url()).pathname));
  await second.goto(url);
  await waitForTab(second, async (t) => (await messageOf(t)).shown, "the second tab shows a message");
  let told = await messageOf(second);
  check(/open in another tab/.test(told.text) && told.button === "Try again",
        `the second tab says the game is open in another tab, with "Try again" ("${told.text}", ${told.button})`);
  await second.screenshot({ path: path.join(shots, "second-tab.png") });
  const kept = await second.evaluate(() => ({ locking: bladebloomTest.locking(), loading: bladebloomTest.gameLoading(),
                                              runtime: typeof Module.ccall, opened: bladebloomTest.persistent() }));
  check(kept.locking === "refused" && !kept.loading && kept.runtime === "undefined" && !kept.opened &&
        !fetched.some((p) => /bladebloom\.(js|wasm|data)$/.test(p)),
        `the second tab loads no game and opens no saves (${JSON.stringify(kept)})`);
  await second.tap("#message button");
  await waitForTab(second, async (t) => /still open/.test((await messageOf(t)).text), "trying again while the first is open is refused");
  check(true, "trying again while the first tab is open is refused");

  // The first tab plays on: New Game saves that Level1 was started.
  await page.bringToFront();
  const before = await hook(() => bladebloomTest.prefs());
  await tap(W / 2, (1 - 707 / 1334) * H);
  await waitFor(async () => (await scene()) === "Level1", "the first tab plays on: New Game opens Level1");
  await waitFor(async () => (await hook(() => bladebloomTest.pendingWrites())) === 0, "the first tab's save reaches IndexedDB");
  const first = await hook(() => bladebloomTest.prefs());
  check(JSON.stringify(first) !== JSON.stringify(before), "the first tab saved while the second was open");
  await page.close();

  await second.bringToFront();
  await second.tap("#message button");
  await waitForTab(second, atTitle, "once the first tab has closed, \"Try again\" takes over: the title appears");
  check((await second.evaluate(() => bladebloomTest.locking())) === "held", "the second tab now holds the saves");
  check(JSON.stringify(await second.evaluate(() => bladebloomTest.prefs())) === JSON.stringify(first),
        "the second tab took over with the first tab's last save");
  await second.close();

  const third = await openTab("third tab");
  await third.goto(url);
  await waitForTab(third, atTitle, "a tab after both shows the title");
  check(JSON.stringify(await third.evaluate(() => bladebloomTest.prefs())) === JSON.stringify(first),
        "after both tabs the store is the first tab's");
  await third.close();

  // A browser without Web Locks (plain HTTP to a phone on the network) plays as before and
  // says in the log that tabs are not kept apart.
  const unlocked = await openTab("tab without Web Locks");
  const said = [];
  unlocked.on("console", (m) => said.push(m.text()));
  await unlocked.evaluateOnNewDocument(() => Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined }));
  await unlocked.goto(url);
  await waitForTab(unlocked, atTitle, "without Web Locks the title appears");
  check((await unlocked.evaluate(() => bladebloomTest.locking())) === "unavailable" &&
        said.some((t) => /no Web Locks/.test(t)), "without Web Locks the game plays and the log says so");
  await unlocked.close();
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

  // Level1 played to its exit by touch alone: the test reads where the hero, the ninjas and the
  // exit are (the hook only reads), and drags the joystick towards them as a player would:
  // close to a ninja it drags towards it and lets go, which is the swing.
  await playIntoLevel2();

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

  await twoTabs();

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
