#!/usr/bin/env bash
# The channel, view and annotation windows of the real program on the
# two-channel sample, each driven by clicks: a channel's box switched off in
# the volume manager, the colour cube chosen as background in the view
# options, and in the annotations window a label added, the legend shown
# and the colour bar shown. The second channel's red goes from the view,
# the cube's blue fills the view's top corners; with the channel back on,
# the label shows as a line of white text, the legend as the two channels'
# names in their colours (white, then red), and the colour bar as a ramp
# from bright at its top to dark at its foot.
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
# A window that leaves the three docked bars room for their whole dialogs
# in one column, beside a view wider than high.
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1280 1000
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

# The view lies right of the docked bars: its box in the main window, which
# lies at the screen's corner, in view_from, view_right, view_top and
# view_bottom (the last column and row inside it).
view_box_of() {
  local view
  view=$(xwininfo -id "$window" -children | awk '/^ +0x[0-9a-f]+ / { print $1; exit }')
  [ -n "$view" ] && geometry "$view" || return 1
  view_from=$X view_right=$((X + WIDTH - 1)) view_top=$Y view_bottom=$((Y + HEIGHT - 1))
}
# True when the main window is alone on screen and its whole picture,
# read back into $1.ppm while the program is idle, is final.
settled_all() { settled "$window_image" "$work/$1.ppm" grab-all; }
# Waits for the window to settle into $1.ppm and checks that its view
# differs from the view in $2.ppm in more than a share $4 of its pixels; $3
# names the change.
changed_view() {
  poll 120 settled_all "$1" || fail "the window does not settle after $3"
  apart "$window_image" "$work/$2.ppm" "$work/$1.ppm" "$4" "$view_from" ||
    fail "$3 did not change the view (${share:-no} share of its pixels)"
  echo "$3 changed $share of the view"
}

# The means of red, green and blue in a box of $1.ppm (left, right, top,
# bottom) as r, g and b.
colour_of() {
  local means
  means=$("$window_image" rgb "$work/$1.ppm" "$2" "$3" "$4" "$5") || return 1
  read -r r g b <<<"$means"
}
# The view's red above its grey: the second channel's red in the volume.
red_excess() {
  colour_of "$1" "${view_box[@]}" || return 1
  red=$(awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { print r - (g + b) / 2 }')
}

poll 240 settled_all start || fail "the view of the sample does not settle"
view_box_of || fail "no view in the main window"
view_box=("$view_from" "$view_right" "$view_top" "$view_bottom")
red_excess start
awk -v e="$red" 'BEGIN { exit !(e > 2) }' || fail "the second channel's red does not show in the view ($red)"
# The second channel's box in the volume manager's grid.
click 60 113
no_red() {
  "$window_image" grab-all "$window" "$work/channel.ppm" && red_excess channel &&
    awk -v e="$red" 'BEGIN { exit !(e < 1) }'
}
poll 30 no_red || fail "switching the second channel off left its red in the view (${red:-no} above the grey)"
echo "switching the second channel off took its red from the view (${red} above the grey)"
poll 120 settled_all channel || fail "the window does not settle after the channel was switched off"
# "Color cube" among the view options' backgrounds, where the program says
# the button lies (how the bars share the side decides its place).
read_layout || fail "the program gave no layout"
read -r cube_x cube_y < <(awk 'NR > 1 && $3 == 1 && $13 == "Button" && $14 == "Color" && $15 == "cube" {
  print int(($4 + $6) / 2), int(($5 + $7) / 2); exit }' "$work/layout.txt")
[ -n "$cube_x" ] || fail "no \"Color cube\" button in the view options"
click "$cube_x" "$cube_y"
# The volume leaves the view's top corners free: black before, the cube's
# blue (0, 47, 76 in its default colours) after.
top_corners=($((view_from + 4)) $((view_from + 34)) $((view_top + 1)) $((view_top + 13))
  $((view_right - 32)) $((view_right - 2)) $((view_top + 1)) $((view_top + 13)))
corner_colour() {
  colour_of "$1" "${top_corners[@]:$(($2 * 4)):4}"
}
blue_corners() {
  "$window_image" grab-all "$window" "$work/cube.ppm" || return 1
  local corner
  for corner in 0 1; do
    corner_colour cube "$corner" || return 1
    awk -v r="$r" -v b="$b" 'BEGIN { exit !(b > 50 && r < 10) }' || return 1
  done
}
for corner in 0 1; do
  corner_colour channel "$corner"
  awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r + g + b < 10) }' ||
    fail "the view's top corner $corner is not black before the cube ($r $g $b)"
done
poll 30 blue_corners || fail "the colour cube did not fill the view's top corners (${r:-} ${g:-} ${b:-})"
echo "the colour cube fills the view's top corners ($r $g $b)"
poll 120 settled_all cube || fail "the window does not settle after the colour cube was chosen"

# The annotations window, opened and closed by its toolbar button; its tabs
# are Legend, Labels and Color bar.
annotations() {
  click 433 29
  "$@"
  click 433 29
}
# Its tab at $1 and a click at $2,$3 on the page, for the window at 335,284;
# wherever the window comes up, the clicks follow it.
tab() {
  local ann
  ann_window() {
    ann=$(xdotool search --maxdepth 1 --onlyvisible --pid "$pid" --name 'Annotations$' 2>/dev/null |
      grep -vx "$window" | head -n 1)
    [ -n "$ann" ]
  }
  poll 30 ann_window || fail "the annotations window did not open"
  poll 30 at_rest "$ann" || fail "the annotations window does not come to rest"
  click $(($1 + X - 335)) $((303 + Y - 284))
  click $(($2 + X - 335)) $(($3 + Y - 284))
}
add_label() { tab 462 680 344; }
show_legend() { tab 400 391 339; }
show_colour_bar() { tab 530 397 339; }
# The second channel back on, for the legend to list both.
red_excess cube
red_of_cube=$red
click 60 113
red_again() {
  "$window_image" grab-all "$window" "$work/both.ppm" && red_excess both &&
    awk -v e="$red" -v c="$red_of_cube" 'BEGIN { exit !(e > c + 2) }'
}
poll 30 red_again ||
  fail "switching the second channel on again did not bring back its red (${red:-no} above the grey, $red_of_cube before)"
poll 120 settled_all both || fail "the window does not settle after the channel was switched on again"

# Waits for the window to settle into $1.ppm and reads what appeared in
# the view since $2.ppm (from row $4 to $5) into left, top, right, bottom
# and its colour r, g, b; $3 names the change.
appeared() {
  poll 120 settled_all "$1" || fail "the window does not settle after $3"
  local box
  box=$("$window_image" changed "$work/$2.ppm" "$work/$1.ppm" "$view_from" "${4:-$view_top}" "${5:-$view_bottom}") ||
    fail "$3 did not change the view"
  read -r left top right bottom r g b <<<"$box"
}
is_colour() {  # r g b against "white" or "red"
  case $1 in
  white) awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r > 200 && g > 200 && b > 200) }' ;;
  red) awk -v r="$r" -v g="$g" -v b="$b" 'BEGIN { exit !(r > 200 && g < 80 && b < 80) }' ;;
  esac
}
annotations add_label
appeared label both "a label added"
height=$((bottom - top + 1))
{ [ "$height" -ge 8 ] && [ "$height" -le 40 ] && [ $((right - left + 1)) -gt $((3 * height)) ] && is_colour white; } ||
  fail "the label is no line of white text (${left},${top} to ${right},${bottom}, colour $r $g $b)"
echo "the label shows as a line of white text at ${left},${top} to ${right},${bottom}"

annotations show_legend
appeared legend label "showing the legend"
legend_top=$top legend_bottom=$bottom
[ $((legend_bottom - legend_top + 1)) -ge 20 ] ||
  fail "the legend does not list two channels (${legend_top} to ${legend_bottom})"
middle=$(((legend_top + legend_bottom) / 2))
appeared legend label "showing the legend" "$legend_top" "$middle"
is_colour white || fail "the first channel's name is not in its white ($r $g $b)"
appeared legend label "showing the legend" "$((middle + 1))" "$((legend_bottom + 1))"
is_colour red || fail "the second channel's name is not in its red ($r $g $b)"
echo "the legend lists the channels in their colours, from row ${legend_top} to ${legend_bottom}"

annotations show_colour_bar
appeared bar legend "showing the colour bar"
[ $((bottom - top)) -ge 100 ] || fail "the colour bar is not a tall bar (${left},${top} to ${right},${bottom})"
bar_brightness() { "$window_image" mean "$work/bar.ppm" $((left + 3)) $((left + 10)) "$1" "$2"; }
upper=$(bar_brightness $((top + 5)) $((top + 25)))
lower=$(bar_brightness $((bottom - 25)) $((bottom - 5)))
awk -v u="$upper" -v l="$lower" 'BEGIN { exit !(u > l + 100) }' ||
  fail "the colour bar is no ramp from bright to dark (top $upper, foot $lower)"
echo "the colour bar ramps from $upper at its top to $lower at its foot"

stop_dravo
