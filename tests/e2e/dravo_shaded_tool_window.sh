#!/usr/bin/env bash
# A tool window hidden and shown again while the window manager has it
# shaded (rolled up into its title bar), under xfwm4, which unmaps a shaded
# window and ignores a client's request to withdraw one whose title still
# shows. The flight recorder is shaded as its title's button does it (a
# request to the manager), the main window's title is clicked, and Ctrl+R
# hides the recorder: the manager no longer has it (its title is gone).
# The next Ctrl+R shows it again, and it shows what it showed before, not
# black; Qt says nothing about a window mapped behind its back. Twice.
# Without xfwm4 or a session bus for its settings the test is skipped
# (exit 77); scripts/deps.sh installs them.
# Usage: dravo_shaded_tool_window.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW SAMPLE_FILE
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs are kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
sample=$4

missing=
for tool in xfwm4 dbus-daemon wmctrl xprop; do
  command -v "$tool" >/dev/null || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "SKIP: no xfwm4 to shade a window with, missing:$missing (scripts/deps.sh installs them)"
  exit 77
fi

make_workspace
bus_pid=
trap '[ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true; remove_workspace' EXIT

# xfwm4 reads its settings over a session bus (its settings service starts
# on it): a bus of the test's own, with fresh settings folders, for the
# manager alone. The program keeps the with-xvfb setting of no bus.
xdg=(XDG_CONFIG_HOME="$work/xdg/config" XDG_CACHE_HOME="$work/xdg/cache" XDG_DATA_HOME="$work/xdg/data")
mkdir -p "$work/xdg/config" "$work/xdg/cache" "$work/xdg/data"
env "${xdg[@]}" NO_AT_BRIDGE=1 dbus-daemon --session --nofork --print-address=3 3>"$work/bus-address" \
  2>"$work/bus.log" &
bus_pid=$!
bus_up() { [ -s "$work/bus-address" ]; }
poll 60 bus_up || fail "the session bus did not start within 60 s"
env "${xdg[@]}" NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$work/bus-address")" \
  xfwm4 --compositor=off >"$work/xfwm4.log" 2>&1 &
wm_pid=$!
xfwm4_running() {
  kill -0 "$wm_pid" 2>/dev/null || fail "xfwm4 ended: $(tail -n 5 "$work/xfwm4.log")"
  wmctrl -m 2>/dev/null | grep -qx 'Name: Xfwm4'
}
poll 180 xfwm4_running || fail "xfwm4 did not start within 180 s"

start_with_sample "$work/dravo.err" 780 660 0 30

# True while the window manager gives the keyboard to window $1. xfwm4
# writes two windows into _NET_ACTIVE_WINDOW: the first is the active one.
xfwm4_active_is() {
  [ "$(xprop -root _NET_ACTIVE_WINDOW | sed -e 's/.*# //' -e 's/,.*//')" = "$(printf '0x%x' "$1")" ]
}

# The main window's title, clicked: the main window has the keyboard.
click_main_title() {
  geometry "$window" || fail "the main window has no geometry"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y - 10)) click 1
  poll 30 xfwm4_active_is "$window" ||
    fail "a click on the main window's title did not give it the keyboard: $(xprop -root _NET_ACTIVE_WINDOW)"
  idle || fail "the program did not settle after the click on the main window's title"
}

map_state() { xwininfo -id "$1" 2>/dev/null | awk '/Map State/ { print $3 }'; }
# True while the window manager has the recorder on the desktop.
managed() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -qw "$(printf '0x%x' "$recorder")"; }
withdrawn() { ! managed && [ "$(map_state "$recorder")" = IsUnMapped ]; }
shaded() { xprop -id "$recorder" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_SHADED; }
rolled_up() { shaded && [ "$(map_state "$recorder")" = IsUnMapped ]; }
shown() { managed && [ "$(map_state "$recorder")" = IsViewable ]; }
# True when the middle of the recorder, read back, is the picture it had
# at first (the share of pixels that differ is left in share).
as_before() {
  grab_idle "$window_image" "$work/recorder.ppm" "$recorder" || return 1
  ! apart "$window_image" "$work/recorder_before.ppm" "$work/recorder.ppm" 0.02
}

click_main_title
xdotool key ctrl+r
poll 60 shows 'Flight Recorder' || fail "Ctrl+R showed no flight recorder"
recorder=$found
poll 60 grab_idle "$window_image" "$work/recorder_before.ppm" "$recorder" ||
  fail "the flight recorder cannot be read back"

for round in 1 2; do
  # The title's button asks the manager as wmctrl does.
  wmctrl -i -r "$recorder" -b add,shaded
  poll 30 rolled_up || fail "xfwm4 did not shade the recorder (round $round): $(xprop -id "$recorder" _NET_WM_STATE)"
  click_main_title
  xdotool key ctrl+r
  poll 60 withdrawn ||
    fail "the recorder, hidden by Ctrl+R while shaded, stays on the desktop (round $round): $(map_state "$recorder"), $(xprop -id "$recorder" _NET_WM_STATE WM_STATE | tr '\n\t' '  ')"
  idle || fail "the program did not settle after the recorder was hidden"
  xdotool key ctrl+r
  poll 60 managed || fail "the second Ctrl+R did not show the recorder again (round $round)"
  # Shown again still rolled up, it is unrolled as a user does it.
  if shaded; then
    wmctrl -i -r "$recorder" -b remove,shaded
  fi
  poll 60 shown || fail "the recorder did not show again (round $round): $(map_state "$recorder")"
  poll 60 as_before ||
    fail "the recorder shown again does not show what it showed before (round $round: ${share:-no} of its pixels differ)"
  echo "round $round: the shaded recorder hid off the desktop and came back drawn"
done

if grep -n "qt.qpa.xcb: internal error" "$work/dravo.err" >&2; then
  fail "Qt took a window of the program for unmapped while the desktop had mapped it"
fi
stop_dravo "$work/dravo.err"
