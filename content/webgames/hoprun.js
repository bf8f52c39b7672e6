// Hop Run: the runner keeps running; tap to jump (tap again in the air for a second jump) over
// the crates and spikes, and collect coins. The world speeds up as you go.
// Settings: speed, accel (speed gained a second), gravity, jump, title.
"use strict";

(() => {
  const cfg = Kit.config({ speed: 260, accel: 6, gravity: 2200, jump: 760, title: "Hop Run" });
  const P = Kit.palette;
  let w = 360, h = 640, ground, state, player, obstacles, coins, speed, distance, coinCount;
  let spawnIn, coinIn, best, endButton, hills, elapsed, demoCooldown = 0, flashText = null;

  function init() {
    state = "ready";
    player = { x: 0, y: 0, vy: 0, jumps: 0, squash: 0 };
    obstacles = [];
    coins = [];
    speed = cfg.speed;
    distance = 0;
    coinCount = 0;
    spawnIn = 1.2;
    coinIn = 0.6;
    elapsed = 0;
    best = Kit.loadBest("hoprun" + cfg.speed);
    endButton = null;
    hills = [0, 0.3, 0.6].map((o) => o);
  }

  function layout(width, height) {
    w = width;
    h = height;
    ground = Math.round(h * 0.74);
    player.x = Math.round(w * 0.24);
    if (state === "ready") player.y = ground;
  }

  function score() {
    return Math.floor(distance / 10) + coinCount * 10;
  }

  function jump() {
    if (player.jumps >= 2) return;
    player.vy = -cfg.jump * (player.jumps ? 0.85 : 1);
    player.jumps++;
    Kit.sound("jump");
  }

  function spawnObstacle() {
    const spike = Math.random() < 0.4;
    const size = spike ? 34 : 36 + Math.floor(Math.random() * 2) * 30;
    obstacles.push({ x: w + 40, w: spike ? 40 : 40, h: size, spike });
    spawnIn = Math.max(0.65, 1.1 + Math.random() * 0.9 - speed / 1200);
  }

  function spawnCoins() {
    const high = Math.random() < 0.5;
    const n = 3 + Math.floor(Math.random() * 3);
    for (let i = 0; i < n; i++)
      coins.push({ x: w + 30 + i * 34, y: ground - (high ? 150 : 60) - Math.sin(i / (n - 1) * Math.PI) * 30 });
    coinIn = 1.4 + Math.random() * 1.6;
  }

  function end() {
    state = "over";
    const s = score();
    Kit.sound("lose");
    Kit.reportResult({ score: s, won: false });
    if (s > best) {
      best = s;
      Kit.saveBest("hoprun" + cfg.speed, best);
    }
  }

  function frame(dt) {
    elapsed += dt;
    if (state === "ready") {
      player.y = ground - Math.abs(Math.sin(elapsed * 4)) * 18;
      if (Kit.demo && elapsed > 0.4) state = "running";
      return;
    }
    if (state === "over") {
      if (Kit.demo && (demoCooldown += dt) > 1.5) {
        demoCooldown = 0;
        init();
        layout(w, h);
      }
      return;
    }
    speed += cfg.accel * dt;
    distance += speed * dt;
    player.vy += cfg.gravity * dt;
    player.y += player.vy * dt;
    if (player.y >= ground) {
      if (player.jumps) player.squash = 1;
      player.y = ground;
      player.vy = 0;
      player.jumps = 0;
    }
    player.squash = Math.max(0, player.squash - dt * 5);
    for (let i = 0; i < hills.length; i++) hills[i] = (hills[i] + dt * speed * 0.0004 * (i + 1)) % 1;
    if ((spawnIn -= dt) <= 0) spawnObstacle();
    if ((coinIn -= dt) <= 0) spawnCoins();
    for (const o of obstacles) o.x -= speed * dt;
    for (const c of coins) c.x -= speed * dt;
    obstacles = obstacles.filter((o) => o.x + o.w > -20);
    coins = coins.filter((c) => c.x > -20 && !c.taken);
    const px = player.x, py = player.y, pr = 20;
    for (const o of obstacles) {
      const inset = o.spike ? 10 : 4;
      if (px + pr - 6 > o.x + inset && px - pr + 6 < o.x + o.w - inset && py > ground - o.h + inset) {
        end();
        return;
      }
    }
    for (const c of coins)
      if (Math.hypot(c.x - px, c.y - (py - pr)) < 32) {
        c.taken = true;
        coinCount++;
        Kit.sound("score");
        flashText = { text: "+10", x: c.x, y: c.y, t: 0.6 };
      }
    if (flashText && (flashText.t -= dt) <= 0) flashText = null;
    if (Kit.demo) {
      demoCooldown -= dt;
      const next = obstacles.find((o) => o.x + o.w > px - pr);
      if (next && demoCooldown <= 0 && player.jumps === 0 && next.x - px < 70 + speed * 0.12) {
        jump();
        demoCooldown = 0.3;
      }
    }
  }

  function drawPlayer(ctx) {
    const { x, y } = player;
    const s = player.squash, air = player.jumps > 0;
    ctx.save();
    ctx.translate(x, y);
    ctx.scale(1 + s * 0.25, 1 - s * 0.2);
    ctx.fillStyle = "rgba(0,0,0,0.2)";
    ctx.beginPath();
    ctx.ellipse(0, ground - y + 2, 20, 5, 0, 0, Math.PI * 2);
    ctx.fill();
    // Ears.
    ctx.fillStyle = "#ffffff";
    for (const side of [-1, 1]) {
      ctx.save();
      ctx.translate(side * 8, -36);
      ctx.rotate(side * (air ? 0.5 : 0.2));
      Kit.roundRect(ctx, -5, -22, 10, 26, 5);
      ctx.fill();
      ctx.fillStyle = P.pink;
      Kit.roundRect(ctx, -2, -18, 4, 18, 2);
      ctx.fill();
      ctx.fillStyle = "#ffffff";
      ctx.restore();
    }
    ctx.beginPath();
    ctx.arc(0, -20, 21, 0, Math.PI * 2);
    ctx.fill();
    ctx.fillStyle = P.ink;
    ctx.beginPath();
    ctx.arc(7, -24, 3.5, 0, Math.PI * 2);
    ctx.fill();
    ctx.fillStyle = P.pink;
    ctx.beginPath();
    ctx.arc(13, -16, 4, 0, Math.PI * 2);
    ctx.fill();
    ctx.restore();
  }

  function draw(ctx) {
    Kit.sky(ctx, w, h);
    // Hills in three layers.
    const hillColors = ["rgba(255,255,255,0.08)", "rgba(90,40,150,0.7)", "rgba(60,30,120,0.9)"];
    hills.forEach((off, i) => {
      ctx.fillStyle = hillColors[i];
      ctx.beginPath();
      ctx.moveTo(0, ground);
      for (let x = 0; x <= w; x += 8) {
        const t = x / w + off;
        ctx.lineTo(x, ground - 60 - i * -20 - Math.sin(t * Math.PI * (2 + i)) * (40 - i * 8));
      }
      ctx.lineTo(w, ground);
      ctx.fill();
    });
    ctx.fillStyle = P.green;
    ctx.fillRect(0, ground, w, 18);
    ctx.fillStyle = "#8a5a2b";
    ctx.fillRect(0, ground + 18, w, h - ground - 18);
    ctx.fillStyle = "rgba(0,0,0,0.12)";
    for (let x = -((distance * 1) % 40); x < w; x += 40) ctx.fillRect(x, ground + 30, 20, 8);

    for (const c of coins) {
      ctx.fillStyle = P.goldDark;
      ctx.beginPath();
      ctx.arc(c.x, c.y + 2, 11, 0, Math.PI * 2);
      ctx.fill();
      ctx.fillStyle = P.gold;
      ctx.beginPath();
      ctx.arc(c.x, c.y, 11, 0, Math.PI * 2);
      ctx.fill();
      ctx.fillStyle = "rgba(255,255,255,0.6)";
      ctx.fillRect(c.x - 2, c.y - 6, 4, 12);
    }
    for (const o of obstacles) {
      const top = ground - o.h;
      if (o.spike) {
        ctx.fillStyle = "#c9c4e0";
        ctx.beginPath();
        ctx.moveTo(o.x, ground);
        ctx.lineTo(o.x + o.w / 4, top);
        ctx.lineTo(o.x + o.w / 2, ground);
        ctx.lineTo(o.x + (o.w * 3) / 4, top);
        ctx.lineTo(o.x + o.w, ground);
        ctx.fill();
      } else {
        ctx.fillStyle = P.orange;
        Kit.roundRect(ctx, o.x, top, o.w, o.h, 6);
        ctx.fill();
        ctx.strokeStyle = "#b85d12";
        ctx.lineWidth = 3;
        ctx.strokeRect(o.x + 6, top + 6, o.w - 12, o.h - 12);
      }
    }
    drawPlayer(ctx);
    if (flashText) Kit.text(ctx, flashText.text, flashText.x, flashText.y - (0.6 - flashText.t) * 40, 18, P.gold);
    Kit.hud(ctx, w, cfg.title, [["Coins", coinCount], ["Score", score()]]);
    endButton = null;
    if (state === "ready") {
      Kit.text(ctx, "Tap to jump!", w / 2, h * 0.32, 30, "#ffffff");
      Kit.text(ctx, "Tap again in the air for a double jump", w / 2, h * 0.32 + 40, 15, "rgba(255,255,255,0.85)");
      Kit.text(ctx, `Best ${best}`, w / 2, h * 0.32 + 72, 17, P.gold);
    } else if (state === "over") {
      endButton = Kit.endCard(ctx, w, h, "Ouch!", [`Score ${score()}`, `Coins ${coinCount}`, `Best ${best}`]);
    }
  }

  function down(p) {
    if (state === "ready") {
      state = "running";
      jump();
    } else if (state === "running") jump();
    else if (endButton && Kit.inside(endButton, p)) {
      Kit.sound("tap");
      init();
      layout(w, h);
    }
  }

  function snapshot() {
    return { state, input: state !== "over", score: score(), jumps: player.jumps, y: Math.round(player.y) };
  }

  Kit.run({ init, layout, frame, draw, down, snapshot });
})();
