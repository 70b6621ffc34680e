#!/usr/bin/env bash
# The channel, view and annotation windows of the real program on the
# two-channel sample, each driven by clicks: a channel's box switched off in
# the volume manager, the colour cube chosen as background in the view
# options, and in the annotations window a label added, the legend shown
# and the colour bar shown. Each changes the rendered image.
# Usage: dravo_panels.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW TWO_CHANNEL_SAMPLE
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs are kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
sample=$4

make_workspace
start_dravo "$sample"
# A window that leaves the three docked bars room for their whole dialogs.
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1024 740
loaded() {
  local title
  title=$(xdotool getwindowname "$window" 2>/dev/null) || return 1
  [ -n "$title" ] && [ "$title" != "< No Data Loaded > - Dravo" ] && [ "$title" != "Dravo" ]
}
poll 240 loaded || fail "the sample did not load within 240 s"

# Clicks at a point of the main window, which lies at the screen's corner.
click() {
  xdotool mousemove --sync "$1" "$2" click 1
}

# The view lies right of the docked bars.
view_from=360
# True when the main window is alone on screen and two read-backs of all of
# it a little apart are the same; the picture is left in $1.ppm.
settled_all() {
  [ -z "$(other_windows)" ] || return 1
  "$window_image" grab-all "$window" "$work/first.ppm" || return 1
  sleep 0.5
  "$window_image" grab-all "$window" "$work/$1.ppm" || return 1
  [ -z "$(other_windows)" ] && [ "$("$window_image" differ "$work/first.ppm" "$work/$1.ppm")" = 0.0000 ]
}
# Waits for the window to settle into $1.ppm and checks that its view
# differs from the view in $2.ppm in more than a share $4 of its pixels; $3
# names the change.
changed_view() {
  poll 120 settled_all "$1" || fail "the window does not settle after $3"
  apart "$window_image" "$work/$2.ppm" "$work/$1.ppm" "$4" "$view_from" ||
    fail "$3 did not change the view (${share:-no} share of its pixels)"
  echo "$3 changed $share of the view"
}

poll 240 settled_all start || fail "the view of the sample does not settle"
# The second channel's box in the volume manager's grid.
click 60 113
changed_view channel start "switching the second channel off" 0.05
# "Color cube" among the view options' backgrounds, 130 pixels below the
# view options' caption, the lowest caption on the left (where the bars
# share the column out decides its place).
read -r _ _ _ options_caption_end < <("$window_image" extent "$work/channel.ppm" 0 340 191 205 219) ||
  fail "no bar caption on the left of the window"
click 36 $((options_caption_end + 130))
# The cube shows in the corners the volume leaves free.
changed_view cube channel "the colour cube background" 0.005

# The annotations window, opened and closed by its toolbar button; its tabs
# are Legend, Labels and Color bar.
annotations() {
  click 433 29
  "$@"
  click 433 29
}
tab() {
  ann_window() { [ -n "$(other_windows)" ]; }
  poll 30 ann_window || fail "the annotations window did not open"
  click "$1" 303
}
add_label() { tab 462; click 680 344; }
show_legend() { tab 400; click 391 339; }
show_colour_bar() { tab 530; click 397 339; }
# A line of text is a small share of the view.
annotations add_label
changed_view label cube "a label added" 0.0005
annotations show_legend
changed_view legend label "showing the legend" 0.0005
annotations show_colour_bar
changed_view bar legend "showing the colour bar" 0.002

stop_dravo
