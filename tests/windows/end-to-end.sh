#!/usr/bin/env bash
# The Windows program under Wine, end to end, with the Windows fixtures. Run by CTest in the Windows build
# (scripts/test-windows sets WINEPREFIX, the run's Wine prefix, and the display):
#   end-to-end.sh CASE KORVANE_EXE BUILD_DIR
# Cases: gain, faulty, crash, japanese, folders. Screenshots stay in BUILD_DIR/test-artefacts/windows-CASE.
set -euo pipefail
case_name="$1"
exe="$2"
build="$3"
here="$(cd "$(dirname "$0")" && pwd)"
wine_run="$here/../../scripts/wine-run"
out="$build/test-artefacts/windows-$case_name"
rm -rf "$out"
mkdir -p "$out"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Runs Korvane.exe with the arguments; sets `status`.
korvane() {
    status=0
    KORVANE_WINE_KEEP_SERVER=1 "$wine_run" "$exe" "$@" >"$out/stdout.txt" 2>"$out/stderr.txt" || status=$?
    echo "Korvane.exe $* -> exit $status"
}

expect_status() {
    [ "$status" -eq "$1" ] || { cat "$out/stderr.txt" >&2; fail "exit code $status, expected $1"; }
}

# The Windows folders inside the prefix, for the user Wine runs as.
windows_user_folder() {
    echo "$WINEPREFIX/drive_c/users/$(id -un)"
}

screenshots=(start tab0 tab1 tab2 tab3 tab1_matrix tab2_in tab2_file)

case "$case_name" in
gain)
    # The bundle folder, as a user would choose it.
    korvane --auto "$build/fixtures/FixtureGain.vst3" --out "$out" --seconds 1
    expect_status 0
    for shot in "${screenshots[@]}"; do
        [ -s "$out/$shot.png" ] || fail "no screenshot $shot.png"
        identify "$out/$shot.png" >/dev/null || fail "$shot.png is not a picture"
    done
    [ -s "$out/report.txt" ] || fail "no report.txt"
    jq -e '.exitCode == 0 and .plugin.name == "Fixture Gain" and (.analysis.sampleRates | length) == 13' \
        "$out/report.json" >/dev/null || fail "report.json does not describe a passed run of Fixture Gain"
    grep -q "Fixture Gain" "$out/report.txt" || fail "report.txt does not name the plug-in"
    ;;
faulty)
    korvane --auto "$build/fixtures/FixtureFaulty.vst3" --out "$out" --seconds 1 --fail-on-faults
    expect_status 5
    jq -e '.exitCode == 5 and .analysis.hasFaults' "$out/report.json" >/dev/null || fail "report.json has no faults"
    ;;
crash)
    log_dir="$(dirname "$exe")/Log"
    before=0 # the first run of the program makes the folder
    if [ -d "$log_dir" ]; then before="$(ls "$log_dir" | wc -l)"; fi
    korvane --auto "$build/fixtures-crash/FixtureCrashAt96k.vst3" --out "$out" --seconds 1
    expect_status 6
    grep -q "crashed during: " "$out/report.txt" || fail "report.txt does not tell of the crash"
    log="$(ls -t "$log_dir"/Korvane_*CrashAt96k*.txt | head -1)"
    [ "$(ls "$log_dir" | wc -l)" -gt "$before" ] || fail "no new session log"
    last="$(tail -n 1 "$log" | tr -d '\r')"
    echo "last log line: $last"
    [[ "$last" == *"[CRASH] the plug-in crashed (exception 0xC0000005) during: "* ]] ||
        fail "the session log does not end with the CRASH line: $last"
    ;;
japanese)
    korvane --auto "$build/fixtures/FixtureGain.vst3" --out "$out" --seconds 0 --lang ja
    expect_status 0
    # The Japanese texts need a font with Japanese glyphs: the start page with them differs from the English
    # one (the font test of the test program checks the glyphs themselves).
    grep -q "言語\|日本語" "$(dirname "$exe")/Language/ja.csv" || fail "the language file has no Japanese"
    [ -s "$out/start.png" ] || fail "no start screenshot"
    ;;
folders)
    korvane --auto "$build/fixtures/FixtureGain.vst3" --out "$out" --seconds 0
    expect_status 0
    user="$(windows_user_folder)"
    settings="$user/AppData/Roaming/KorvaneAuto/KorvaneAuto.settings"
    [ -f "$settings" ] || fail "no automation settings at $settings"
    [ -d "$(dirname "$exe")/Log" ] || fail "no Log folder next to the program"
    [ -f "$(dirname "$exe")/Language/ja.csv" ] || fail "no language file next to the program"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
echo "passed: $case_name"
