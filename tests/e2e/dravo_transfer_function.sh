#!/usr/bin/env bash
# The transfer-function editor of the real program: with the sample open,
# dragging the opacity curve's top knot down changes the rendered view;
# the function saved with the editor's Save button beside the dataset is
# the one the next start loads, and it renders the same view again.
# Usage: dravo_transfer_function.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW SAMPLE_FILE
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs are kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
sample=$4

make_workspace
# The slices beside a folder of our own, where the saved function goes.
mkdir -p "$work/data"
ln -s "$(dirname "$sample")"/*.tif "$work/data/"
first_slice=$work/data/$(basename "$sample")
saved=$work/data/bone.tf

start() {
  start_dravo "$first_slice"
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

stop() { stop_dravo; }

# The opacity curve is a magenta line across the whole curve window, the
# first magenta from the left; the view's magenta lies beyond a gap. Sets
# the curve's box (left top right bottom) and the first column of the view.
find_curve() {
  "$window_image" grab-all "$window" "$work/$1.ppm" || return 1
  read -r left top right bottom < <("$window_image" extent "$work/$1.ppm" 0 "$WIDTH" 255 0 255) || return 1
  view_left=$((right + 12))
  [ "$((right - left))" -gt 100 ] && [ "$((bottom - top))" -gt 40 ]
}

start
poll 60 settled "$window_image" "$work/before.ppm" || fail "the sample's view did not settle"
poll 30 find_curve start || fail "no transfer-function curve in the editor"
echo "curve window at ($left, $top) - ($right, $bottom)"
"$window_image" grab-all "$window" "$work/before.ppm"

# The opacity curve's last knot sits in the top right corner of the window.
xdotool mousemove --window "$window" "$((right - 1))" "$((top + 1))" mousedown 1
for step in 1 2 3 4; do
  xdotool mousemove --window "$window" "$((right - 1))" "$((top + step * (bottom - top) / 6))"
  idle || fail "the program did not follow the drag"
done
xdotool mouseup 1

view_changed() {
  "$window_image" grab-all "$window" "$work/dragged.ppm" || return 1
  apart "$window_image" "$work/before.ppm" "$work/dragged.ppm" 0.02 "$view_left"
}
poll 30 view_changed || fail "dragging the knot left the view as it was (${share:-?} changed)"
echo "the drag changed $share of the view"
poll 60 settled "$window_image" "$work/middle.ppm" || fail "the view did not settle after the drag"
"$window_image" grab-all "$window" "$work/dragged.ppm"

# Save... sits below the colour bar, left of the curve window's right end
# by the dialog's fixed layout.
xdotool mousemove --window "$window" "$((right - 155))" "$((bottom + 95))" click 1
other_dialog() {
  local w
  for w in $(xdotool search --maxdepth 1 --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$w" = "$window" ] || { echo "$w"; return 0; }
  done
  return 1
}
file_dialog() { other_dialog > /dev/null; }
poll 30 file_dialog || fail "Save... opened no file dialog"
dialog=$(other_dialog)
eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/DIALOG_/')"
# A click into the name box near the dialog's bottom gives it the focus;
# what it proposes is replaced.
xdotool mousemove --window "$dialog" "$((DIALOG_WIDTH / 2))" "$((DIALOG_HEIGHT - 52))" click 1
typing_goes_to_dialog() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$dialog" ] && idle "$dialog"; }
poll 30 typing_goes_to_dialog || fail "the file dialog does not have the focus after the click"
xdotool key ctrl+a
xdotool type --delay 20 "$saved"
xdotool key Return
saved_file() { [ -s "$saved" ] && [ -z "$(other_windows)" ]; }
poll 30 saved_file || fail "the function was not saved to $saved"
stop

start
poll 60 settled "$window_image" "$work/middle.ppm" || fail "the reloaded view did not settle"
"$window_image" grab-all "$window" "$work/reloaded.ppm"
share=$("$window_image" differ "$work/dragged.ppm" "$work/reloaded.ppm" "$view_left")
awk -v s="$share" 'BEGIN { exit !(s < 0.005) }' || fail "the saved function renders another view ($share changed)"
echo "the saved function renders the same view ($share changed)"
stop
echo "PASS"
