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

shot home --frames 30 --ads none
# The first level in play: the enemy under the laser glows, every body casts its shadow.
shot play --frames 200 --ads none --input "$work/play.json"
shot pause --frames 170 --ads none --input "$work/pause.json"
shot settings --frames 30 --ads none --input "$work/settings.json"
# Levels played by the bot, caught at a moment of the fight.
shot level-5 --autoplay --level 5 --frames 600 --ads none
shot level-7 --autoplay --level 7 --frames 300 --ads none
shot level-9 --autoplay --level 9 --frames 450 --ads none

# The renderer's own sample scene, drawn by its test.
MARIONETTE_UPDATE_DOCS=1 "$build/tests/platform/render/test_render_gl" --gtest_filter='*SamplePictureOfAnArena' > "$work/out.txt" ||
    { cat "$work/out.txt" >&2; exit 1; }
echo "docs/render-sample.png"
