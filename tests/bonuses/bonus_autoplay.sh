#!/usr/bin/env bash
# Thirty levels played by the bot with simulated advertisements: it takes the bonus offers,
# every level is won, and each of the seven bonuses is on in at least one of them.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$("$game" --headless --autoplay --levels 30 --seed 7 --ads simulated --data-dir "$work") || fail "a level was lost: $out"
grep -E '^(level|total)' <<<"$out"
[ "$(grep -cE '^level [0-9]+ \(Map[0-9]+\): won' <<<"$out")" = 30 ] || fail "not thirty levels won"
for key in LaserLink Lightning Meteor BlackHole SpikeBall Bear Hotdog; do
  grep -qE "^level .*bonuses: ([A-Za-z]+,)*$key(,|$)" <<<"$out" || fail "$key was never on"
done
# Declining, the bot never has a bonus.
out=$("$game" --headless --autoplay --levels 3 --seed 7 --ads simulated --bot-bonuses decline --data-dir "$work/decline") ||
  fail "a level was lost declining: $out"
! grep -q 'bonuses:' <<<"$out" || fail "a bonus was on though every offer was declined"
echo "bonuses in autoplay: ok"
