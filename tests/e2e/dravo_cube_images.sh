#!/usr/bin/env bash
# The image cube given a name whose face images are not there, with real
# keys and clicks, the view options docked and then floating: after
# "Image cube", a name typed into its field and left with Tab, or a full
# path typed and "Reload image" clicked, brings a message box; once it is
# answered the choice is "Color fill" again, the field is empty and the
# view shows the colour fill, as before "Image cube" was chosen. Closing the
# main window while such a box is up ends the program cleanly and keeps the
# colour fill with the name that failed; a start on "Image cube" with that
# name stored falls back to the colour fill, without a box: "Color fill"
# is chosen and the view's corners show no bare cube faces.
# Usage: dravo_cube_images.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW SAMPLE_FILE
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs are kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
sample=$4

make_workspace
start_window_manager
start_dravo "$sample" 2>"$work/stderr"
restore_window || fail "the main window was not restored from its first start's maximised state"
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1024 740
wait_for_sample

settled_all() { settled "$window_image" "$work/$1.ppm" grab-all; }
settle() { poll 120 settled_all "$1" || fail "the main window does not settle ($1)"; }
# The share of the box X0 X1 Y0 Y1 in which read-backs $1 and $2 differ.
box_share() { "$window_image" differ "$work/$1.ppm" "$work/$2.ppm" "$3" "$4" "$5" "$6"; }
above() { awk -v s="$1" -v t="$2" 'BEGIN { exit !(s > t) }'; }

# A message box of the program: a window captioned "Dravo", much smaller
# than the main window.
box=
find_box() {
  kill -0 "$pid" 2>/dev/null || fail "dravo ended (while waiting for a message box)"
  box=
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '^Dravo$' 2>/dev/null); do
    geometry "$w" || continue
    if [ "$HEIGHT" -lt 300 ]; then
      box=$w
      return 0
    fi
  done
  return 1
}
box_gone() { ! xdotool search --all --onlyvisible --pid "$pid" --name '^Dravo$' 2>/dev/null | grep -qx "$box"; }
# Waits for the box, keeps a picture of the screen with it and answers it
# with a click on its lone button, OK, at the middle of its bottom.
answer_box() {
  poll 60 find_box || fail "no message box about the missing image after $1"
  [ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/cube-box-$2.png" 2>/dev/null
  geometry "$box" || fail "the message box went away by itself ($1)"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT - 23)) click 1
  poll 30 box_gone || fail "the message box is still there after a click on OK ($1)"
}

# The view options, docked below the transfer-function editor: the three
# background choices, the name field and "Reload image". Checked against
# the start: the radio buttons' column and the field with the button below
# it read back as they did, and so does the view right of the bars.
radios="25 45 462 530"
field="150 262 507 560"
same_as_start() {
  local what
  for what in "$radios" "$field" "360 1024 30 700"; do
    # shellcheck disable=SC2086
    share=$(box_share plain "$1" $what)
    [ "$share" = 0.0000 ] || fail "$2: the view options or the view differ from the start in the box $what ($share)"
  done
}

# The control with the keys shows it; the view takes them back by a click,
# so that the bar reads back as at the start, when the view had them.
keys_to_view() {
  xdotool mousemove --sync 680 400 click 1
  idle || fail "the program did not take the click in the view"
}

settle plain
xdotool mousemove --sync 35 524 click 1
settle image
# shellcheck disable=SC2086
above "$(box_share plain image $radios)" 0 || fail "a click on Image cube does not choose it"

xdotool mousemove --sync 206 524 click 1 key End shift+Home type --delay 40 mycube.png
xdotool key Tab
answer_box "a name left with Tab" tab
keys_to_view
settle after_tab
same_as_start after_tab "a name left with Tab"
echo "a name whose images are missing, left with Tab, was reported and the colour fill chosen again"

xdotool mousemove --sync 35 524 click 1
settle image_again
xdotool mousemove --sync 206 524 click 1 key End shift+Home type --delay 40 /nonexistent/dravo/cube
xdotool mousemove --sync 204 550 click 1
answer_box "a click on Reload image" reload
keys_to_view
settle after_reload
same_as_start after_reload "a path and a click on Reload image"
echo "a full path whose images are missing, with Reload image, was reported and the colour fill chosen again"

# Floated by a double click on its caption and put beside the main window.
tool_window() {
  tool=$(xdotool search --all --onlyvisible --pid "$pid" --name 'View Options$' 2>/dev/null | head -n 1)
  [ -n "$tool" ]
}
# Its caption, at the top of the bar (1563) where the program lays it out.
read_layout || fail "the program gave no layout"
caption_y=$(awk 'NR > 1 && $3 == 1 && $12 == 1563 { print $5 + 8; exit }' "$work/layout.txt")
[ -n "$caption_y" ] || fail "the view options bar is not in the layout"
xdotool mousemove --sync 60 "$caption_y"
idle || fail "the program did not take the move onto the caption"
double_click
poll 30 tool_window || fail "a double click on the caption did not float the view options"
poll 30 at_rest "$tool" || fail "the floating view options do not come to rest"
xdotool windowmove --sync "$tool" 1040 100
poll 30 at_rest "$tool" || fail "the floating view options do not come to rest beside the main window"
geometry "$tool"
fx=$X fy=$Y
tool_settled() { grab_idle "$window_image" "$work/$1.ppm" "$tool" grab-all; }
float_settle() {
  poll 120 tool_settled "float_$1" || fail "the floating view options do not settle ($1)"
  settle "main_$1"
}
float_settle plain
xdotool mousemove --sync $((fx + 40)) $((fy + 178)) click 1
float_settle image
above "$(box_share float_plain float_image 30 50 115 190)" 0 || fail "a click on Image cube in the floating bar does not choose it"
xdotool mousemove --sync $((fx + 208)) $((fy + 177)) click 1 key End shift+Home type --delay 40 othercube.png
xdotool key Tab
answer_box "a name left with Tab in the floating bar" float
keys_to_view
float_settle after
for what in "30 50 115 190" "150 262 165 215"; do
  # shellcheck disable=SC2086
  share=$(box_share float_plain float_after $what)
  [ "$share" = 0.0000 ] || fail "floating: the view options differ from before Image cube in the box $what ($share)"
done
share=$(box_share main_plain main_after 0 1024 0 740)
[ "$share" = 0.0000 ] || fail "floating: the main window differs from before Image cube ($share)"
echo "floating, a name whose images are missing was reported and the colour fill chosen again"

# Once more, and the main window closed while the box is up.
xdotool mousemove --sync $((fx + 40)) $((fy + 178)) click 1
float_settle image_last
xdotool mousemove --sync $((fx + 208)) $((fy + 177)) click 1 key End shift+Home type --delay 40 lastcube.png
xdotool key Tab
poll 60 find_box || fail "no message box about the missing image before the close"
stop_dravo
if grep -E "ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: .*Sanitizer" "$work/stderr" >&2; then
  fail "the program reported an error when it was closed with the message box up"
fi
echo "closed cleanly while the message box was up"

# What that close stored: the colour fill, and the name that failed.
view_value() { awk -v name="\"$1\"" '/^K / { v = $NF == "\"View\"" } v && $1 == "V" && $2 == name { print $4 }' "$work/config/registry"; }
[ "$(view_value BckgrndType)" = x00000000 ] || fail "the close stored the background type $(view_value BckgrndType), not the colour fill"
[ "$(view_value CubeImagesBaseFilename)" = '"lastcube.png\u{0}"' ] || fail "the close did not keep the name that failed"

# A start on "Image cube" with that name stored, as seen once after such a
# close: it falls back to the colour fill, without a box, and says why on
# standard error; the view shows no bare cube faces.
sed -i '/^K "Software" "Veldran" "Dravo" "View"$/,/^K /s/^V "BckgrndType" 4 x00000000$/V "BckgrndType" 4 x02000000/' "$work/config/registry"
[ "$(view_value BckgrndType)" = x02000000 ] || fail "could not store the image cube"
start_dravo 2>"$work/stderr"
idle || fail "the program does not become idle after its start"
! find_box || fail "a message box holds up the start"
read_layout || fail "the program gave no layout"
read -r vl vt vr vb < <(awk 'NR > 1 && $3 == 1 && $12 == 59648 { print $4, $5, $6, $7; exit }' "$work/layout.txt")
[ -n "${vb:-}" ] || fail "the view is not in the layout"
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
"$window_image" grab-all "$root" "$work/restart.ppm" || fail "cannot read the screen back"
# Each corner of the view, clear of the logo and the axes, shows the colour
# fill (black), not the bare faces of a cube without its images.
for corner in "$((vl + 2)) $((vl + 22)) $((vt + 2)) $((vt + 22))" "$((vr - 22)) $((vr - 2)) $((vt + 2)) $((vt + 22))" \
  "$((vl + 2)) $((vl + 22)) $((vb - 22)) $((vb - 2))" "$((vr - 22)) $((vr - 2)) $((vb - 22)) $((vb - 2))"; do
  # shellcheck disable=SC2086
  read -r red green blue < <("$window_image" rgb "$work/restart.ppm" $corner)
  above 40 "$red" && above 40 "$green" && above 40 "$blue" ||
    fail "the view's corner $corner shows $red $green $blue, not the colour fill: the image cube drawn without its images"
done
# "Color fill" is chosen: its indicator, a square at the left of the
# button, holds the dot and is darker than that of "Image cube".
indicator_mean() {
  local l t b
  read -r l t b < <(awk -v id="$1" 'NR > 1 && $3 == 1 && $12 == id && $13 == "Button" { print $4, $5, $7; exit }' "$work/layout.txt")
  [ -n "${b:-}" ] || fail "the radio button $1 is not in the layout"
  "$window_image" mean "$work/restart.ppm" "$l" $((l + b - t)) "$t" "$b"
}
fill_mean=$(indicator_mean 1036)
image_mean=$(indicator_mean 1038)
above "$image_mean" "$fill_mean" || fail "the view options do not show Color fill chosen ($fill_mean, Image cube $image_mean)"
grep -qF "of the image cube was not found. Starting with the colour fill." "$work/stderr" ||
  fail "the start does not say why it shows the colour fill: $(cat "$work/stderr")"
[ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/cube-restart.png" 2>/dev/null
echo "a start on the image cube with that name showed the colour fill, chosen in the view options, without a box"
stop_dravo
if grep -E "ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: .*Sanitizer" "$work/stderr" >&2; then
  fail "the program reported an error after a start on the image cube whose images do not load"
fi
