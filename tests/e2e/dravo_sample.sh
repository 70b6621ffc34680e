#!/usr/bin/env bash
# The program started on the bundled sample volume shows it: the middle of
# its window differs from what the same window shows without a dataset, and
# no other window of the program is up. A second dataset dropped on the
# window (the tissue channel of the two-channel sample, under another name)
# then replaces it on screen.
# Usage: dravo_sample.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW DROP_FILES SAMPLE_FILE
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs are kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
drop_files=$4
sample=$5

make_workspace

# Each start has settings of its own.
start() {
  rm -rf "$work/config"
  start_dravo "$@"
}

stop() { stop_dravo; }

start
titled() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "< No Data Loaded > - Dravo" ]; }
poll 30 titled || fail "the caption reads '$(xdotool getwindowname "$window")'"
echo "the caption says that no data is loaded"
poll 120 settled "$window_image" "$work/empty.ppm" ||
  fail "the empty window does not settle (other windows: $(other_windows))"
stop
echo "the empty scene is read back"

# The sample shows once the load's progress windows are gone: the settled
# picture differs from the empty one in more than 5 % of its pixels, and no
# message box stands over it.
start "$sample"
shows() { settled "$window_image" "$2" && apart "$window_image" "$1" "$2" 0.05; }
poll 180 shows "$work/empty.ppm" "$work/both.ppm" ||
  fail "the window does not show the sample volume (share of changed pixels: ${share:-none}; other windows: $(other_windows))"
echo "the sample volume changes $share of the middle of the window"

mkdir "$work/drop"
for slice in "$(dirname "$sample")"/two-channel/bone~#0102~*.tif; do
  name=$(basename "$slice")
  cp "$slice" "$work/drop/tissue${name##*~}"
done
eval "$(xdotool getwindowgeometry --shell "$window")"
rc=0
"$drop_files" "$window" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) "$work/drop/tissue0001.tif" || rc=$?
[ "$rc" -ne 77 ] || fail "the main window takes no dropped files"
[ "$rc" -eq 0 ] || fail "the dropped files were not taken"
poll 180 shows "$work/both.ppm" "$work/tissue.ppm" ||
  fail "the dropped dataset does not replace the sample (share of changed pixels: ${share:-none}; other windows: $(other_windows))"
echo "the dropped dataset changes $share of the middle of the window"
stop
