#!/usr/bin/env bash
# The mouse on the transfer-function editor and the volume manager of the
# real program, under a window manager. On the sample: a click in the curve
# window's upper left, under the closed "Channel :" list, adds a marker; a
# double-click on it removes it; a right-click between markers opens the
# curve's menu, on a marker one with "Remove marker" too, and its "Reset
# active curve" brings the spoiled curve and the view back; the first click
# after the menu closed, with Escape or by a choice, adds a marker; a double-click
# on the colour bar and its menu's "Reset range" bring a narrowed range
# back, and its "Use opacity-weighted colors" darkens the bar. On the
# two-channel sample: the "Cut/clip" list of the volume manager's last row
# shows all its entries, down to the last one, which can be chosen.
# Usage: dravo_editor_mouse.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW SAMPLE_FILE TWO_CHANNEL_SAMPLE
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs and screenshots of
# the menus and the list are kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
sample=$4
two_channels=$5

make_workspace
start_window_manager

# The program's pop-up menus and lists: its windows straight on the screen,
# outside the window manager's frames.
popups() {
  local w
  for w in $(xdotool search --maxdepth 1 --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$w" = "$window" ] || echo "$w"
  done
}
popup_open() { popup=$(popups | head -n 1); [ -n "$popup" ]; }
popup_gone() { [ -z "$(popups)" ]; }
# The pop-ups still open, for a failure's message.
open_popups() {
  local w
  for w in $(popups); do
    xdotool getwindowgeometry --shell "$w" | awk -F= '{ printf "%s ", $2 } END { print "" }'
  done
}
# Waits for a pop-up and leaves its id in popup and its place and size in
# POPUP_X, POPUP_Y, POPUP_WIDTH and POPUP_HEIGHT.
wait_popup() {
  poll 30 popup_open || fail "$1 opened nothing"
  eval "$(xdotool getwindowgeometry --shell "$popup" | sed 's/^/POPUP_/')"
}

# The opacity curve is a magenta line across the whole curve window: its box
# (left top right bottom).
find_curve() {
  "$window_image" grab-all "$window" "$work/$1.ppm" || return 1
  read -r left top right bottom < <("$window_image" extent "$work/$1.ppm" 0 "$((WIDTH / 2))" 255 0 255) || return 1
  [ "$((right - left))" -gt 100 ] && [ "$((bottom - top))" -gt 40 ]
}
grab() { "$window_image" grab-all "$window" "$work/$1.ppm"; }
# The share of pixels of box (x0 x1 y0 y1) in which two read-backs differ.
box_differs() {
  share=$("$window_image" differ "$work/$1.ppm" "$work/$2.ppm" "$3" "$4" "$5" "$6") || return 1
  awk -v s="$share" 'BEGIN { exit !(s > 0.002) }'
}
# The curve window (its client area is the curve's box) is compared inside
# the dotted rectangle that shows its focus one pixel inside its edge: a
# click gives it the focus, the first read-back was taken without.
inside_focus() { echo "$((left + 2)) $((right - 1)) $((top + 2)) $((bottom - 1))"; }
curve_like() { grab "$1" && ! box_differs "$2" "$1" $(inside_focus); }
curve_unlike() { grab "$1" && box_differs "$2" "$1" $(inside_focus); }
# Magenta pixels in an 11-pixel square around (x, y), where a marker
# outlines one.
marker_at() {
  grab marker || return 1
  found=$("$window_image" count "$work/marker.ppm" "$(($1 - 6))" "$(($1 + 7))" 255 0 255 "$(($2 - 6))" "$(($2 + 7))")
  [ "$found" -ge 30 ]
}
# A screenshot of the whole screen, pop-ups included, for a person to look
# at: kept with the read-backs when DRAVO_KEEP_IMAGES names a folder.
shot() { [ -z "${DRAVO_KEEP_IMAGES:-}" ] || ! command -v import >/dev/null || import -window root "$DRAVO_KEEP_IMAGES/$1.png"; }
click_at() { xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"; }
double_click_at() { xdotool mousemove --window "$window" "$1" "$2"; double_click; }

# The view has settled on a picture of the sample, which is not all black,
# in $1.ppm (the middle of the window, the view from column $2 on).
view_shown() {
  settled "$window_image" "$work/$1.ppm" || return 1
  local black
  black=$("$window_image" count "$work/$1.ppm" "$2" "$((WIDTH / 2))" 0 0 0)
  [ "$black" -lt "$(((WIDTH / 2 - $2) * HEIGHT / 4))" ]
}

start_dravo "$sample"
eval "$(xdotool getwindowgeometry --shell "$window")"
poll 120 find_curve start || fail "no transfer-function curve in the editor"
echo "curve window at ($left, $top) - ($right, $bottom)"
view_from=$((right + 20 - WIDTH / 4))
poll 120 view_shown start-view "$view_from" || fail "the sample's view did not settle"

# A click in the upper left of the curve window, under where the closed
# "Channel :" list would drop, adds a marker there and opens no list.
mx=$((left + 40)) my=$((top + 12))
click_at "$mx" "$my"
poll 30 marker_at "$mx" "$my" || fail "a click in the curve window's upper left added no marker ($found pixels)"
popup_gone || fail "a click in the curve window opened a window"
echo "the click added a marker at ($mx, $my)"

# A double-click on that interior marker removes it: the curve is as before.
double_click_at "$mx" "$my"
poll 30 curve_like removed start || fail "a double-click left the marker (${share:-?} of the curve window differs)"
echo "the double-click removed the marker"

# The curve's menu between markers, and on a marker with one entry more.
click_at "$((left + 150))" "$((top + 20))" 3
wait_popup "a right-click between markers"
between_height=$POPUP_HEIGHT
shot menu-between
xdotool key Escape
poll 30 popup_gone || fail "Escape left the curve's menu open"
# The first click after the menu closed acts: one click adds the marker.
click_at "$mx" "$my"
poll 30 marker_at "$mx" "$my" || fail "the first click after Escape closed the menu added no marker"
click_at "$mx" "$my" 3
wait_popup "a right-click on a marker"
[ "$POPUP_HEIGHT" -gt "$between_height" ] ||
  fail "the menu on a marker ($POPUP_HEIGHT high) has no more entries than between markers ($between_height)"
shot menu-marker
xdotool key Escape
poll 30 popup_gone || fail "Escape left the curve's menu open"
echo "the curve's menu is $between_height pixels high between markers and $POPUP_HEIGHT on a marker"

# The spoiled curve and its view come back with "Reset active curve", the
# menu's first entry between markers.
poll 60 view_shown spoiled-view "$view_from" || fail "the view did not settle after the marker"
apart "$window_image" "$work/start-view.ppm" "$work/spoiled-view.ppm" 0.002 ||
  fail "the added marker did not change the view"
click_at "$((left + 200))" "$((top + 20))" 3
wait_popup "a right-click between markers"
xdotool key Down Return
poll 30 curve_like reset start || fail "\"Reset active curve\" left the curve (${share:-?} differs)"
poll 60 view_shown reset-view "$view_from" || fail "the view did not settle after the reset"
share=$("$window_image" differ "$work/start-view.ppm" "$work/reset-view.ppm")
awk -v s="$share" 'BEGIN { exit !(s < 0.005) }' || fail "the reset curve renders another view ($share changed)"
echo "\"Reset active curve\" restored the curve and the view"

# The first click after a choice in the menu acts too; the menu's first
# entry, chosen with the mouse, takes that marker away again.
click_at "$mx" "$my"
poll 30 marker_at "$mx" "$my" || fail "the first click after a menu choice added no marker"
click_at "$((left + 200))" "$((top + 20))" 3
wait_popup "a right-click between markers"
xdotool mousemove "$((POPUP_X + 20))" "$((POPUP_Y + 12))" click 1
poll 30 popup_gone || fail "choosing \"Reset active curve\" left the menu open"
poll 30 curve_like reset-again start || fail "\"Reset active curve\" left the marker (${share:-?} differs)"
echo "the first click after Escape and after a choice added a marker"

# The colour bar lies under the curve window, the upper range slider
# between them; dragging the slider's thumb from the right end narrows the
# range, which the curve window shows stretched.
slider_y=$((bottom + 34)) bar_y=$((bottom + 52))
narrow_range() {
  xdotool mousemove --window "$window" "$right" "$slider_y" mousedown 1
  for step in 1 2 3 4; do
    xdotool mousemove --window "$window" "$((right - step * 30))" "$slider_y"
    idle || fail "the program did not follow the drag"
  done
  xdotool mouseup 1
  poll 30 curve_unlike narrowed start || fail "dragging the range slider left the curve window as it was"
}
narrow_range
double_click_at "$((left + 150))" "$bar_y"
poll 30 curve_like full start || fail "a double-click on the colour bar left the range narrowed (${share:-?} differs)"
echo "a double-click on the colour bar reset the range"

narrow_range
click_at "$((left + 150))" "$bar_y" 3
wait_popup "a right-click on the colour bar"
[ "$POPUP_HEIGHT" -lt "$between_height" ] || fail "the colour bar's menu ($POPUP_HEIGHT high) is not its own"
shot menu-bar
xdotool key Down Return
poll 30 curve_like full-again start || fail "\"Reset range\" left the range narrowed (${share:-?} differs)"
echo "\"Reset range\" reset the range"

grab bar-plain
click_at "$((left + 150))" "$bar_y" 3
wait_popup "a right-click on the colour bar"
xdotool key Down Down Return
bar_darker() {
  grab bar-weighted && box_differs bar-plain bar-weighted "$((left + 2))" "$((right - 1))" "$((bar_y - 3))" "$((bar_y + 4))"
}
poll 30 bar_darker || fail "\"Use opacity-weighted colors\" left the colour bar as it was"
echo "\"Use opacity-weighted colors\" changed $share of the colour bar"
stop_dravo

# The volume manager shows with two channels. The second channel's colour
# cell is red (the only red between the toolbar and the editor); its
# "Cut/clip" cell follows, with the drop button at the grid's right edge,
# which lines up with the curve window's.
start_dravo "$two_channels"
eval "$(xdotool getwindowgeometry --shell "$window")"
poll 120 settled "$window_image" "$work/two.ppm" || fail "the two-channel sample's view did not settle"
poll 30 find_curve two || fail "no transfer-function curve in the editor"
read -r red_left red_top red_right red_bottom < <("$window_image" extent "$work/two.ppm" 0 "$right" 255 0 0 30 "$top") ||
  fail "no red colour cell in the volume manager"
row_y=$(((red_top + red_bottom) / 2))
button_x=$((right - 6))
cell() { grab "$1" && "$window_image" differ "$work/$1.ppm" "$work/$2.ppm" "$((red_right + 3))" "$((button_x - 10))" "$red_top" "$((red_bottom + 1))"; }
cell_differs() { share=$(cell "$1" "$2") && awk -v s="$share" 'BEGIN { exit !(s > 0.02) }'; }
grab none

open_list() {
  click_at "$button_x" "$row_y"
  wait_popup "the \"Cut/clip\" drop button"
}
open_list
shot cut-clip-list
echo "the \"Cut/clip\" list is $POPUP_WIDTH x $POPUP_HEIGHT at ($POPUP_X, $POPUP_Y)"
window_y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $NF }')
[ "$POPUP_Y" -gt "$((window_y + row_y))" ] || fail "the list does not open under its cell"
# The middle entry, "Cut".
xdotool mousemove "$((POPUP_X + 15))" "$((POPUP_Y + POPUP_HEIGHT / 2))" click 1
poll 30 popup_gone || fail "choosing an entry left the list open (open: $(open_popups))"
poll 30 cell_differs cut none || fail "choosing the middle entry left the cell as it was"
# The last entry, at the list's bottom (above the few blank pixels under
# the entries): "Clip" when the list shows all three.
open_list
xdotool mousemove "$((POPUP_X + 15))" "$((POPUP_Y + POPUP_HEIGHT - 12))" click 1
poll 30 popup_gone || fail "choosing an entry left the list open (open: $(open_popups))"
poll 30 cell_differs clip cut || fail "the list's bottom entry is the middle one: the list is cut short"
cell_differs clip none || fail "the list's bottom entry is its first"
echo "the list showed all its entries and its last one was chosen"
stop_dravo
echo "PASS"
