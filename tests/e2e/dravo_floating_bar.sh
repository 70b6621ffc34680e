#!/usr/bin/env bash
# The floating view options bar of the real program, and the windows that
# the window manager may not maximise, on a desktop with openbox:
# 1. Floated by a drag of its caption, closed with the × of its own caption
#    and reopened from Options > View Options, the bar comes back where it
#    was, as large and showing the same; twice; the same after a restart
#    with fresh settings, and after a restart that brings it back floating.
# 2. The floating bar's frame, a tool window (Movements) and a message box
#    (F1's) offer no maximise to the window manager, and a request to
#    maximise them leaves their size alone. Neither they nor the lighting
#    and flight recorder windows offer minimise, while the main window
#    offers minimise, maximise and close; a request to minimise them all the
#    same leaves them and the main window on the screen. The message box
#    has the keyboard once it shows.
# Closed in the middle of this (the reopened bar floating, the Options menu
# open, a drag of the bar's caption with a tool window open), the program
# ends with code 0 and no sanitizer report.
# Usage: dravo_floating_bar.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs and screenshots are
# kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3

command -v wmctrl >/dev/null || { echo "FAIL: wmctrl is missing (scripts/deps.sh installs it)" >&2; exit 1; }
make_workspace
start_window_manager

# A screenshot of the whole screen for a person to look at, kept when
# DRAVO_KEEP_IMAGES names a folder.
shot() { [ -z "${DRAVO_KEEP_IMAGES:-}" ] || ! command -v import >/dev/null || import -window root "$DRAVO_KEEP_IMAGES/$1.png"; }

# The program's standard error goes to $work/stderr.log.
start() {
  start_dravo "$@" 2>"$work/stderr.log"
  geometry
  main_x=$X main_y=$Y main_w=$WIDTH main_h=$HEIGHT
}

# Closes the main window: code 0 and no sanitizer report ($1 tells when).
close_cleanly() {
  stop_dravo
  if grep -E "ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: .*Sanitizer" "$work/stderr.log" >&2; then
    fail "the program reported an error when it was closed $1"
  fi
  echo "closed cleanly $1"
}

# The visible top-level window of the program whose name ends in $1, in tool.
tool_window() {
  tool=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1\$" 2>/dev/null | head -n 1)
  [ -n "$tool" ]
}
no_tool_window() { ! tool_window "$1"; }

# The bars' captions (the inactive caption colour) in the left quarter of
# the main window: their box in cl, ct, cr, cb (window coordinates).
caption_box() {
  "$window_image" grab-all "$window" "$work/captions.ppm" || return 1
  read -r cl ct cr cb < <("$window_image" extent "$work/captions.ppm" 0 $((main_w / 4)) 191 205 219) || return 1
  [ "${cb:--1}" -gt "${ct:-0}" ]
}

# The floating bar's frame in floating, at rest; its place and size in
# fx, fy, fw, fh.
floating_at_rest() {
  tool_window 'View Options' || return 1
  floating=$tool
  at_rest "$floating" || return 1
  fx=$X fy=$Y fw=$WIDTH fh=$HEIGHT
}

# The lowest caption on the left is the view options bar's: dragged onto
# the view, the bar floats there.
float_view_options() {
  poll 60 settled "$window_image" "$work/main.ppm" || fail "the main window does not settle"
  poll 30 caption_box || fail "no bar caption on the left of the main window"
  drag $((main_x + cl + 40)) $((main_y + cb - 6)) $((main_x + main_w * 2 / 3)) $((main_y + main_h / 3))
  poll 30 floating_at_rest || fail "the view options bar dragged onto the view does not float"
}

# What the floating bar shows, read back whole into $work/$1.ppm while the
# program is idle.
read_floating() { grab_idle "$window_image" "$work/$1.ppm" "$floating" grab-all; }

# The dialog shows in the frame: its two colour swatches, the black one of
# "Color fill" and the blue one of "Color cube", lie whole in it below
# the caption.
dialog_shown() {
  local black blue
  black=$("$window_image" count "$work/$1.ppm" 0 "$fw" 0 0 0 20 "$fh") || return 1
  blue=$("$window_image" count "$work/$1.ppm" 0 "$fw" 0 78 127 20 "$fh") || return 1
  [ "$black" -gt 400 ] && [ "$blue" -gt 400 ]
}

# Closes the floating bar with the × at the right end of its caption.
close_floating() {
  xdotool mousemove --sync $((fx + fw - 12)) $((fy + 11))
  idle || fail "the program did not take the pointer's move onto the ×"
  xdotool click 1
  poll 30 no_tool_window 'View Options' || fail "the × of the floating bar did not close it"
}

# Options > View Options, by its place in the menu bar and the menu.
reopen_from_menu() {
  xdotool mousemove --sync $((main_x + 90)) $((main_y + 8)) click 1
  idle || fail "the menu bar did not take the click"
  xdotool mousemove --sync $((main_x + 136)) $((main_y + 73)) click 1
  poll 30 floating_at_rest || fail "Options > View Options did not show the floating bar again"
}

# Closes and reopens the floating bar $2 times and expects it back where it
# was, as large and showing the same as in $work/$1.ppm.
close_and_reopen() {
  local first="$fx $fy $fw $fh" round
  for round in $(seq "$2"); do
    close_floating
    reopen_from_menu
    [ "$fx $fy $fw $fh" = "$first" ] ||
      fail "reopened ($round), the floating bar lies at $fx,$fy ${fw}x$fh, not at $first"
    poll 30 read_floating reopened || fail "the reopened bar does not settle"
    apart "$window_image" "$work/$1.ppm" "$work/reopened.ppm" 0.01 &&
      fail "reopened ($round), the floating bar shows otherwise (a share $share of it differs)"
    shot "reopened-$1-$round"
  done
  echo "closed and reopened $2 times, the floating bar came back at $first, showing the same"
}

# The window manager has taken the request to keep window $1 above the
# others (and so every request for $1 sent before it).
above() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }

# Asks the window manager to maximise window $1 ($2 names it) and expects
# it not offered and refused: once the manager has taken a later request
# (to keep the window above the others), the window has its size still.
no_maximise() {
  local actions state before
  actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null) || fail "$2 has no allowed actions"
  case "$actions" in
  *MAXIMIZE*) fail "$2 offers maximise to the window manager (${actions#*= })" ;;
  esac
  geometry "$1"
  before="$X $Y $WIDTH $HEIGHT"
  wmctrl -i -r "$1" -b add,maximized_vert,maximized_horz
  wmctrl -i -r "$1" -b add,above
  poll 30 above "$1" || fail "the window manager did not take the requests for $2"
  idle || fail "the program did not settle after the request to maximise $2"
  state=$(xprop -id "$1" _NET_WM_STATE 2>/dev/null)
  geometry "$1"
  case "$state" in
  *MAXIMIZED*) fail "$2 was maximised (${state#*= })" ;;
  esac
  [ "$X $Y $WIDTH $HEIGHT" = "$before" ] || fail "$2 went from $before to $X $Y $WIDTH $HEIGHT when asked to maximise"
  wmctrl -i -r "$1" -b remove,above
  echo "$2 offers no maximise and keeps its size ($before) when asked to maximise"
}

# Expects window $1 ($2 names it) to offer no minimise to the window
# manager, and a request to minimise it all the same (as a key bound to it
# in the manager sends) to leave it and the main window on the screen.
no_minimise() {
  local actions w
  actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null) || fail "$2 has no allowed actions"
  case "$actions" in
  *MINIMIZE*) fail "$2 offers minimise to the window manager (${actions#*= })" ;;
  esac
  xdotool windowminimize "$1"
  wmctrl -i -r "$1" -b add,above
  poll 30 above "$1" || fail "the window manager did not take the requests for $2"
  idle || fail "the program did not settle after the request to minimise $2"
  for w in "$1" "$window"; do
    xwininfo -id "$w" | grep -q 'Map State: IsViewable' ||
      fail "a request to minimise $2 took $([ "$w" = "$1" ] && echo it || echo "the main window") off the screen"
  done
  wmctrl -i -r "$1" -b remove,above
  echo "$2 offers no minimise, and asked to minimise it stays on the screen with the main window"
}

# ---- 1. Closed and reopened, the floating bar comes back as it was

start
float_view_options
poll 30 read_floating floated || fail "the floating bar does not settle"
dialog_shown floated || fail "the floating bar (${fw}x$fh) does not show its dialog"
shot floated
close_and_reopen floated 2
close_cleanly "with the reopened bar floating"

# With fresh settings again.
rm -rf "$work/config"
start
float_view_options
poll 30 read_floating floated-fresh || fail "the floating bar does not settle after a restart"
dialog_shown floated-fresh || fail "the floating bar (${fw}x$fh) does not show its dialog after a restart"
close_and_reopen floated-fresh 2
# Closed while the Options menu is open, the bar floating.
# (The menu is a pop-up that the window manager does not frame, so it is
# found among the windows straight on the screen.)
xdotool mousemove --sync $((main_x + 90)) $((main_y + 8)) click 1
menu_shown() { [ -n "$(other_windows)" ]; }
poll 30 menu_shown || fail "a click on Options opened no menu"
close_cleanly "with the Options menu open and the bar floating"

# Restarted with those settings, the bar floats where it was closed.
start
poll 30 floating_at_rest || fail "after a restart the bar does not float again"
poll 30 read_floating restored || fail "the restored floating bar does not settle"
dialog_shown restored || fail "the restored floating bar (${fw}x$fh) does not show its dialog"
shot restored
close_and_reopen restored 1

# ---- 2. No maximise or minimise for the floating frame, tool windows and a message box

main_actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null) || fail "the main window has no allowed actions"
for action in MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT CLOSE; do
  [[ "$main_actions" == *"_NET_WM_ACTION_$action"* ]] ||
    fail "the main window does not offer $action to the window manager (${main_actions#*= })"
done
echo "the main window offers minimise, maximise and close"
no_maximise "$floating" "the floating bar's frame"
no_minimise "$floating" "the floating bar's frame"
xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers ctrl+m
poll 30 tool_window Movements || fail "Ctrl+M opened no movements window"
movements=$tool
poll 30 at_rest "$movements" || fail "the movements window does not come to rest"
no_maximise "$movements" "the movements window"
no_minimise "$movements" "the movements window"
# The lighting (Ctrl+L) and flight recorder (Ctrl+R) windows.
others=()
for opened in "ctrl+l Lighting" "ctrl+r Flight Recorder"; do
  keys=${opened%% *} title=${opened#* }
  xdotool windowactivate --sync "$window"
  xdotool key --clearmodifiers "$keys"
  poll 30 tool_window "$title" || fail "$keys opened no ${title,,} window"
  others+=("$tool")
  poll 30 at_rest "$tool" || fail "the ${title,,} window does not come to rest"
  no_minimise "$tool" "the ${title,,} window"
done
shot tool-windows
for tool in "$movements" "${others[@]}"; do
  "$close_window" "$tool"
done
poll 30 no_tool_window Movements || fail "the movements window does not close"
poll 30 no_tool_window Lighting || fail "the lighting window does not close"
poll 30 no_tool_window 'Flight Recorder' || fail "the flight recorder window does not close"

# F1 over the view: the box that says no help is installed.
named_dravo() { xdotool search --all --onlyvisible --pid "$pid" --name '^Dravo$' 2>/dev/null | sort || true; }
before_help=$(named_dravo)
new_box() {
  box=$(comm -13 <(echo "$before_help") <(named_dravo) | head -n 1)
  [ -n "$box" ]
}
xdotool mousemove --sync $((main_x + main_w * 3 / 4)) $((main_y + main_h / 2)) click 1
xdotool key F1
poll 30 new_box || fail "F1 showed no message box (other windows: $(other_windows))"
box_has_keys() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]; }
poll 30 box_has_keys || fail "the message box does not have the keyboard (it is at $(xdotool getwindowfocus))"
poll 30 at_rest "$box" || fail "the message box does not come to rest"
no_maximise "$box" "the message box"
no_minimise "$box" "the message box"
shot message-box
xdotool key Return
box_gone() { ! new_box; }
poll 30 box_gone || fail "Return does not close the message box"

# Closed in the middle of a drag of the floating bar's caption, with the
# movements window open.
xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers ctrl+m
poll 30 tool_window Movements || fail "Ctrl+M opened no movements window the second time"
poll 30 floating_at_rest || fail "the floating bar is gone"
xdotool mousemove --sync $((fx + 40)) $((fy + 10))
idle || fail "the program did not take the pointer's move onto the caption"
xdotool mousedown 1 mousemove --sync $((fx + 80)) $((fy + 40))
idle || fail "the program did not follow the drag"
close_cleanly "in the middle of a drag of the floating bar's caption, with a tool window open"
xdotool mouseup 1
