// The page around the program: the canvas, the keyboard, the beep, full
// screen, the settings of the address, downloads of print jobs, the
// service worker, and the test hook (window.velunisTest). The program
// (velunis.js) calls Module.velunisPage; see src/platform/web/.
"use strict";

(() => {
  const params = new URLSearchParams(location.search);
  const picture = document.getElementById("picture");
  const stage = document.getElementById("stage");
  const profile = document.getElementById("profile");
  // The screen as text for screen readers (the canvas is only a picture).
  const mirrorList = document.getElementById("mirror-lines");
  const announcer = document.getElementById("announce");
  let trace = null;   // the audio trace playing
  // The screen at the mode's own size; the picture is made from it.
  const screen = document.createElement("canvas");
  const enlarged = document.createElement("canvas");
  const BLINK_HALF_PERIOD_MS = 270;

  // Everything the page schedules is counted, so a test can tell that a
  // page waiting for a key runs nothing.
  const stats = { timers: 0, worksheets: 0, turns: 0, waits: 0, wakes: 0, shows: 0, beeps: 0, announcements: 0, traces: [], firstWaitMs: -1, asleepMs: 0, showMs: 0 };
  // Time the program spends handed back to the browser (sleeps, turns,
  // waits), to tell its own running time from the wall clock's.
  let asleepSince = -1;
  function asleep(promise) {
    asleepSince = performance.now();
    return promise.then((v) => {
      stats.asleepMs += performance.now() - asleepSince;
      asleepSince = -1;
      return v;
    });
  }
  // The screen in the program's memory: the addresses of its visible and
  // hidden phases (0: no blinking text), and its size.
  let images = null;
  let blinkTimer = 0;
  let hiddenPhaseShown = false;
  let keyEvents = [];
  let script = "";
  let wake = null;
  let idle = false;
  let idleWaiters = [];
  let audio = null;
  const downloads = [];
  let inputFlag = 0;        // where the program looks for waiting input
  let used = false;         // a key has reached the program

  function markInput() {
    if (inputFlag) HEAP32[inputFlag >> 2] = keyEvents.length > 0 || script !== "" ? 1 : 0;
  }

  const channel = new MessageChannel();
  let messaged = [];
  channel.port1.onmessage = () => {
    const waiting = messaged;
    messaged = [];
    waiting.forEach((resolve) => resolve());
  };
  function afterMessage() {
    return new Promise((resolve) => {
      messaged.push(resolve);
      channel.port2.postMessage(0);
    });
  }

  function later(fn, ms) {
    stats.timers++;
    return setTimeout(fn, ms);
  }

  // --- the picture -------------------------------------------------------
  // The phase due now, read straight from the program's memory (a view,
  // made afresh: memory growth replaces the buffer).
  function phase() {
    const { visible, hidden, w, h } = images;
    const showHidden = hidden !== 0 && Math.floor(performance.now() / BLINK_HALF_PERIOD_MS) % 2 === 1;
    const at = showHidden ? hidden : visible;
    return { image: new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, w * h * 4), w, h), showHidden };
  }

  // Puts rows top to bottom - 1 of the phase due on the screen canvas; the
  // picture follows at the next frame.
  function paint(top, bottom) {
    if (!images || bottom <= top) return;
    const { image, showHidden } = phase();
    screen.getContext("2d").putImageData(image, 0, 0, 0, top, image.width, bottom - top);
    hiddenPhaseShown = showHidden;
    composeAtNextFrame();
  }

  // The picture is made at most once a frame, however often the program
  // shows the screen in between.
  let composeFrame = 0;
  function composeAtNextFrame() {
    if (composeFrame) return;
    composeFrame = requestAnimationFrame(() => {
      composeFrame = 0;
      compose();
    });
  }

  // The largest 4:3 picture that fits, drawn as the window draws it: the
  // screen enlarged by whole factors with sharp pixels, then brought to the
  // picture's size with smoothing.
  function compose() {
    const ratio = window.devicePixelRatio || 1;
    const boxW = stage.clientWidth;
    const boxH = stage.clientHeight;
    let w = boxW;
    let h = Math.floor(boxW * 3 / 4);
    if (h > boxH) {
      h = boxH;
      w = Math.floor(boxH * 4 / 3);
    }
    picture.style.width = w + "px";
    picture.style.height = h + "px";
    picture.style.left = Math.floor((boxW - w) / 2) + "px";
    picture.style.top = Math.floor((boxH - h) / 2) + "px";
    const outW = Math.max(1, Math.round(w * ratio));
    const outH = Math.max(1, Math.round(h * ratio));
    if (picture.width !== outW) picture.width = outW;
    if (picture.height !== outH) picture.height = outH;
    if (!screen.width) return;
    const kx = Math.max(1, Math.ceil(outW / screen.width));
    const ky = Math.max(1, Math.ceil(outH / screen.height));
    const ctx = picture.getContext("2d");
    if (kx * screen.width === outW && ky * screen.height === outH) {
      ctx.imageSmoothingEnabled = false;
      ctx.drawImage(screen, 0, 0, outW, outH);
      return;
    }
    if (enlarged.width !== kx * screen.width) enlarged.width = kx * screen.width;
    if (enlarged.height !== ky * screen.height) enlarged.height = ky * screen.height;
    const e = enlarged.getContext("2d");
    e.imageSmoothingEnabled = false;
    e.drawImage(screen, 0, 0, enlarged.width, enlarged.height);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = "medium";
    ctx.drawImage(enlarged, 0, 0, outW, outH);
  }

  function blink() {
    blinkTimer = 0;
    if (!images || !images.hidden) return;
    paint(0, images.h);
    blinkTimer = later(blink, BLINK_HALF_PERIOD_MS - (performance.now() % BLINK_HALF_PERIOD_MS));
  }

  // --- the work kept in the browser --------------------------------------
  // The form's eleven texts and the profile, kept at every change, so a
  // reload or a tab the browser discarded comes back with them. A storage
  // the browser refuses (private modes, a full quota) keeps nothing.
  const WORK = "velunis-feina";
  function keptWork() {
    try {
      return JSON.parse(localStorage.getItem(WORK)) || {};
    } catch (e) {
      return {};
    }
  }
  function keepWork(change) {
    const work = { ...keptWork(), ...change };
    try {
      localStorage.setItem(WORK, JSON.stringify(work));
    } catch (e) {
      // Nothing kept: the page works as before.
    }
  }

  // --- what the program calls -------------------------------------------
  const page = {
    keepForm(lines) {
      if (keptWork().form !== lines) keepWork({ form: lines });
    },
    keptForm() {
      const form = keptWork().form;
      return typeof form === "string" ? form : null;
    },
    show(visible, hidden, w, h, top, bottom) {
      const started = performance.now();
      stats.shows++;
      images = { visible, hidden, w, h };
      // Only the changed rows, unless the whole canvas is new or shows the
      // other phase of blinking text.
      if (screen.width !== w || screen.height !== h) {
        screen.width = w;
        screen.height = h;
        paint(0, h);
      } else if (hidden || hiddenPhaseShown) {
        paint(0, h);
      } else {
        paint(top, bottom);
      }
      if (hidden && !blinkTimer) blink();
      if (!hidden && blinkTimer) {
        clearTimeout(blinkTimer);
        blinkTimer = 0;
      }
      stats.showMs += performance.now() - started;
    },
    setInputFlag(ptr) {
      inputFlag = ptr;
      markInput();
    },
    takeKeyEvent(buf, size) {
      const e = keyEvents.shift();
      markInput();
      if (!e) return -1;
      stringToUTF8(e.key, buf, size);
      return e.mods;
    },
    scriptLength() { return script ? lengthBytesUTF8(script) : 0; },
    takeScript(buf, size) {
      stringToUTF8(script, buf, size);
      script = "";
      markInput();
    },
    wait(timeoutMs, nothingLeft) {
      return asleep(new Promise((resolve) => {
        let timer = 0;
        wake = () => {
          wake = null;
          idle = false;
          if (timer) clearTimeout(timer);
          stats.wakes++;
          resolve();
        };
        if (timeoutMs >= 0) timer = later(() => { timer = 0; if (wake) wake(); }, timeoutMs);
        idle = nothingLeft;
        stats.waits++;
        if (stats.firstWaitMs < 0) stats.firstWaitMs = performance.now();
        if (idle) {
          const waiters = idleWaiters;
          idleWaiters = [];
          waiters.forEach((w) => w());
        }
      }));
    },
    // Timers set from timers are held back to at least 4 ms after a few
    // rounds; set from a message they keep their time (the pace, and the
    // millisecond a polling loop rests).
    sleep(ms) { return asleep(afterMessage().then(() => new Promise((resolve) => later(resolve, ms)))); },
    // A message, unlike a timer of 0 ms, is not held back either.
    yieldTurn() {
      stats.turns++;
      return asleep(afterMessage());
    },
    beep() {
      if (!audio) return;   // no sound before the first key: the browser allows none
      const t = audio.currentTime;
      const osc = audio.createOscillator();
      const gain = audio.createGain();
      osc.type = "square";
      osc.frequency.value = 800;
      gain.gain.setValueAtTime(0, t);
      gain.gain.linearRampToValueAtTime(0.15, t + 0.005);
      gain.gain.setValueAtTime(0.15, t + 0.145);
      gain.gain.linearRampToValueAtTime(0, t + 0.15);
      osc.connect(gain).connect(audio.destination);
      osc.start(t);
      osc.stop(t + 0.15);
      stats.beeps++;
    },
    // The screen's lines as the list beside the canvas; the changed ones in
    // the polite live region, which a screen reader says once.
    mirror(lines, changed) {
      const rows = lines.replace(/\n$/, "").split("\n");
      while (mirrorList.children.length > rows.length) mirrorList.lastChild.remove();
      rows.forEach((text, i) => {
        let item = mirrorList.children[i];
        if (!item) item = mirrorList.appendChild(document.createElement("li"));
        if (item.textContent !== text) item.textContent = text;
        item.hidden = text === "";
      });
      const said = changed.replace(/\n$/, "");
      if (!said) return;
      announcer.replaceChildren(...said.split("\n").map((text) => {
        const p = document.createElement("p");
        p.textContent = text;
        return p;
      }));
      stats.announcements++;
    },
    audioRate() { return audio ? audio.sampleRate : 0; },
    // The audio trace, as the program computed its samples.
    playTones(samples, rate, steps) {
      stats.traces.push({ steps, samples: samples.length, rate });
      this.stopTones();
      if (!audio || !samples.length) return;
      const buffer = audio.createBuffer(1, samples.length, rate);
      const data = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; i++) data[i] = samples[i] / 32768;
      trace = audio.createBufferSource();
      trace.buffer = buffer;
      trace.connect(audio.destination);
      trace.start();
    },
    stopTones() {
      if (trace) trace.stop();
      trace = null;
    },
    param(name) { return params.get(name) || ""; },
    download(name, bytes) {
      const blob = new Blob([bytes], { type: "application/pdf" });
      downloads.push({ name, size: bytes.length });
      const a = document.createElement("a");
      a.href = URL.createObjectURL(blob);
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      later(() => URL.revokeObjectURL(a.href), 60000);
    },
  };

  function wakeProgram() {
    if (wake) wake();
  }

  // --- keyboard, full screen ---------------------------------------------
  async function toggleFullScreen() {
    if (document.fullscreenElement) {
      if (navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
      await document.exitFullscreen();
      return;
    }
    try {
      await document.documentElement.requestFullscreen();
      // In full screen the browser can pass Ctrl+W, Ctrl+T, Ctrl+N... on.
      if (navigator.keyboard && navigator.keyboard.lock) await navigator.keyboard.lock();
    } catch (e) {
      // Full screen refused (a setting, a frame): the page goes on as it is.
    }
  }

  // A key for the program, from the keyboard, the key pad or a tap: the
  // same queue, read as the window reads its keys.
  function pressKey(key, mods) {
    if (!audio && window.AudioContext) audio = new AudioContext();
    used = true;
    keyEvents.push({ key, mods });
    markInput();
    wakeProgram();
  }

  window.addEventListener("keydown", (e) => {
    if (e.target === profile) return;
    // A system's on-screen keyboard may tell nothing in its key-down: its
    // text comes as the input's "input" event (see the key pad).
    if (e.key === "Unidentified" || e.isComposing) return;
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (e.altKey && e.key === "Enter") {
      e.preventDefault();
      if (!e.repeat) toggleFullScreen();
      return;
    }
    e.preventDefault();
    const mods = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.shiftKey ? 4 : 0) | (e.metaKey ? 8 : 0);
    pressKey(e.key, mods);
  });

  // --- touch: the key pad and taps on the picture -------------------------
  // The keys the program reads, laid out for a finger, eleven columns a row:
  // [the key as KeyboardEvent.key names it, its label, the columns it takes].
  const PAD = [
    [["Escape", "Esc"], ["F1"], ["F2"], ["F3"], ["F4"], ["F5"], ["F6"], ["F7"], ["F8"], ["F9"], ["F10"]],
    [["1"], ["2"], ["3"], ["4"], ["5"], ["6"], ["7"], ["8"], ["9"], ["0"], ["Backspace", "\u232b"]],
    [["q", "Q"], ["w", "W"], ["e", "E"], ["r", "R"], ["t", "T"], ["y", "Y"], ["u", "U"], ["i", "I"], ["o", "O"],
      ["p", "P"], ["Delete", "Supr"]],
    [["a", "A"], ["s", "S"], ["d", "D"], ["f", "F"], ["g", "G"], ["h", "H"], ["j", "J"], ["k", "K"], ["l", "L"],
      ["^"], ["Enter", "\u21b5"]],
    [["z", "Z"], ["x", "X"], ["c", "C"], ["v", "V"], ["b", "B"], ["n", "N"], ["m", "M"], [","], ["."], ["("], [")"]],
    [["Alt"], ["Tab", "Tab"], ["+"], ["-"], ["*"], ["/"], ["="], ["ArrowLeft", "\u2190"], ["ArrowUp", "\u2191"],
      ["ArrowDown", "\u2193"], ["ArrowRight", "\u2192"]],
    [["Home", "Inici"], ["End", "Fi"], ["PageUp", "Pàg\u2191"], ["PageDown", "Pàg\u2193"], [" ", "Espai", 4],
      ["Teclat", "\u2328", 3]],
  ];
  const pad = document.getElementById("pad");
  const padButton = document.getElementById("pad-toggle");
  const typing = document.getElementById("typing");
  let altHeld = false;
  for (const row of PAD) {
    for (const [key, label = key, span = 1] of row) {
      const b = document.createElement("button");
      b.type = "button";
      b.textContent = label;
      b.dataset.key = key;
      if (span > 1) b.style.gridColumn = `span ${span}`;
      pad.appendChild(b);
    }
  }
  // Alt holds for the next key, as a finger cannot hold two.
  function padPress(key) {
    if (key === "Alt") {
      altHeld = !altHeld;
      pad.querySelector('[data-key="Alt"]').classList.toggle("held", altHeld);
      return;
    }
    if (key === "Teclat") {
      // The system's own on-screen keyboard, where the platform has one.
      typing.focus();
      return;
    }
    pressKey(key, altHeld ? 2 : 0);
    if (altHeld) padPress("Alt");
  }
  pad.addEventListener("pointerdown", (e) => {
    const b = e.target.closest("button");
    if (!b) return;
    e.preventDefault();   // no focus taken from the picture, no zoom on a double tap
    padPress(b.dataset.key);
  });
  // What the system's keyboard types, character by character.
  typing.addEventListener("input", (e) => {
    if (e.inputType === "deleteContentBackward") pressKey("Backspace", 0);
    else if (e.inputType === "insertLineBreak") pressKey("Enter", 0);
    else for (const ch of e.data || "") pressKey(ch, 0);
    typing.value = "";
  });
  typing.addEventListener("keydown", (e) => {
    if (e.key === "Enter") {
      e.preventDefault();
      e.stopPropagation();
      pressKey("Enter", 0);
    }
  });
  function showPad(shown) {
    document.body.classList.toggle("with-pad", shown);
    pad.hidden = !shown;
    padButton.setAttribute("aria-pressed", String(shown));
    compose();
  }
  padButton.addEventListener("click", () => showPad(pad.hidden));
  // Touch screens get the pad from the start.
  showPad(navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches);
  // A tap on the picture is the key of what it touches: a key's name, a
  // menu item, a box's line, else a blank ("press a key"). The program
  // reads the screen under the finger ("Tap X Y", in the screen's pixels).
  picture.addEventListener("pointerdown", (e) => {
    if (e.pointerType === "mouse" || !screen.width) return;
    e.preventDefault();
    const box = picture.getBoundingClientRect();
    const x = Math.floor((e.clientX - box.left) / box.width * screen.width);
    const y = Math.floor((e.clientY - box.top) / box.height * screen.height);
    pressKey(`Tap ${x} ${y}`, 0);
  });
  document.getElementById("fullscreen").addEventListener("click", () => {
    toggleFullScreen();
    picture.focus();
  });
  window.addEventListener("resize", () => compose());
  document.addEventListener("fullscreenchange", () => compose());

  // --- worksheets -----------------------------------------------------------
  // A worksheet file from the Fitxa button, or dropped on the page, is run
  // by the program while it waits (src/app/web/worksheet_downloads.cpp):
  // its answer key and student sheet come back as two downloads, or its
  // first mistake is shown beside the button.
  const worksheetMessage = document.getElementById("worksheet-message");
  const worksheetFile = document.getElementById("worksheet-file");
  let worksheet = null;
  let programStarted = false;
  page.worksheet = () => worksheet;
  // The message may change the bar's height, and so the picture's room.
  function sayOfWorksheet(message) {
    worksheetMessage.textContent = message;
    compose();
  }
  page.worksheetRefused = sayOfWorksheet;
  async function runWorksheet(file) {
    sayOfWorksheet("");
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (!programStarted) {
      sayOfWorksheet("El programa encara no s'ha carregat: torneu-ho a provar.");
      return;
    }
    worksheet = { name: file.name, bytes };
    try {
      Module._velunis_worksheet();
    } finally {
      worksheet = null;
      stats.worksheets++;
    }
  }
  document.getElementById("worksheet").addEventListener("click", () => {
    worksheetFile.click();
    picture.focus();
  });
  worksheetFile.addEventListener("change", () => {
    const file = worksheetFile.files[0];
    worksheetFile.value = "";
    if (file) runWorksheet(file);
  });
  // Without these the browser would open the dropped file in place of the page.
  window.addEventListener("dragover", (e) => e.preventDefault());
  window.addEventListener("drop", (e) => {
    e.preventDefault();
    const file = e.dataTransfer && e.dataTransfer.files[0];
    if (file) runWorksheet(file);
  });

  // --- the display profile ------------------------------------------------
  // The tail's profile letters are E, C or 1, and 2; the rest stays. An
  // address without a tail takes the one kept from the last visit.
  if (!params.has("tail") && typeof keptWork().tail === "string" && keptWork().tail) {
    params.set("tail", keptWork().tail);
  }
  const tail = params.get("tail") || "";
  keepWork({ tail });
  const upper = tail.toUpperCase();
  profile.value = upper.includes("2") ? "2" : /[C1]/.test(upper) ? "C" : upper.includes("E") ? "E" : "";
  profile.addEventListener("change", () => {
    const rest = tail.replace(/[EeCc12]/g, "");
    const next = new URLSearchParams(location.search);
    const value = (profile.value + rest).trim();
    if (value) next.set("tail", value); else next.delete("tail");
    keepWork({ tail: value });
    location.search = next.toString();
  });

  // The bar's clear button: the kept work goes, and the program starts
  // again with the empty form and the default profile.
  document.getElementById("clear").addEventListener("click", () => {
    try {
      localStorage.removeItem(WORK);
    } catch (e) {
      // Nothing was kept.
    }
    const next = new URLSearchParams(location.search);
    next.delete("tail");
    const query = next.toString();
    location.assign(location.pathname + (query ? "?" + query : ""));
  });

  // --- the test hook ------------------------------------------------------
  window.velunisTest = {
    stats: () => ({ ...stats, blinking: !!blinkTimer }),
    // The time handed back to the browser so far, the sleep under way
    // included.
    asleepMs: () => stats.asleepMs + (asleepSince >= 0 ? performance.now() - asleepSince : 0),
    downloads: () => downloads.slice(),
    // Keys in the headless runner's key-script format.
    feed(text) {
      used = used || text !== "";
      script += text;
      markInput();
      idle = false;
      wakeProgram();
    },
    // Resolves when the program waits for a key with every fed key used.
    whenIdle() {
      if (idle) return Promise.resolve();
      return new Promise((resolve) => idleWaiters.push(resolve));
    },
    // The screen canvas as RGBA bytes in base64, with its size.
    screen() {
      const data = screen.getContext("2d").getImageData(0, 0, screen.width, screen.height).data;
      let text = "";
      for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return { width: screen.width, height: screen.height, hiddenPhase: hiddenPhaseShown, rgba: btoa(text) };
    },
  };

  // --- start --------------------------------------------------------------
  // A browser loads no program from a file:// page; it says so only in
  // its console, so the page says it.
  if (location.protocol === "file:") {
    const note = document.createElement("div");
    note.id = "file-note";
    note.setAttribute("role", "alert");
    const lines = [
      "Velunis s'ha d'obrir des d'un servidor web: el navegador no executa el programa d'una pàgina oberta com a fitxer.",
      "A la carpeta d'aquesta pàgina, executeu:",
      "python3 -m http.server 8000",
      "i obriu http://localhost:8000/ al navegador.",
    ];
    lines.forEach((text, i) => {
      const line = document.createElement(i === 2 ? "pre" : "p");
      line.textContent = text;
      note.appendChild(line);
    });
    stage.replaceChildren(note);
    return;
  }
  if ("serviceWorker" in navigator) {
    // A new build's worker takes over while the old build runs: a page
    // nobody has typed on yet opens again on the new build.
    const updating = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (updating && !used) location.reload();
    });
    navigator.serviceWorker.register("service-worker.js").catch(() => {});
  }
  window.Module = {
    velunisPage: page,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onRuntimeInitialized: () => { programStarted = true; },
  };
  compose();
  picture.focus();
  const program = document.createElement("script");
  program.src = "velunis.js";
  document.body.appendChild(program);
})();
