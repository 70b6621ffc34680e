#!/usr/bin/env bash
# One session of the real program on the X server of $DISPLAY: start it with
# a settings folder of its own, wait until its main window is on screen,
# drag the mouse across the view, close the window as a window manager
# would, and check that it ended with code 0 after writing its settings.
# Usage: dravo_session.sh DRAVO CLOSE_WINDOW
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
close_window=$2

config=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  rm -rf "$config"
}
trap cleanup EXIT

mkdir "$config/tmp"
export DRAVO_CONFIG_DIR=$config TMPDIR=$config/tmp QT_QPA_PLATFORM=xcb
"$dravo" &
pid=$!

alive() { kill -0 "$pid" 2>/dev/null; }

window=
find_window() {
  alive || fail "dravo ended during start-up"
  window=$(xdotool search --onlyvisible --name 'Dravo$' 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
poll 60 find_window || fail "no main window within 60 s"
echo "main window $window is on screen"

# The caption names the dataset, and with none loaded says so.
titled() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "< No Data Loaded > - Dravo" ]; }
poll 30 titled || fail "the caption reads '$(xdotool getwindowname "$window")'"
echo "the caption says that no data is loaded"

# The view fills the middle of the frame, between toolbar and status bar.
eval "$(xdotool getwindowgeometry --shell "$window")"
cx=$((X + WIDTH / 2))
cy=$((Y + HEIGHT / 2))
xdotool mousemove --sync "$cx" "$cy" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --sync $((cx + step * 10)) $((cy + step * 5))
done
xdotool mouseup 1
alive || fail "dravo ended during the mouse drag"
echo "dragged from ($cx, $cy) to ($((cx + 80)), $((cy + 40)))"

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
