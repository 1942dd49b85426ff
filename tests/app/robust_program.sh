#!/usr/bin/env bash
# The real program against what the system and a player's files do to it: killed without
# warning after winning levels, outputs it cannot write, and a map that does not build.
set -euo pipefail
game="$1"
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
wins() { grep -c '"levelComplete":true' "$1/analytics.jsonl" 2>/dev/null || true; }
stored_level() { "$game" --headless --frames 1 --data-dir "$1" 2>/dev/null | sed -n 's/^level: //p'; }

# 1. Killed with SIGKILL, as a phone's system kills a game in the background, after three
#    levels won: the stored level is the one reached, and the file is sound.
data="$work/killed"
mkdir -p "$data"
"$game" --headless --autoplay --levels 10 --data-dir "$data" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 600); do
  [ "$(wins "$data")" -ge 3 ] && break
  kill -0 "$pid" 2>/dev/null || fail "the autoplay run ended before three wins"
  sleep 0.02
done
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""
won=$(wins "$data")
[ "$won" -ge 3 ] || fail "only $won levels won before the kill"
level=$(stored_level "$data")
# A kill between the win and its save may cost that last win, never more.
[ "$level" -ge "$won" ] || fail "stored level $level after $won wins (progress lost at the kill)"
[ "$level" -ge 3 ] || fail "stored level $level"
if ls "$data" | grep -q corrupt; then fail "the settings file was found damaged after the kill"; fi
if command -v sqlite3 >/dev/null; then
  [ "$(sqlite3 "$data/settings.db" 'PRAGMA integrity_check')" = ok ] || fail "settings.db fails its integrity check"
fi

# 2. Outputs that cannot be written are found before anything is played: status 2.
for option in --record --screenshot; do
  set +e
  out=$("$game" --headless --frames 5 --data-dir "$work/out" "$option" "$work/no/such/folder/file" 2>&1)
  code=$?
  set -e
  [ "$code" = 2 ] || fail "$option to an unwritable place gave status $code: $out"
  grep -q "cannot write" <<<"$out" || fail "$option: no clear message: $out"
  [ ! -e "$work/out/analytics.jsonl" ] || fail "$option: the game played before checking its outputs"
done
touch "$work/existing.json"
"$game" --headless --frames 2 --data-dir "$work/out2" --record "$work/existing.json" >/dev/null 2>&1 \
  || fail "--record to a writable file was refused"

# 3. A map that does not build: reported, the next map is played, and a headless run says so.
assets="$work/assets"
cp -r "$(cd "$(dirname "$0")/../.." && pwd)/assets" "$assets"
echo '{"components": [{"type": "NoSuchComponent"}]}' > "$assets/Maps/Map0.json"
set +e
out=$("$game" --headless --autoplay --levels 1 --assets "$assets" --data-dir "$work/broken" 2>&1)
code=$?
set -e
[ "$code" != 0 ] || fail "a run with a map that cannot be built exited 0"
grep -q "Map0.json" <<<"$out" || fail "the broken map is not named: $out"
grep -q "NoSuchComponent" <<<"$out" || fail "what is wrong with the map is not said: $out"
grep -qE '^level 1 \(Map1\): won' <<<"$out" || fail "the next map that builds was not played: $out"
echo "robust program: ok (killed after $won wins at stored level $level)"
