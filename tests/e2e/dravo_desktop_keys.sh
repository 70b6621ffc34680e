#!/usr/bin/env bash
# The keyboard after the window manager had it: the manager takes the keys
# it acts on, the release of Alt among them, and the program never hears
# them. Under openbox, with another program's window beside Dravo:
# 1. Alt+Tab to the other window and Alt+Tab back: Ctrl+O opens Load Volume,
#    and after a click in the view Ctrl+L opens the lighting window;
# 2. Alt+Space (the manager's window menu) and Escape: F1 answers with its
#    message box, and Ctrl+O opens Load Volume again;
# 3. the main window closed with the lighting window open ends the program
#    with code 0.
# Usage: dravo_desktop_keys.sh DRAVO CLOSE_WINDOW SAMPLE_FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
close_window=$2
sample=$3

make_workspace
start_window_manager
start_dravo "$sample"
wait_for_sample
idle || fail "the program did not settle after the load"

# Another program, as a user has beside Dravo.
start_other_program 300x100+700+600

# Closes the window $1 shows with Escape and waits until it has gone.
escape_from() {
  xdotool key Escape
  poll 30 gone "$1" || fail "Escape did not close $1"
  poll 30 active_is "$window" || fail "the main window did not get the keyboard back after $1 closed"
  idle || fail "the program did not settle after $1 closed"
}

# The middle of the view, right of the docked bars.
geometry
view_x=$((X + WIDTH - (WIDTH - 360) / 2))
view_y=$((Y + HEIGHT / 2))
xdotool mousemove --sync "$view_x" "$view_y" click 1
poll 30 active_is "$window" || fail "a click in the view did not give the main window the keyboard"

# 1. Alt+Tab away and back.
xdotool key alt+Tab
poll 30 active_is "$other" || fail "Alt+Tab did not go to the other program"
xdotool key alt+Tab
poll 30 active_is "$window" || fail "Alt+Tab did not come back to Dravo"
idle || fail "the program did not settle after Alt+Tab back"
xdotool key ctrl+o
poll 30 shows 'Load Volume' || fail "Ctrl+O opened nothing after Alt+Tab away and back"
escape_from 'Load Volume'
xdotool key alt+Tab
poll 30 active_is "$other" || fail "Alt+Tab did not go to the other program again"
xdotool key alt+Tab
poll 30 active_is "$window" || fail "Alt+Tab did not come back to Dravo again"
xdotool mousemove --sync "$view_x" "$view_y" click 1
idle || fail "the program did not take the click in the view"
xdotool key ctrl+l
poll 30 shows Lighting || fail "Ctrl+L opened no lighting window after Alt+Tab and a click in the view"
lighting=$found
"$close_window" "$lighting" || fail "could not ask the lighting window to close"
poll 30 gone Lighting || fail "the lighting window did not close"
echo "after Alt+Tab away and back, Ctrl+O and Ctrl+L open their windows"

# 2. The window manager's window menu, opened with Alt+Space and closed
# with Escape.
xdotool mousemove --sync "$view_x" "$view_y" click 1
poll 30 active_is "$window" || fail "the main window did not have the keyboard before Alt+Space"
idle || fail "the program did not settle before Alt+Space"
# The manager grabs the keyboard for its menu at the press of Space: the
# release of Alt and the Escape go to it. The menu is a top-level window of
# the manager's own: one in the range of resource ids the X server gave the
# manager (a client's ids share their top bits, 2^21 of them on Xvfb), that
# of the window it names in _NET_SUPPORTING_WM_CHECK.
manager_windows() {
  local own w
  own=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*# //p')
  [ -n "$own" ] || return 1
  for w in $(xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null); do
    [ $((w >> 21)) = $((own >> 21)) ] && [ "$w" != $((own)) ] && echo "$w"
  done
  return 0
}
frames=$(manager_windows | sort) || fail "no window of openbox's own found"
menu_shows() { [ -n "$(manager_windows | sort | comm -13 <(echo "$frames") -)" ]; }
xdotool key alt+space
poll 30 menu_shows || fail "Alt+Space did not show the window manager's menu"
[ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/desktop-keys-menu.png" 2>/dev/null || true
xdotool key Escape
poll 30 eval '! menu_shows' || fail "Escape did not close the window manager's menu"
poll 30 active_is "$window" || fail "the main window did not have the keyboard after the window menu"
idle || fail "the program did not settle after the window menu"
xdotool key F1
# The box is captioned with the program's name.
poll 30 shows '^Dravo' || fail "F1 showed nothing after Alt+Space and Escape"
xdotool key Return
poll 30 gone '^Dravo' || fail "Enter did not close the box F1 showed"
poll 30 active_is "$window" || fail "the main window did not get the keyboard back after the box"
xdotool key ctrl+o
poll 30 shows 'Load Volume' || fail "Ctrl+O opened nothing after Alt+Space and Escape"
escape_from 'Load Volume'
echo "after Alt+Space and Escape, F1 and Ctrl+O answer"

# 3. Closing with a tool window open.
xdotool key ctrl+l
poll 30 shows Lighting || fail "Ctrl+L opened no lighting window"
stop_dravo
echo "the program ended with 0"
