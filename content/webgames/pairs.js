// Card Pairs: turn two cards at a time and find every pair in as few moves as you can.
// Settings: cols, rows (cols * rows even, at most 24 cards), peek (seconds all cards show at
// the start), title.
"use strict";

(() => {
  const cfg = Kit.config({ cols: 4, rows: 4, peek: 1.2, title: "Card Pairs" });
  const P = Kit.palette;
  const colors = [P.pink, P.gold, P.teal, P.blue, P.green, P.purple, P.orange];
  const count = Math.min(24, cfg.cols * cfg.rows - ((cfg.cols * cfg.rows) % 2));
  let w = 360, h = 640, cards, open, moves, found, state, wait, elapsed, best, endButton;
  let cw, ch, ox, oy, demoSeen, demoTimer = 0;

  function init() {
    const kinds = [];
    for (let i = 0; i < count / 2; i++) kinds.push(i, i);
    for (let i = kinds.length - 1; i > 0; i--) {
      const j = Math.floor(Math.random() * (i + 1));
      [kinds[i], kinds[j]] = [kinds[j], kinds[i]];
    }
    cards = kinds.map((k) => ({ k, face: 1, target: 1, done: false, pop: 0 }));
    open = [];
    moves = 0;
    found = 0;
    state = "peek";
    wait = cfg.peek;
    elapsed = 0;
    best = Kit.loadBest("pairs" + count);
    endButton = null;
    demoSeen = new Map();
  }

  function layout(width, height) {
    w = width;
    h = height;
    const gap = 10;
    const size = Math.min((w - 32 - gap * (cfg.cols - 1)) / cfg.cols,
                          (h - 56 - 130 - gap * (cfg.rows - 1)) / cfg.rows / 1.3);
    cw = Math.floor(size);
    ch = Math.floor(size * 1.3);
    ox = Math.floor((w - cfg.cols * cw - (cfg.cols - 1) * gap) / 2);
    oy = 56 + Math.floor((h - 56 - cfg.rows * ch - (cfg.rows - 1) * gap) / 2) + 20;
    for (let i = 0; i < count; i++) {
      cards[i].x = ox + (i % cfg.cols) * (cw + gap);
      cards[i].y = oy + Math.floor(i / cfg.cols) * (ch + gap);
    }
  }

  function flip(i) {
    const card = cards[i];
    if (state !== "play" || card.done || card.target === 1 || open.length >= 2) return;
    card.target = 1;
    open.push(i);
    Kit.sound("tap");
    if (Kit.demo) demoSeen.set(i, card.k);
    if (open.length === 2) {
      moves++;
      const [a, b] = open;
      if (cards[a].k === cards[b].k) {
        cards[a].done = cards[b].done = true;
        cards[a].pop = cards[b].pop = 1;
        found++;
        open = [];
        Kit.sound("score");
        if (found === count / 2) {
          state = "won";
          wait = 0.6;
        }
      } else {
        state = "miss";
        wait = 0.8;
        Kit.sound("miss");
      }
    }
  }

  function frame(dt) {
    for (const c of cards) {
      c.face += Math.sign(c.target - c.face) * Math.min(Math.abs(c.target - c.face), dt * 6);
      c.pop = Math.max(0, c.pop - dt * 2.5);
    }
    if (state === "play" || state === "miss") elapsed += dt;
    if (state === "peek" && (wait -= dt) <= 0) {
      for (const c of cards) c.target = 0;
      state = "play";
    } else if (state === "miss" && (wait -= dt) <= 0) {
      for (const i of open) cards[i].target = 0;
      open = [];
      state = "play";
    } else if (state === "won" && (wait -= dt) <= 0) {
      state = "over";
      const stars = rating();
      Kit.sound("win");
      Kit.reportResult({ score: stars, won: true });
      if (stars > best) {
        best = stars;
        Kit.saveBest("pairs" + count, best);
      }
    }
    if (Kit.demo) demoStep(dt);
  }

  function demoStep(dt) {
    if ((demoTimer += dt) < 0.45) return;
    demoTimer = 0;
    if (state === "over") return init(), layout(w, h);
    if (state !== "play") return;
    const hidden = cards.map((c, i) => i).filter((i) => !cards[i].done && cards[i].target === 0);
    if (open.length === 1) {
      const k = cards[open[0]].k;
      const known = hidden.find((i) => demoSeen.get(i) === k);
      flip(known !== undefined ? known : hidden.find((i) => !demoSeen.has(i)) ?? hidden[0]);
    } else {
      flip(hidden.find((i) => !demoSeen.has(i)) ?? hidden[0]);
    }
  }

  function rating() {
    const pairs = count / 2;
    return moves <= pairs * 1.5 ? 3 : moves <= pairs * 2.2 ? 2 : 1;
  }

  function symbol(ctx, k, x, y, s) {
    const shape = k % 8, color = colors[(k + Math.floor(k / 8) * 3) % colors.length];
    ctx.save();
    ctx.translate(x, y);
    ctx.fillStyle = color;
    ctx.strokeStyle = color;
    ctx.lineWidth = s * 0.12;
    ctx.beginPath();
    const r = s * 0.5;
    if (shape === 0) ctx.arc(0, 0, r, 0, Math.PI * 2);
    else if (shape === 1) {
      ctx.moveTo(0, -r * 1.15); ctx.lineTo(r, 0); ctx.lineTo(0, r * 1.15); ctx.lineTo(-r, 0);
    } else if (shape === 2) Kit.roundRect(ctx, -r * 0.85, -r * 0.85, r * 1.7, r * 1.7, r * 0.3);
    else if (shape === 3) {
      ctx.moveTo(0, -r); ctx.lineTo(r, r * 0.8); ctx.lineTo(-r, r * 0.8);
    } else if (shape === 4) {
      for (let i = 0; i < 10; i++) {
        const a = (Math.PI / 5) * i - Math.PI / 2, rr = i % 2 ? r * 0.45 : r * 1.05;
        ctx.lineTo(Math.cos(a) * rr, Math.sin(a) * rr);
      }
    } else if (shape === 5) {
      ctx.moveTo(0, r * 0.9);
      ctx.bezierCurveTo(-r * 1.4, -r * 0.1, -r * 0.6, -r * 1.2, 0, -r * 0.45);
      ctx.bezierCurveTo(r * 0.6, -r * 1.2, r * 1.4, -r * 0.1, 0, r * 0.9);
    } else if (shape === 6) {
      ctx.arc(0, 0, r, Math.PI * 0.25, Math.PI * 1.75);
      ctx.arc(r * 0.35, 0, r * 0.7, Math.PI * 1.6, Math.PI * 0.4, true);
    } else {
      for (let i = 0; i < 6; i++) {
        const a = (Math.PI / 3) * i;
        ctx.lineTo(Math.cos(a) * r, Math.sin(a) * r);
      }
    }
    ctx.closePath();
    ctx.fill();
    if (k >= 8) {
      ctx.fillStyle = "#ffffff";
      ctx.beginPath();
      ctx.arc(0, 0, r * 0.28, 0, Math.PI * 2);
      ctx.fill();
    }
    ctx.restore();
  }

  function draw(ctx) {
    Kit.sky(ctx, w, h);
    const secs = Math.floor(elapsed);
    Kit.hud(ctx, w, cfg.title, [["Time", `${Math.floor(secs / 60)}:${String(secs % 60).padStart(2, "0")}`], ["Moves", moves]]);
    Kit.text(ctx, `Pairs ${found} / ${count / 2}`, w / 2, oy - 30, 18, "#ffffff");
    for (const c of cards) {
      const showFace = c.face > 0.5;
      const grow = 1 + c.pop * 0.12;
      ctx.save();
      ctx.translate(c.x + cw / 2, c.y + ch / 2);
      // A card turns by shrinking to its edge and growing back with the other side up.
      ctx.scale(Math.max(0.04, Math.abs(1 - 2 * c.face)) * grow, grow);
      ctx.fillStyle = "rgba(0,0,0,0.25)";
      Kit.roundRect(ctx, -cw / 2, -ch / 2 + 4, cw, ch, 12);
      ctx.fill();
      if (showFace) {
        ctx.fillStyle = c.done ? "#fff7d6" : "#ffffff";
        Kit.roundRect(ctx, -cw / 2, -ch / 2, cw, ch, 12);
        ctx.fill();
        symbol(ctx, c.k, 0, 0, cw * 0.5);
      } else {
        const g = ctx.createLinearGradient(0, -ch / 2, 0, ch / 2);
        g.addColorStop(0, P.pink);
        g.addColorStop(1, "#d93d6e");
        ctx.fillStyle = g;
        Kit.roundRect(ctx, -cw / 2, -ch / 2, cw, ch, 12);
        ctx.fill();
        ctx.strokeStyle = "rgba(255,255,255,0.5)";
        ctx.lineWidth = 3;
        Kit.roundRect(ctx, -cw / 2 + 7, -ch / 2 + 7, cw - 14, ch - 14, 8);
        ctx.stroke();
        Kit.text(ctx, "?", 0, 2, Math.round(cw * 0.45), "rgba(255,255,255,0.85)");
      }
      ctx.restore();
    }
    endButton = null;
    if (state === "over") {
      const stars = rating();
      endButton = Kit.endCard(ctx, w, h, "All pairs found!", [
        `${moves} moves in ${secs} s`, Kit.stars(stars), "Best", Kit.stars(best)]);
    } else if (state === "peek") {
      Kit.text(ctx, "Remember the cards!", w / 2, oy + cfg.rows * (ch + 10) + 24, 20, P.gold);
    }
  }

  function down(p) {
    if (state === "over") {
      if (endButton && Kit.inside(endButton, p)) {
        Kit.sound("tap");
        init();
        layout(w, h);
      }
      return;
    }
    const i = cards.findIndex((c) => p.x >= c.x && p.x <= c.x + cw && p.y >= c.y && p.y <= c.y + ch);
    if (i >= 0) flip(i);
  }

  function snapshot() {
    return { state, input: state === "play", moves, found, open: open.length, faceUp: cards.filter((c) => c.target === 1).length };
  }

  Kit.run({ init, layout, frame, draw, down, snapshot });
})();
