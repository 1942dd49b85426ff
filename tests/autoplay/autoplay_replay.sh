#!/usr/bin/env bash
# The program plays itself: ten levels from a fresh data folder, each won, one line each and a
# total; then an autoplay run recorded and the recording replayed without the bot, from a copy
# of the same starting folder with the same seed, ends in the same state frame for frame.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
line='^level [0-9]+ \(Map[0-9]+\): (won|lost) in [0-9]+\.[0-9] s, [0-9]+ enemies$'

out=$("$game" --headless --autoplay --levels 10 --data-dir "$work/ten") || fail "a level of ten was lost: $out"
echo "$out"
[ "$(grep -cE "$line" <<<"$out")" = 10 ] || fail "not ten level lines"
[ "$(grep -cE '^level [0-9]+ \(Map[0-9]+\): won' <<<"$out")" = 10 ] || fail "not ten levels won"
grep -qE '^total: 10 won, 0 lost in [0-9]+\.[0-9] s, [0-9]+ enemies$' <<<"$out" || fail "no total line"
grep -qx "level: 11" <<<"$out" || fail "the stored level is not 11"

# Cut short, fewer levels than asked are played: a failure.
if "$game" --headless --autoplay --levels 1 --frames 100 --data-dir "$work/short" >/dev/null 2>&1; then
  fail "a run that played no level succeeded"
fi

mkdir -p "$work/start"
cp -r "$work/start" "$work/played"
cp -r "$work/start" "$work/replayed"
played=$("$game" --headless --autoplay --levels 2 --seed 5 --data-dir "$work/played" --record "$work/play.json") \
  || fail "the recorded play lost: $played"
[ "$(grep -cE "$line" <<<"$played")" = 2 ] || fail "not two level lines: $played"
[ -s "$work/play.json" ] || fail "no recording written"
frames=$(sed -n 's/^frames: //p' <<<"$played")
replayed=$("$game" --headless --seed 5 --data-dir "$work/replayed" --input "$work/play.json" --frames "$frames")
summary() { grep -E '^(state|level|map|step|controlled|frames|digest):' <<<"$1"; }
echo "recorded:"; summary "$played"
echo "replayed:"; summary "$replayed"
[ "$(summary "$played")" = "$(summary "$replayed")" ] || fail "the replay ended elsewhere"
grep -q '^digest: [0-9a-f]\{16\}$' <<<"$replayed" || fail "no digest line"
echo "autoplay and replay: ok"
