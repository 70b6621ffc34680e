#!/usr/bin/env bash
# Modal windows on the desktop, under openbox, with another program's
# window beside Dravo:
# 1. When a dialog or box ends, the keyboard goes back to the window it was
#    asked from, wherever the desktop had it in between: Preferences and
#    the F1 box, after a click on the other program and a click back on
#    them, end by a click on OK, Print Setup by Enter; each time Ctrl+O then
#    opens Load Volume. The colour dialog of the lighting window gives the
#    keyboard back to the lighting window.
# 2. The main window closed while a modal window is up (Preferences, Volume
#    Properties, Page Layout, the F1 box, Load Volume, Print Setup, Print
#    Preview, the lighting window's colour dialog) ends the program with
#    code 0 and no report of the test build's sanitizers: the modal window
#    ends first, and nothing is destroyed under the code that asked for it.
# Usage: dravo_modal_windows.sh DRAVO CLOSE_WINDOW SAMPLE_FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
close_window=$2
sample=$3

make_workspace
start_window_manager
# Another program, as a user has beside Dravo, right of where Dravo's
# window is put.
start_other_program 300x100+880+80

# Opens a modal window with the keys given and waits for the window named
# $1 (the rest are xdotool key arguments); leaves it in found.
open_with() {
  local name=$1
  shift
  local key
  for key in "$@"; do
    xdotool key "$key"
    idle || true
  done
  poll 30 shows "$name" || fail "$* opened no '$name' (other windows: $(other_windows))"
}

# The middle of the button whose text ends in $2 in the window at the
# layout's rectangle of X window $1, left in at.
button_of() {
  geometry "$1" || return 1
  read_layout || return 1
  at=($(awk -v x="$X" -v y="$Y" -v w="$WIDTH" -v h="$HEIGHT" -v text="$2" '
    NR > 1 && $2 == 0 && $4 == x && $5 == y && $6 == x + w && $7 == y + h { box = $1 }
    NR > 1 && box && $2 == box && $3 == 1 && $13 == "Button" && $14 ~ (text "$") {
      print int(($4 + $6) / 2), int(($5 + $7) / 2); exit }' "$work/layout.txt"))
  [ ${#at[@]} -eq 2 ]
}

# After the modal window named $1 ended: it has gone, the window $2 has the
# keyboard, and (for the main window) Ctrl+O opens Load Volume.
keyboard_back_to() {
  poll 30 gone "$1" || fail "$1 did not end"
  poll 30 active_is "$2" || fail "the keyboard did not come back to Dravo when $1 ended (active: $(xprop -root _NET_ACTIVE_WINDOW))"
  idle || fail "the program did not settle after $1 ended"
  [ "$2" = "$window" ] || return 0
  xdotool key ctrl+o
  poll 30 shows 'Load Volume' || fail "Ctrl+O opened nothing after $1 ended"
  xdotool key Escape
  poll 30 gone 'Load Volume' || fail "Escape did not close Load Volume"
  idle || fail "the program did not settle after Load Volume"
}

# 1. The keyboard when a modal window ends.
start_with_sample "$work/keyboard.err" 860 700 0 0
open_with Preferences alt+o p
preferences=$found
away_and_back "$preferences" Preferences title
button_of "$preferences" OK || fail "Preferences' OK is not in the layout"
xdotool mousemove --sync "${at[0]}" "${at[1]}" click 1
keyboard_back_to Preferences "$window"
[ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/modal-after-preferences.png" 2>/dev/null
echo "Preferences ended by a click on OK after the other program had the keyboard: Dravo has it"

# The box is captioned with the program's name.
open_with '^Dravo' F1
box=$found
away_and_back "$box" 'the F1 box' body
button_of "$box" OK || fail "the F1 box's OK is not in the layout"
xdotool mousemove --sync "${at[0]}" "${at[1]}" click 1
keyboard_back_to '^Dravo' "$window"
echo "the F1 box ended by a click on OK after the other program had the keyboard: Dravo has it"

open_with 'Page Setup' alt+a p s
setup=$found
away_and_back "$setup" 'Page Setup' title
xdotool key Return
keyboard_back_to 'Page Setup' "$window"
echo "Print Setup ended by Enter after the other program had the keyboard: Dravo has it"

# The light's colour can be chosen with surface lighting on.
surface_lighting_and_its_window() {
  local key
  for key in alt+a g u; do
    xdotool key "$key"
    idle || fail "the program did not take $key"
  done
  open_with Lighting ctrl+l
}
surface_lighting_and_its_window
lighting=$found
read_layout || fail "the program gave no layout"
swatch=($(awk 'NR > 1 && $3 == 1 && $12 == 1167 { print int(($4 + $6) / 2), int(($5 + $7) / 2); exit }' "$work/layout.txt"))
[ ${#swatch[@]} -eq 2 ] || fail "the lighting window's colour swatch is not in the layout"
xdotool mousemove --sync "${swatch[0]}" "${swatch[1]}" click 1
poll 30 shows 'Select Color' || fail "a click on the light's colour opened no colour dialog"
colour=$found
away_and_back "$colour" 'the colour dialog' title
xdotool key Return
keyboard_back_to 'Select Color' "$lighting"
echo "the lighting window's colour dialog gave the keyboard back to the lighting window"
"$close_window" "$lighting" || fail "could not ask the lighting window to close"
poll 30 gone Lighting || fail "the lighting window did not close"
close_and_check() {
  stop_dravo "$1" "$2"
  echo "closed cleanly under $2"
}
close_and_check "$work/keyboard.err" "nothing"

# 2. The main window closed under each modal window.
closed_under() {
  local name=$1
  shift
  start_with_sample "$work/closed.err" 860 700 0 0
  open_with "$name" "$@"
  [ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/modal-$(echo "$name" | tr -dc 'A-Za-z').png" 2>/dev/null
  close_and_check "$work/closed.err" "$name"
}
closed_under Preferences alt+o p
closed_under 'Volume Properties' alt+o u
closed_under 'Page Layout' alt+a p l
closed_under '^Dravo' F1
closed_under 'Load Volume' ctrl+o
closed_under 'Page Setup' alt+a p s
closed_under 'Print Preview' alt+a p r

start_with_sample "$work/closed.err" 860 700 0 0
surface_lighting_and_its_window
read_layout || fail "the program gave no layout"
swatch=($(awk 'NR > 1 && $3 == 1 && $12 == 1167 { print int(($4 + $6) / 2), int(($5 + $7) / 2); exit }' "$work/layout.txt"))
xdotool mousemove --sync "${swatch[0]}" "${swatch[1]}" click 1
poll 30 shows 'Select Color' || fail "a click on the light's colour opened no colour dialog"
close_and_check "$work/closed.err" "the lighting window's colour dialog"
