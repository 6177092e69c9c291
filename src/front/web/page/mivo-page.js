// The page around the Mivo: keys and controls in, the canvas, the lights and
// the speaker out, the shelf kept in the browser's storage (IndexedDB). The
// program (mivo.js) calls the methods of `mivoPage`; its waits are promises
// resolved here, by the user's input or a timer, never by polling.
"use strict";

const MACHINE = "/mivo/machine";
const SHELF = MACHINE + "/diskettes";
const DISKETTE_BYTES = 362496; // 354 clusters of 1,024 bytes
const $ = (id) => document.getElementById(id);

const mivoPage = (() => {
  const inputs = []; // key-script tokens the program has not taken yet
  let wake = null; // resolves the program's current wait
  let waitingForKey = false;
  let powered = false;
  let powerOnWanted = null; // resolves the wait of a switched-off machine
  let resetWanted = false;
  let saving = Promise.resolve();
  let audio = null;
  let muted = false;
  let tones = [];
  let firstFrame = null;
  const canvas = $("screen");
  const context = canvas.getContext("2d", { alpha: false });

  function FS() {
    return window.Module && Module.FS;
  }

  function wakeProgram() {
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  function push(token) {
    startAudio();
    if (!powered) return;
    inputs.push(token);
    wakeProgram();
  }

  function say(text) {
    $("message").textContent = text;
  }

  // ---- the speaker
  function startAudio() {
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === "suspended") audio.resume();
  }

  function tone(seconds) {
    if (muted || !audio || audio.state !== "running") return;
    const osc = audio.createOscillator();
    const gain = audio.createGain();
    osc.type = "square";
    osc.frequency.value = 800;
    gain.gain.value = 0.06;
    osc.connect(gain).connect(audio.destination);
    const start = audio.currentTime;
    osc.start(start);
    osc.stop(start + seconds);
    tones.push(osc);
    osc.onended = () => (tones = tones.filter((t) => t !== osc));
  }

  function silence() {
    for (const t of tones) {
      try {
        t.stop();
      } catch (e) {
        /* not started yet */
      }
    }
    tones = [];
  }

  // ---- the picture
  function draw(pixels, width, height) {
    const image = new ImageData(new Uint8ClampedArray(pixels), width, height);
    context.putImageData(image, 0, 0);
    if (firstFrame === null) {
      firstFrame = performance.now();
      performance.mark("mivo-first-frame");
    }
  }

  function blank() {
    context.fillStyle = "#000";
    context.fillRect(0, 0, canvas.width, canvas.height);
  }

  // Whole device pixels per picture pixel where the page is wide enough;
  // narrower (a phone held upright), the picture fits the width.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = $("screen-box").clientWidth * ratio;
    const tall = Math.max(1, window.innerHeight - 160) * ratio;
    let factor = Math.floor(Math.min(room / canvas.width, tall / canvas.height));
    if (factor >= 1) {
      canvas.style.width = (canvas.width * factor) / ratio + "px";
    } else {
      canvas.style.width = $("screen-box").clientWidth + "px";
    }
  }

  // ---- the machine's state
  function status(diskette, writeProtected, capsLock, light, message) {
    $("diskette-name").textContent = diskette ? diskette + (writeProtected ? " (write-protected)" : "") : "empty";
    $("caps-light").classList.toggle("on", capsLock);
    $("drive-light").classList.toggle("on", light);
    say(message);
    refreshShelf(diskette);
  }

  function setPowered(on) {
    powered = on;
    $("power-light").classList.toggle("on", on);
    $("power").textContent = on ? "Power off" : "Power on";
    document.body.classList.toggle("off", !on);
    if (!on) {
      inputs.length = 0;
      waitingForKey = false;
      silence();
      blank();
      $("drive-light").classList.remove("on");
      if (resetWanted) resetShelf();
    }
  }

  function powerOnRequest() {
    return new Promise((resolve) => {
      powerOnWanted = resolve;
      if (resetWanted) {
        resetWanted = false;
        requestPowerOn();
      }
    });
  }

  function requestPowerOn() {
    if (powerOnWanted) {
      const p = powerOnWanted;
      powerOnWanted = null;
      p();
    }
  }

  // ---- the storage
  function save() {
    saving = saving.then(
      () =>
        new Promise((resolve) => {
          FS().syncfs(false, (err) => {
            if (err) say("The shelf could not be saved in the browser: " + err);
            resolve();
          });
        })
    );
    return saving;
  }

  function removeTree(path) {
    const fs = FS();
    const st = fs.lstat(path);
    if (fs.isDir(st.mode)) {
      fs.chmod(path, 0o755);
      for (const name of fs.readdir(path)) if (name !== "." && name !== "..") removeTree(path + "/" + name);
      fs.rmdir(path);
    } else {
      fs.unlink(path);
    }
  }

  // The shelf as it came: the whole machine folder goes, and the next
  // power-on makes it afresh with the built-in diskettes.
  function resetShelf() {
    try {
      if (FS().analyzePath(MACHINE).exists) removeTree(MACHINE);
    } catch (e) {
      say("The shelf could not be reset: " + e);
    }
    save().then(() => say("The shelf is as it came"));
  }

  function shelfEntries() {
    const fs = FS();
    if (!fs || !fs.analyzePath(SHELF).exists) return [];
    return fs
      .readdir(SHELF)
      .filter((n) => !n.startsWith("."))
      .filter((n) => fs.isDir(fs.stat(SHELF + "/" + n).mode) || /\.img$/i.test(n))
      .sort();
  }

  function refreshShelf(inA) {
    const select = $("shelf");
    const names = shelfEntries();
    const wanted = inA !== undefined ? inA : select.value;
    const key = names.join("\n") + "\n" + wanted;
    if (select.dataset.key === key) return;
    select.dataset.key = key;
    select.textContent = "";
    const none = new Option("(empty)", "");
    select.add(none);
    for (const n of names) select.add(new Option(n.replace(/\.img$/i, ""), n.replace(/\.img$/i, "")));
    select.value = names.some((n) => n.replace(/\.img$/i, "") === wanted) ? wanted : "";
  }

  // ---- files in and out
  const DOS_NAME = /^[A-Z0-9!#$%&'()@^_`{}~-]{1,8}(\.[A-Z0-9!#$%&'()@^_`{}~-]{1,3})?$/;

  async function uploadFolder(fileList) {
    const files = Array.from(fileList);
    if (files.length === 0) return;
    // A folder's files come with their paths under it; single files alone.
    const rel = files[0].webkitRelativePath;
    const top = rel ? rel.split("/")[0] : "upload";
    let used = 0;
    const entries = [];
    for (const f of files) {
      const path = f.webkitRelativePath ? f.webkitRelativePath.split("/").slice(1) : [f.name];
      const parts = path.map((p) => p.toUpperCase());
      const bad = parts.find((p) => !DOS_NAME.test(p));
      if (bad !== undefined || parts.length === 0) {
        say("Not added: " + (f.webkitRelativePath || f.name) + " is not a DOS file name (8.3)");
        return;
      }
      used += Math.ceil(f.size / 1024) * 1024;
      entries.push({ parts, file: f });
    }
    if (used > DISKETTE_BYTES) {
      say("Not added: the files need " + used + " bytes, and a diskette holds " + DISKETTE_BYTES);
      return;
    }
    const contents = await Promise.all(entries.map((e) => e.file.arrayBuffer()));
    const fs = FS();
    let stem = top.toLowerCase().replace(/[^a-z0-9_-]/g, "").slice(0, 20) || "diskette";
    let name = stem;
    for (let i = 2; fs.analyzePath(SHELF + "/" + name).exists || fs.analyzePath(SHELF + "/" + name + ".img").exists; i++)
      name = stem + i;
    // Built aside, then put on the shelf whole.
    const aside = MACHINE + "/.upload";
    try {
      if (fs.analyzePath(aside).exists) removeTree(aside);
      fs.mkdir(aside);
      entries.forEach((e, i) => {
        let dir = aside;
        for (const p of e.parts.slice(0, -1)) {
          dir += "/" + p;
          if (!fs.analyzePath(dir).exists) fs.mkdir(dir);
        }
        fs.writeFile(dir + "/" + e.parts[e.parts.length - 1], new Uint8Array(contents[i]));
      });
      fs.rename(aside, SHELF + "/" + name);
    } catch (e) {
      say("Not added: " + e);
      return;
    }
    await save();
    refreshShelf();
    say("New diskette " + name + " on the shelf");
  }

  function collect(dir, prefix, out) {
    const fs = FS();
    for (const n of fs.readdir(dir).sort()) {
      if (n === "." || n === ".." || n.startsWith(".")) continue;
      const path = dir + "/" + n;
      const st = fs.stat(path);
      if (fs.isDir(st.mode)) collect(path, prefix + n + "/", out);
      else out.push({ name: prefix + n, bytes: fs.readFile(path), date: new Date(st.mtime) });
    }
    return out;
  }

  function download(blob, name) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  function downloadDiskette(name) {
    const fs = FS();
    if (!name) {
      say("Choose a diskette on the shelf first");
      return;
    }
    if (fs.analyzePath(SHELF + "/" + name + ".img").exists) {
      download(new Blob([fs.readFile(SHELF + "/" + name + ".img")]), name + ".img");
      return;
    }
    download(new Blob([disketteZip(name)], { type: "application/zip" }), name + ".zip");
  }

  // A folder diskette of the shelf as a zip of its files.
  function disketteZip(name) {
    return mivoZip.build(collect(SHELF + "/" + name, "", []));
  }

  // ---- keys
  const NAMED = {
    Enter: "Enter", Escape: "Esc", Tab: "Tab", Backspace: "Backspace", PageDown: "PgDn", PageUp: "PgUp",
    Home: "Home", End: "End", ArrowUp: "Up", ArrowDown: "Down", ArrowLeft: "Left", ArrowRight: "Right",
    Insert: "Ins", Delete: "Del", CapsLock: "CapsLock", " ": "Space",
  };

  // The key-script token for a key event, or null for keys the Mivo has not.
  function tokenFor(e) {
    if (e.metaKey) return null;
    if (e.ctrlKey && e.altKey && (e.key === "Delete" || e.key === "Del")) return "<Ctrl-Alt-Del>";
    if (e.ctrlKey && (e.key === "Pause" || e.key === "Cancel" || e.code === "Pause" || e.code === "KeyC"))
      return "<Ctrl-Break>";
    // AltGr (Ctrl and Alt together on some systems) types a character.
    if (e.key.length === 1 && (e.getModifierState("AltGraph") || (e.ctrlKey && e.altKey))) return charToken(e.key);
    if (e.ctrlKey || e.altKey) return null;
    if (/^F([1-9]|10)$/.test(e.key)) return "<" + e.key + ">";
    if (NAMED[e.key]) return "<" + NAMED[e.key] + ">";
    if (e.key.length !== 1) return null;
    // Letters by the key pressed, so the Mivo's own Caps Lock decides their case.
    if (/^Key[A-Z]$/.test(e.code)) {
      const letter = e.code.slice(3);
      return e.shiftKey ? letter : letter.toLowerCase();
    }
    return charToken(e.key);
  }

  function charToken(c) {
    if (c === " ") return "<Space>";
    if (c === "<") return "<lt>";
    if (c === "{") return "<lb>";
    const code = c.charCodeAt(0);
    return code > 32 && code < 127 ? c : null;
  }

  function onKeyDown(e) {
    const target = e.target;
    const typing = target === $("type-box");
    // Keys go to the Mivo, except while a list or a field of the page has them.
    if (!typing && target && /^(INPUT|SELECT|TEXTAREA)$/.test(target.tagName)) return;
    if (e.key === "Unidentified" || e.keyCode === 229) return; // a touch keyboard: the input event brings it
    const token = tokenFor(e);
    if (!token) return;
    e.preventDefault();
    push(token);
  }

  // A touch screen's keyboard types into a hidden field that holds one space:
  // what follows it is typed, and the space gone is Backspace.
  function onTypeBoxInput(e) {
    const box = e.target;
    if (box.value.length === 0) push("<Backspace>");
    for (const c of box.value.slice(1)) {
      const t = charToken(c);
      if (t) push(t);
    }
    box.value = " ";
  }

  // ---- start
  function wire() {
    document.addEventListener("keydown", onKeyDown);
    $("type-box").addEventListener("input", onTypeBoxInput);
    $("type-box").value = " ";
    canvas.addEventListener("pointerdown", () => {
      startAudio();
      canvas.focus();
    });
    for (const b of document.querySelectorAll("[data-key]")) {
      b.addEventListener("click", () => push(b.dataset.key));
    }
    $("keyboard").addEventListener("click", () => $("type-box").focus());
    $("shelf").addEventListener("change", (e) => {
      push("{A=" + e.target.value + "}");
      canvas.focus();
    });
    $("f11").addEventListener("click", () => $("shelf").focus());
    $("power").addEventListener("click", () => {
      startAudio();
      if (powered) push("<PowerOff>");
      else requestPowerOn();
    });
    $("screenshot").addEventListener("click", () => canvas.toBlob((b) => download(b, "mivo-screen.png"), "image/png"));
    $("mute").addEventListener("click", () => {
      muted = !muted;
      if (muted) silence();
      $("mute").textContent = muted ? "Sound on" : "Mute";
    });
    $("upload").addEventListener("change", (e) => {
      uploadFolder(e.target.files).finally(() => (e.target.value = ""));
    });
    $("download").addEventListener("click", () => downloadDiskette($("shelf").value));
    $("reset").addEventListener("click", () => {
      if (!confirm("Put the shelf back as it came? Every diskette you made or changed goes.")) return;
      resetWanted = true;
      if (powered) push("<PowerOff>");
      else {
        resetShelf();
        resetWanted = false;
        requestPowerOn();
      }
    });
    window.addEventListener("resize", fit);
    fit();
    blank();
  }

  // The program's wasm is compiled while the page is still setting up (and
  // waiting for the shelf's lock), so the program starts as soon as its
  // script has run. Where the server sends no wasm type, compiled from bytes.
  const compiledWasm = (() => {
    const bytes = () => fetch("mivo.wasm").then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(r.statusText)));
    const compiled = WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(fetch("mivo.wasm")).catch(() => bytes().then((b) => WebAssembly.compile(b)))
      : bytes().then((b) => WebAssembly.compile(b));
    compiled.catch(() => {}); // reported when the program asks for it
    return compiled;
  })();

  function startProgram() {
    window.Module = {
      instantiateWasm: (imports, receive) => {
        compiledWasm
          .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
          .catch((e) => say("The program could not be loaded: " + e));
        return {};
      },
      preRun: [
        () => {
          const fs = Module.FS;
          fs.mkdir("/mivo");
          fs.mount(fs.filesystems.IDBFS, {}, "/mivo");
          Module.addRunDependency("shelf");
          fs.syncfs(true, (err) => {
            if (err) say("The saved shelf could not be read: " + err);
            Module.removeRunDependency("shelf");
          });
          Module.addRunDependency("font");
          fetch("mivo-font.psf")
            .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(r.statusText)))
            .then((b) => fs.writeFile("/mivo-font.psf", new Uint8Array(b)))
            .catch((e) => say("The screen font could not be loaded: " + e))
            .finally(() => Module.removeRunDependency("font"));
        },
      ],
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
    };
    const s = document.createElement("script");
    s.src = "mivo.js";
    document.body.appendChild(s);
  }

  // One tab at a time has the shelf: another one waits, switched off, and
  // powers on when the first one is closed.
  function start() {
    wire();
    if (!navigator.locks) {
      startProgram();
      return;
    }
    navigator.locks.request("mivo-shelf", { ifAvailable: true }, (lock) => {
      if (lock) {
        startProgram();
        return new Promise(() => {});
      }
      say("The Mivo is on in another tab of this page: two would overwrite each other's diskettes. This tab powers on when that one is closed.");
      $("first-step").hidden = true;
      navigator.locks.request("mivo-shelf", () => {
        say("");
        $("first-step").hidden = false;
        startProgram();
        return new Promise(() => {});
      });
      return undefined;
    });
  }

  return {
    // called by the program
    nextEvent(timeoutMs) {
      return new Promise((resolve) => {
        if (inputs.length > 0) {
          resolve();
          return;
        }
        let timer = null;
        wake = () => {
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        if (timeoutMs >= 0)
          timer = setTimeout(() => {
            wake = null;
            resolve();
          }, timeoutMs);
      });
    },
    nextTask() {
      return new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(0);
      });
    },
    takeInput: () => inputs.shift() || "",
    inputPending: () => inputs.length > 0,
    draw,
    status,
    setWaiting: (w) => (waitingForKey = w),
    tone,
    silence,
    save,
    setPowered,
    powerOnRequest,
    // for the page and its tests
    start,
    waiting: () => powered && waitingForKey && inputs.length === 0,
    firstFrame: () => firstFrame,
    disketteZip,
    push,
  };
})();

// Test hooks: the screen as the dump format gives it, whether the program
// waits for a key with none pending, and a machine-folder file's bytes.
window.mivoDump = () => (window.Module && Module._mivo_dump ? Module.UTF8ToString(Module._mivo_dump()) : "");
window.mivoWaiting = () => mivoPage.waiting();
window.mivoFile = (path) => {
  const fs = window.Module && Module.FS;
  const full = MACHINE + "/" + String(path).replace(/^\/+/, "");
  if (!fs || !fs.analyzePath(full).exists) return null;
  return fs.readFile(full);
};

mivoPage.start();
