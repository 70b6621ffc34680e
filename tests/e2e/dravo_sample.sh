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

# Starts dravo with the arguments given, waits for its window and leaves
# its process in pid and its window in window.
start() {
  rm -rf "$work/config"
  mkdir -p "$work/config/tmp"
  DRAVO_CONFIG_DIR=$work/config TMPDIR=$work/config/tmp QT_QPA_PLATFORM=xcb "$dravo" "$@" &
  pid=$!
  window=
  find_window() {
    kill -0 "$pid" 2>/dev/null || fail "dravo ended during start-up"
    window=$(xdotool search --onlyvisible --pid "$pid" --name ' - Dravo$' 2>/dev/null | head -n 1)
    [ -n "$window" ]
  }
  poll 120 find_window || fail "no main window within 120 s"
}

stop() {
  "$close_window" "$window" || fail "could not ask the main window to close"
  ended() { ! kill -0 "$pid" 2>/dev/null; }
  poll 60 ended || fail "dravo still runs 60 s after its window was asked to close"
  local rc=0
  wait "$pid" || rc=$?
  pid=
  [ "$rc" -eq 0 ] || fail "dravo ended with code $rc"
}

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
