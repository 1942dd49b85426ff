#!/usr/bin/env bash
# Plays the real program headless through its input file: the development key V switches to the
# first special gamepad, play starts, a drag takes the first step's only enemy over, and that
# gamepad's pulse button kills it: the first step is cleared by the power.
set -euo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

out=$("$game" --headless --ads none --dev-keys --data-dir "$data" --frames 230 --input "$here/power_play.json" 2>"$data/err")
echo "$out"
cat "$data/err"
grep -qx "state: Playing" <<<"$out" || fail "not playing any more"
grep -qx "step: 1" <<<"$out" || fail "the first step was not cleared by the pulse"
grep -qx "controlled: none jumps: 0" <<<"$out" || fail "the pulse's launcher should be gone"
if grep -qi "skip" "$data/err"; then fail "an input of the file found no widget"; fi

# The same play stopped just before the press: the drag has taken the enemy over.
out=$("$game" --headless --ads none --dev-keys --data-dir "$data/2" --frames 158 --input "$here/power_play.json")
grep -qx "step: 0" <<<"$out" || fail "before the pulse the first step should still run: $out"
grep -qx "controlled: Enemy0 jumps: 0" <<<"$out" || fail "the drag should take Enemy0 over: $out"
echo "power play: ok"
