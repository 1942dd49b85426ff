#!/usr/bin/env bash
# Plays the real program headless through its input file: play, a drag that sweeps the laser
# onto the first enemy and ends (the view locks on it), then the jump button of the gamepad.
set -euo pipefail
game="$1"
here="$(cd "$(dirname "$0")" && pwd)"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

out=$("$game" --headless --ads none --dev-keys --data-dir "$data" --frames 200 --level 7 --input "$here/mind_control.json")
echo "$out"
grep -qx "state: Playing" <<<"$out" || { echo "FAIL: not playing"; exit 1; }
grep -qxE "controlled: Enemy[0-9]+ jumps: 1" <<<"$out" || { echo "FAIL: the drag and the jump button did not take an enemy over and make it jump"; exit 1; }
echo "mind control: ok"
