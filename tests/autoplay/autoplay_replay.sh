#!/usr/bin/env bash
# The program plays itself: ten levels from a fresh data folder, each won, one line each and a
# total; then autoplay runs recorded and the recordings replayed without the bot, from copies
# of the same starting folders with the same seed, end in the same state frame for frame.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
line='^level [0-9]+ \(Map[0-9]+\): (won|lost) in [0-9]+\.[0-9] s, [0-9]+ enemies(, used: [a-z0-9-]+(,[a-z0-9-]+)*)?(, bonuses: [A-Za-z]+(,[A-Za-z]+)*)?$'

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

# With no data folder named, the bot plays from a fresh one of its own, every time, and leaves
# the player's folder and progress alone.
mkdir -p "$work/home" "$work/tmp"
for run in first second; do
  out=$(env -u MARIONETTE_DATA_DIR HOME="$work/home" XDG_DATA_HOME="$work/home/xdg" TMPDIR="$work/tmp" \
    "$game" --headless --autoplay --levels 1) || fail "the $run run without a data folder lost: $out"
  grep -qE '^level 1 \(Map0\): won' <<<"$out" || fail "the $run run did not start at level 1: $out"
done
[ ! -e "$work/home/xdg/marionette/settings.db" ] || fail "the bot wrote into the player's data folder"
[ -z "$(ls -A "$work/tmp")" ] || fail "the bot's own folder was left behind"

summary() { grep -E '^(state|level|map|step|controlled|frames|digest):' <<<"$1"; }
# record NAME LEVELS [--level N]: an autoplay run recorded, then replayed without the bot from
# a copy of the same starting folder with the same seed; both must end in the same state.
record() {
  local name="$1" levels="$2"; shift 2
  mkdir -p "$work/$name-start"
  cp -r "$work/$name-start" "$work/$name-played"
  cp -r "$work/$name-start" "$work/$name-replayed"
  local played replayed frames
  played=$("$game" --headless --autoplay --levels "$levels" --seed 5 "$@" --data-dir "$work/$name-played" \
    --record "$work/$name.json") || fail "$name: the recorded play lost: $played"
  [ "$(grep -cE "$line" <<<"$played")" = "$levels" ] || fail "$name: not $levels level lines: $played"
  [ -s "$work/$name.json" ] || fail "$name: no recording written"
  frames=$(sed -n 's/^frames: //p' <<<"$played")
  replayed=$("$game" --headless --seed 5 "$@" --data-dir "$work/$name-replayed" --input "$work/$name.json" \
    --frames "$frames")
  echo "$name recorded:"; summary "$played"
  echo "$name replayed:"; summary "$replayed"
  [ "$(summary "$played")" = "$(summary "$replayed")" ] || fail "$name: the replay ended elsewhere"
  grep -q '^digest: [0-9a-f]\{16\}$' <<<"$replayed" || fail "$name: no digest line"
}
record first-two 2
# Explosives going off, walls breaking, bodies thrown and drowned: physics replays as well
# (the level itself, without bonuses).
record explosives 1 --level 6 --bot-bonuses decline
echo "autoplay and replay: ok"
