// The page around the Mivo: keys and controls in, the canvas, the lights and
// the speaker out, the shelf kept in the browser's storage (IndexedDB). The
// program (mivo.js) calls the methods of `mivoPage`; its waits are promises
// resolved here, by the user's input or a timer, never by polling.
"use strict";

const MACHINE = "/mivo/machine";
const SHELF = MACHINE + "/diskettes";
const DISKETTE_BYTES = 362496; // 354 clusters of 1,024 bytes
const IMAGE_BYTES = 368640; // a 360 KB diskette image
const $ = (id) => document.getElementById(id);

const mivoPage = (() => {
  const inputs = []; // key-script tokens the program has not taken yet
  let wake = null; // resolves the program's current wait
  let waitingForKey = false;
  let powered = false;
  let ready = false; // the program is loaded: its files and calls can be used
  let waitingForLock = false; // another tab of the page has the shelf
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

  // Why a control that needs the machine does nothing now; empty when on.
  function whyNot() {
    if (!ready)
      return waitingForLock
        ? "The Mivo is not on yet: it powers on when the other tab of this page is closed"
        : "The Mivo is not on yet: it is still loading";
    if (!powered) return OFF_MESSAGE;
    return "";
  }

  const OFF_MESSAGE = "The Mivo is off: press Power on (under the screen) to switch it on";

  function push(token) {
    startAudio();
    const why = whyNot();
    if (why) {
      say(why);
      return false;
    }
    inputs.push(token);
    wakeProgram();
    return true;
  }

  // Messages name the shelf's diskettes, never where the page keeps them.
  function say(text) {
    $("message").textContent = String(text)
      .replace(/made a new machine folder \/mivo\/machine/g, "The shelf is new in this browser")
      .split(SHELF + "/").join("")
      .split(MACHINE + "/").join("")
      .split(MACHINE).join("the browser's storage");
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

  // The picture as large as the page's width and the window's height let it
  // be (the lights' line kept in view under it), keeping its shape: by whole
  // device pixels per picture pixel where that loses little of the room,
  // otherwise filling the room (a phone upright or sideways), a whole number
  // of device pixels wide.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const roomWide = $("screen-box").clientWidth;
    const roomTall = Math.max(120, window.innerHeight - 40);
    let wide = Math.min(roomWide, (roomTall * canvas.width) / canvas.height);
    const factor = Math.floor((wide * ratio) / canvas.width);
    if (factor >= 1 && (factor * canvas.width) / ratio >= 0.85 * wide) wide = (factor * canvas.width) / ratio;
    else wide = Math.floor(wide * ratio) / ratio;
    canvas.style.width = wide + "px";
  }

  // ---- the machine's state
  let machineMessage = "";

  function status(diskette, writeProtected, capsLock, light, message, driveWork = "", nextStep = "") {
    $("diskette-name").textContent = diskette ? diskette + (writeProtected ? " (write-protected)" : "") : "empty";
    if ($("drive-work").textContent !== driveWork) $("drive-work").textContent = driveWork;
    if ($("next-step").textContent !== nextStep) $("next-step").textContent = nextStep;
    $("next-step").hidden = !nextStep;
    $("caps-light").classList.toggle("on", capsLock);
    $("drive-light").classList.toggle("on", light);
    // The machine's message when it changes; until then the page's own stays.
    if (message !== machineMessage) {
      machineMessage = message;
      say(message);
    }
    refreshShelf(diskette);
    showPrintout();
  }

  // The printout control, once the Mivo has printed something.
  function showPrintout() {
    const fs = FS();
    $("printout").hidden = !(ready && fs && fs.analyzePath(MACHINE + "/printer.txt").exists);
  }

  function setPowered(on) {
    powered = on;
    if (on) {
      machineMessage = "";
      say("");
    }
    $("power-light").classList.toggle("on", on);
    $("power").textContent = on ? "Power off" : "Power on";
    document.body.classList.toggle("off", !on);
    if (!on) {
      inputs.length = 0;
      waitingForKey = false;
      silence();
      blank();
      $("drive-light").classList.remove("on");
      $("drive-work").textContent = "";
      $("next-step").textContent = "";
      $("next-step").hidden = true;
      if (resetWanted) resetShelf();
      else say(OFF_MESSAGE);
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
  // Saves the machine folder to the browser's storage after the saves before
  // it. Never rejects: resolves to whether it worked, having said why not.
  function save() {
    const run = saving.then(
      () =>
        new Promise((resolve) => {
          const fail = (why) => {
            say("The shelf could not be saved in the browser: " + why);
            resolve(false);
          };
          const fs = FS();
          if (!ready || !fs) {
            fail("the Mivo is not loaded");
            return;
          }
          try {
            fs.syncfs(false, (err) => (err ? fail(err) : resolve(true)));
          } catch (e) {
            fail(e);
          }
        })
    );
    saving = run;
    return run;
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
      say("The shelf could not be reset: " + fsError(e));
      return;
    }
    save().then((saved) => saved && say("The shelf is as it came"));
  }

  // What went wrong in the page's file system, in words.
  function fsError(e) {
    if (e && e.errno !== undefined && window.Module && Module.FS && e instanceof Module.FS.ErrnoError)
      return "the browser's file system refused it (error " + e.errno + ")";
    return String(e && e.message ? e.message : e);
  }

  // Where an upload is built before it goes on the shelf whole. What a page
  // closed in the middle left there goes when the page starts.
  const ASIDE = MACHINE + "/.upload";
  const ASIDE_IMAGE = MACHINE + "/.upload.img";

  function removeLeftovers() {
    const fs = FS();
    for (const p of [ASIDE, ASIDE_IMAGE]) if (fs.analyzePath(p).exists) removeTree(p);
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

  let shownInA = ""; // the diskette in A: as the machine last said

  function refreshShelf(inA, always = false) {
    const select = $("shelf");
    const names = ready ? shelfEntries() : [];
    if (inA !== undefined) shownInA = inA;
    const wanted = inA !== undefined ? inA : select.value;
    const key = names.join("\n") + "\n" + wanted;
    if (select.dataset.key === key && !always) return;
    select.dataset.key = key;
    select.textContent = "";
    const none = new Option("(empty)", "");
    select.add(none);
    for (const n of names) select.add(new Option(n.replace(/\.img$/i, ""), n.replace(/\.img$/i, "")));
    select.value = names.some((n) => n.replace(/\.img$/i, "") === wanted) ? wanted : "";
  }

  // ---- files in and out
  // A DOS name as the user's file system spells it (ASCII only, either case).
  const DOS_NAME = /^[A-Za-z0-9!#$%&'()@^_`{}~-]{1,8}(\.[A-Za-z0-9!#$%&'()@^_`{}~-]{1,3})?$/;

  // Why these files cannot be one diskette by their names, or "": each name
  // a DOS name, and no two paths (folders included) one path in DOS's upper
  // case, nor a file and a folder of one name. entries: [{path: ["DATA",
  // "x.txt"], file}].
  function namesProblem(entries) {
    for (const e of entries) {
      if (e.path.length === 0 || e.path.some((p) => !DOS_NAME.test(p)))
        return e.path.join("/") + " is not a DOS file name (8.3)";
    }
    const seen = new Map();
    const shown = (name, folder) => name + (folder ? " (a folder)" : "");
    for (const e of entries) {
      for (let i = 1; i <= e.path.length; i++) {
        const name = e.path.slice(0, i).join("/");
        const folder = i < e.path.length;
        const dos = name.toUpperCase();
        const before = seen.get(dos);
        if (!before) seen.set(dos, { name, folder });
        else if (before.name !== name || before.folder !== folder)
          return shown(before.name, before.folder) + " and " + shown(name, folder) + " are one name in DOS";
      }
    }
    return "";
  }

  // A shelf name for an upload called `title`, not taken by a folder or an image.
  function freshShelfName(title) {
    const fs = FS();
    const stem = title.toLowerCase().replace(/[^a-z0-9_-]/g, "").slice(0, 20) || "diskette";
    let name = stem;
    for (let i = 2; fs.analyzePath(SHELF + "/" + name).exists || fs.analyzePath(SHELF + "/" + name + ".img").exists; i++)
      name = stem + i;
    return name;
  }

  // The program's own word on the upload put aside (ASIDE or ASIDE_IMAGE):
  // the export's rule for a folder, a drive's for an image. Empty when it
  // takes it. A plain call: it never waits, so it runs while the program
  // itself waits.
  function programRefuses(path) {
    return Module.UTF8ToString(Module._mivo_check_upload(path === ASIDE_IMAGE ? 1 : 0));
  }

  // Puts what `build` writes at `aside` on the shelf as `target`, if the
  // program takes it; on any failure nothing of it stays.
  async function putOnShelf(aside, target, build) {
    const fs = FS();
    try {
      if (fs.analyzePath(aside).exists) removeTree(aside);
      if (!fs.analyzePath(SHELF).exists) throw new Error("the shelf is not there: power the Mivo on once");
      build(fs);
      const refused = programRefuses(aside);
      if (refused) throw new Error(refused);
      fs.rename(aside, target);
    } catch (e) {
      try {
        if (fs.analyzePath(aside).exists) removeTree(aside);
      } catch (ignored) {
        /* removed at the next start */
      }
      say("Not added: " + fsError(e));
      return false;
    }
    const saved = await save();
    refreshShelf();
    return saved;
  }

  // A folder from the user's files as a new diskette. top: the folder's
  // name; entries: its files, each with its path under the folder.
  async function addFolder(top, entries) {
    const why = ready ? "" : whyNot();
    if (why) return say(why);
    if (entries.length === 0) return say("Not added: the folder has no files");
    const wrong = namesProblem(entries);
    if (wrong) return say("Not added: " + wrong);
    const used = entries.reduce((n, e) => n + Math.ceil(e.file.size / 1024) * 1024, 0);
    if (used > DISKETTE_BYTES)
      return say("Not added: the files need " + used + " bytes, and a diskette holds " + DISKETTE_BYTES);
    let contents;
    try {
      contents = await Promise.all(entries.map((e) => e.file.arrayBuffer()));
    } catch (e) {
      return say("Not added: a file could not be read: " + fsError(e));
    }
    const name = freshShelfName(top);
    const added = await putOnShelf(ASIDE, SHELF + "/" + name, (fs) => {
      fs.mkdir(ASIDE);
      entries.forEach((e, i) => {
        let dir = ASIDE;
        for (const p of e.path.slice(0, -1)) {
          dir += "/" + p.toUpperCase();
          if (!fs.analyzePath(dir).exists) fs.mkdir(dir);
        }
        fs.writeFile(dir + "/" + e.path[e.path.length - 1].toUpperCase(), new Uint8Array(contents[i]));
      });
    });
    if (added) say("New diskette " + name + " on the shelf");
  }

  // The files of a folder input: the folder's name and each file's path under it.
  function addFolderFromInput(fileList) {
    const files = Array.from(fileList);
    const rel = files.length ? files[0].webkitRelativePath : "";
    const top = rel ? rel.split("/")[0] : "diskette";
    const entries = files.map((f) => ({
      path: f.webkitRelativePath ? f.webkitRelativePath.split("/").slice(1) : [f.name],
      file: f,
    }));
    return addFolder(top, entries);
  }

  // A 360 KB diskette image from the user's files, on the shelf as NAME.img.
  async function addImage(file) {
    const why = ready ? "" : whyNot();
    if (why) return say(why);
    if (!/\.img$/i.test(file.name)) return say("Not added: " + file.name + " is not a diskette image (NAME.img)");
    if (file.size !== IMAGE_BYTES) return say("Not added: " + file.name + " is not a 360 KB diskette image");
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      return say("Not added: " + file.name + " could not be read: " + fsError(e));
    }
    const name = freshShelfName(file.name.replace(/\.img$/i, ""));
    const added = await putOnShelf(ASIDE_IMAGE, SHELF + "/" + name + ".img", (fs) => fs.writeFile(ASIDE_IMAGE, bytes));
    if (added) say("New diskette " + name + " (an image) on the shelf");
  }

  // A folder or an image dropped on the page: the dropped folder's files,
  // each with its path under it.
  function readDropped(entry, path, out) {
    if (entry.isFile) return new Promise((resolve, reject) => entry.file((f) => resolve(out.push({ path, file: f })), reject));
    const reader = entry.createReader();
    const next = () =>
      new Promise((resolve, reject) => reader.readEntries(resolve, reject)).then((batch) =>
        batch.length === 0 ? out : Promise.all(batch.map((e) => readDropped(e, [...path, e.name], out))).then(next)
      );
    return next();
  }

  async function onDrop(e) {
    e.preventDefault();
    document.body.classList.remove("dropping");
    const items = Array.from(e.dataTransfer.items || []).filter((i) => i.kind === "file");
    const entries = items.map((i) => (i.webkitGetAsEntry ? i.webkitGetAsEntry() : null));
    const files = items.map((i) => i.getAsFile());
    if (items.length !== 1) return say("Not added: drop one folder, or one diskette image (.img)");
    if (entries[0] && entries[0].isDirectory) {
      const out = [];
      try {
        await readDropped(entries[0], [], out);
      } catch (err) {
        return say("Not added: the folder could not be read: " + fsError(err));
      }
      return addFolder(entries[0].name, out);
    }
    if (files[0]) return addImage(files[0]);
    return say("Not added: drop one folder, or one diskette image (.img)");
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
    if (!ready) return say(whyNot());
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

  // The whole page full screen: the screen fills it, the controls under it.
  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    if (!document.fullscreenEnabled) {
      say("This browser shows no page full screen: turn the phone sideways for the largest screen");
      return;
    }
    document.documentElement.requestFullscreen().catch((e) => say("Full screen was refused: " + fsError(e)));
  }

  function mivoFileBytes(path) {
    const fs = FS();
    const full = MACHINE + "/" + String(path).replace(/^\/+/, "");
    if (!fs || !fs.analyzePath(full).exists) return null;
    return fs.readFile(full);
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
      if (push("{A=" + e.target.value + "}")) canvas.focus();
      else refreshShelf(shownInA, true); // the drive keeps what it had
    });
    $("power").addEventListener("click", () => {
      startAudio();
      if (!ready) say(whyNot());
      else if (powered) push("<PowerOff>");
      else requestPowerOn();
    });
    $("full-screen").addEventListener("click", toggleFullScreen);
    document.addEventListener("fullscreenchange", () => {
      $("full-screen").textContent = document.fullscreenElement ? "Leave full screen" : "Full screen";
      fit();
    });
    $("screenshot").addEventListener("click", () => canvas.toBlob((b) => download(b, "mivo-screen.png"), "image/png"));
    $("mute").addEventListener("click", () => {
      muted = !muted;
      if (muted) silence();
      $("mute").textContent = muted ? "Sound on" : "Mute";
    });
    $("upload").addEventListener("change", (e) => {
      addFolderFromInput(e.target.files).finally(() => (e.target.value = ""));
    });
    $("upload-image").addEventListener("change", (e) => {
      const file = e.target.files[0];
      if (file) addImage(file).finally(() => (e.target.value = ""));
    });
    document.addEventListener("dragover", (e) => {
      if (!e.dataTransfer || !Array.from(e.dataTransfer.types).includes("Files")) return;
      e.preventDefault();
      document.body.classList.add("dropping");
    });
    document.addEventListener("dragleave", (e) => {
      if (e.relatedTarget === null) document.body.classList.remove("dropping");
    });
    document.addEventListener("drop", onDrop);
    $("download").addEventListener("click", () => downloadDiskette($("shelf").value));
    $("printout").addEventListener("click", () => {
      const bytes = ready ? mivoFileBytes("printer.txt") : null;
      if (bytes) download(new Blob([bytes], { type: "text/plain" }), "printer.txt");
      else say("Nothing is printed yet: the technical reference's P prints");
    });
    $("reset").addEventListener("click", () => {
      if (!ready) return say(whyNot());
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
            try {
              removeLeftovers();
            } catch (e) {
              say("An unfinished upload could not be cleared: " + fsError(e));
            }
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
      onRuntimeInitialized: () => (ready = true),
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
      // Without the tab lock (only in a secure context) a second tab could
      // overwrite this one's shelf: the page stays off and says why.
      say("The Mivo needs this page served over HTTPS or from localhost: only there can it keep a second tab from overwriting its diskettes.");
      $("first-step").hidden = true;
      return;
    }
    navigator.locks.request("mivo-shelf", { ifAvailable: true }, (lock) => {
      if (lock) {
        startProgram();
        return new Promise(() => {});
      }
      waitingForLock = true;
      say("The Mivo is on in another tab of this page: two would overwrite each other's diskettes. This tab powers on when that one is closed.");
      $("first-step").hidden = true;
      navigator.locks.request("mivo-shelf", () => {
        waitingForLock = false;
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
    setWaiting: (w) => {
      waitingForKey = w;
      if (w) showPrintout(); // what was printed since is offered at the next key wait
    },
    tone,
    silence,
    save,
    setPowered,
    powerOnRequest,
    // for the page and its tests
    start,
    waiting: () => powered && waitingForKey && inputs.length === 0,
    // "waiting" (for a key, none pending), "off" (waiting for the power
    // switch), "busy" (working, or between the two) or "loading".
    state: () =>
      !ready ? "loading" : powered ? (waitingForKey && inputs.length === 0 ? "waiting" : "busy") : powerOnWanted ? "off" : "busy",
    firstFrame: () => firstFrame,
    disketteZip,
    addFolderFromInput,
    push,
    file: mivoFileBytes,
    fit,
  };
})();

// Test hooks: the screen as the dump format gives it, whether the program
// waits for a key with none pending, and a machine-folder file's bytes.
window.mivoDump = () => (window.Module && Module._mivo_dump ? Module.UTF8ToString(Module._mivo_dump()) : "");
window.mivoWaiting = () => mivoPage.waiting();
window.mivoFile = (path) => mivoPage.file(path);

mivoPage.start();
