#!/bin/sh
# Regenerates every picture in docs/ from the game itself: headless runs drawn off screen with
# OpenGL (no display needed), each from a fresh data folder, so the pictures always show
# today's game. Build first (./test.sh or cmake --build --preset release).
#   scripts/make-docs-pictures.sh            # all of them
#   MARIONETTE=path/to/marionette scripts/make-docs-pictures.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
game=${MARIONETTE:-$build/app/marionette}
if [ ! -x "$game" ]; then
    echo "make-docs-pictures: no game at $game; build it first (cmake --build --preset release)" >&2
    exit 1
fi
inputs=$root/scripts/docs-pictures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# shot NAME ARGS...: docs/NAME.png from a run of the game with ARGS.
shot() {
    name=$1
    shift
    rm -rf "$work/data"
    "$game" --headless --data-dir "$work/data" --screenshot "$root/docs/$name.png" "$@" > "$work/out.txt" ||
        { cat "$work/out.txt" >&2; exit 1; }
    echo "docs/$name.png"
}
# script NAME JSON: an input file of timed touches.
script() { printf '%s\n' "$2" > "$work/$1.json"; }

script play '[{"frame": 5, "click": "Canvas/MenuHome/Play"}]'
script pause '[{"frame": 5, "click": "Canvas/MenuHome/Play"}, {"frame": 150, "click": "Canvas/MenuGame/Pause"}]'
script settings '[{"frame": 5, "click": "Canvas/MenuHome/Settings"}]'
script walk '[{"frame": 5, "click": "Canvas/MenuHome/Play"}, {"frame": 100, "keyDown": "W"}, {"frame": 130, "keyUp": "W"}]'
# A bonus's extra action, pressed while the enemy in the middle of the crowd is held.
script extra '[{"frame": 5, "click": "Canvas/MenuHome/Play"}, {"frame": 200, "click": "Player/Gamepad1/ExtraButton"}]'
# The meteors on the right-hand enemy of the second level.
script meteor '[{"frame": 5, "click": "Canvas/MenuHome/Play"},
 {"frame": 100, "drag": {"from": [300, 700], "to": [336, 700], "frames": 3}},
 {"frame": 106, "drag": {"from": [300, 700], "to": [301, 700], "frames": 1}},
 {"frame": 150, "click": "Player/Gamepad1/ExtraButton"}]'

shot home --frames 30 --ads none
# The first level in play: the enemy under the laser glows, every body casts its shadow.
shot play --frames 200 --ads none --input "$work/play.json"
shot pause --frames 170 --ads none --input "$work/pause.json"
shot settings --frames 30 --ads none --input "$work/settings.json"
# Walked with W: the buttons show their keys.
shot keyboard-hints --gles --frames 150 --ads none --input "$work/walk.json"
# Other screens and OpenGL ES.
shot phone-1080x2340-notch --size 1080x2340 --safe-area 90,0,0,0 --frames 150 --ads none --input "$work/play.json"
shot tablet-1536x2048 --size 1536x2048 --frames 150 --ads none --input "$work/play.json"
shot play-gles --gles --frames 150 --ads none --input "$work/play.json"
# Bonuses: the offer on the second level's home screen, then each in play.
shot bonus-offer --level 2 --frames 90 --ads none
shot bonus-laser-link --bonus LaserLink --level 13 --frames 140 --ads none --input "$work/play.json"
shot bonus-black-hole --bonus BlackHole --level 13 --frames 290 --ads none --input "$work/extra.json"
shot bonus-spike-ball --bonus SpikeBall --level 13 --frames 215 --ads none --input "$work/extra.json"
shot bonus-meteor --bonus Meteor --level 2 --frames 215 --ads none --input "$work/meteor.json"
# Moments of the first levels, from input files in scripts/docs-pictures/, with the
# gamepad a player has there: an enemy walked into the water, the closet a button opened, an
# explosive crate set down among the enemies.
shot level-5 --level 5 --gamepad 2 --frames 200 --ads none --input "$inputs/level-5.json"
shot level-7 --level 7 --gamepad 2 --frames 250 --ads none --input "$inputs/level-7.json"
shot level-9 --level 9 --gamepad 3 --frames 200 --ads none --input "$inputs/level-9.json"

# The mechanisms of the later levels (docs/levels/, listed in docs/levels.md), played from input
# files of timed touches in scripts/docs-pictures/ (one per picture, named after it), so they do
# not depend on how the bot plays. The development key X in some of them clears a step to reach
# the one shown. Pictures at 768x1024 (4:3) are of mechanisms too wide for a phone's view.
# level NAME LEVEL FRAMES ARGS...: docs/levels/NAME.png, level LEVEL with the third gamepad.
level() {
    name=$1 number=$2 frames=$3
    shift 3
    shot "levels/$name" --level "$number" --gamepad 3 --frames "$frames" --input "$inputs/$name.json" "$@"
}
level level-11-crate-on-button-opens-door 11 450 --ads none --dev-keys --size 768x1024
level level-12-two-way-lever-opens-trapdoors 12 615 --ads none --dev-keys
level level-13-power-gamepad-1-meteors-on-a-crowd 13 580 --ads simulated
level level-14-crusher-on-a-button 14 356 --ads none --size 768x1024
level level-14-enemy-seated-in-turret 14 822 --ads none --dev-keys
level level-15-power-gamepad-2-attraction 15 550 --ads simulated
level level-17-power-gamepad-3-pulse-on-a-crowd 17 510 --ads simulated
level level-18-button-slides-floor-away 18 145 --ads none
level level-19-power-gamepad-4-ally-among-the-crowd 19 510 --ads simulated

# --watch with a broken map file: the error, with its file and JSON path, over the last good
# level. The game runs on a copy of the resources; once it has started, the copy of the first
# map is broken, and the last frame of the run shows the error.
cp -r "$root/assets" "$work/assets"
rm -rf "$work/data"
# Run from the work folder, so the picture names the file as assets/Maps/Map0.json.
(cd "$work" && exec "$game" --headless --watch --frames 400000 --ads none --assets assets --data-dir data \
    --log watch.txt --screenshot "$root/docs/levels/watch-error.png") > "$work/out.txt" 2>&1 &
watching=$!
for _ in $(seq 50); do [ -s "$work/watch.txt" ] && break; sleep 0.1; done
sleep 0.5  # the watcher has noted the files as they were
# The first step's jump power becomes a word.
sed '0,/"jumpPower": [0-9.]*/s//"jumpPower": "high"/' "$root/assets/Maps/Map0.json" > "$work/assets/Maps/Map0.json"
wait "$watching" || { cat "$work/out.txt" >&2; exit 1; }
grep -q "watch: .*Map0.json: /children/1/children/0/components/0/jumpPower" "$work/watch.txt" ||
    { echo "make-docs-pictures: the game ended before it saw the broken map; docs/levels/watch-error.png is wrong" >&2; exit 1; }
echo "docs/levels/watch-error.png"

# The renderer's own sample scene, drawn by its test.
MARIONETTE_UPDATE_DOCS=1 "$build/tests/platform/render/test_render_gl" --gtest_filter='*SamplePictureOfAnArena' > "$work/out.txt" ||
    { cat "$work/out.txt" >&2; exit 1; }
echo "docs/render-sample.png"
