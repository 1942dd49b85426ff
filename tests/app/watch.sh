#!/bin/bash
# A level designer's edits under a running game (--watch): a broken map file is reported with
# its file and JSON path and the level stays; mended, or a template it uses changed, the level
# is rebuilt within a second.
set -u
game=$1
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/log.txt" 2>/dev/null; exit 1; }
cp -r "$(dirname "$0")/../../assets" "$work/assets"
"$game" --headless --watch --frames 100000000 --assets "$work/assets" --data-dir "$work/data" \
  --log "$work/log.txt" >/dev/null 2>&1 &
pid=$!
sleep 1
map="$work/assets/Maps/Map0.json"
edit() { python3 -c "import json,sys; p=sys.argv[1]; m=json.load(open(p)); $2; json.dump(m, open(p, 'w'), indent=1)" "$1"; }
# Within a second of the change: wait for a line, at most 1.5 s.
wait_for() {
  for _ in $(seq 15); do grep -qF -- "$1" "$work/log.txt" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
edit "$map" 'm["children"][1]["children"][0]["components"][0]["jumpPower"] = "high"'
wait_for "$map: /children/1/children/0/components/0/jumpPower: expected a number" || fail "the broken file was not reported"
grep -q "rebuilt" "$work/log.txt" && fail "a broken file rebuilt the level"
edit "$map" 'm["children"][1]["children"][0]["components"][0]["jumpPower"] = 2.0'
wait_for "watch: Maps/Map0 rebuilt from its files" || fail "the mended file did not rebuild the level"
edit "$work/assets/Hazards/Ground.json" 'm["name"] = "Ground"; m.setdefault("tag", "Untagged")'
for _ in $(seq 15); do [ "$(grep -c 'rebuilt from its files' "$work/log.txt")" = 2 ] && break; sleep 0.1; done
[ "$(grep -c 'rebuilt from its files' "$work/log.txt")" = 2 ] || fail "a template the level uses changed, and no rebuild"
kill -0 "$pid" 2>/dev/null || fail "the game stopped"
echo "ok"
