#!/usr/bin/env bash
# Mouse and keys on the dialogs of the real program, on the X server of
# $DISPLAY:
# 1. started on a DICOM file of 20 stored bits, the program says that it
#    cannot read it; a mouse click on the box's OK button ends the box and
#    the program goes on;
# 2. Load Volume (Ctrl+O), a slice file chosen, a click on "Mark as
#    discrete data" ticks it, Enter: the load finishes and shows its name in
#    the caption without any further input;
# then the program is closed and must end with code 0.
# Usage: dravo_dialog_input.sh DRAVO CLOSE_WINDOW DIALOG_INPUT
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
close_window=$2
dialog_input=$3

make_workspace

mkdir -p "$work/data" "$work/config/tmp"
"$dialog_input" write-data "$work/data" || fail "cannot write the test data"
export DRAVO_CONFIG_DIR=$work/config TMPDIR=$work/config/tmp QT_QPA_PLATFORM=xcb


# The first visible window whose name matches $1, in the variable found.
found=
find_named() {
  alive || fail "dravo ended (while waiting for a window named '$1')"
  found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
  [ -n "$found" ]
}

# A message box: a window captioned "Dravo" (as the main window is for a
# moment at start-up) much smaller than the main window.
box=
find_box() {
  alive || fail "dravo ended (while waiting for a message box)"
  box=
  local w
  for w in $(xdotool search --onlyvisible --name '^Dravo$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$HEIGHT" -lt 300 ]; then
      box=$w
      return 0
    fi
  done
  return 1
}
box_gone() { ! xdotool getwindowname "$box" >/dev/null 2>&1 || ! xdotool search --onlyvisible --name '^Dravo$' 2>/dev/null | grep -qx "$box"; }
gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# Clicks the OK button of the message box (a lone button, centred at the
# bottom of the box) with the mouse.
click_ok() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT - 23)) click 1
}

"$dravo" "$work/data/ct16.dcm" &
pid=$!
poll 60 find_box || fail "no message box about the DICOM file within 60 s"
click_ok "$box"
poll 30 box_gone || fail "the message box is still there after a click on OK"
poll 30 find_named ' - Dravo$' || fail "no main window after the message box"
window=$found
alive || fail "dravo ended after the click on OK"
echo "a click on the box's OK button ended the box, and the program goes on"

# Opens the Load Volume dialog, goes to the folder of the path $1 (its name
# and Enter) and types the file's name, which highlights it in the list.
open_dialog() {
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+o
  poll 30 find_named 'Load Volume' || fail "no Load Volume dialog within 30 s of Ctrl+O"
  dialog=$found
  xdotool windowfocus --sync "$dialog"
  # The name field may hold a name already.
  xdotool key ctrl+a
  xdotool type --delay 20 "$(dirname "$1")/"
  xdotool key Return
  # What the options show before the file is named: typing its name picks
  # it as a click would.
  initial=$("$dialog_input" check-box "$dialog" || true)
  xdotool type --delay 20 "$(basename "$1")"
}

open_dialog "$work/data/slice0000.png"
# Typing the name highlights the file in the list and picks it (a click on
# it does the same) for the options beside the list, which then offer the
# lowest check box, "Mark as discrete data". One click, on the list as it
# shows once the program is idle: a second click on the file soon after
# would be a double click, which opens it.
highlighted() {
  alive || fail "dravo ended while the file was chosen"
  idle "$dialog" && at=$("$dialog_input" selection "$dialog")
}
poll 30 highlighted || fail "the file typed into Load Volume is not highlighted"
xdotool mousemove --sync $at click 1
offered() {
  alive || fail "dravo ended after the click on the file"
  idle "$dialog" && read -r bx by state < <("$dialog_input" check-box "$dialog") && [ "$bx $by $state" != "$initial" ]
}
poll 30 offered || fail "the options of the Load Volume dialog do not follow the chosen file"
[ "$state" = clear ] || fail "Mark as discrete data is ticked before the click"
xdotool mousemove --sync "$bx" "$by" click 1
ticked() {
  alive || fail "dravo ended after the click on Mark as discrete data"
  read -r _ _ state < <("$dialog_input" check-box "$dialog") && [ "$state" = ticked ]
}
poll 30 ticked || fail "a click on Mark as discrete data does not tick it"
echo "a click on Mark as discrete data ticked it"

# From here no input until the load shows.
xdotool key Return
titled() {
  alive || fail "dravo ended during the load"
  [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "slice - Dravo" ]
}
poll 60 titled || fail "the load shows no result without further input (caption '$(xdotool getwindowname "$window")')"
gone 'Load Volume' || fail "the Load Volume dialog is still there"
echo "the slices loaded without further input: $(xdotool getwindowname "$window")"

"$close_window" "$window" || fail "could not ask the main window to close"
ended() { ! alive; }
poll 60 ended || fail "dravo still runs 60 s after its window was asked to close"
rc=0
wait "$pid" || rc=$?
pid=
[ "$rc" -eq 0 ] || fail "dravo ended with code $rc"
echo "dravo ended with code 0"
