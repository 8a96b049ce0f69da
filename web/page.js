// The page around the game: checks for WebGL2, keeps the game to one tab of this origin,
// loads the saves from IndexedDB before the game starts, shows the download's progress and
// its failures, keeps the browser's own gestures (scroll, zoom, selection, context menu) off
// the canvas, asks for full screen on the first tap and registers the service worker that
// lets the game run offline.
"use strict";

const BUILD = "@BUILD@";  // stamped by make web
const DATA_DIR = "/data";
// Pixels per CSS pixel, at most: a phone's 3x screen would triple the fill rate for little gain.
const MAX_PIXEL_RATIO = 2;

const canvas = document.getElementById("canvas");
const loading = document.getElementById("loading");
const message = document.getElementById("message");
const note = document.getElementById("note");

// A message instead of the game; `action` ({ label, run }) adds its button, `true` a reload.
function showMessage(text, action) {
  if (action === true) action = { label: "Retry", run: () => location.reload() };
  loading.hidden = true;
  message.hidden = false;
  message.querySelector(".text").textContent = text;
  const button = message.querySelector("button");
  button.hidden = !action;
  if (action) {
    button.textContent = action.label;
    button.onclick = action.run;
  }
}

function progress(fraction) {
  loading.querySelector(".fill").style.width = Math.round(Math.min(1, fraction) * 100) + "%";
}

// --- the browser's own gestures stay off the game ------------------------------------------
for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
  // Not passive: without preventDefault the browser scrolls, zooms and makes up mouse clicks.
  canvas.addEventListener(type, (e) => e.preventDefault(), { passive: false });
}
// With touch listeners only on the canvas, and all of them blocking, Chromium held back the
// moves of a finger already down: a held drag never reached the game (the browser test saw the
// hero stand still under a dragged joystick in most runs). A passive listener on the document
// keeps the moves flowing; it does nothing else.
for (const type of ["touchstart", "touchmove"]) document.addEventListener(type, () => {}, { passive: true });
document.addEventListener("contextmenu", (e) => e.preventDefault());
document.addEventListener("selectstart", (e) => e.preventDefault());
document.addEventListener("gesturestart", (e) => e.preventDefault());
document.addEventListener("dblclick", (e) => e.preventDefault());

const realRatio = window.devicePixelRatio || 1;
Object.defineProperty(window, "devicePixelRatio", {
  configurable: true,
  get: () => Math.min(realRatio, MAX_PIXEL_RATIO),
});

let askedFullScreen = false;
function fullScreenOnFirstTap() {
  if (askedFullScreen) return;
  askedFullScreen = true;
  const root = document.documentElement;
  const request = root.requestFullscreen || root.webkitRequestFullscreen;
  if (!request) return;
  Promise.resolve(request.call(root, { navigationUI: "hide" }))
    .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("portrait"))
    .catch(() => {});  // refused (desktop browsers, iframes): the game plays in the page
}
canvas.addEventListener("touchend", fullScreenOnFirstTap);
canvas.addEventListener("mouseup", fullScreenOnFirstTap);

// --- saves: IndexedDB copy of the data folder ---------------------------------------------
// One object store, one record per file, keyed by its path in the game's file system.
const store = {
  persistent: false,
  db: null,
  pending: 0,
  failures: 0,
  open() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open("bladebloom", 1);
      } catch (e) {
        return resolve(null);  // no IndexedDB at all, or storage blocked
      }
      request.onupgradeneeded = () => request.result.createObjectStore("files");
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => resolve(null);
      request.onblocked = () => resolve(null);
    });
  },
  readAll(db) {
    return new Promise((resolve, reject) => {
      const files = {};
      const tx = db.transaction("files", "readonly");
      const cursor = tx.objectStore("files").openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return resolve(files);
        files[c.key] = c.value;
        c.continue();
      };
      tx.onerror = () => reject(tx.error);
    });
  },
  // Called by the game from inside a flush: every named file is put (or, when gone, deleted)
  // in one transaction, so IndexedDB holds either the last save or this one, whole.
  writeFiles(paths) {
    if (!this.db) return false;
    let tx;
    try {
      tx = this.db.transaction("files", "readwrite");
      const files = tx.objectStore("files");
      for (const path of paths) {
        const info = FS.analyzePath(path);
        if (info.exists) files.put(FS.readFile(path), path);
        else files.delete(path);
      }
    } catch (e) {
      console.warn("Bladebloom: the save could not be handed to IndexedDB:", e);
      return false;
    }
    this.pending++;
    tx.oncomplete = () => { this.pending--; };
    const refused = () => {
      this.pending--;
      this.failures++;
      const why = tx.error ? tx.error.name : "aborted";
      // The transaction is all or nothing: the last good save stays as it was.
      console.warn("Bladebloom: IndexedDB refused the save (" + why + "); the last good save is kept");
      Module.ccall("bladebloom_storage_refused", null, ["string"], [why]);
    };
    tx.onabort = refused;
    return true;
  },
};

function loadSaves() {
  return store.open().then((db) => {
    if (!db) return {};
    return store.readAll(db).then((files) => {
      store.db = db;
      store.persistent = true;
      return files;
    }, () => ({}));
  });
}

// --- one tab at a time --------------------------------------------------------------------
// Every tab of this origin shares the one IndexedDB copy of the saves, and each writes its
// whole store at every save: two playing tabs would silently undo each other's progress. The
// tab holding this lock plays; another shows a message and touches no save until it has the
// lock. The browser drops a lock with its tab, however the tab ends.
const SAVES_LOCK = "bladebloom-saves";
// How long a new page waits for the lock before it says another tab has it: a reloaded
// page's old document may still be letting go of it.
const LOCK_WAIT_MS = 1500;
let releaseLock = null;  // set while this page holds the lock
let locking = "none";    // "held", "refused" or "unavailable" (no Web Locks: unguarded, as before)

function takeSavesLock() {
  if (!navigator.locks || !navigator.locks.request) {
    locking = "unavailable";
    console.warn("Bladebloom: this browser offers no Web Locks (it needs HTTPS or localhost), so a second " +
                 "tab of the game is not stopped; two tabs playing at once overwrite each other's saves");
    return Promise.resolve(true);
  }
  return new Promise((resolve) => {
    const giveUp = new AbortController();
    const timer = setTimeout(() => giveUp.abort(), LOCK_WAIT_MS);
    navigator.locks.request(SAVES_LOCK, { mode: "exclusive", signal: giveUp.signal }, () => {
      clearTimeout(timer);
      locking = "held";
      resolve(true);
      // Held until the page closes, or the game ends and writes no more.
      return new Promise((release) => { releaseLock = release; });
    }).catch((e) => {
      clearTimeout(timer);
      if (e && e.name === "AbortError") {
        locking = "refused";
        return resolve(false);
      }
      // Refused for another reason (a sandboxed frame): play unguarded, as without the API.
      locking = "unavailable";
      console.warn("Bladebloom: the saves could not be locked to this tab (" + (e && e.name) +
                   "); two tabs playing at once overwrite each other's saves");
      resolve(true);
    });
  });
}

function letGoOfSaves() {
  if (releaseLock) releaseLock();
  releaseLock = null;
}

function openElsewhere(again) {
  showMessage((again ? "Bladebloom is still open in another tab or window." :
                       "Bladebloom is already open in another tab or window.") +
              " Only one can play and keep the saves: close the other, then try again.",
              { label: "Try again", run: tryAgain });
}

function tryAgain() {
  message.hidden = true;
  loading.hidden = false;
  takeSavesLock().then((mine) => (mine ? loadGame() : openElsewhere(true)));
}

// SDL's audio asks for this helper of newer toolchains than Debian's: browsers start an
// audio context suspended until the first tap or key, so it resumes the context then.
window.autoResumeAudioContext = (context) => {
  const resume = () => {
    if (context.state === "suspended") context.resume();
    if (context.state !== "suspended") {
      for (const type of ["touchend", "mousedown", "keydown"]) document.removeEventListener(type, resume, true);
    }
  };
  for (const type of ["touchend", "mousedown", "keydown"]) document.addEventListener(type, resume, true);
};

// --- the game ---------------------------------------------------------------------------
function hasWebGL2() {
  try {
    return !!document.createElement("canvas").getContext("webgl2");
  } catch (e) {
    return false;
  }
}

function fail(text) {
  showMessage(text + " Check the connection and try again.", true);
}

var Module = {
  canvas,
  arguments: ["--data-dir", DATA_DIR],
  noInitialRun: false,
  bladebloomStore: store,
  print: (text) => console.log(text),
  printErr: (text) => console.log(text),
  setStatus: (text) => {
    // "Downloading data... (loaded/total)" from the data package.
    const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
    if (m) progress(0.2 + 0.7 * (Number(m[1]) / Number(m[2])));
  },
  monitorRunDependencies: (left) => { if (left === 0) progress(1); },
  onAbort: (what) => fail("The game could not be loaded (" + what + ")."),
  preRun: [() => {
    Module.addRunDependency("saves");
    FS.mkdir(DATA_DIR);
    savesLoaded.then((files) => {
      for (const path in files) {
        if (path.startsWith(DATA_DIR + "/")) FS.writeFile(path, files[path]);
      }
      if (!store.persistent) {
        note.hidden = false;
        note.textContent = "This browser keeps no saves for this page: progress lasts until the page closes.";
      }
      Module.removeRunDependency("saves");
    });
  }],
  onRuntimeInitialized: () => {
    loading.hidden = true;
    canvas.focus();
  },
  bladebloomEnded: () => {
    letGoOfSaves();  // the game flushed and closed its store: another tab may take over
    showMessage("Bladebloom has ended. Thank you for playing!", true);
  },
};
let savesLoaded;

// A test hook for the browser test: what the game's preference store holds, the scene, a
// value by object path, and whether saves are still on their way to IndexedDB.
window.bladebloomTest = {
  build: BUILD,
  prefs: () => JSON.parse(Module.ccall("bladebloom_prefs_json", "string", [], [])),
  scene: () => Module.ccall("bladebloom_active_scene", "string", [], []),
  get: (path) => Module.ccall("bladebloom_get", "string", ["string"], [path]),
  call: (path) => Module.ccall("bladebloom_call", "string", ["string"], [path]),
  pendingWrites: () => store.pending,
  storageFailures: () => store.failures,
  persistent: () => store.persistent,
  locking: () => locking,
  gameLoading: () => gameRequested,
};

window.addEventListener("error", (e) => {
  if (loading.hidden) return;  // a failure while playing is for the console
  fail("The game could not be loaded (" + (e.message || "download failed") + ").");
});

let gameRequested = false;
function loadGame() {
  gameRequested = true;
  progress(0.05);
  savesLoaded = loadSaves();
  const script = document.createElement("script");
  script.src = "bladebloom.js";
  script.onerror = () => fail("The game could not be downloaded.");
  document.body.appendChild(script);
}

function start() {
  if (!hasWebGL2()) {
    showMessage("Bladebloom needs WebGL 2, which this browser does not offer. " +
                "Try a current Chrome, Firefox, Edge or Safari.", false);
    return;
  }
  takeSavesLock().then((mine) => (mine ? loadGame() : openElsewhere(false)));
}

if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("service-worker.js").catch(() => {});
}
start();
