#!/usr/bin/env bash
# The program's modeless lighting window, opened by the main toolbar's bulb,
# driven by clicks, and the light turned by right-drags in the view: the
# window's Surface button switches surface lighting on and brings the
# material controls alive (their read-outs turn from grey to white); its
# Light button lets a right-drag turn the light, and with the light turned
# to the left the left side of the volume is the brighter one, turned back
# to the right the right side.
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
main_w=$WIDTH
main_h=$HEIGHT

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
  tool=$(xdotool search --maxdepth 1 --all --onlyvisible --pid "$pid" --name "$1\$" 2>/dev/null | head -n 1)
  [ -n "$tool" ]
}

# True once more than $1 pixels of the read-outs are white, the ground of
# an enabled read-out (a disabled one's is grey); the count is left in
# white.
readouts_white() {
  "$window_image" grab-all "$tool" "$work/lighting.ppm" || return 1
  white=$("$window_image" count "$work/lighting.ppm" "${readouts[0]}" "${readouts[1]}" 255 255 255 \
    "${readouts[2]}" "${readouts[3]}") || return 1
  [ "$white" -gt "$1" ]
}

# The main toolbar's bulb, from the main window's top-left corner.
poll 60 settled "$window_image" "$work/main.ppm" || fail "the main window does not settle"
click_at "$main_x" "$main_y" 411 29
poll 30 tool_window Lighting || fail "the bulb button opened no lighting window"
# Away from the view, over the docked bars, and whole on the screen.
eval "$(xdotool getwindowgeometry --shell "$tool")"
screen_h=$(xwininfo -root | awk '/^ *Height:/ { print $2 }')
xdotool windowmove --sync "$tool" 0 $((screen_h - HEIGHT < 321 ? screen_h - HEIGHT : 321))
eval "$(xdotool getwindowgeometry --shell "$tool")"
tool_x=$X
tool_y=$Y
# The read-outs of the material's red, green, blue, emission, diffuse and
# specular sliders, in the lighting window: left, right, top and bottom,
# from the red one (1122) down to the specular one (1131).
read_layout || fail "the program gave no layout"
readouts=($(awk -v x="$tool_x" -v y="$tool_y" '
  NR > 1 && $2 == 0 && $13 == "#32770" && $14 == "Lighting" { lighting = $1 }
  NR > 1 && lighting && $2 == lighting && $12 == 1122 { l = $4 - x; t = $5 - y }
  NR > 1 && lighting && $2 == lighting && $12 == 1131 { r = $6 - x; b = $7 - y }
  END { if (r) print l, r, t, b }' "$work/layout.txt"))
[ ${#readouts[@]} -eq 4 ] || fail "the lighting window's read-outs are not in the layout"
tool_shown() { "$window_image" grab-all "$tool" "$work/lighting.ppm"; }
poll 30 tool_shown || fail "the lighting window cannot be read back"
! readouts_white 100 || fail "the material read-outs are white ($white pixels) before surface lighting is on"

# The window's toolbar: Shadows, Surface Lighting, Light, Reset Light.
click_at "$tool_x" "$tool_y" 53 19
poll 30 readouts_white 2000 || fail "the Surface button left the material read-outs grey (${white:-no} white pixels)"
echo "the Surface button enabled the material controls ($white white pixels in their read-outs)"
click_at "$tool_x" "$tool_y" 93 19

# Strips of the volume's side at the left and the right of the view (right
# of the docked bars), in the main window: left, right, top and bottom.
left_side=(370 460 200 480)
right_side=(670 760 200 480)
# True once the side $1 (left or right) of the view is brighter than the
# other by more than 2 of 255; the means are left in left and right.
brighter() {
  "$window_image" grab-all "$window" "$work/lit_$1.ppm" || return 1
  left=$("$window_image" mean "$work/lit_$1.ppm" "${left_side[@]}") || return 1
  right=$("$window_image" mean "$work/lit_$1.ppm" "${right_side[@]}") || return 1
  if [ "$1" = right ]; then
    awk -v a="$right" -v b="$left" 'BEGIN { exit !(a > b + 2) }'
  else
    awk -v a="$left" -v b="$right" 'BEGIN { exit !(a > b + 2) }'
  fi
}

# A right-drag from x $1 to x $2 across the middle of the view turns the
# light about the vertical axis.
turn_light() {
  local y=$((main_y + main_h / 2)) steps=10 step
  xdotool mousemove --sync "$1" "$y" mousedown 3
  for step in $(seq 1 "$steps"); do
    xdotool mousemove --sync $(($1 + ($2 - $1) * step / steps)) "$y"
  done
  xdotool mouseup 3
}
# The light starts above the volume at the right: the right side is the
# brighter. Turned to the left the left side becomes the brighter, and back
# to the right the right side again.
middle=$((main_x + main_w - 200))
turn_light $((middle + 150)) $((middle - 150))
poll 60 brighter left || fail "with the light turned to the left the left side is not the brighter (left $left, right $right)"
echo "with the light turned to the left the left side is the brighter (left $left, right $right)"
turn_light $((middle - 150)) $((middle + 150))
poll 60 brighter right || fail "with the light turned to the right the right side is not the brighter (left $left, right $right)"
echo "with the light turned to the right the right side is the brighter (left $left, right $right)"

stop_dravo
