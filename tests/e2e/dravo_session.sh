#!/usr/bin/env bash
# One session of the real program on the X server of $DISPLAY: start it on
# the sample volume with a settings folder of its own, wait until its main
# window shows the volume, drag the mouse across the view and see the view
# turn, close the window as a window manager would, and check that it ended
# with code 0 after writing its settings.
# Usage: dravo_session.sh DRAVO CLOSE_WINDOW WINDOW_IMAGE SAMPLE_FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
close_window=$2
window_image=$3
sample=$4

make_workspace
config=$work/config

mkdir -p "$config/tmp"
export DRAVO_CONFIG_DIR=$config TMPDIR=$config/tmp QT_QPA_PLATFORM=xcb
"$dravo" "$sample" &
pid=$!


window=
find_window() {
  alive || fail "dravo ended during start-up"
  window=$(xdotool search --all --onlyvisible --pid "$pid" --name ' - Dravo$' 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
poll 120 find_window || fail "no main window within 120 s"
echo "main window $window is on screen"

# The caption names the dataset.
titled() { [[ "$(xdotool getwindowname "$window" 2>/dev/null)" == bone*" - Dravo" ]]; }
poll 180 titled || fail "the caption reads '$(xdotool getwindowname "$window")'"
echo "the caption names the dataset: $(xdotool getwindowname "$window")"

# The volume shows: the middle of the view holds more than the background.
poll 180 settled "$window_image" "$work/before.ppm" ||
  fail "the view does not settle (other windows: $(other_windows))"

# The view fills the middle of the frame, between toolbar and status bar: a
# drag across it turns the camera, and the picture changes with it.
eval "$(xdotool getwindowgeometry --shell "$window")"
cx=$((X + WIDTH / 2))
cy=$((Y + HEIGHT / 2))
xdotool mousemove --sync "$cx" "$cy" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --sync $((cx + step * 10)) $((cy + step * 5))
done
xdotool mouseup 1
alive || fail "dravo ended during the mouse drag"
turned() { settled "$window_image" "$work/after.ppm" && apart "$window_image" "$work/before.ppm" "$work/after.ppm" 0.02; }
poll 120 turned ||
  fail "the drag did not turn the view (share of changed pixels: ${share:-none}; other windows: $(other_windows))"
echo "the drag from ($cx, $cy) to ($((cx + 80)), $((cy + 40))) changes $share of the middle of the window"

"$close_window" "$window" || fail "could not ask the main window to close"
ended() { ! alive; }
poll 60 ended || fail "dravo still runs 60 s after its window was asked to close"
rc=0
wait "$pid" || rc=$?
pid=
[ "$rc" -eq 0 ] || fail "dravo ended with code $rc"

registry=$config/registry
[ -f "$registry" ] || fail "no settings were written"
for section in Preferences View Movements Dirs PageLayout; do
  grep -qi "^K \"Software\" \"Veldran\" \"Dravo\" \"$section\"$" "$registry" ||
    fail "the settings section $section was not written"
done
echo "dravo ended with code 0 and wrote its settings"
