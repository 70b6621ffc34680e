#!/usr/bin/env bash
# The loaded sample exported as VXM data through the menu command and its
# save dialog, then opened again: the export writes the file without
# further input, the file holds the sample's voxels unchanged, and the
# program started on it opens it without a message.
# Usage: dravo_export.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW VOLUME_VOXELS SAMPLE_FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
volume_voxels=$4
sample=$5

make_workspace
# The sample's slices in a folder of the test's own: the export goes beside
# the loaded data, and neither a failed run nor another run at the same time
# may leave or take a file in the shared sample folder.
mkdir "$work/sample"
cp "$(dirname "$sample")"/*.tif "$work/sample/"
sample=$work/sample/$(basename "$sample")
find_named() {
  found=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1)
  [ -n "$found" ]
}

start_dravo "$sample"
loaded() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "bone - Dravo" ] && settled "$window_image" "$work/sample.ppm"; }
poll 180 loaded || fail "the sample does not show (caption '$(xdotool getwindowname "$window")', other windows: $(other_windows))"
echo "the sample is loaded"

# The Actions menu opens with a click on its title at the left of the menu
# bar; "V" chooses Export as VXM Data.
eval "$(xdotool getwindowgeometry --shell "$window")"
# Each once: a second click on the title would close the menu, and a
# second V could reach the save dialog.
xdotool windowfocus --sync "$window"
idle || fail "the program does not settle before the menu is opened"
xdotool mousemove --sync $((X + 30)) $((Y + 8)) click 1
menu_open() {
  alive || fail "dravo ended while its menu was opened"
  idle && [ -n "$(other_windows)" ]
}
poll 30 menu_open || fail "a click on the Actions menu's title opens no menu"
xdotool key v
poll 120 find_named '^Save As$' || fail "Export as VXM Data opens no save dialog (other windows: $(other_windows))"
dialog=$found
echo "Export as VXM Data opened its save dialog"

# The dialog starts in the data folder, the loaded sample's, and proposes
# the dataset's name: Return saves there. Nothing is made beside the
# program (an installed program's folder is read-only).
exported=$(dirname "$sample")/bone.vxm
beside=$(dirname "$dravo")/data
[ -e "$beside" ] && had_beside=1 || had_beside=0
rm -f "$exported"
xdotool windowfocus --sync "$dialog"
xdotool key Return
written() {
  alive || fail "dravo ended during the export"
  [ -s "$exported" ] && [ -z "$(other_windows)" ]
}
poll 300 written || fail "no $exported without further input (other windows: $(other_windows))"
mv "$exported" "$work/export.vxm"
[ "$(head -c 3 "$work/export.vxm")" = vxm ] || fail "the export is no VXM file"
leftovers=$(find "$(dirname "$exported")" -maxdepth 1 -name 'bone.vxm.*')
[ -z "$leftovers" ] || fail "temporary files stayed: $leftovers"
if [ "$had_beside" = 0 ] && [ -e "$beside" ]; then fail "the export made $beside"; fi
echo "the export wrote $(stat -c %s "$work/export.vxm") bytes"
# Read back with the program's reader, its finest level holds the voxels of
# the sample's slices, all of them.
compared=$("$volume_voxels" "$work/export.vxm" "$sample") || fail "the export's voxels are not the sample's: $compared"
grep -q '^224 x 224 x 208 voxels, reduced 1 x 1 x 1$' <<<"$compared" ||
  fail "the export's finest level is not the whole sample: $compared"
echo "the export holds the sample's voxels: $compared"
stop_dravo

rm -rf "$work/config"
start_dravo "$work/export.vxm"
reopened() {
  alive || fail "dravo ended while it opened the export"
  [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "export - Dravo" ] &&
    settled "$window_image" "$work/export.ppm"
}
poll 180 reopened || fail "the export does not open (caption '$(xdotool getwindowname "$window")', other windows: $(other_windows))"
echo "the exported file opens again with no message"
stop_dravo
