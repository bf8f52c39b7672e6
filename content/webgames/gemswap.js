// Gem Swap: swap two neighbouring gems to line up three or more of a kind. Reach the target
// score before the moves run out. Settings: cols, rows, kinds (4-6 gem kinds), moves, target.
"use strict";

(() => {
  const cfg = Kit.config({ cols: 7, rows: 8, kinds: 5, moves: 20, target: 1200, title: "Gem Swap" });
  const P = Kit.palette;
  const colors = [P.pink, P.gold, P.teal, P.blue, P.green, P.purple];
  const kinds = Math.max(3, Math.min(6, cfg.kinds));

  let board, score, moves, best, state, selected, anim, combo, endButton, cell, ox, oy, pressAt;
  let demoTimer = 0, hint = null;

  function at(r, c) {
    return r >= 0 && r < cfg.rows && c >= 0 && c < cfg.cols ? board[r][c] : null;
  }

  function randomKind() {
    return Math.floor(Math.random() * kinds);
  }

  function newBoard() {
    board = [];
    for (let r = 0; r < cfg.rows; r++) {
      board.push([]);
      for (let c = 0; c < cfg.cols; c++) {
        let k;
        do {
          k = randomKind();
        } while ((c >= 2 && board[r][c - 1].k === k && board[r][c - 2].k === k) ||
                 (r >= 2 && board[r - 1][c].k === k && board[r - 2][c].k === k));
        board[r].push({ k, dy: -(cfg.rows + 2) * 1.0 - r * 0.3, flash: 0 });
      }
    }
    if (!findMove()) newBoard();
  }

  // Every gem that is part of a line of three or more.
  function matches() {
    const hit = new Set();
    for (let r = 0; r < cfg.rows; r++)
      for (let c = 0; c < cfg.cols; c++) {
        const k = board[r][c].k;
        if (c + 2 < cfg.cols && board[r][c + 1].k === k && board[r][c + 2].k === k)
          for (let i = c; i < cfg.cols && board[r][i].k === k; i++) hit.add(r * cfg.cols + i);
        if (r + 2 < cfg.rows && board[r + 1][c].k === k && board[r + 2][c].k === k)
          for (let i = r; i < cfg.rows && board[i][c].k === k; i++) hit.add(i * cfg.cols + c);
      }
    return hit;
  }

  function swap(a, b) {
    const t = board[a.r][a.c];
    board[a.r][a.c] = board[b.r][b.c];
    board[b.r][b.c] = t;
  }

  // A swap that makes a line, if there is one (for the hint, the shuffle and the demo).
  function findMove() {
    for (let r = 0; r < cfg.rows; r++)
      for (let c = 0; c < cfg.cols; c++)
        for (const [dr, dc] of [[0, 1], [1, 0]]) {
          const a = { r, c }, b = { r: r + dr, c: c + dc };
          if (b.r >= cfg.rows || b.c >= cfg.cols) continue;
          swap(a, b);
          const ok = matches().size > 0;
          swap(a, b);
          if (ok) return [a, b];
        }
    return null;
  }

  function init() {
    score = 0;
    moves = cfg.moves;
    best = Kit.loadBest("gemswap" + cfg.target);
    selected = null;
    anim = null;
    combo = 0;
    endButton = null;
    hint = null;
    newBoard();
    state = "falling";
  }

  function layout(w, h) {
    cell = Math.floor(Math.min((w - 24) / cfg.cols, (h - 56 - 150) / cfg.rows));
    ox = Math.floor((w - cell * cfg.cols) / 2);
    oy = 56 + Math.max(70, Math.floor((h - 56 - cell * cfg.rows) / 2));
  }

  function cellAt(p) {
    const c = Math.floor((p.x - ox) / cell), r = Math.floor((p.y - oy) / cell);
    return at(r, c) ? { r, c } : null;
  }

  function trySwap(a, b) {
    if (Math.abs(a.r - b.r) + Math.abs(a.c - b.c) !== 1) return false;
    selected = null;
    hint = null;
    anim = { a, b, t: 0, back: false };
    state = "swapping";
    Kit.sound("tap");
    return true;
  }

  function startClear() {
    const hit = matches();
    if (hit.size === 0) {
      combo = 0;
      if (moves <= 0) finish();
      else if (!findMove()) {
        newBoard();
        state = "falling";
      } else state = "idle";
      return;
    }
    combo++;
    score += hit.size * 10 * combo;
    Kit.sound("score");
    for (const i of hit) board[Math.floor(i / cfg.cols)][i % cfg.cols].flash = 1;
    anim = { hit, t: 0 };
    state = "clearing";
  }

  // Removes the hit gems; the gems above fall into the gaps and new ones drop in from the top.
  function collapse(hit) {
    for (let c = 0; c < cfg.cols; c++) {
      const kept = [];
      for (let r = cfg.rows - 1; r >= 0; r--)
        if (!hit.has(r * cfg.cols + c)) kept.push({ gem: board[r][c], from: r });
      const missing = cfg.rows - kept.length;
      kept.forEach(({ gem, from }, i) => {
        const row = cfg.rows - 1 - i;
        gem.dy = from - row;
        board[row][c] = gem;
      });
      for (let row = 0; row < missing; row++)
        board[row][c] = { k: randomKind(), dy: -missing - 0.5, flash: 0 };
    }
    state = "falling";
  }

  function finish() {
    state = "over";
    Kit.sound(score >= cfg.target ? "win" : "lose");
    Kit.reportResult({ score, won: score >= cfg.target });
    if (score > best) {
      best = score;
      Kit.saveBest("gemswap" + cfg.target, best);
    }
  }

  function frame(dt) {
    if (state === "swapping") {
      anim.t += dt * 6;
      if (anim.t >= 1) {
        if (anim.back) {
          anim = null;
          state = "idle";
        } else {
          swap(anim.a, anim.b);
          if (matches().size > 0) {
            moves--;
            anim = null;
            startClear();
          } else {
            // No line: the gems slide back.
            swap(anim.a, anim.b);
            anim = { a: anim.a, b: anim.b, t: 0, back: true };
          }
        }
      }
    } else if (state === "clearing") {
      anim.t += dt * 4;
      if (anim.t >= 1) {
        collapse(anim.hit);
        anim = null;
      }
    } else if (state === "falling") {
      let moving = false;
      for (const row of board)
        for (const gem of row) {
          if (gem.dy < 0) {
            gem.dy = Math.min(0, gem.dy + dt * 14);
            moving = true;
          }
        }
      if (!moving) startClear();
    } else if (state === "idle" && Kit.demo) {
      demoTimer += dt;
      if (demoTimer > 0.7) {
        demoTimer = 0;
        const m = findMove();
        if (m) trySwap(m[0], m[1]);
      }
    }
    if (state === "over" && Kit.demo) {
      demoTimer += dt;
      if (demoTimer > 1.5) {
        demoTimer = 0;
        init();
      }
    }
  }

  function drawGem(ctx, k, x, y, s, glow) {
    const r = s * 0.38;
    ctx.save();
    ctx.translate(x, y);
    ctx.fillStyle = colors[k];
    ctx.strokeStyle = "rgba(255,255,255,0.7)";
    ctx.lineWidth = 2;
    ctx.beginPath();
    if (k === 0) ctx.arc(0, 0, r, 0, Math.PI * 2);
    else if (k === 1) {
      ctx.moveTo(0, -r * 1.1); ctx.lineTo(r, 0); ctx.lineTo(0, r * 1.1); ctx.lineTo(-r, 0);
    } else if (k === 2) Kit.roundRect(ctx, -r * 0.9, -r * 0.9, r * 1.8, r * 1.8, r * 0.35);
    else if (k === 3) {
      ctx.moveTo(0, -r * 1.05); ctx.lineTo(r * 1.05, r * 0.8); ctx.lineTo(-r * 1.05, r * 0.8);
    } else if (k === 4) {
      for (let i = 0; i < 6; i++) {
        const a = Math.PI / 3 * i + Math.PI / 6;
        ctx.lineTo(Math.cos(a) * r, Math.sin(a) * r);
      }
    } else {
      for (let i = 0; i < 10; i++) {
        const a = Math.PI / 5 * i - Math.PI / 2, rr = i % 2 ? r * 0.5 : r * 1.05;
        ctx.lineTo(Math.cos(a) * rr, Math.sin(a) * rr);
      }
    }
    ctx.closePath();
    if (glow) {
      ctx.shadowColor = "#ffffff";
      ctx.shadowBlur = 16;
    }
    ctx.fill();
    ctx.shadowBlur = 0;
    ctx.stroke();
    ctx.fillStyle = "rgba(255,255,255,0.45)";
    ctx.beginPath();
    ctx.ellipse(-r * 0.3, -r * 0.35, r * 0.28, r * 0.16, -0.6, 0, Math.PI * 2);
    ctx.fill();
    ctx.restore();
  }

  function draw(ctx, w, h) {
    Kit.sky(ctx, w, h);
    Kit.hud(ctx, w, cfg.title, [["Moves", moves], ["Score", score]]);
    // Goal bar.
    const gx = ox, gy = oy - 44, gw = cell * cfg.cols;
    Kit.roundRect(ctx, gx, gy, gw, 22, 11);
    ctx.fillStyle = "rgba(0,0,0,0.3)";
    ctx.fill();
    Kit.roundRect(ctx, gx, gy, Math.max(22, gw * Math.min(1, score / cfg.target)), 22, 11);
    ctx.fillStyle = P.gold;
    ctx.fill();
    Kit.text(ctx, `Goal ${Math.min(score, cfg.target)} / ${cfg.target}`, w / 2, gy + 11, 14, "#ffffff");

    Kit.roundRect(ctx, ox - 8, oy - 8, cell * cfg.cols + 16, cell * cfg.rows + 16, 18);
    ctx.fillStyle = "rgba(20,10,60,0.45)";
    ctx.fill();
    for (let r = 0; r < cfg.rows; r++)
      for (let c = 0; c < cfg.cols; c++) {
        ctx.fillStyle = (r + c) % 2 ? "rgba(255,255,255,0.06)" : "rgba(255,255,255,0.12)";
        ctx.fillRect(ox + c * cell, oy + r * cell, cell, cell);
      }
    ctx.save();
    ctx.beginPath();
    ctx.rect(ox - 8, oy - 8, cell * cfg.cols + 16, cell * cfg.rows + 16);
    ctx.clip();
    for (let r = 0; r < cfg.rows; r++)
      for (let c = 0; c < cfg.cols; c++) {
        const gem = board[r][c];
        let x = ox + c * cell + cell / 2, y = oy + (r + gem.dy) * cell + cell / 2;
        if (anim && anim.a && state === "swapping") {
          const t = anim.back ? 1 - anim.t : anim.t;
          if (r === anim.a.r && c === anim.a.c) {
            x += (anim.b.c - anim.a.c) * cell * t;
            y += (anim.b.r - anim.a.r) * cell * t;
          } else if (r === anim.b.r && c === anim.b.c) {
            x += (anim.a.c - anim.b.c) * cell * t;
            y += (anim.a.r - anim.b.r) * cell * t;
          }
        }
        let size = cell;
        if (state === "clearing" && anim.hit.has(r * cfg.cols + c)) size = cell * (1 + 0.4 * anim.t);
        if (state === "clearing" && anim.hit.has(r * cfg.cols + c) && anim.t > 0.6) continue;
        const sel = selected && selected.r === r && selected.c === c;
        if (sel) {
          Kit.roundRect(ctx, ox + c * cell + 2, oy + r * cell + 2, cell - 4, cell - 4, 10);
          ctx.fillStyle = "rgba(255,255,255,0.35)";
          ctx.fill();
        }
        drawGem(ctx, gem.k, x, y, size, sel);
      }
    ctx.restore();
    if (state === "clearing" && combo > 1)
      Kit.text(ctx, `Combo x${combo}!`, w / 2, oy + cell * cfg.rows + 36, 26, P.gold);
    else
      Kit.text(ctx, `Best ${best}`, w / 2, oy + cell * cfg.rows + 36, 18, "rgba(255,255,255,0.8)");
    endButton = null;
    if (state === "over") {
      const won = score >= cfg.target;
      endButton = Kit.endCard(ctx, w, h, won ? "You did it!" : "Out of moves", [
        `Score ${score}`, won ? `Goal ${cfg.target} reached` : `Goal was ${cfg.target}`, `Best ${best}`]);
    }
  }

  function down(p) {
    if (state === "over") {
      if (endButton && Kit.inside(endButton, p)) {
        Kit.sound("tap");
        init();
      }
      return;
    }
    if (state !== "idle") return;
    const hitCell = cellAt(p);
    if (!hitCell) {
      selected = null;
      return;
    }
    if (selected && trySwap(selected, hitCell)) return;
    selected = hitCell;
    pressAt = p;
  }

  function move(p) {
    if (state !== "idle" || !selected || !pressAt) return;
    const dx = p.x - pressAt.x, dy = p.y - pressAt.y;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < cell * 0.45) return;
    const to = Math.abs(dx) > Math.abs(dy)
      ? { r: selected.r, c: selected.c + Math.sign(dx) }
      : { r: selected.r + Math.sign(dy), c: selected.c };
    pressAt = null;
    if (at(to.r, to.c)) trySwap(selected, to);
  }

  function up() {
    pressAt = null;
  }

  function snapshot() {
    return { state, input: state === "idle", score, moves, selected: selected ? `${selected.r},${selected.c}` : "" };
  }

  Kit.run({ init, layout, frame, draw, down, move, up, snapshot });
})();
