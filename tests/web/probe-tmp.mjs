import puppeteer from "puppeteer-core";
import http from "node:http"; import fs from "node:fs"; import path from "node:path";
const root = path.resolve("build/web"); const W=540,H=960;
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
const server = http.createServer((req, res) => { const f = path.join(root, new URL(req.url,"http://x").pathname); const t = fs.existsSync(f)&&fs.statSync(f).isDirectory()?path.join(f,"index.html"):f; if(!fs.existsSync(t)){res.writeHead(404);return res.end();} res.writeHead(200,{"Content-Type":types[path.extname(t)]||"application/octet-stream"}); fs.createReadStream(t).pipe(res);});
await new Promise(r=>server.listen(0,"127.0.0.1",r));
const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args: ["--use-angle=swiftshader","--enable-unsafe-swiftshader",`--window-size=${W},${H}`,"--no-sandbox"] });
const page = await browser.newPage();
await page.setViewport({ width: W, height: H, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
page.on("console", m => console.log("console:", m.text()));
await page.goto(`http://127.0.0.1:${server.address().port}/`);
const sleep = ms => new Promise(r=>setTimeout(r,ms));
for (;;) { const s = await page.evaluate(()=> { try { return window.bladebloomTest && document.getElementById("loading").hidden ? bladebloomTest.scene() : ""; } catch { return ""; } }); if (s==="Title") break; await sleep(200); }
await page.evaluate(() => { for (const t of ["touchstart","touchmove","touchend"]) document.addEventListener(t, e => console.log(t, [...e.changedTouches].map(c=>`${c.identifier}@${c.clientX},${c.clientY}`).join(" "), "all", e.touches.length), true); });
const cdp = await page.target().createCDPSession();
const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(([x, y, id]) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })) });
await touch("touchStart", [[270, 451, 1]]); await sleep(100); await touch("touchEnd", []); 
for (;;) { const s = await page.evaluate(()=> bladebloomTest.scene()); if (s==="Level1") break; await sleep(200); }
await sleep(800);
await touch("touchStart", [[270, 672, 1]]); await sleep(100); await touch("touchEnd", []); await sleep(300);
const g = p => page.evaluate(p => bladebloomTest.get(p), p);
await touch("touchStart", [[270, 720, 1]]); await sleep(100);
console.log("down", await g("/StandardCanvas/JoyStickPanel:JoyStickPanel._down"), await g("/StandardCanvas/JoyStickPanel:JoyStickPanel._downPos"));
await touch("touchMove", [[250, 660, 1]]); await sleep(200);
console.log("knob", await g("/StandardCanvas/JoyStickPanel:JoyStickPanel._stickRect.anchoredPosition"), await g("$player:JoyStickDemoCharacterController._moveDir"));
for (let i=0;i<5;++i){ await touch("touchMove", [[250+i, 660, 1]]); await sleep(100);} 
console.log("knob", await g("/StandardCanvas/JoyStickPanel:JoyStickPanel._stickRect.anchoredPosition"), await g("$player:JoyStickDemoCharacterController._moveDir"), await g("$player:Transform.position"));
await touch("touchEnd", []);
await browser.close(); server.close();
