#!/usr/bin/env bash
# Closing the main window of the real program while it works: during a
# flight-recorder playback, during a movie and during a load. Each time the
# program stops the work, ends with code 0 within a minute, leaves no
# process and prints no sanitizer report; the cancelled movie leaves no file.
# And while it asks: with two key frames, the recorder's "Load frames" asks
# whether to proceed; while the question is up the recorder takes no click
# (a second "Load frames" asks nothing more), and a click on Yes, with no
# key after it, opens the file dialog, during which the program is closed.
# Usage: dravo_closing.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW SAMPLE_FILE
# With DRAVO_KEEP_IMAGES naming a folder, the screen is kept there with the
# question up and after the click on Yes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
sample=$4

make_workspace
start_window_manager
# The window manager puts each top-level window into a frame of its own,
# so the program's windows are looked for at any depth.
find_named() {
  found=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1)
  [ -n "$found" ]
}

# The desktop's opener, in place of the real one: it notes what it was
# asked to open.
mkdir -p "$work/bin" "$work/movies"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# Closes the main window and expects a clean end: code 0 (stop_dravo), no
# sanitizer report in the program's standard error $1.
close_and_check() {
  stop_dravo "$1" "$2"
  echo "closed cleanly during $2"
}

# The recorder's read-back differs from $1.ppm.
placed() {
  recorder_settled no_keys || return 1
  geometry "$recorder" || return 1
  rec_x=$X rec_y=$Y rec_w=$WIDTH rec_h=$HEIGHT
  [ "$rec_w" -lt "$main_w" ] && [ "$rec_h" -lt "$main_h" ]
}
# Clicks a point of the recorder given in its template's dialog units
# (183 x 315 of them fill the window).
click_dlu() {
  alive || fail "dravo ended while the recorder was used"
  xdotool mousemove --sync $((rec_x + $1 * rec_w / 183)) $((rec_y + $2 * rec_h / 315)) click 1
}

# The sample loaded, the recorder open with two key frames a drag apart
# and 999 frames between them; the program's standard error goes to $1.
recorder_with_two_key_frames() {
  start_dravo "$sample" 2>"$1"
  loaded() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "bone - Dravo" ] && settled "$window_image" "$work/sample.ppm"; }
  poll 180 loaded || fail "the sample does not show (caption '$(xdotool getwindowname "$window")')"
  geometry "$window"
  main_x=$X main_y=$Y main_w=$WIDTH main_h=$HEIGHT
  # Ctrl+R once the main window has the keyboard (a second Ctrl+R would
  # hide the recorder again).
  activated() { xdotool windowactivate --sync "$window" 2>/dev/null; }
  poll 30 activated || fail "the main window could not be activated"
  press_once "$window" ctrl+r 120 find_named 'Flight Recorder$' || fail "Ctrl+R shows no flight recorder"
  recorder=$found
  poll 30 placed || fail "the recorder does not settle in its place"
  click_dlu 27 37 # Add
  poll 30 recorder_changed no_keys || fail "Add changed nothing in the recorder"
  poll 30 recorder_settled one_key || fail "the recorder does not settle after Add"
  local from_x=$((rec_x + rec_w + 20)) y=$((main_y + main_h / 2)) step
  xdotool mousemove --sync "$from_x" "$y" mousedown 1
  for step in 1 2 3 4 5 6; do
    xdotool mousemove --sync $((from_x + step * 15)) $((y - step * 10))
  done
  xdotool mouseup 1
  view_turned() {
    "$window_image" grab "$window" "$work/turned.ppm" || return 1
    apart "$window_image" "$work/sample.ppm" "$work/turned.ppm" 0.01
  }
  poll 60 view_turned || fail "the drag did not turn the volume"
  # The drag's last move may still be on its way: Add takes the view as it
  # stands once the program has handled all of it.
  idle || fail "the program does not become idle after the drag"
  click_dlu 27 37 # Add
  poll 30 recorder_changed one_key || fail "the second Add changed nothing in the recorder"
  poll 30 recorder_settled two_keys || fail "the recorder does not settle after the second Add"
  click_dlu 114 85
  # The number stays from an earlier run of the program.
  xdotool key --delay 50 End shift+Home 9 9 9
  poll 30 recorder_settled frames || fail "the recorder does not settle after the frames were typed"
  echo "the recorder holds two key frames with 999 frames between"
}

# 1. During a playback of the 1001 frames.
recorder_with_two_key_frames "$work/playback.err"
click_dlu 105 204 # Play
# Playing, the recorder shows its position on the slider and only Stop
# enabled.
poll 60 recorder_changed frames || fail "Play changed nothing in the recorder"
alive || fail "dravo ended during the playback"
close_and_check "$work/playback.err" "a playback"

# 2. During a movie of the 1001 frames.
recorder_with_two_key_frames "$work/movie.err"
click_dlu 92 300 # Save movie
poll 60 find_named '^Save As$' || fail "Save movie opens no file dialog (other windows: $(other_windows))"
xdotool windowactivate --sync "$found"
xdotool key ctrl+a
xdotool type --delay 20 "$work/movies/flight.avi"
xdotool key Return
poll 60 find_named '^Video Compression$' || fail "the AVI asks for no codec (other windows: $(other_windows))"
xdotool windowactivate --sync "$found"
xdotool key Return
# The main window's caption shows the job's progress.
writing() {
  alive || fail "dravo ended while it wrote the movie"
  case "$(xdotool getwindowname "$window" 2>/dev/null)" in
    "Creating movie"*) return 0 ;;
  esac
  return 1
}
poll 120 writing || fail "no movie is written (caption '$(xdotool getwindowname "$window")')"
echo "closing while $(xdotool getwindowname "$window")"
close_and_check "$work/movie.err" "a movie"
[ ! -e "$work/opened" ] || fail "the cancelled movie was handed to the desktop"
[ -z "$(ls -A "$work/movies")" ] || fail "the cancelled movie left files: $(ls "$work/movies")"

# 3. While the recorder's question is answered.
recorder_with_two_key_frames "$work/question.err"
# The question: a small window captioned "Dravo", one of them at most.
questions() { xdotool search --all --onlyvisible --pid "$pid" --name '^Dravo$' 2>/dev/null; }
asked() {
  alive || fail "dravo ended while the recorder asked"
  box=$(questions | head -n 1)
  [ -n "$box" ] && geometry "$box" && [ "$HEIGHT" -lt 300 ]
}
click_dlu 49 55 # Load frames
poll 60 asked || fail "Load frames with two key frames asks nothing (other windows: $(other_windows))"
box_x=$X box_y=$Y box_w=$WIDTH box_h=$HEIGHT
[ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/closing-question.png" 2>/dev/null
# Load frames once more, where the question does not cover it: the
# recorder is disabled while it asks.
load_x=$((rec_x + 49 * rec_w / 183)) load_y=$((rec_y + 55 * rec_h / 315))
if [ "$load_x" -ge "$box_x" ] && [ "$load_x" -lt $((box_x + box_w)) ] &&
  [ "$load_y" -ge "$box_y" ] && [ "$load_y" -lt $((box_y + box_h)) ]; then
  fail "the question covers the recorder's Load frames button"
fi
click_dlu 49 55
idle || fail "the program does not become idle after the second Load frames"
[ "$(questions | wc -l)" -eq 1 ] || fail "a second Load frames asked again while the question was up"
# Yes, from where the program lays the question's buttons out; no key
# follows the click.
read_layout || fail "the program gave no layout"
yes_at=($(awk -v x="$box_x" -v y="$box_y" -v w="$box_w" -v h="$box_h" '
  NR > 1 && $2 == 0 && $4 == x && $5 == y && $6 == x + w && $7 == y + h { box = $1 }
  NR > 1 && box && $2 == box && $13 == "Button" && $14 ~ /Yes$/ { print int(($4 + $6) / 2), int(($5 + $7) / 2); exit }
' "$work/layout.txt"))
[ ${#yes_at[@]} -eq 2 ] || fail "the question's Yes button is not in the layout"
xdotool mousemove --sync "${yes_at[0]}" "${yes_at[1]}" click 1
poll 60 find_named '^Open$' || fail "a click on Yes opens no file dialog (other windows: $(other_windows))"
[ -z "$(questions)" ] || fail "the question is still up with the file dialog"
[ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/closing-after-yes.png" 2>/dev/null
echo "a click on Yes answered the question of Load frames, which a second Load frames did not stack"
close_and_check "$work/question.err" "the file dialog of Load frames"

# 4. During a load of a stack of 256 slices of 512 x 512.
mkdir -p "$work/stack"
python3 - "$work/stack" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
for z in range(256):
    rows = b"".join(b"\0" + bytes(((x + y + z) * 7) & 0xFF for x in range(512)) for y in range(512))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 512, 512, 8, 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b"")
    open(f"{sys.argv[1]}/slice{z:04d}.png", "wb").write(png)
PY
start_dravo "$work/stack/slice0000.png" 2>"$work/load.err"
caption=$(xdotool getwindowname "$window" 2>/dev/null || true)
case "$caption" in
  slice*) echo "the stack was loaded before the close could come (caption '$caption')" ;;
  *) echo "closing while the stack loads (caption '$caption')" ;;
esac
close_and_check "$work/load.err" "a load"
