// Stack Up: a block slides to and fro; tap to drop it on the tower. Whatever hangs over the
// edge falls off, so the blocks get narrower; a drop right on top is "Perfect!" and keeps the
// width. Miss the tower and the round is over. Settings: speed, speedUp (per block), title.
"use strict";

(() => {
  const cfg = Kit.config({ speed: 200, speedUp: 7, title: "Stack Up" });
  const P = Kit.palette;
  const blockH = 30;
  let w = 360, h = 640, blocks, moving, falling, state, camera, best, endButton, perfectT, streak;
  let demoTimer = 0;

  function hue(i) {
    return `hsl(${(i * 23 + 330) % 360}, 85%, 62%)`;
  }

  function init() {
    state = "ready";
    blocks = [];
    falling = [];
    camera = 0;
    perfectT = 0;
    streak = 0;
    best = Kit.loadBest("stackup" + cfg.speed);
    endButton = null;
  }

  function layout(width, height) {
    const first = !blocks.length || w !== width;
    w = width;
    h = height;
    if (first) {
      const bw = Math.round(w * 0.55);
      blocks = [{ x: (w - bw) / 2, w: bw }];
      nextBlock();
    }
  }

  function nextBlock() {
    const top = blocks[blocks.length - 1];
    const fromLeft = blocks.length % 2 === 0;
    moving = { x: fromLeft ? -top.w : w, w: top.w, dir: fromLeft ? 1 : -1 };
  }

  function baseY() {
    return h - 90;
  }

  function rowY(i) {
    return baseY() - i * blockH + camera;
  }

  function score() {
    return blocks.length - 1;
  }

  function drop() {
    const top = blocks[blocks.length - 1];
    const left = Math.max(top.x, moving.x), right = Math.min(top.x + top.w, moving.x + moving.w);
    if (right - left <= 0) {
      falling.push({ x: moving.x, w: moving.w, y: rowY(blocks.length), vy: 0, i: blocks.length });
      state = "over";
      const s = score();
      Kit.sound("lose");
      Kit.reportResult({ score: s, won: false });
      if (s > best) {
        best = s;
        Kit.saveBest("stackup" + cfg.speed, best);
      }
      return;
    }
    if (Math.abs(moving.x - top.x) <= 5) {
      blocks.push({ x: top.x, w: top.w });
      perfectT = 0.8;
      streak++;
      Kit.sound("score");
    } else {
      streak = 0;
      Kit.sound("tap");
      const cut = moving.x < top.x ? { x: moving.x, w: top.x - moving.x } : { x: right, w: moving.x + moving.w - right };
      falling.push({ ...cut, y: rowY(blocks.length), vy: 0, i: blocks.length });
      blocks.push({ x: left, w: right - left });
    }
    nextBlock();
  }

  function frame(dt) {
    perfectT = Math.max(0, perfectT - dt);
    for (const f of falling) {
      f.vy += 1800 * dt;
      f.y += f.vy * dt;
    }
    falling = falling.filter((f) => f.y < h + 100);
    const want = Math.max(0, (blocks.length - 9) * blockH);
    camera += (want - camera) * Math.min(1, dt * 6);
    if (state === "running") {
      const speed = cfg.speed + cfg.speedUp * score();
      moving.x += moving.dir * speed * dt;
      if (moving.x > w - moving.w * 0.2) moving.dir = -1;
      if (moving.x < -moving.w * 0.8) moving.dir = 1;
    }
    if (Kit.demo) {
      demoTimer += dt;
      if (state === "ready" && demoTimer > 0.3) state = "running";
      else if (state === "running") {
        const top = blocks[blocks.length - 1];
        if (Math.abs(moving.x - top.x) < 4 || (score() > 6 && Math.abs(moving.x - top.x) < 14)) drop();
      } else if (state === "over" && demoTimer > 1.5) {
        demoTimer = 0;
        init();
        layout(w, h);
      }
    }
  }

  function drawBlock(ctx, x, y, bw, color) {
    ctx.fillStyle = "rgba(0,0,0,0.22)";
    ctx.fillRect(x + 3, y + 4, bw, blockH - 2);
    ctx.fillStyle = color;
    Kit.roundRect(ctx, x, y, bw, blockH - 2, 6);
    ctx.fill();
    ctx.fillStyle = "rgba(255,255,255,0.3)";
    Kit.roundRect(ctx, x + 3, y + 3, Math.max(0, bw - 6), 7, 3);
    ctx.fill();
  }

  function draw(ctx) {
    Kit.sky(ctx, w, h);
    // Distant towers of the city.
    ctx.fillStyle = "rgba(255,255,255,0.07)";
    for (let i = 0; i < 8; i++) {
      const bw = 30 + ((i * 37) % 40), bh = 120 + ((i * 71) % 180);
      ctx.fillRect(i * (w / 7) - 10, h - 60 - bh + camera * 0.3, bw, bh);
    }
    ctx.fillStyle = "#3b2a7a";
    ctx.fillRect(0, baseY() + blockH + camera, w, h);
    blocks.forEach((b, i) => {
      const y = rowY(i);
      if (y > -blockH && y < h) drawBlock(ctx, b.x, y, b.w, i === 0 ? "#8c7bd6" : hue(i));
    });
    for (const f of falling) drawBlock(ctx, f.x, f.y, f.w, hue(f.i));
    if (state !== "over") drawBlock(ctx, moving.x, rowY(blocks.length), moving.w, hue(blocks.length));
    Kit.hud(ctx, w, cfg.title, [["Best", best], ["Height", score()]]);
    if (perfectT > 0)
      Kit.text(ctx, streak > 1 ? `Perfect x${streak}!` : "Perfect!", w / 2, rowY(blocks.length) - 40, 26, P.gold);
    endButton = null;
    if (state === "ready") {
      Kit.text(ctx, "Tap to drop the block", w / 2, h * 0.3, 26, "#ffffff");
      Kit.text(ctx, "Stack it as high as you can", w / 2, h * 0.3 + 36, 16, "rgba(255,255,255,0.85)");
    } else if (state === "over") {
      endButton = Kit.endCard(ctx, w, h, "Tower down!", [`Height ${score()}`, `Best ${best}`, ""]);
    }
  }

  function down(p) {
    if (state === "ready") state = "running";
    else if (state === "running") drop();
    else if (endButton && Kit.inside(endButton, p)) {
      Kit.sound("tap");
      init();
      layout(w, h);
    }
  }

  function snapshot() {
    return { state, input: state !== "over", height: score(), x: Math.round(moving.x) };
  }

  Kit.run({ init, layout, frame, draw, down, snapshot });
})();
