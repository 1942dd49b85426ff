#!/usr/bin/env bash
# The real program on the home screen of level 2: the bot taps an offered bonus, watches the
# simulated rewarded advertisement to its end, starts the level with the play button that comes
# back, and drops meteors with the gamepad's extra action. A permanent unlock given on the
# command line survives a restart; a counted one does not.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$("$game" --headless --autoplay --levels 1 --level 2 --seed 3 --ads simulated --bot-log --data-dir "$work/offer" 2>&1) ||
  fail "level 2 was lost: $out"
grep -q 'bot: press Main/Canvas/MenuHome/BonusMenu/Content/Meteor' <<<"$out" || fail "the meteor was not taken: $out"
grep -q 'bot: press Main/Canvas/MenuHome/Play' <<<"$out" || fail "the level did not start with play after the unlock"
! grep -q 'bot: press Main/Canvas/MenuHome/BonusMenu/NoThanks' <<<"$out" || fail "the offer was declined"
grep -qE '^level 2 \(Map1\): won in .*bonuses: ([A-Za-z]+,)*Meteor' <<<"$out" || fail "the meteor was not on in level 2"
grep -q 'bot: press the extra action' <<<"$out" || fail "the extra action was never pressed"

# For good: stored, and on again after a restart; for two plays: gone with the run.
"$game" --headless --frames 5 --bonus Bear:-1 --bonus Hotdog:2 --data-dir "$work/keep" >/dev/null 2>&1
out=$("$game" --headless --autoplay --levels 1 --level 3 --bot-bonuses decline --data-dir "$work/keep" 2>&1) || fail "$out"
grep -qE '^level 3 .*bonuses: Bear$' <<<"$out" || fail "the permanent bear did not survive the restart: $out"

# A key the catalogue does not know is refused before anything is written.
if err=$("$game" --headless --frames 1 --bonus Unicorn --data-dir "$work/bad" 2>&1); then fail "an unknown bonus was accepted"; fi
grep -q "no bonus 'Unicorn'" <<<"$err" || fail "unclear error: $err"
[ ! -e "$work/bad/settings.db" ] || fail "settings were written for a refused command line"
echo "bonus unlock: ok"
