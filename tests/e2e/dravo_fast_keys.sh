#!/usr/bin/env bash
# Keys typed as fast as xdotool types them (1 ms apart), each right after
# the click or shortcut that brings its field, reach that field whole:
# 1. the cube size of the view options: the size typed fast and applied
#    (the field then shows the size taken) leaves the window as the same
#    size typed slowly does;
# 2. the rotation and translation steps of the movements window, typed one
#    after the other: a step move with the fast-typed step is undone
#    exactly by the opposite move with the same step typed slowly;
# 3. menu mnemonics: Alt+A, C, C chooses Actions, Cutting/Clipping Shape,
#    Cutting, and no menu stays open;
# 4. the Load Volume dialog, typed into before it shows: the whole path
#    arrives, the options beside the list follow the typed file without a
#    click on it, and Enter loads that file;
# 5. a click on the main window leaves Load Volume above it; the name
#    field's list of completions closes when Tab moves on.
# Usage: dravo_fast_keys.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW DIALOG_INPUT SAMPLE_FILE
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs are kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
dialog_input=$4
sample=$5

make_workspace
start_window_manager
mkdir -p "$work/data"
"$dialog_input" write-data "$work/data" || fail "cannot write the test data"
start_dravo "$sample"
restore_window || fail "the main window was not restored from its first start's maximised state"
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1024 740
wait_for_sample

# The view lies right of the docked bars.
view_from=360
# True when the main window is alone on screen and all of it was read back
# while the program was idle; the picture is left in $1.ppm.
settled_all() { settled "$window_image" "$work/$1.ppm" grab-all; }
# The same with the movements window open.
settled_view() { grab_idle "$window_image" "$work/$1.ppm" "$window" grab-all; }
view_share() { "$window_image" differ "$work/$1.ppm" "$work/$2.ppm" "$view_from"; }
below() { awk -v s="$1" -v t="$2" 'BEGIN { exit !(s <= t) }'; }
above() { awk -v s="$1" -v t="$2" 'BEGIN { exit !(s > t) }'; }

# Clicks the field at screen point ($1, $2), selects its text and types $4
# with $3 ms between the keys, all without waiting for the program.
type_into() {
  xdotool mousemove --sync "$1" "$2" click 1 key --delay "$3" End shift+Home type --delay "$3" "$4"
}

# 1. The cube size. "Color cube" among the backgrounds first.
xdotool mousemove --sync 35 498 click 1
poll 120 settled_all cube || fail "the view does not settle on the colour cube"
type_into 178 583 1 27
xdotool key Tab
poll 120 settled_all fast_size || fail "the view does not settle after the cube size typed fast"
share=$("$window_image" differ "$work/cube.ppm" "$work/fast_size.ppm")
above "$share" 0 || fail "the cube size typed fast changed nothing"
type_into 178 583 100 27
xdotool key Tab
poll 120 settled_all slow_size || fail "the view does not settle after the cube size typed slowly"
share=$("$window_image" differ "$work/fast_size.ppm" "$work/slow_size.ppm")
below "$share" 0 || fail "the cube size typed fast is not the one typed slowly ($share of the window differs)"
echo "the cube size typed fast arrived whole"

# 2. The movements window (Ctrl+M with the view clicked, which has the
# keys then); its fields and buttons by their place in the window.
xdotool mousemove --sync 680 400 click 1
xdotool key ctrl+m
movements=
find_movements() {
  local w
  movements=
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name 'Movements' 2>/dev/null); do
    case "$(xdotool getwindowname "$w" 2>/dev/null)" in *Movements) movements=$w ;; esac
  done
  [ -n "$movements" ]
}
poll 30 find_movements || fail "no movements window within 30 s of Ctrl+M"
idle || fail "the program did not settle with the movements window open"
eval "$(xdotool getwindowgeometry --shell "$movements")"
mx=$X
my=$Y
at() { echo $((mx + $1)) $((my + $2)); }
poll 120 settled_view still || fail "the view does not settle with the movements window open"
# Both steps typed fast, the second field clicked straight after the first.
type_into $(at 256 43) 1 90
type_into $(at 256 118) 1 37
# A turn of the rotation step, then back by the same step typed slowly.
xdotool mousemove --sync $(at 31 75) click 1
poll 120 settled_view turned || fail "the view does not settle after the turn"
share=$(view_share still turned)
above "$share" 0.01 || fail "the turn with the step typed fast changed nothing ($share)"
type_into $(at 256 43) 100 90
xdotool mousemove --sync $(at 77 75) click 1
poll 120 settled_view back || fail "the view does not settle after the turn back"
share=$(view_share still back)
below "$share" 0.002 || fail "the turn back with the step typed slowly does not undo the turn ($share differs)"
# The same with the translation step.
xdotool mousemove --sync $(at 31 149) click 1
poll 120 settled_view moved || fail "the view does not settle after the move"
share=$(view_share back moved)
above "$share" 0.01 || fail "the move with the step typed fast changed nothing ($share)"
type_into $(at 256 118) 100 37
xdotool mousemove --sync $(at 77 149) click 1
poll 120 settled_view returned || fail "the view does not settle after the move back"
share=$(view_share back returned)
below "$share" 0.002 || fail "the move back with the step typed slowly does not undo the move ($share differs)"
echo "the rotation and translation steps typed fast arrived whole"
"$close_window" "$movements" || fail "could not ask the movements window to close"

# 3. Menu mnemonics typed fast: Alt+A, C, C is Actions, Cutting/Clipping
# Shape, Cutting. The command runs (the volume is cut) and no menu stays
# open.
xdotool mousemove --sync 680 400 click 1
poll 120 settled_all uncut || fail "the view does not settle before the menu keys"
xdotool key --delay 1 alt+a c c
poll 120 settled_all cut || fail "a menu stays open after Alt+A, C, C typed fast (other windows: $(other_windows))"
share=$(view_share uncut cut)
above "$share" 0.01 || fail "Alt+A, C, C typed fast did not turn cutting on ($share of the view differs)"
echo "Alt+A, C, C typed fast chose Cutting and left no menu open"

# 4. Load Volume: the path typed straight after Ctrl+O, before the dialog
# shows.
xdotool mousemove --sync 680 400 click 1
xdotool key ctrl+o type --delay 1 "$work/data/slice0002.png"
dialog=
find_dialog() {
  dialog=$(xdotool search --onlyvisible --name 'Load Volume' 2>/dev/null | head -n 1)
  [ -n "$dialog" ]
}
poll 30 find_dialog || fail "no Load Volume dialog within 30 s of Ctrl+O"
# The options beside the list come alive for the typed file: its lowest
# enabled check box is then "Mark as discrete data" in the lower half of the
# dialog, no longer "Preview" at its top.
options() {
  local bx by state
  read -r bx by state < <("$dialog_input" check-box "$dialog") || return 1
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  [ "$by" -gt $((Y + HEIGHT / 2)) ]
}
poll 60 options || fail "the options of the Load Volume dialog do not follow the typed file"
xdotool key Return
titled() {
  kill -0 "$pid" 2>/dev/null || fail "dravo ended during the load"
  [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "slice - Dravo" ]
}
poll 120 titled || fail "the typed file did not load (caption '$(xdotool getwindowname "$window")', other windows: $(other_windows))"
echo "the path typed into Load Volume before it showed loaded the file"

# 5. Load Volume stays above the main window at a click on that window. The
# name field's list of completions closes when Tab moves on from it: part
# of a name typed into Load Volume (after that click) shows the list (a
# pop-up window of the program beside its managed ones), Tab takes it away
# and leaves the dialog open, and Escape then closes the dialog.
xdotool mousemove --sync 680 400 click 1
xdotool key ctrl+o
poll 30 find_dialog || fail "no Load Volume dialog within 30 s of Ctrl+O"
idle || fail "the program did not settle with Load Volume open"
# A click on the main window beside the dialog (its status bar) leaves the
# dialog above it: the window manager knows whose dialog it is.
xdotool mousemove --sync 20 730 click 1
idle || fail "the program did not take the click on the main window"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
[ "${stacking##* }" != "$(printf '0x%x' "$window")" ] ||
  fail "Load Volume went behind the main window at a click on it (stacking, lowest first: $stacking)"
# The window manager gives the main window the keyboard at the click; the
# program gives it back to the dialog, which stays the active window.
dialog_active() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" = "$(printf '0x%x' "$dialog")" ]; }
poll 30 dialog_active || fail "the keyboard did not go back to Load Volume after a click on the main window"
xdotool type --delay 1 "$work/data/sli"
list_shown() { [ -n "$(other_windows)" ]; }
poll 30 list_shown || fail "no list of completions for a part of a name typed into Load Volume"
xdotool key Tab
list_gone() { idle && [ -z "$(other_windows)" ]; }
poll 30 list_gone || fail "the list of completions stays up after Tab (other windows: $(other_windows))"
find_dialog || fail "Tab from the name field closed Load Volume"
echo "Tab from the name field of Load Volume closed its list of completions"
xdotool key Escape
dialog_gone() { ! find_dialog; }
poll 30 dialog_gone || fail "Escape does not close Load Volume"

stop_dravo
