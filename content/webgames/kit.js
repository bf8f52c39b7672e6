// The small kit every mini-game page shares: a canvas that fills the phone's screen at the
// device's pixel ratio, pointer input (mouse and touch alike), the score bar, the end-of-round
// card with its "Play again" button, the best score kept in the page's storage, the demo
// mode (?demo=1) in which a game plays itself, used to record the menu's previews, small
// synthesized sound effects, and the bridge to the app that hosts the page (below).
"use strict";

// The bridge to the app. A game tells it how a round ended with
// minihub.reportResult({score, won}); the app may hold the game while an ad covers it
// ({"type": "pause"}) and let it go on ({"type": "resume"}). Messages are JSON text: to the
// desktop window through its script message channel, to the browser page that framed us
// through postMessage (only the parent window's messages are heard). A hosted page says
// "hello" at start and waits for the host's word before its game runs, so that a game opened
// under an ad does not start behind it; a page opened by itself simply runs.
const minihub = (() => {
  const channel = window.webkit && window.webkit.messageHandlers &&
                  window.webkit.messageHandlers.minihub;
  const framed = window.parent !== window;
  const hosted = !!channel || framed;
  // A host that never answers is not ours: the game then runs after this long.
  const HOST_SILENT_MS = 2000;
  let paused = hosted && new URLSearchParams(location.search).get("demo") !== "1";
  // A page opened by itself has sound; a host says otherwise when its switch is off.
  let soundOn = true;
  const soundListeners = [];

  function send(message) {
    const text = JSON.stringify(message);
    try {
      if (channel) channel.postMessage(text);
      else if (framed) window.parent.postMessage(text, "*");
    } catch (e) {
      /* no host to hear it */
    }
  }

  let silence = 0;
  function hostMessage(message) {
    if (!message || typeof message !== "object") return;
    clearTimeout(silence);
    if (message.type === "pause") paused = true;
    else if (message.type === "resume") paused = false;
    else if (message.type === "sound" && typeof message.on === "boolean") {
      soundOn = message.on;
      soundListeners.forEach((listener) => listener(soundOn));
    }
  }

  if (framed) {
    window.addEventListener("message", (e) => {
      if (e.source !== window.parent || typeof e.data !== "string") return;
      try {
        hostMessage(JSON.parse(e.data));
      } catch (err) {
        /* not a message of the bridge */
      }
    });
  }
  if (paused) silence = setTimeout(() => (paused = false), HOST_SILENT_MS);
  if (hosted) send({ type: "hello" });

  // One round's end: its score (a whole number, 0 or more) and whether it was won.
  function reportResult(result) {
    const score = Math.max(0, Math.floor(Number(result && result.score) || 0));
    send({ type: "result", score, won: !!(result && result.won) });
  }

  // The player asks for the menu (the end card's "Menu"): the host acts as on its back key.
  function backToMenu() {
    send({ type: "menu" });
  }

  const api = {
    reportResult, backToMenu, hostMessage, hosted,
    isPaused: () => paused,
    soundOn: () => soundOn,
    onSound: (listener) => soundListeners.push(listener),
  };
  window.minihub = api;
  return api;
})();

// Sound effects, synthesized with WebAudio: each is a few short tones, so nothing is fetched.
// Browsers let a page make sound only after a touch, so the audio context is made at the first
// one and effects asked for before it are dropped. The host's sound switch mutes the output at
// once, a tone already sounding included.
const Sound = (() => {
  // name: [frequency Hz, start s, length s, wave, peak gain, frequency at the end (a slide)]
  const effects = {
    tap: [[660, 0, 0.06, "triangle", 0.25]],
    jump: [[380, 0, 0.14, "square", 0.12, 760]],
    score: [[880, 0, 0.07, "triangle", 0.25], [1320, 0.06, 0.1, "triangle", 0.22]],
    miss: [[220, 0, 0.16, "sawtooth", 0.12, 150]],
    win: [[523, 0, 0.12, "triangle", 0.3], [659, 0.11, 0.12, "triangle", 0.3],
          [784, 0.22, 0.12, "triangle", 0.3], [1047, 0.33, 0.32, "triangle", 0.3]],
    lose: [[392, 0, 0.16, "square", 0.14], [330, 0.15, 0.16, "square", 0.14],
           [247, 0.3, 0.4, "square", 0.14, 196]],
  };
  let context = null, output = null, played = 0;

  function unlock() {
    if (context) {
      if (context.state === "suspended") context.resume().catch(() => {});
      return;
    }
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    try {
      context = new AudioContext();
      output = context.createGain();
      output.gain.value = minihub.soundOn() ? 1 : 0;
      output.connect(context.destination);
    } catch (e) {
      context = null;  // no sound on this device
    }
  }
  ["pointerdown", "touchstart", "keydown"].forEach((type) =>
    window.addEventListener(type, unlock, { capture: true, passive: true }));
  minihub.onSound((on) => output && output.gain.setValueAtTime(on ? 1 : 0, context.currentTime));

  function tone([frequency, start, length, wave, peak, slideTo]) {
    const at = context.currentTime + start;
    const osc = context.createOscillator(), gain = context.createGain();
    osc.type = wave;
    osc.frequency.setValueAtTime(frequency, at);
    if (slideTo) osc.frequency.exponentialRampToValueAtTime(slideTo, at + length);
    // A quick rise and an exponential fall, so no tone clicks.
    gain.gain.setValueAtTime(0.0001, at);
    gain.gain.exponentialRampToValueAtTime(peak, at + 0.01);
    gain.gain.exponentialRampToValueAtTime(0.0001, at + length);
    osc.connect(gain).connect(output);
    osc.start(at);
    osc.stop(at + length + 0.02);
  }

  // Plays one of the effects above; false when it cannot sound (no touch yet, sound off, an
  // unknown name).
  function play(name) {
    const tones = effects[name];
    if (!tones || !context || !minihub.soundOn() || context.state !== "running") return false;
    tones.forEach(tone);
    played++;
    return true;
  }

  return { play, names: Object.keys(effects), played: () => played };
})();

const Kit = (() => {
  const palette = {
    skyTop: "#2a1f6b", skyBottom: "#6a3fb5", panel: "#ffffff", ink: "#2b2350",
    gold: "#ffc83d", goldDark: "#e09a12", pink: "#ff5c8a", teal: "#2ec4b6",
    blue: "#3d8bff", green: "#5ccf4f", orange: "#ff9633", purple: "#a25cff",
    shadow: "rgba(20, 10, 50, 0.35)",
  };

  const params = new URLSearchParams(location.search);
  const demo = params.get("demo") === "1";

  function config(defaults) {
    const given = window.GAME_CONFIG || {};
    const out = {};
    for (const key of Object.keys(defaults)) {
      const value = given[key];
      out[key] = typeof value === typeof defaults[key] ? value : defaults[key];
    }
    return out;
  }

  // Storage can be refused on file: pages; the game then simply forgets its best score.
  function loadBest(key) {
    try {
      return Number(localStorage.getItem("best_" + key)) || 0;
    } catch (e) {
      return 0;
    }
  }
  function saveBest(key, value) {
    try {
      localStorage.setItem("best_" + key, String(value));
    } catch (e) {
      /* not kept */
    }
  }

  function roundRect(ctx, x, y, w, h, r) {
    r = Math.min(r, w / 2, h / 2);
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
  }

  function text(ctx, str, x, y, size, color, align = "center", weight = "bold") {
    ctx.font = `${weight} ${size}px "Trebuchet MS", "DejaVu Sans", sans-serif`;
    ctx.textAlign = align;
    ctx.textBaseline = "middle";
    ctx.fillStyle = palette.shadow;
    ctx.fillText(str, x, y + Math.max(1, size * 0.06));
    ctx.fillStyle = color;
    ctx.fillText(str, x, y);
  }

  function sky(ctx, w, h) {
    const g = ctx.createLinearGradient(0, 0, 0, h);
    g.addColorStop(0, palette.skyTop);
    g.addColorStop(1, palette.skyBottom);
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, w, h);
  }

  // The largest font size, from size down to minSize, at which str fits in maxWidth.
  function fitSize(ctx, str, size, maxWidth, minSize = 11) {
    for (; size > minSize; size--) {
      ctx.font = `bold ${size}px "Trebuchet MS", "DejaVu Sans", sans-serif`;
      if (ctx.measureText(str).width <= maxWidth) break;
    }
    return size;
  }

  // The pills' total width, as hud draws them.
  function pillsWidth(ctx, pills) {
    ctx.font = 'bold 16px "Trebuchet MS", "DejaVu Sans", sans-serif';
    return pills.reduce((sum, [label, value]) => sum + ctx.measureText(`${label} ${value}`).width + 32, 0);
  }

  // The top bar: title on the left, then up to two "label value" pills on the right.
  function hud(ctx, w, title, pills) {
    ctx.fillStyle = "rgba(255,255,255,0.12)";
    ctx.fillRect(0, 0, w, 56);
    // The title takes what the pills leave, shrinking rather than running under them.
    const room = w - 12 - pillsWidth(ctx, pills) - 28;
    text(ctx, title, 16, 28, fitSize(ctx, title, 20, room), "#ffffff", "left");
    let x = w - 12;
    for (let i = pills.length - 1; i >= 0; i--) {
      const [label, value] = pills[i];
      const str = `${label} ${value}`;
      ctx.font = 'bold 16px "Trebuchet MS", "DejaVu Sans", sans-serif';
      const pw = ctx.measureText(str).width + 24;
      x -= pw;
      roundRect(ctx, x, 12, pw, 32, 16);
      ctx.fillStyle = "rgba(0,0,0,0.25)";
      ctx.fill();
      text(ctx, str, x + pw / 2, 28, 16, palette.gold);
      x -= 8;
    }
  }

  function button(ctx, rect, label, color = palette.green) {
    const { x, y, w, h } = rect;
    roundRect(ctx, x, y + 4, w, h, h / 2);
    ctx.fillStyle = "rgba(0,0,0,0.25)";
    ctx.fill();
    roundRect(ctx, x, y, w, h, h / 2);
    ctx.fillStyle = color;
    ctx.fill();
    roundRect(ctx, x + 6, y + 4, w - 12, h / 2 - 4, h / 4);
    ctx.fillStyle = "rgba(255,255,255,0.25)";
    ctx.fill();
    text(ctx, label, x + w / 2, y + h / 2 + 1, Math.round(h * 0.42), "#ffffff");
  }

  function inside(rect, p) {
    return p.x >= rect.x && p.x <= rect.x + rect.w && p.y >= rect.y && p.y <= rect.y + rect.h;
  }

  // A five-pointed star centred at (x, y), gold when filled, a pale outline when not.
  function star(ctx, x, y, r, filled) {
    ctx.beginPath();
    for (let i = 0; i < 10; i++) {
      const a = -Math.PI / 2 + (i * Math.PI) / 5, d = i % 2 ? r * 0.45 : r;
      ctx.lineTo(x + Math.cos(a) * d, y + Math.sin(a) * d);
    }
    ctx.closePath();
    ctx.lineJoin = "round";
    ctx.lineWidth = Math.max(2, r * 0.18);
    ctx.fillStyle = filled ? palette.gold : "#ece6ff";
    ctx.strokeStyle = filled ? palette.goldDark : "#c9bdf0";
    ctx.fill();
    ctx.stroke();
  }

  // A line of stars for an end card: Kit.stars(2) is two of three filled.
  function stars(count, of = 3) {
    return { stars: Math.max(0, Math.min(of, count)), of };
  }

  // One line of an end card: text, or a row of stars (see stars()).
  function cardLine(ctx, line, x, y, maxWidth) {
    if (line && typeof line === "object" && "stars" in line) {
      const r = 11, gap = 28, left = x - ((line.of - 1) * gap) / 2;
      for (let i = 0; i < line.of; i++) star(ctx, left + i * gap, y, r, i < line.stars);
      return;
    }
    const str = String(line);
    if (str) text(ctx, str, x, y, fitSize(ctx, str, 19, maxWidth), palette.ink);
  }

  // The end-of-round card. Returns the rect of its "Play again" button, so the game can test a
  // tap on it. Its height follows its lines, so the last one keeps clear of the buttons. In an
  // app, a "Menu" button beside it goes back to the menu; the kit takes its taps itself.
  let menuButton = null;
  function endCard(ctx, w, h, heading, lines) {
    ctx.fillStyle = "rgba(10, 5, 30, 0.55)";
    ctx.fillRect(0, 0, w, h);
    const shown = lines.filter((line) => line !== "");
    const lineGap = 30, top = 86, buttonH = 52, margin = 18;
    const cw = Math.min(300, w - 40);
    const ch = top + Math.max(0, shown.length - 1) * lineGap + 14 + margin + buttonH + margin;
    const cx = (w - cw) / 2, cy = (h - ch) / 2;
    roundRect(ctx, cx, cy, cw, ch, 24);
    ctx.fillStyle = palette.panel;
    ctx.fill();
    ctx.fillStyle = palette.pink;
    roundRect(ctx, cx, cy, cw, 54, 24);
    ctx.fill();
    ctx.fillRect(cx, cy + 30, cw, 24);
    text(ctx, heading, w / 2, cy + 29, fitSize(ctx, heading, 24, cw - 24), "#ffffff");
    shown.forEach((line, i) => cardLine(ctx, line, w / 2, cy + top + i * lineGap, cw - 32));
    const by = cy + ch - margin - buttonH;
    if (!minihub.hosted) {
      const rect = { x: w / 2 - 95, y: by, w: 190, h: buttonH };
      button(ctx, rect, "Play again");
      return rect;
    }
    const gap = 12, inner = cw - 2 * margin, menuW = Math.round((inner - gap) * 0.4);
    menuButton = { x: cx + margin, y: by, w: menuW, h: buttonH };
    const rect = { x: cx + margin + menuW + gap, y: by, w: inner - menuW - gap, h: buttonH };
    button(ctx, menuButton, "Menu", palette.blue);
    button(ctx, rect, "Play again");
    return rect;
  }

  // Runs a game: game.init() (a new round), game.layout(w, h) (the screen's size, at the start
  // and on every resize), game.frame(dt), game.draw(ctx, w, h), game.down(p),
  // game.move(p), game.up(p), game.snapshot() (a small summary of its state, read by the
  // page tests; `input` is true while it takes taps). Sizes are in CSS pixels; the canvas has the device's pixel ratio.
  function run(game) {
    const canvas = document.createElement("canvas");
    document.body.appendChild(canvas);
    const ctx = canvas.getContext("2d");
    let w = 0, h = 0;

    function resize() {
      const ratio = window.devicePixelRatio || 1;
      w = Math.max(240, window.innerWidth);
      h = Math.max(320, window.innerHeight);
      canvas.width = Math.round(w * ratio);
      canvas.height = Math.round(h * ratio);
      canvas.style.width = w + "px";
      canvas.style.height = h + "px";
      ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
      game.layout(w, h);
    }

    function point(e) {
      const r = canvas.getBoundingClientRect();
      return { x: e.clientX - r.left, y: e.clientY - r.top };
    }
    // While the app holds the game, taps do not reach it either.
    canvas.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      if (minihub.isPaused()) return;
      const p = point(e);
      if (menuButton && inside(menuButton, p)) {
        Sound.play("tap");
        minihub.backToMenu();
        return;
      }
      canvas.setPointerCapture && canvas.setPointerCapture(e.pointerId);
      game.down && game.down(p);
    });
    canvas.addEventListener("pointermove", (e) => !minihub.isPaused() && game.move && game.move(point(e)));
    canvas.addEventListener("pointerup", (e) => !minihub.isPaused() && game.up && game.up(point(e)));
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
    window.addEventListener("resize", resize);

    game.init();
    resize();
    let last = performance.now();
    function tick(now) {
      const dt = Math.min(0.05, (now - last) / 1000);
      last = now;
      if (!minihub.isPaused()) game.frame(dt);
      menuButton = null;  // until an end card draws it again
      game.draw(ctx, w, h);
      requestAnimationFrame(tick);
    }
    requestAnimationFrame(tick);
    window.game = game;
  }

  return { palette, demo, config, loadBest, saveBest, roundRect, text, sky, hud, button, inside,
           endCard, stars, star, fitSize, run, reportResult: minihub.reportResult,
           sound: Sound.play };
})();
