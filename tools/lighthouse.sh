#!/bin/bash
# A benchmark, not a test: Lighthouse 12.2.3 (installed locally with npm into build-lighthouse/)
# in its mobile mode, in Debian's Chromium, against the built page served by tests/web/serve.js.
# Prints the four scores, the total blocking time, the bytes transferred and the requests: with
# RUNS, each run's and the median of each figure.
#   tools/lighthouse.sh [BUILD_WEB_APP_DIR] [RUNS]   (1 run by default; 3 on a shared machine)
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build-web/src/app/web}
runs=${2:-1}
here=$PWD
tools=$here/build-lighthouse
lighthouse=$tools/node_modules/.bin/lighthouse
if [[ ! -x $lighthouse ]]; then
  mkdir -p "$tools"
  (cd "$tools" && npm install --no-audit --no-fund --loglevel=error lighthouse@12.2.3)
fi
chromium=$(command -v chromium || command -v chromium-browser)
flags="--headless=new --disable-gpu --no-first-run --disable-background-networking"
[[ $(id -u) == 0 ]] && flags="$flags --no-sandbox"  # Chromium refuses root with its sandbox
work=$(mktemp -d)
node tests/web/serve.js "$app" content "" 0 >"$work/serve.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
keep=${MINIHUB_LIGHTHOUSE_KEEP:-}  # a folder for the runs' reports (JSON), to look into
for _ in $(seq 100); do grep -q serving "$work/serve.log" && break; sleep 0.1; done
url=$(sed -n 's/^minihub: serving //p' "$work/serve.log")
[[ -n $url ]] || { cat "$work/serve.log"; exit 1; }
for run in $(seq "$runs"); do
  CHROME_PATH=$chromium "$lighthouse" "${url}index.html" --quiet --output=json \
    --output-path="$work/run$run.json" --chrome-flags="$flags" --form-factor=mobile \
    --only-categories=performance,accessibility,best-practices,seo >/dev/null
  [[ -z $keep ]] || cp "$work/run$run.json" "$keep/"
done
node - "$work" "$runs" <<'JS'
const fs = require("fs");
const [work, runs] = process.argv.slice(2);
const reports = [];
for (let i = 1; i <= Number(runs); i++) reports.push(JSON.parse(fs.readFileSync(`${work}/run${i}.json`)));
// Each figure's median over the runs (the machine may be busy: one run alone says little).
const figures = (r) => {
  const score = (c) => Math.round(r.categories[c].score * 100);
  const requests = r.audits["network-requests"].details.items;
  return {
    performance: score("performance"), accessibility: score("accessibility"),
    bestPractices: score("best-practices"), seo: score("seo"),
    tbt: Math.round(r.audits["total-blocking-time"].numericValue),
    lcp: Math.round(r.audits["largest-contentful-paint"].numericValue),
    kib: Math.round(requests.reduce((sum, q) => sum + (q.transferSize || 0), 0) / 1024),
    requests: requests.length,
  };
};
const all = reports.map(figures);
const median = (key) => all.map((f) => f[key]).sort((a, b) => a - b)[Math.floor(all.length / 2)];
if (all.length > 1)
  all.forEach((f, i) => console.log(`run ${i + 1}: Performance ${f.performance}, TBT ${f.tbt} ms, ` +
                                    `LCP ${f.lcp} ms, ${f.kib} KiB in ${f.requests} requests`));
console.log(`Performance ${median("performance")}, Accessibility ${median("accessibility")}, ` +
            `Best Practices ${median("bestPractices")}, SEO ${median("seo")}` +
            (all.length > 1 ? ` (medians of ${all.length} runs)` : ""));
console.log(`Total blocking time ${median("tbt")} ms, largest contentful paint ${median("lcp")} ms`);
console.log(`Transferred ${median("kib")} KiB in ${median("requests")} requests`);
// What falls short, in the run of the median performance score.
reports.sort((a, b) => a.categories.performance.score - b.categories.performance.score);
const r = reports[Math.floor(reports.length / 2)];
for (const c of ["performance", "accessibility", "best-practices", "seo"])
  for (const ref of r.categories[c].auditRefs) {
    const a = r.audits[ref.id];
    if (ref.weight > 0 && a.score !== null && a.score < 0.9)
      console.log(`  ${c}: ${a.id} ${a.displayValue || ""} (${Math.round(a.score * 100)})`);
  }
JS
