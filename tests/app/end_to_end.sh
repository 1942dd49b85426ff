#!/usr/bin/env bash
# Plays the real program headless: start-up on Home, play, both steps of the first level
# emptied with the development key, the win, the unlock screen's next, and the home screen
# built from the second map; then a second run on the same data folder starts at level 2.
set -euo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

out=$("$game" --headless --ads none --dev-keys --data-dir "$data" --frames 520 --input "$here/win_level1.json")
echo "$out"
grep -qx "state: Home" <<<"$out" || fail "first run should end at home"
grep -qx "level: 2" <<<"$out" || fail "first run should store level 2"
grep -qx "map: Map1" <<<"$out" || fail "the next home screen builds Map1"
[ -f "$data/settings.db" ] || fail "no settings file in the data folder"
grep -q '"levelComplete":true' "$data/analytics.jsonl" || fail "the win is not in the analytics"

out=$("$game" --headless --ads none --data-dir "$data" --frames 30)
echo "$out"
grep -qx "level: 2" <<<"$out" || fail "second run should start at level 2"
grep -qx "map: Map1" <<<"$out" || fail "second run should build Map1"

# A fresh data folder prints the home state and level 1.
fresh="$data/fresh"
out=$("$game" --headless --frames 300 --data-dir "$fresh")
grep -qx "state: Home" <<<"$out" && grep -qx "level: 1" <<<"$out" || fail "fresh start: $out"

# --level and --gamepad: level 14 played with the third gamepad's rig, whose arrows exist.
rig="$data/rig"
echo '[{"frame": 5, "click": "Canvas/MenuHome/BonusMenu/NoThanks"}, {"frame": 100, "click": "Player/Gamepad3/Arrows/Down"}]' > "$data/rig.json"
out=$("$game" --headless --ads none --data-dir "$rig" --level 14 --gamepad 3 --frames 120 --input "$data/rig.json" 2>&1)
grep -qx "map: Map13" <<<"$out" && grep -qx "state: Playing" <<<"$out" || fail "--level 14 should play Map13: $out"
grep -q "Gamepad3/Arrows/Down" <<<"$out" && fail "--gamepad 3 should bind the third gamepad's rig: $out"
out=$("$game" --headless --ads none --data-dir "$rig-1" --level 14 --frames 120 --input "$data/rig.json" 2>&1)
grep -q 'no active widget "Player/Gamepad3/Arrows/Down"' <<<"$out" || fail "without --gamepad, the first rig: $out"

# Bad input: a clear message, a non-zero exit, and nothing written to the store.
bad="$data/bad"
echo '[{"frame": -1, "key": "X"}]' > "$data/bad.json"
if "$game" --headless --data-dir "$bad" --input "$data/bad.json" 2>"$data/err"; then fail "bad input accepted"; fi
grep -q "bad.json" "$data/err" || fail "the error does not name the file: $(cat "$data/err")"
[ ! -e "$bad/settings.db" ] || fail "a refused run wrote the store"
if "$game" --headless --assets "$data/none" --data-dir "$bad" 2>/dev/null; then fail "missing resource root accepted"; fi
if "$game" --frames x 2>/dev/null; then fail "bad number accepted"; fi
echo "end-to-end: ok"
