#!/usr/bin/env bash
# Open to ready of the Gain fixture: the Linux program natively next to the Windows program under Wine, in one
# run on the same display, from automation runs' timing.readySeconds (plug-in opened, loaded and analysed).
# Needs both builds (scripts/test has made them). Usage: bench/wine-open-ready.sh [RUNS]   (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
scratch="$(mktemp -d)"
export WINEPREFIX="$PWD/build-windows/wine-bench" KORVANE_WINE_KEEP_SERVER=1
trap '/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
scripts/wine-run cmd /c exit >/dev/null 2>&1 || true

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for run in $(seq "$runs"); do
    build/bin/Korvane --auto build/fixtures/FixtureGain.vst3 --out "$scratch/linux$run" --seconds 0 >/dev/null 2>&1
    jq .timing.readySeconds "$scratch/linux$run/report.json" >>"$scratch/linux.txt"
    scripts/wine-run build-windows/bin/Korvane.exe --auto build-windows/fixtures/FixtureGain.vst3 \
        --out "$scratch/wine$run" --seconds 0 >/dev/null 2>&1
    jq .timing.readySeconds "$scratch/wine$run/report.json" >>"$scratch/wine.txt"
done
linux="$(median <"$scratch/linux.txt")"
wine="$(median <"$scratch/wine.txt")"
echo "open to ready of FixtureGain, median of $runs runs: Linux ${linux} s, Windows under Wine ${wine} s," \
    "ratio $(awk -v a="$wine" -v b="$linux" 'BEGIN { printf "%.1f", a / b }')"
