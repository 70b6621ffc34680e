#!/usr/bin/env bash
# A click on the program's modeless lighting window, opened by the main
# toolbar's bulb: its Surface button turns the lighting on (its light
# controls come alive).
# Usage: dravo_tool_windows.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW SAMPLE_FILE
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs are kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
sample=$4

make_workspace
start_dravo "$sample"
eval "$(xdotool getwindowgeometry --shell "$window")"
main_x=$X
main_y=$Y

loaded() {
  local title
  title=$(xdotool getwindowname "$window" 2>/dev/null) || return 1
  [ -n "$title" ] && [ "$title" != "< No Data Loaded > - Dravo" ] && [ "$title" != "Dravo" ]
}
poll 120 loaded || fail "the sample did not load within 120 s"

# Clicks at a point of a window given by its X geometry (X, Y).
click_at() {
  xdotool mousemove --sync $(($1 + $3)) $(($2 + $4)) click 1
}

# The visible top-level window of the program whose name ends in $1.
tool_window() {
  tool=$(xdotool search --maxdepth 1 --onlyvisible --pid "$pid" --name "$1\$" 2>/dev/null | head -n 1)
  [ -n "$tool" ]
}

# Reads the window $tool back into $1 and is true once it has settled.
tool_settled() {
  "$window_image" grab "$tool" "$work/first.ppm" || return 1
  sleep 0.5
  "$window_image" grab "$tool" "$work/$1.ppm" || return 1
  [ "$("$window_image" differ "$work/first.ppm" "$work/$1.ppm")" = 0.0000 ]
}

# Whether the window $tool read back differs from $1.ppm in more than a
# share $2 of its pixels.
tool_changed() {
  "$window_image" grab "$tool" "$work/after.ppm" || return 1
  apart "$window_image" "$work/$1.ppm" "$work/after.ppm" "$2"
}

# The main toolbar's bulb, from the main window's top-left corner.
poll 60 settled "$window_image" "$work/main.ppm" || fail "the main window does not settle"
click_at "$main_x" "$main_y" 411 29
poll 30 tool_window Lighting || fail "the bulb button opened no lighting window"
poll 30 tool_settled lighting || fail "the lighting window does not settle"
eval "$(xdotool getwindowgeometry --shell "$tool")"
# Its toolbar's first button, Surface, enables the light's colour sliders
# and read-outs.
click_at "$X" "$Y" 22 19
poll 30 tool_changed lighting 0.02 || fail "the Surface button changed nothing (${share:-no} share of the window)"
echo "the lighting window's Surface button changed $share of the window"

stop_dravo
