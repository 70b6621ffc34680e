#!/usr/bin/env bash
# Two dialogs of the real program with a window manager, read as a user
# reads them (a text reader, OCR, on what the screen shows):
# 1. started on a RAW volume of two slices whose ".hdr" file gives its z
#    spacing as a length ("0.025", which reads as 0 pixels), "Import Raw
#    Data" refuses the spacing: Enter shows "Check the values entered: one
#    or more don't make sense." and the dialog stays open, with the spacing
#    selected once the message is answered, so that 2 typed over it (the
#    field reads "2", not "02") and Enter load the volume;
# 2. the list of file types of Load Volume, opened with a click, shows each
#    type as the program describes it ("BMP files (.bmp)"), without its
#    pattern added a second time;
# 3. closing the main window in the middle of each (the list open; the
#    refusal on screen) ends the program with code 0;
# 4. with another program's window beside Dravo, a RAW volume of five
#    slices with z spacing 0: OK refused, the message answered by Enter,
#    then (OK and the message clicked) by a click, and once more by Enter
#    followed by Alt+Tab to the other program and back; each time one digit
#    typed replaces the refused value, and the volume loads.
# Usage: dravo_types_and_spacing.sh DRAVO CLOSE_WINDOW DIALOG_INPUT
# With DRAVO_KEEP_IMAGES naming a folder, what was read is kept there, with
# the dialog as it shows the spacing selected in 4.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
close_window=$2
dialog_input=$3

command -v tesseract >/dev/null || fail "tesseract is missing (scripts/deps.sh installs it)"
make_workspace
start_window_manager
mkdir -p "$work/data" "$work/config/tmp"
"$dialog_input" write-import-data "$work/data" || fail "cannot write the test data"
cp "$work/data/volume.raw" "$work/data/pair.raw"
printf '[Raw data]\nData type=unsigned short\nPixel size (um)=100\nWidth=32\nHeight=32\nZ size=2\nZ spacing=0.025\n' \
  >"$work/data/pair.hdr"
export DRAVO_CONFIG_DIR=$work/config TMPDIR=$work/config/tmp QT_QPA_PLATFORM=xcb

# The window manager puts each top-level window into a frame of its own,
# so the program's windows are looked for at any depth.
find_named() {
  alive || fail "dravo ended (while waiting for a window named '$1')"
  found=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1)
  [ -n "$found" ]
}
gone() { ! xdotool search --all --onlyvisible --pid "$pid" --name "$1" >/dev/null 2>&1; }
program_windows() { xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | sort || true; }
# The first window of the program that was not there before ($before).
new_window() {
  alive || fail "dravo ended while a new window was awaited"
  found=$(comm -13 <(echo "$before") <(program_windows) | head -n 1)
  [ -n "$found" ]
}
# What window $1 shows, read into $read (blank lines left out); its place
# on the screen is left in WX and WY.
read_window() {
  local place
  place=$("$dialog_input" text-image "$1" "$work/$2.png") || return 1
  read -r WX WY <<<"$place"
  read=$(tesseract "$work/$2.png" - --psm 6 2>/dev/null | sed '/^[[:space:]]*$/d')
  [ -n "${DRAVO_KEEP_IMAGES:-}" ] && cp "$work/$2.png" "$DRAVO_KEEP_IMAGES"/ 2>/dev/null
  return 0
}
start_on() {
  "$dravo" "$1" &
  pid=$!
  poll 300 find_named 'Import Raw Data' || fail "no Import Raw Data dialog within 300 s"
  dialog=$found
  poll 120 find_named ' - Dravo$' || fail "no main window beside the Import Raw Data dialog"
  window=$found
  idle "$dialog" || fail "the program does not become idle"
}
# Types $1 over the Z spacing field (its place in the dialog's 260 x 140
# units) and presses Enter.
type_spacing() {
  geometry "$dialog"
  xdotool mousemove --sync $((X + 221 * WIDTH / 260)) $((Y + 61 * HEIGHT / 140)) click 1
  xdotool key --delay 50 End shift+Home
  xdotool type --delay 50 "$1"
  idle "$dialog" || fail "the program does not become idle"
  before=$(program_windows)
  xdotool key Return
}
# Spacing 0 refused on Enter: a message box says so and the dialog stays.
refused() {
  poll 60 new_window || fail "0 as the z spacing is taken without a word"
  box=$found
  poll 30 read_box || fail "the message is not the refusal: '$read'"
  find_named 'Import Raw Data' || fail "the dialog closed with the refusal"
  echo "0 as the z spacing is refused: '$read'"
}
read_box() {
  idle "$box" && read_window "$box" refusal && grep -qF "Check the values entered: one or more don't make sense." <<<"$read"
}
# The text of the Z spacing field (id 1585) of the dialog, as the program
# holds it, left in spacing.
spacing_reads() {
  read_layout "$dialog" || return 1
  spacing=$(awk 'NR > 1 && $12 == 1585 && $13 == "Edit" { print $14; exit }' "$work/layout.txt")
  [ "$spacing" = "$1" ]
}

# 1. Enter on the dialog as it opens: the refusal. Once it is answered the
# spacing has the keys, selected: 2 typed over it and Enter load the volume.
start_on "$work/data/pair.raw"
before=$(program_windows)
xdotool windowfocus --sync "$dialog"
xdotool key Return
refused
xdotool windowfocus --sync "$box"
xdotool key Return
box_closed() { ! xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | grep -qx "$box"; }
poll 30 box_closed || fail "the message does not close on Enter"
find_named 'Import Raw Data' || fail "the dialog closed with the message"
idle "$dialog" || fail "the program does not become idle"
[ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/spacing-after-refusal.png" 2>/dev/null
xdotool type --delay 50 2
spacing_reads 2 || fail "2 typed after the refusal makes the z spacing '$spacing'"
xdotool key Return
poll 60 gone 'Import Raw Data' || fail "2 typed after the refusal is not taken as the z spacing"
titled() { alive && [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "pair - Dravo" ]; }
poll 300 titled || fail "the volume is not shown (caption '$(xdotool getwindowname "$window")')"
echo "after the refusal 2 typed and Enter are taken as the z spacing and the volume is shown"

# 2. The list of file types, opened by a click on the field right of its
# label "Files of type:". A click on the view gives the main window the keys.
geometry "$window"
xdotool mousemove --sync $((X + WIDTH * 3 / 4)) $((Y + HEIGHT / 2)) click 1
idle || fail "the program does not become idle"
xdotool key ctrl+o
poll 120 find_named 'Load Volume' || fail "no Load Volume dialog within 120 s of Ctrl+O"
dialog=$found
label() {
  idle "$dialog" && read_window "$dialog" load
  read -r lx ly lw lh < <(tesseract "$work/load.png" - tsv 2>/dev/null |
    awk -F'\t' '$12 == "type:" { print $7, $8, $9, $10; exit }') && [ -n "${lh:-}" ]
}
poll 60 label || fail "no label 'Files of type:' in Load Volume: '$read'"
before=$(program_windows)
xdotool mousemove --sync $((WX + (lx + lw) / 3 + 80)) $((WY + (ly + lh / 2) / 3)) click 1
poll 30 new_window || fail "a click on the file types opens no list"
list=$found
expected="All supported files (.bmp;.jpg;.png;.tif;.vxm;.dcm;.raw;.isq)
BMP files (.bmp)
JPEG files (.jpg)
PNG files (.png)
TIFF files (.tif)
VXM files (.vxm)
DICOM files (.dcm)
RAW files (.raw)
ISQ files (.isq)"
types_read() { idle "$dialog" && read_window "$list" types && [ "$read" = "$expected" ]; }
poll 30 types_read || fail "the file types read '$(tr '\n' '|' <<<"$read")', not '$(tr '\n' '|' <<<"$expected")'"
echo "the file types read as the program describes them: $(tr '\n' '|' <<<"$read")"
# The main window closed with the list open.
stop_dravo
echo "closing the main window with the list of file types open ends the program"

# 3. The main window closed while the refusal is on screen.
start_on "$work/data/pair.raw"
type_spacing 0
refused
stop_dravo
echo "closing the main window while the refusal shows ends the program"

# 4. Five slices with z spacing 0, another program's window beside Dravo.
head -c $((32 * 32 * 2 * 5)) "$work/data/volume.raw" >"$work/data/five.raw"
printf '[Raw data]\nData type=unsigned short\nPixel size (um)=100\nWidth=32\nHeight=32\nZ size=5\nZ spacing=0\n' \
  >"$work/data/five.hdr"
start_other_program 300x100+900+850
start_on "$work/data/five.raw"
# The refusal, answered by $1 (Enter or a click on the message's OK); the
# dialog has the keyboard again afterwards.
answer_refusal() {
  refused
  poll 30 active_is "$box" || fail "the message does not get the keyboard"
  idle "$box" || fail "the program does not become idle with the message"
  if [ "$1" = click ]; then
    geometry "$box"
    local box_x=$X box_y=$Y box_w=$WIDTH box_h=$HEIGHT
    read_layout "$dialog" || fail "the program gave no layout"
    local ok_at=()
    read -r -a ok_at < <(awk -v x="$box_x" -v y="$box_y" -v w="$box_w" -v h="$box_h" '
      NR > 1 && $2 == 0 && $4 == x && $5 == y && $6 == x + w && $7 == y + h { box = $1 }
      NR > 1 && box && $2 == box && $13 == "Button" && $14 == "OK" { print int(($4 + $6) / 2), int(($5 + $7) / 2); exit }
    ' "$work/layout.txt")
    [ ${#ok_at[@]} -eq 2 ] || fail "the message's OK button is not in the layout"
    xdotool mousemove --sync "${ok_at[0]}" "${ok_at[1]}" click 1
  else
    xdotool key Return
  fi
  poll 30 box_closed || fail "the message does not close on $1"
  poll 30 active_is "$dialog" || fail "the dialog does not get the keyboard back after the message"
  idle "$dialog" || fail "the program does not become idle"
}
# One digit typed must replace the refused 0.
type_over() {
  xdotool type --delay 50 "$1"
  spacing_reads "$1" || fail "$1 typed $2 makes the z spacing '$spacing'"
  echo "$1 typed $2 replaces the refused z spacing"
}
# The field back to 0, for the next refusal.
refuse_again() {
  xdotool key --delay 50 End shift+Home
  xdotool type --delay 50 0
  spacing_reads 0 || fail "the z spacing reads '$spacing', not 0"
  before=$(program_windows)
}

poll 30 active_is "$dialog" || fail "the dialog does not have the keyboard"
before=$(program_windows)
xdotool key Return
answer_refusal Return
type_over 3 "after the message answered by Enter"

refuse_again
geometry "$dialog"
xdotool mousemove --sync $((X + 170 * WIDTH / 260)) $((Y + 126 * HEIGHT / 140)) click 1
answer_refusal click
type_over 4 "after OK and the message clicked"

refuse_again
xdotool key Return
answer_refusal Return
# Openbox lists the main window, which the dialog disables, as a window of
# its own, and Alt+Tab from the dialog goes to whichever of it and the other
# program (under the main window) had the keyboard last. The desktop gives
# the keyboard to the other program and to the dialog again first.
xdotool windowactivate "$other"
poll 30 active_is "$other" || fail "the other program does not get the keyboard"
xdotool windowactivate "$dialog"
poll 30 active_is "$dialog" || fail "the dialog does not get the keyboard back from the desktop"
xdotool key alt+Tab
poll 30 active_is "$other" || fail "Alt+Tab did not go to the other program"
xdotool key alt+Tab
poll 30 active_is "$dialog" || fail "Alt+Tab did not come back to the dialog"
idle "$dialog" || fail "the program does not become idle after Alt+Tab back"
if [ -n "${DRAVO_KEEP_IMAGES:-}" ]; then
  "$dialog_input" text-image "$dialog" "$DRAVO_KEEP_IMAGES/spacing-after-alt-tab.png" >/dev/null || true
fi
type_over 5 "after Alt+Tab away and back"
xdotool key Return
poll 60 gone 'Import Raw Data' || fail "5 as the z spacing is not taken"
titled_five() { alive && [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "five - Dravo" ]; }
poll 300 titled_five || fail "the volume is not shown (caption '$(xdotool getwindowname "$window")')"
echo "the five slices load with the spacing typed"
stop_dravo
