// The page around minihub-web: the canvas that draws each frame's display list, the finger,
// the web views as iframes inside the phone's screen, WebAudio, the ad overlay and the
// player's store on IndexedDB. Loaded before minihub-web.js, which it configures.
//
// index.html?script=NAME runs tests/sessions/NAME.session (served as sessions/NAME.session)
// instead of playing, and leaves its transcript in window.minihubTranscript with
// window.minihubDone set; window.minihubFirstFrame is the time (performance.now(), ms) of the
// first frame drawn when playing, window.minihubPrefs() what the player's store holds and
// window.minihubSetPref(key, value) stores a value as the app does. window.minihubLoading is
// the loading screen's progress (0..1, then "done" once the app draws). ?scene=NAME plays
// another scene; ?seed=N fixes the seed. window.minihubStoreLock is "held" when this tab has the store,
// "elsewhere" when another tab has it (this one shows its values and never saves), "none" where
// the browser cannot lock.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("screen");
  const ctx = canvas.getContext("2d");
  const views = document.getElementById("views");
  const adLayer = document.getElementById("ad");
  const status = document.getElementById("status");
  const loadingScreen = document.getElementById("loading");
  const progress = document.getElementById("progress");

  window.minihubDone = false;
  window.minihubTranscript = null;
  window.minihubFirstFrame = null;
  window.minihubStoreSaves = 0;
  window.minihubGamesWarm = 0;  // games whose origin's worker is installed
  window.minihubLoading = 0;

  // The loading screen: the share of the program and its content downloaded (by their sizes
  // as served, uncompressed: index.html's data-sizes), then the start, until the first frame.
  const downloaded = { "minihub-web.wasm": 0, "minihub-web.data": 0 };
  let loadingFailed = false;
  function loadingShows(share, text) {
    if (window.minihubLoading === "done" || loadingFailed) return;
    window.minihubLoading = Math.max(window.minihubLoading, Math.min(1, share));
    const percent = Math.round(window.minihubLoading * 100);
    if (progress.value !== percent) progress.value = percent;
    if (text && status.textContent !== text) status.textContent = text;
  }
  // The loading screen stays, saying why.
  function loadingFails(text) {
    loadingFailed = true;
    status.textContent = text;
  }
  function downloadProgress() {
    const sizes = JSON.parse((document.currentScript && document.currentScript.dataset.sizes) ||
                             "{}");
    return (file, bytes) => {
      downloaded[file] = bytes;
      let total = 0, got = 0;
      for (const name of Object.keys(downloaded)) {
        total += sizes[name] || 0;
        got += Math.min(downloaded[name], sizes[name] || 0);
      }
      // The download is most of the wait; the start is the last tenth.
      if (total > 0) loadingShows(0.9 * (got / total), "Loading…");
    };
  }
  const downloadedBytes = downloadProgress();
  function loadingDone() {
    window.minihubLoading = "done";
    loadingScreen.remove();
  }
  // The main thread's work is split in tasks a phone runs in under 50 ms each, where it can:
  // the page yields to the browser (input, painting) between them.
  const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

  const rgba = (c) =>
    `rgba(${Math.round(c[0] * 255)},${Math.round(c[1] * 255)},${Math.round(c[2] * 255)},${c[3]})`;
  // Labels draw in the app's own font (content/fonts), whose advances the program lays the text
  // out with: each line's text from its left end on its baseline, nothing measured here.
  const fontOf = (size, bold) => `${bold ? "bold " : ""}${size}px "Minihub Sans", sans-serif`;
  function textStyle(c, size, bold) {
    c.font = fontOf(size, bold);
    c.textBaseline = "alphabetic";
    c.textAlign = "left";
    c.fontKerning = "none";
  }
  // The two faces, from the program's copy of the content; the first frame waits for them (a
  // face that cannot load leaves the fallback, and the warning).
  function loadFonts() {
    const faces = [["fonts/MinihubSans.ttf", "normal"], ["fonts/MinihubSans-Bold.ttf", "bold"]];
    return Promise.all(faces.map(([path, weight]) =>
      contentFile(path)
        .then((bytes) => new FontFace("Minihub Sans", bytes, { weight }).load())
        .then((face) => document.fonts.add(face))
        .catch((e) => console.warn(`[warning] Browser: cannot load the font ${path} (${e.message})`))));
  }

  // A file of the content folder: from the program's own copy (minihub-web.data, already
  // downloaded) when it has it, else over the network. relative: a path inside content/.
  function contentFile(relative) {
    try {
      const bytes = FS.readFile("/content/" + relative);
      return Promise.resolve(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
    } catch (e) {
      return fetch("content/" + relative)
        .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status))));
    }
  }

  // Pictures of the content folder, decoded once (off the main thread, from the program's copy
  // when it has it); a sprite draws once its picture is there.
  const pictures = new Map();
  function picture(path) {
    let shown = pictures.get(path);
    if (!shown) {
      shown = { bitmap: null };
      pictures.set(path, shown);
      contentFile(path)
        .then((bytes) => createImageBitmap(new Blob([bytes])))
        .then((bitmap) => {
          shown.bitmap = bitmap;
          redraw = true;
        })
        .catch((e) => console.warn(`[warning] Browser: cannot draw the picture ${path} (${e.message})`));
    }
    return shown.bitmap;
  }

  // Set when something arrived that the last frame's picture lacks: it is drawn again.
  let redraw = false;

  // A sprite as drawn at its size (sliced, tinted), made once and then blended in place.
  const sized = new Map();
  function sizedSprite(item, image) {
    const [, , w, h] = item.at;
    const key = JSON.stringify([item.sprite, w, h, item.patches || null, item.tint || null]);
    let made = sized.get(key);
    if (made) return made;
    if (sized.size > 512) sized.clear();
    made = document.createElement("canvas");
    made.width = Math.max(1, w);
    made.height = Math.max(1, h);
    const c = made.getContext("2d");
    c.imageSmoothingQuality = "high";
    if (item.patches) {
      for (const [sx, sy, sw, sh, dx, dy, dw, dh] of item.patches)
        c.drawImage(image, sx, sy, sw, sh, dx - item.at[0], dy - item.at[1], dw, dh);
    } else {
      c.drawImage(image, 0, 0, w, h);
    }
    if (item.tint) {
      // The picture multiplied by the tint, kept where the picture is.
      c.globalCompositeOperation = "multiply";
      c.fillStyle = rgba([...item.tint, 1]);
      c.fillRect(0, 0, w, h);
      c.globalCompositeOperation = "destination-in";
      if (item.patches) {
        for (const [sx, sy, sw, sh, dx, dy, dw, dh] of item.patches)
          c.drawImage(image, sx, sy, sw, sh, dx - item.at[0], dy - item.at[1], dw, dh);
      } else {
        c.drawImage(image, 0, 0, w, h);
      }
    }
    sized.set(key, made);
    return made;
  }

  // Video frames (".y4m": a header line, then "FRAME\n" and the Y, U and V planes of 4:2:0 or
  // mono pictures), each file fetched once; the last frame drawn of each is kept.
  const videos = new Map();
  function videoFrame(path, frame) {
    let video = videos.get(path);
    if (!video) {
      video = { bytes: null, shown: -1, canvas: null };
      videos.set(path, video);
      contentFile(path)
        .then((b) => {
          video.bytes = new Uint8Array(b);
          redraw = true;
        })
        .catch((e) => console.warn(`[warning] Browser: ${path} shows no pictures (${e.message})`));
    }
    if (!video.bytes) return null;
    if (video.shown === frame) return video.canvas;
    const end = video.bytes.indexOf(10);
    const header = new TextDecoder().decode(video.bytes.subarray(0, end)).split(" ");
    if (header[0] !== "YUV4MPEG2") return null;
    let w = 0, h = 0, colour = "420";
    for (const word of header.slice(1)) {
      if (word[0] === "W") w = parseInt(word.slice(1), 10);
      if (word[0] === "H") h = parseInt(word.slice(1), 10);
      if (word[0] === "C") colour = word.slice(1);
    }
    const mono = colour === "mono";
    if (!(w > 0 && h > 0 && w <= 8192 && h <= 8192) || (!mono && !colour.startsWith("420")))
      return null;
    const cw = (w + 1) >> 1, ch = (h + 1) >> 1;
    const planes = mono ? w * h : w * h + 2 * cw * ch;
    const at = end + 1 + frame * (6 + planes) + 6;
    if (frame < 0 || at + planes > video.bytes.length) return null;
    if (!video.canvas) {
      video.canvas = document.createElement("canvas");
      video.canvas.width = w;
      video.canvas.height = h;
    }
    const c = video.canvas.getContext("2d");
    const picture = c.createImageData(w, h);
    const ys = video.bytes.subarray(at), us = ys.subarray(w * h), vs = us.subarray(cw * ch);
    const out = picture.data;
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        // Full-range BT.601, as the desktop shows it.
        const luma = ys[y * w + x];
        const u = mono ? 0 : us[(y >> 1) * cw + (x >> 1)] - 128;
        const v = mono ? 0 : vs[(y >> 1) * cw + (x >> 1)] - 128;
        const o = 4 * (y * w + x);
        out[o] = luma + 1.402 * v;
        out[o + 1] = luma - 0.344136 * u - 0.714136 * v;
        out[o + 2] = luma + 1.772 * u;
        out[o + 3] = 255;
      }
    }
    c.putImageData(picture, 0, 0);
    video.shown = frame;
    return video.canvas;
  }

  function roundedRect(c, x, y, w, h, r) {
    c.beginPath();
    if (!r || r <= 0.5) {
      c.rect(x, y, w, h);
      return;
    }
    c.moveTo(x + r, y);
    c.arcTo(x + w, y, x + w, y + h, r);
    c.arcTo(x + w, y + h, x, y + h, r);
    c.arcTo(x, y + h, x, y, r);
    c.arcTo(x, y, x + w, y, r);
    c.closePath();
  }

  function clip(c, how) {
    c.beginPath();
    if (how.rect) {
      c.rect(...how.rect);
    } else if (how.sector) {
      const [cx, cy, radius, from, to] = how.sector;
      c.moveTo(cx, cy);
      c.arc(cx, cy, radius, from, to);
      c.closePath();
    }
    c.clip();
  }

  function drawItem(c, item) {
    if (item.clip) {
      c.save();
      clip(c, item.clip);
    }
    const shown = item.video ? videoFrame(item.video, item.frame) : null;
    if (shown) {
      const [x, y, w, h] = item.fill;
      const [r, g, b, a] = item.shade;
      c.globalAlpha = a;
      c.imageSmoothingEnabled = true;
      c.drawImage(shown, x, y, w, h);
      if (r < 1 || g < 1 || b < 1) {
        c.globalCompositeOperation = "multiply";
        c.fillStyle = rgba([r, g, b, 1]);
        c.fillRect(x, y, w, h);
        c.globalCompositeOperation = "source-over";
      }
      c.globalAlpha = 1;
    } else if (item.fill) {
      const [x, y, w, h] = item.fill;
      roundedRect(c, x, y, w, h, item.radius);
      if (item.gradient) {
        const g = c.createLinearGradient(0, y, 0, y + h);
        g.addColorStop(0, rgba(item.color));
        g.addColorStop(1, rgba(item.gradient));
        c.fillStyle = g;
      } else {
        c.fillStyle = rgba(item.color);
      }
      c.fill();
    } else if (item.sprite) {
      const image = picture(item.sprite);
      if (image && item.at[2] > 0 && item.at[3] > 0) {
        c.globalAlpha = item.alpha;
        c.drawImage(sizedSprite(item, image), item.at[0], item.at[1]);
        c.globalAlpha = 1;
      }
    } else if (item.text) {
      textStyle(c, item.size, item.bold);
      if (item.shadow) {
        const [r, g, b, a, dx, dy] = item.shadow;
        c.fillStyle = rgba([r, g, b, a]);
        for (const [text, x, y] of item.text) c.fillText(text, x + dx, y + dy);
      }
      if (item.outline) {
        const [r, g, b, a, width] = item.outline;
        c.strokeStyle = rgba([r, g, b, a]);
        c.lineWidth = width;
        c.lineJoin = "round";
        for (const [text, x, y] of item.text) c.strokeText(text, x, y);
      }
      c.fillStyle = rgba(item.color);
      for (const [text, x, y] of item.text) c.fillText(text, x, y);
    }
    if (item.clip) c.restore();
  }

  function draw(list) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "rgb(23,18,41)";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.save();
    ctx.beginPath();
    ctx.rect(...list.screen);
    ctx.clip();
    for (const item of list.items) drawItem(ctx, item);
    ctx.restore();
  }

  // The web views: iframes above the canvas, each showing a page of the content folder. Game
  // pages are outside content: none shares the app's origin, so none can reach the program or
  // the player's store. Each game has an origin of its own (gamesOrigin(folder), where its saves
  // live apart from the other games'), framed by frame.html there, which reports what the page
  // did and passes the bridge's messages; postMessage is the only way between them. Where no
  // such origin is set up, the page runs in an opaque-origin sandbox (no saves, not offline).
  const gamesTemplate = (() => {
    const meta = document.querySelector('meta[name="minihub-games-origin"]');
    if (meta && meta.content) return meta.content;
    // Served from this machine: every NAME.localhost is this machine too.
    if (["127.0.0.1", "localhost", "[::1]"].includes(location.hostname))
      return `${location.protocol}//{game}.localhost${location.port ? ":" + location.port : ""}/`;
    return null;
  })();
  if (!gamesTemplate)
    console.warn("[warning] Browser: no origin of their own for the games (meta " +
                 "minihub-games-origin): they run sandboxed, without saves, and not offline");
  const gameOf = (path) => path.split("/")[0];
  // The base address of a game's origin: FOLDER in lower case, other than letters and digits "-".
  function gamesBase(folder) {
    const label = folder.toLowerCase().replace(/[^a-z0-9]+/g, "-").replace(/^-+|-+$/g, "") || "pages";
    return gamesTemplate.replace("{game}", label);
  }
  function frameAddress(path, warm) {
    const folder = gameOf(path);
    const query = new URLSearchParams({ game: folder, app: location.origin });
    if (warm) query.set("warm", "1");
    else query.set("page", path);
    return new URL("frame.html?" + query, gamesBase(folder)).href;
  }

  const frames = new Map();  // id -> {iframe, history: [content paths], going: path or null}
  function viewCreate(id) {
    const iframe = document.createElement("iframe");
    // Its own origin (allow-same-origin gives it that one, not the app's) or an opaque one.
    iframe.setAttribute("sandbox", gamesTemplate ? "allow-scripts allow-same-origin" : "allow-scripts");
    iframe.setAttribute("allow", "autoplay");
    iframe.title = "Game";
    const view = { iframe, history: [], going: null, shown: false, origin: null };
    iframe.addEventListener("load", () => {
      // Sandboxed without a frame of ours: it shows what it was sent to.
      if (!gamesTemplate && view.going !== null) pageShown(id, view, view.going);
    });
    views.appendChild(iframe);
    frames.set(id, view);
  }
  function pageShown(id, view, path) {
    if (view.going === null && view.history[view.history.length - 1] !== path)
      view.history.push(path);  // a link it followed
    view.going = null;
    Module._minihub_page_event_js(id, 0, path);
  }
  function show(view, path) {
    view.going = path;
    if (!gamesTemplate) {
      view.iframe.src = "content/" + path;
      return;
    }
    const address = frameAddress(path, false);
    view.origin = new URL(address).origin;
    view.iframe.src = address;
  }
  // What a view's frame reports: only from that view's window, on its game's origin.
  window.addEventListener("message", (e) => {
    if (!e.data || typeof e.data !== "object" || typeof e.data.frame !== "string") return;
    for (const [id, view] of frames) {
      if (e.source !== view.iframe.contentWindow || e.origin !== view.origin) continue;
      if (e.data.frame === "loaded" && typeof e.data.path === "string") {
        pageShown(id, view, e.data.path);
      } else if (e.data.frame === "refused") {
        // A link out of the content folder: refused, and back to the page it left.
        Module._minihub_page_event_js(id, 1, String(e.data.address));
      }
    }
  });
  function viewLoad(id, path) {
    const view = frames.get(id);
    if (!view) return;
    const relative = path.replace(/^content\//, "");
    view.history.push(relative);
    show(view, relative);
  }
  function viewBack(id) {
    const view = frames.get(id);
    if (!view || view.history.length < 2) return false;
    view.history.pop();
    show(view, view.history[view.history.length - 1]);
    return true;
  }
  function viewReload(id) {
    const view = frames.get(id);
    const last = view && view.history[view.history.length - 1];
    if (last) show(view, last);
  }

  // After the first visit every game plays offline: its origin's worker is installed once,
  // in the background, for each game of this version.
  function warmGames(games) {
    if (!gamesTemplate) return;
    let at = 0;
    const next = () => {
      if (at >= games.length) return;
      const folder = games[at++];
      const iframe = document.createElement("iframe");
      iframe.setAttribute("sandbox", "allow-scripts allow-same-origin");
      iframe.style.display = "none";
      const origin = new URL(gamesBase(folder)).origin;
      const done = (e) => {
        if (e && (e.source !== iframe.contentWindow || e.origin !== origin)) return;
        if (e && e.data && e.data.frame === "warm") window.minihubGamesWarm++;
        window.removeEventListener("message", done);
        clearTimeout(timer);
        iframe.remove();
        next();
      };
      const timer = setTimeout(done, 20000);
      window.addEventListener("message", done);
      iframe.src = frameAddress(folder + "/", true);
      document.body.appendChild(iframe);
    };
    next();
  }
  function viewLook(id, visible, opacity, x, y, w, h, background) {
    const view = frames.get(id);
    if (!view) return;
    const s = view.iframe.style;
    view.shown = visible && w > 0 && h > 0;
    s.display = view.shown ? "block" : "none";
    s.opacity = opacity;
    s.left = x + "px";
    s.top = y + "px";
    s.width = w + "px";
    s.height = h + "px";
    s.background = rgba(background);
  }
  // The page bridge: a game page's messages are text (JSON), passed on by its frame; the
  // frame's own reports (objects) are above. A message counts only when it comes from the
  // window of one of our iframes (on its game's origin, when it has one), which names the view;
  // the app checks what it says. viewPost sends the app's to the page through its frame.
  window.addEventListener("message", (event) => {
    if (typeof event.data !== "string") return;
    for (const [id, view] of frames) {
      if (event.source === null || event.source !== view.iframe.contentWindow) continue;
      if (view.origin !== null && event.origin !== view.origin) return;
      Module._minihub_page_message_js(id, event.data);
      return;
    }
  });
  function viewPost(id, json) {
    const view = frames.get(id);
    if (!view || !view.iframe.contentWindow) return;
    // The frame's origin when it has one; a sandboxed page's is opaque, so any.
    view.iframe.contentWindow.postMessage(json, view.origin || "*");
  }

  function viewDestroy(id) {
    const view = frames.get(id);
    if (!view) return;
    view.iframe.remove();
    frames.delete(id);
  }

  // Sounds: each clip decoded once; a source's sounds stop together. Until the player first
  // touches the page the browser keeps sound off: looping sounds start then, one-shots are lost.
  // Making the AudioContext costs some 10 ms (40 ms on a slow phone), so a sound asked for
  // during a frame makes it in a task of its own after that frame, not inside it (the first
  // frame starts the menu's music); a touch makes it at once, since only then may it resume.
  let audio = null;
  let audioSoon = 0;  // the task that makes it, asked for
  const clips = new Map();
  const voices = [];  // {source, path, volume, pitch, loop, node}
  const undecoded = new Set();  // clips asked for before there was a context
  function makeAudio() {
    if (audio || !window.AudioContext) return audio;
    audio = new AudioContext();
    for (const path of undecoded) clipBuffer(path);
    undecoded.clear();
    if (audio.state === "running") for (const voice of voices) if (!voice.node) startVoice(voice);
    return audio;
  }
  function audioContext() {
    if (!audio && !audioSoon && window.AudioContext) {
      audioSoon = setTimeout(makeAudio, 0);
    }
    return audio;
  }
  function clipBuffer(path) {
    let decoded = clips.get(path);
    if (!decoded) {
      const a = audioContext();
      if (!a) {
        undecoded.add(path);
        return Promise.resolve(null);
      }
      decoded = contentFile(path.replace(/^content\//, ""))
        .then((bytes) => a.decodeAudioData(bytes))
        .catch((e) => {
          console.warn(`[warning] Browser: cannot play ${path}: ${e.message}`);
          return null;
        });
      clips.set(path, decoded);
    }
    return decoded;
  }
  function startVoice(voice) {
    const a = audioContext();
    clipBuffer(voice.path).then((buffer) => {
      if (!buffer || voice.stopped || voice.node) return;
      const node = a.createBufferSource();
      node.buffer = buffer;
      node.loop = voice.loop;
      node.playbackRate.value = voice.pitch;
      const gain = a.createGain();
      gain.gain.value = voice.volume;
      node.connect(gain).connect(a.destination);
      node.onended = () => {
        const at = voices.indexOf(voice);
        if (at >= 0) voices.splice(at, 1);
      };
      voice.node = node;
      node.start();
    });
  }
  function soundStart(source, path, volume, pitch, loop) {
    if (!window.AudioContext) return;
    const a = audioContext();
    const voice = { source, path, volume, pitch, loop, node: null, stopped: false };
    if ((!a || a.state !== "running") && !loop) {
      clipBuffer(path);  // decoded for the next time
      return;
    }
    voices.push(voice);  // without a context yet, started when it is made (if it may play)
    if (a && a.state === "running") startVoice(voice);
  }
  function soundStop(source) {
    for (let i = voices.length - 1; i >= 0; i--) {
      const voice = voices[i];
      if (voice.source !== source) continue;
      voice.stopped = true;
      if (voice.node) voice.node.stop();
      voices.splice(i, 1);
    }
  }
  function wakeAudio() {
    const a = makeAudio();
    if (!a || a.state === "running") return;
    a.resume().then(() => {
      for (const voice of voices) if (!voice.node) startVoice(voice);
    });
  }

  // The player's store: /data on IndexedDB, read before the first frame, saved a moment after
  // the app writes it and at once when the page is hidden. Every tab of the page loads its own
  // copy and a save replaces what is there, so the store is one tab's at a time: the first tab
  // holds a Web Lock named for it for the page's life, asked for before the program starts
  // (which then asks storeLock below), and a tab that cannot have it never saves.
  const STORE_FILE = "/data/store.db";  // browser_main.cpp's store file
  window.minihubStoreLock = "none";
  function askStoreLock() {
    const none = (why) => {
      console.warn(`[warning] Browser: the store cannot be locked (${why}): another tab of ` +
                   "this page may overwrite what this one saves");
    };
    if (!navigator.locks) {
      none("this browser has no Web Locks");
      return Promise.resolve();
    }
    return new Promise((resolve) => {
      navigator.locks
        .request("minihub store " + STORE_FILE, { mode: "exclusive", ifAvailable: true }, (lock) => {
          window.minihubStoreLock = lock ? "held" : "elsewhere";
          resolve();
          return lock ? new Promise(() => {}) : null;  // held until the page goes
        })
        .catch((e) => {
          none(e.message);
          resolve();
        });
    });
  }
  // For the program's StoreLock: 1 this tab holds `file`'s lock, 0 another tab does, -1 no
  // lock was taken for it (the program then decides as elsewhere).
  function storeLock(file) {
    if (file !== STORE_FILE) return -1;
    return { held: 1, elsewhere: 0 }[window.minihubStoreLock] ?? -1;
  }

  // The store's journal (browser_main.cpp, OpenJournaledStore): every store write, kept in
  // localStorage before the program's setter returns, since a save to IndexedDB is
  // asynchronous and a reload or a closed tab cuts it short. Entries go once a save that
  // started after them has landed.
  const JOURNAL = "minihub journal " + STORE_FILE + " ";
  function journalKeys() {
    const keys = [];
    try {
      for (let i = 0; i < localStorage.length; i++) {
        const key = localStorage.key(i);
        if (key.startsWith(JOURNAL)) keys.push([Number(key.slice(JOURNAL.length)), key]);
      }
    } catch (e) {
      return [];
    }
    return keys.sort((a, b) => a[0] - b[0]);
  }
  let journalSeq = journalKeys().reduce((most, [n]) => Math.max(most, n), 0);
  function journalKeep(entry) {
    try {
      localStorage.setItem(JOURNAL + (journalSeq + 1), entry);
      journalSeq++;
      saveSoon();
      return true;
    } catch (e) {
      save();
      return false;
    }
  }
  function journalEntries() {
    try {
      return journalKeys().map(([, key]) => localStorage.getItem(key));
    } catch (e) {
      console.error("[error] Browser: the store's journal cannot be read: " + e.message);
      return [];
    }
  }
  function journalDrop(upTo) {
    for (const [n, key] of journalKeys()) if (n <= upTo) localStorage.removeItem(key);
  }

  // The simulated store's account file beside the store (simulated_store.cpp) reaches
  // IndexedDB as late: its last saved text is kept too, until a save that started after it has
  // landed, and written back over the file at the next start (before the program reads it).
  const ACCOUNT_FILE = "/data/store-account.json";
  const ACCOUNT = "minihub account " + ACCOUNT_FILE;
  // [the number of the save that kept it, the text], or null.
  function keptAccount() {
    try {
      const kept = JSON.parse(localStorage.getItem(ACCOUNT));
      return Array.isArray(kept) && typeof kept[1] === "string" ? kept : null;
    } catch (e) {
      return null;
    }
  }
  let accountSeq = keptAccount()?.[0] ?? 0;
  function accountKeep(file, text) {
    if (file !== ACCOUNT_FILE || window.minihubStoreLock === "elsewhere") return;
    try {
      localStorage.setItem(ACCOUNT, JSON.stringify([accountSeq + 1, text]));
      accountSeq++;
      saveSoon();
    } catch (e) {
      save();
    }
  }
  function accountDrop(upTo) {
    const kept = keptAccount();
    if (kept && kept[0] <= upTo) localStorage.removeItem(ACCOUNT);
  }
  function restoreAccount() {
    const kept = keptAccount();
    if (!kept || window.minihubStoreLock === "elsewhere") return false;
    try {
      FS.writeFile(ACCOUNT_FILE, kept[1]);
      return true;
    } catch (e) {
      console.error("[error] Browser: the store account could not be written back: " + e);
      return false;
    }
  }

  let saving = false, saveAgain = false, saveTimer = null;
  function save() {
    if (saveTimer) clearTimeout(saveTimer);
    saveTimer = null;
    if (window.minihubStoreLock === "elsewhere") return;
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    const journaled = journalSeq, accounted = accountSeq;
    FS.syncfs(false, (error) => {
      saving = false;
      if (error) console.error("[error] Browser: the store was not saved: " + error);
      else {
        window.minihubStoreSaves++;
        journalDrop(journaled);
        accountDrop(accounted);
      }
      if (saveAgain) {
        saveAgain = false;
        save();
      }
    });
  }
  function saveSoon() {
    if (!saveTimer) saveTimer = setTimeout(save, 500);
  }

  async function play() {
    const openStore = Module.cwrap("minihub_open_store", null, []);
    const start = Module.cwrap("minihub_start", "number", ["string"]);
    const frame = Module.cwrap("minihub_frame", "string", ["number", "number", "number", "number"]);
    const hidden = Module.cwrap("minihub_hidden", null, ["number"]);
    const pointer = Module.cwrap("minihub_pointer", null, ["number", "number", "number"]);
    const back = Module.cwrap("minihub_back", null, []);
    const closeAd = Module.cwrap("minihub_close_ad", null, []);
    const safeArea = Module.cwrap("minihub_safe_area", null,
                                  ["number", "number", "number", "number"]);
    const prefs = Module.cwrap("minihub_prefs", "string", []);
    window.minihubPrefs = () => JSON.parse(prefs());
    // Every label of the loaded scenes as laid out, with the width the canvas draws each line
    // at ("drawn"): the check that the canvas places text where the program laid it out.
    const textBoxes = Module.cwrap("minihub_text_boxes", "string", []);
    const measureContext = document.createElement("canvas").getContext("2d");
    window.minihubTextBoxes = () => JSON.parse(textBoxes()).map((label) => {
      textStyle(measureContext, label.size, label.bold);
      label.lines = label.lines.map(([text, x, baseline, width]) =>
        ({ text, x, baseline, width, drawn: measureContext.measureText(text).width }));
      return label;
    });
    const setPref = Module.cwrap("minihub_set_pref", "number", ["string", "string"]);
    window.minihubSetPref = (key, value) => setPref(key, JSON.stringify(value)) === 0;
    const accountRestored = restoreAccount();
    const options = [];
    if (params.get("scene")) options.push("--scene", params.get("scene"));
    options.push("--seed", params.get("seed") || String(Math.floor(Math.random() * 2 ** 31)));
    loadingShows(0.93, "Starting…");
    await nextTask();
    openStore();
    loadingShows(0.96);
    await nextTask();
    if (start(options.join("\n")) !== 0) {
      loadingFails("The app could not start (see the console).");
      return;
    }
    if (journalSeq > 0 || accountRestored) save();  // what was replayed or written back
    await nextTask();
    let storeWrites = null;
    // The phone's safe area, as CSS has it (env(safe-area-inset-*) on #safe's padding), read
    // again when the page changes size.
    const safeProbe = document.getElementById("safe");
    let safeKey = "";
    let safeStale = true;
    window.addEventListener("resize", () => (safeStale = true));
    let shownList = null;
    let ticking = 0;  // the animation frame asked for, 0 while hidden
    function tick(now) {
      ticking = 0;
      if (document.hidden) return;
      const width = canvas.clientWidth, height = canvas.clientHeight;
      if (safeStale) {
        safeStale = false;
        const inset = getComputedStyle(safeProbe);
        const edges = ["Left", "Top", "Right", "Bottom"].map((e) => parseFloat(inset["padding" + e]) || 0);
        if (edges.join() !== safeKey) {
          safeKey = edges.join();
          safeArea(...edges);
        }
      }
      const ratio = window.devicePixelRatio || 1;
      let resized = false;
      if (canvas.width !== Math.round(width * ratio)) {
        canvas.width = Math.round(width * ratio);
        resized = true;
      }
      if (canvas.height !== Math.round(height * ratio)) {
        canvas.height = Math.round(height * ratio);
        resized = true;
      }
      const text = frame(now / 1000, width, height, ratio);
      if (text) {
        const state = JSON.parse(text);
        // No list: the picture of the last frame, drawn again only when the canvas was
        // cleared or a picture it lacked arrived.
        if (state.list) shownList = state.list;
        if (shownList && (state.list || resized || redraw)) {
          redraw = false;
          draw(shownList);
          const [sx, sy, sw, sh] = shownList.screen.map((v) => v / ratio);
          Object.assign(adLayer.style, { left: sx + "px", top: sy + "px", width: sw + "px",
                                         height: sh + "px" });
        }
        adLayer.style.display = state.ad ? "flex" : "none";
        adLayer.querySelector(".countdown").textContent = state.ad;
        if (storeWrites !== null && state.storeWrites !== storeWrites) saveSoon();
        storeWrites = state.storeWrites;
        if (window.minihubFirstFrame === null) {
          window.minihubFirstFrame = performance.now();
          loadingDone();
        }
      }
      ticking = requestAnimationFrame(tick);
    }
    // The first frame waits for the fonts.
    loadFonts().then(() => {
      if (!ticking) ticking = requestAnimationFrame(tick);
    });

    // A hidden page is a phone app in the background: no frames, no sound, the game held (the
    // app hears it as a pause), and the store saved; all of it goes on when it is shown again.
    let audioWasOn = false;
    document.addEventListener("visibilitychange", () => {
      if (document.hidden) {
        if (ticking) cancelAnimationFrame(ticking);
        ticking = 0;
        hidden(1);
        audioWasOn = audio !== null && audio.state === "running";
        if (audioWasOn) audio.suspend();
        save();
      } else {
        hidden(0);
        if (audioWasOn) audio.resume();
        if (!ticking) ticking = requestAnimationFrame(tick);
      }
    });

    // One finger: the primary pointer (the mouse, or the first touch).
    const at = (e) => {
      const box = canvas.getBoundingClientRect();
      return [e.clientX - box.left, e.clientY - box.top];
    };
    canvas.addEventListener("pointerdown", (e) => {
      if (!e.isPrimary) return;
      wakeAudio();
      canvas.setPointerCapture(e.pointerId);
      pointer(0, ...at(e));
    });
    canvas.addEventListener("pointermove", (e) => e.isPrimary && pointer(1, ...at(e)));
    canvas.addEventListener("pointerup", (e) => e.isPrimary && pointer(2, ...at(e)));
    canvas.addEventListener("pointercancel", (e) => e.isPrimary && pointer(3, ...at(e)));
    adLayer.querySelector("button").addEventListener("click", () => closeAd());
    // The phone's back button: Escape, or the browser's back (a history entry of the page's
    // own is kept ready for it). A game's own screen has the scene's Menu button beside it.
    window.addEventListener("keydown", (e) => {
      if (e.key === "Escape") {
        e.preventDefault();
        back();
      }
    });
    history.pushState({ minihub: true }, "");
    window.addEventListener("popstate", () => {
      back();
      history.pushState({ minihub: true }, "");
    });
    window.addEventListener("pagehide", save);
  }

  // The service worker (sw.js, made by the build with this version's files): offline after
  // the first visit. A new version waits until the player taps the prompt, then the page
  // reloads on it. Not for session runs, which fetch their scripts fresh.
  function keepOffline() {
    if (!navigator.serviceWorker || params.get("script")) return;
    const prompt = document.getElementById("update");
    const offer = (worker) => {
      prompt.hidden = false;
      prompt.onclick = () => worker.postMessage("activate");
    };
    let reloading = false;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (reloading || !window.minihubUpdateOffered) return;
      reloading = true;
      location.reload();
    });
    navigator.serviceWorker.register("sw.js").then((registration) => {
      const waiting = (worker) => {
        if (!navigator.serviceWorker.controller) return;  // the first visit: nothing to replace
        window.minihubUpdateOffered = true;
        offer(worker);
      };
      if (registration.waiting) waiting(registration.waiting);
      registration.addEventListener("updatefound", () => {
        const worker = registration.installing;
        worker.addEventListener("statechange", () => worker.state === "installed" && waiting(worker));
      });
      return navigator.serviceWorker.ready;
    }).then(() => fetch("precache.json"))
      .then((r) => r.json())
      // Once the start's downloads and work are over.
      .then((list) => setTimeout(() => warmGames(list.games || []), 10000))
      .catch((e) => console.warn("[warning] Browser: the app will not start offline: " + e.message));
  }
  window.addEventListener("load", keepOffline);

  // A session script: the program as the session tests run it, with a fresh data folder.
  async function runSession(name, script) {
    if (script === undefined) {
      const response = await fetch("sessions/" + encodeURIComponent(name) + ".session");
      if (!response.ok) throw new Error(`sessions/${name}.session: ${response.status}`);
      script = await response.text();
    }
    const file = `/tmp/${name}.session`;
    FS.writeFile(file, script);
    const options = (/^# options: *(.*)$/m.exec(script) || [, ""])[1].trim();
    const args = ["--content", "/content", "--data", `/tmp/${name}-data`,
                  "--clock", "2024-01-15T10:00:00+02:00", "--seed", "1"];
    if (options) args.push(...options.split(/\s+/));
    args.push("--script", file);
    return Module.ccall("minihub_run_session", "string", ["string"], [args.join("\n")]);
  }
  window.minihubRunSession = runSession;

  // The program's files under the names of this version (index.html's data-files).
  const files = JSON.parse((document.currentScript && document.currentScript.dataset.files) || "{}");
  window.Module = {
    locateFile: (name, prefix) => prefix + (files[name] || name),
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    // The content's download, as the loader reports it: "Downloading data... (GOT/TOTAL)".
    setStatus(text) {
      const counted = /\((\d+)\/\d+\)/.exec(text || "");
      if (counted) downloadedBytes("minihub-web.data", Number(counted[1]));
    },
    // The program compiles as it streams in (the browser feeds the compiler itself); a copy
    // of the stream counts its bytes for the loading screen.
    instantiateWasm(imports, done) {
      const file = "minihub-web.wasm";
      fetch(files[file] || file, { credentials: "same-origin" })
        .then((response) => {
          if (!response.ok) throw new Error(`${file}: ${response.status}`);
          if (!response.body) return response;
          const reader = response.clone().body.getReader();
          let got = 0;
          const count = () => reader.read().then(({ done, value }) => {
            if (done) return;
            got += value.byteLength;
            downloadedBytes(file, got);
            count();
          }).catch(() => {});
          count();
          return response;
        })
        .then((response) => WebAssembly.instantiateStreaming(response, imports))
        .then((result) => done(result.instance, result.module))
        .catch((e) => {
          console.error("[error] Browser: the program could not be loaded: " + e.message);
          loadingFails("The app could not be loaded (see the console).");
        });
      return {};
    },
    minihubHost: {
      viewCreate, viewLoad, viewBack, viewLook, viewDestroy, viewPost,
      viewReload,
      soundStart, soundStop, storeLock, journalKeep, journalEntries, accountKeep,
    },
    onRuntimeInitialized() {
      Module._minihub_page_event_js = Module.cwrap("minihub_page_event", null,
                                                   ["number", "number", "string"]);
      Module._minihub_page_message_js = Module.cwrap("minihub_page_message", null,
                                                     ["number", "string"]);
      if (params.get("script")) {
        runSession(params.get("script"))
          .then((transcript) => (window.minihubTranscript = transcript))
          .catch((e) => (window.minihubTranscript = "[error] " + e.message + "\n"))
          .finally(() => {
            window.minihubDone = true;
            status.textContent = "Session done.";
          });
        return;
      }
      FS.mkdir("/data");
      FS.mount(IDBFS, {}, "/data");
      FS.syncfs(true, (error) => {
        if (error) console.error("[error] Browser: the store could not be read: " + error);
        storeLockAsked.then(play);
      });
    },
  };
  // (Sessions have data folders of their own, in memory.)
  const storeLockAsked = params.get("script") ? Promise.resolve() : askStoreLock();
})();
