#!/usr/bin/env bash
# The import dialogs of the real program, on the X server of $DISPLAY:
# 1. started on a RAW volume, the program asks for its description in
#    "Import Raw Data", filled from the volume's ".hdr" file; Enter accepts
#    it and the volume is shown;
# 2. Load Volume (Ctrl+O) on a 16-bit TIFF stack with "Convert to 8-bit data"
#    ticked asks for the window in "Convert to 8-bit Data"; Enter on its OK
#    button loads the stack as 8-bit data, which is shown in place of the
#    volume;
# 3. Load Volume on a RAW volume of one slice whose ".hdr" file gives no z
#    spacing (0): Enter accepts it in "Import Raw Data", as one slice needs
#    none, and the slice is shown;
# then the program is closed and must end with code 0.
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs are kept there.
# Usage: dravo_import.sh DRAVO CLOSE_WINDOW DIALOG_INPUT WINDOW_IMAGE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
close_window=$2
dialog_input=$3
window_image=$4

make_workspace
mkdir -p "$work/data" "$work/config/tmp"
"$dialog_input" write-import-data "$work/data" || fail "cannot write the test data"
cp "$work/data/volume.raw" "$work/data/slice.raw"
printf '[Raw data]\nData type=unsigned short\nPixel size (um)=100\nWidth=32\nHeight=32\nZ size=1\nZ spacing=0\n' \
  >"$work/data/slice.hdr"
export DRAVO_CONFIG_DIR=$work/config TMPDIR=$work/config/tmp QT_QPA_PLATFORM=xcb

found=
find_named() {
  alive || fail "dravo ended (while waiting for a window named '$1')"
  found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
  [ -n "$found" ]
}
gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# Enter in the dialog named $1 (window $2), which has the keyboard, and the
# dialog closes (there is no window manager: the script gives it the
# keyboard, as a click would).
accept() {
  alive || fail "dravo ended while '$1' was open"
  xdotool windowfocus --sync "$2" 2>/dev/null || true
  press_once "$2" Return 300 gone "$1"
}
titled() {
  alive || fail "dravo ended during the load"
  [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]
}

"$dravo" "$work/data/volume.raw" &
pid=$!
poll 300 find_named 'Import Raw Data' || fail "no Import Raw Data dialog within 300 s"
accept 'Import Raw Data' "$found" || fail "Import Raw Data does not close on Enter"
poll 120 find_named ' - Dravo$' || fail "no main window after the Import Raw Data dialog"
window=$found
poll 300 titled "volume - Dravo" || fail "the RAW volume is not shown (caption '$(xdotool getwindowname "$window")')"
poll 180 settled "$window_image" "$work/raw.ppm" || fail "the view of the RAW volume does not settle"
echo "the RAW volume was imported through its dialog and shown"

# Load Volume (Ctrl+O) with file $1 of the data folder typed into it. The
# keyboard reaches the main window right after a load, without a click.
load_volume() {
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+o
  poll 120 find_named 'Load Volume' || fail "no Load Volume dialog within 120 s of Ctrl+O"
  dialog=$found
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 20 "$work/data/"
  xdotool key Return
  xdotool type --delay 20 "$1"
}

# Load Volume on the first TIFF slice, "Convert to 8-bit data" ticked.
load_volume deep0001.tif
# A click on the highlighted file selects it for the options, which then
# offer "Convert to 8-bit data" above "Mark as discrete data". One click,
# on the list as it shows once the program is idle: a second click on the
# file soon after would be a double click, which opens it.
highlighted() {
  alive || fail "dravo ended while the file was chosen"
  idle "$dialog" && at=$("$dialog_input" selection "$dialog")
}
poll 30 highlighted || fail "the file typed into Load Volume is not highlighted"
xdotool mousemove --sync $at click 1
offered() {
  alive || fail "dravo ended after the click on the file"
  idle "$dialog" && read -r bx by state < <("$dialog_input" check-box "$dialog" 1)
}
poll 30 offered || fail "Convert to 8-bit data is not offered for the 16-bit TIFF stack"
[ "$state" = clear ] || fail "Convert to 8-bit data is ticked before the click"
xdotool mousemove --sync "$bx" "$by" click 1
ticked() {
  alive || fail "dravo ended after the click on Convert to 8-bit data"
  read -r _ _ state < <("$dialog_input" check-box "$dialog" 1) && [ "$state" = ticked ]
}
poll 30 ticked || fail "a click on Convert to 8-bit data does not tick it"
xdotool key Return
poll 180 find_named 'Convert to 8-bit Data' || fail "no Convert to 8-bit Data dialog for the 16-bit TIFF stack"
# The dialog opens with the focus on OK.
accept 'Convert to 8-bit Data' "$found" || fail "Convert to 8-bit Data does not close on Enter"
poll 300 titled "deep - Dravo" || fail "the TIFF stack is not shown (caption '$(xdotool getwindowname "$window")')"
poll 180 settled "$window_image" "$work/tiff.ppm" || fail "the view of the TIFF stack does not settle"
apart "$window_image" "$work/raw.ppm" "$work/tiff.ppm" 0.01 || fail "the TIFF stack looks like the RAW volume"
echo "the 16-bit TIFF stack was converted through its dialog and shown"

load_volume slice.raw
xdotool key Return
poll 120 find_named 'Import Raw Data' || fail "no Import Raw Data dialog for the one-slice RAW volume"
accept 'Import Raw Data' "$found" || fail "Import Raw Data does not take a z spacing of 0 for one slice"
poll 300 titled "slice - Dravo" || fail "the one-slice RAW volume is not shown (caption '$(xdotool getwindowname "$window")')"
poll 180 settled "$window_image" "$work/slice.ppm" || fail "the view of the one-slice RAW volume does not settle"
[ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/import-slice.png" 2>/dev/null
apart "$window_image" "$work/tiff.ppm" "$work/slice.ppm" 0.01 || fail "the one-slice RAW volume looks like the TIFF stack"
echo "the one-slice RAW volume with z spacing 0 was taken through its dialog and shown"

stop_dravo
echo "dravo ended with code 0"
