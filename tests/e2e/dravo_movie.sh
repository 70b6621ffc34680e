#!/usr/bin/env bash
# A movie made through the flight recorder of the real program: on the
# sample, Ctrl+R opens the recorder, Add takes a key frame, a drag in the
# view turns the volume, Add takes a second one, 3 in-between frames are
# typed in, and Save movie writes an AVI through the movie file dialog and
# the compression dialog, where typing its name picks the run-length codec.
# The AVI is run-length coded and holds the 5 frames; its middle frame, the
# second of the in-between ones, lies between the key frames (each key
# frame is farther from the other than from it, and it is neither), and
# the program hands the movie to the desktop to open. From the sample's load
# to the end no window shows on the screen but those the program shows: its
# main window, the progress dialog, the recorder, the file dialog (and its
# list of names), the compression dialog and message boxes, each a window of
# its own; no child window passes for one.
# Onto a small full disk over an old movie, the message (copied from the
# box with Ctrl+C) says that the new movie could not be written and that
# the file that was there is unchanged, and so it is.
# Usage: dravo_movie.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW SAMPLE_FILE CLIPBOARD_TEXT WINDOW_LIST
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs and the movie's
# key frames and middle frame are kept there.
set -euo pipefail
# The script runs in a mount namespace of its own, shared with the program,
# so that it can give the program a small full disk (as root directly,
# otherwise through a user namespace); where neither works that part is
# left out.
if [ -z "${DRAVO_E2E_OWN_MOUNTS:-}" ]; then
  export DRAVO_E2E_OWN_MOUNTS=1
  for how in -m -rm; do
    if unshare $how --propagation private true 2>/dev/null; then
      exec unshare $how --propagation private "${BASH_SOURCE[0]}" "$@"
    fi
  done
fi
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
sample=$4
clipboard_text=$5
window_list=$6

make_workspace
find_named() {
  found=$(xdotool search --all --maxdepth 1 --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1)
  [ -n "$found" ]
}

# The desktop's opener, in place of the real one: it notes what it was
# asked to open.
mkdir -p "$work/bin" "$work/movies"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened"\n' "$work" > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

start_dravo "$sample"
"$window_list" "$pid" >"$work/windows" &
lister=$!
loaded() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "bone - Dravo" ] && settled "$window_image" "$work/sample.ppm"; }
poll 180 loaded || fail "the sample does not show (caption '$(xdotool getwindowname "$window")', other windows: $(other_windows))"
echo "the sample is loaded"
eval "$(xdotool getwindowgeometry --shell "$window")"
main_x=$X main_y=$Y main_w=$WIDTH main_h=$HEIGHT

xdotool windowfocus --sync "$window"
xdotool key ctrl+r
poll 30 find_named 'Flight Recorder$' || fail "Ctrl+R shows no flight recorder (other windows: $(other_windows))"
recorder=$found

# Clicks a point of the recorder given in its template's dialog units
# (183 x 315 of them fill the window).
click_dlu() {
  alive || fail "dravo ended while the recorder was used"
  xdotool mousemove --sync $((rec_x + $1 * rec_w / 183)) $((rec_y + $2 * rec_h / 315)) click 1
}

# The window is mapped first and then given its place and size.
placed() {
  recorder_settled no_keys || return 1
  eval "$(xdotool getwindowgeometry --shell "$recorder")"
  rec_x=$X rec_y=$Y rec_w=$WIDTH rec_h=$HEIGHT
  [ "$rec_w" -lt "$main_w" ] && [ "$rec_h" -lt "$main_h" ]
}
poll 30 placed || fail "the recorder does not settle in its place (${rec_x:-}, ${rec_y:-}, ${rec_w:-}x${rec_h:-})"
echo "the flight recorder is shown at ${rec_x},${rec_y} (${rec_w}x${rec_h})"
click_dlu 27 37 # Add
poll 30 recorder_changed no_keys || fail "Add changed nothing in the recorder"
poll 30 recorder_settled one_key || fail "the recorder does not settle after Add"
echo "the first key frame is added"

# A drag across the part of the view beside the recorder moves the volume.
drag_from_x=$((rec_x + rec_w + 20))
drag_y=$((main_y + main_h / 2))
xdotool mousemove --sync "$drag_from_x" "$drag_y" mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove --sync $((drag_from_x + step * 15)) $((drag_y - step * 10))
done
xdotool mouseup 1
view_turned() {
  alive || fail "dravo ended during the drag"
  "$window_image" grab "$window" "$work/turned.ppm" || return 1
  apart "$window_image" "$work/sample.ppm" "$work/turned.ppm" 0.01
}
poll 60 view_turned || fail "the drag did not turn the volume (${share:-no} share of the window changed)"
# The recorder stays on screen: the main window alone is read back.
view_settled() {
  grab_idle "$window_image" "$work/turned.ppm"
}
poll 60 view_settled || fail "the turned view does not settle"
echo "the drag turned the volume ($share of the window changed)"

click_dlu 27 37 # Add
poll 30 recorder_changed one_key || fail "the second Add changed nothing in the recorder"
echo "the second key frame is added"

# Three in-between frames: the field's text selected and typed over (an
# emptied field takes its last number back).
click_dlu 114 85
xdotool key --delay 50 End shift+Home 3
poll 30 recorder_settled two_keys || fail "the recorder does not settle after the frames were typed"

click_dlu 92 300 # Save movie
poll 60 find_named '^Save As$' || fail "Save movie opens no file dialog (other windows: $(other_windows))"
dialog=$found
movie=$work/movies/flight.avi
xdotool windowfocus --sync "$dialog"
idle || fail "the program does not become idle (other windows: $(other_windows))"
xdotool key ctrl+a
xdotool type --delay 20 "$movie"
idle || fail "the program does not become idle (other windows: $(other_windows))"
xdotool key Return
# The codecs are tried on frames of the view's size before the dialog shows.
poll 180 find_named '^Video Compression$' || fail "the AVI asks for no codec (other windows: $(other_windows))"
xdotool windowfocus --sync "$found"
idle || fail "the program does not become idle (other windows: $(other_windows))"
xdotool type --delay 50 "Run-Length"
xdotool key Return

# The finished movie is handed to the desktop to open.
opened() {
  alive || fail "dravo ended while it wrote the movie"
  [ -s "$work/opened" ]
}
poll 600 opened || fail "the movie was not finished and opened (other windows: $(other_windows))"
[ "$(cat "$work/opened")" = "$movie" ] || fail "the desktop was asked to open '$(cat "$work/opened")'"
echo "the movie was written and opened"

probe=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=codec_name,nb_read_frames \
  -of csv=p=0 "$movie") || fail "ffprobe cannot read the movie"
[ "$probe" = msrle,5 ] || fail "the movie is '$probe', not run-length coded with 5 frames (2 key frames and 3 between)"
for n in 0 2 4; do
  ffmpeg -nostdin -v error -i "$movie" -vf "select=eq(n\\,$n)" -frames:v 1 "$work/frame$n.ppm" ||
    fail "frame $n cannot be extracted"
done
if [ -n "${DRAVO_KEEP_IMAGES:-}" ]; then
  cp "$movie" "$DRAVO_KEEP_IMAGES"/
  "$window_image" grab "$recorder" "$work/recorder_final.ppm" || true
fi
size=$(identify -format '%wx%h' "$work/frame0.ppm") || fail "the first frame is no image"
keys=$("$window_image" distance "$work/frame0.ppm" "$work/frame4.ppm") || fail "the key frames cannot be compared"
from_first=$("$window_image" distance "$work/frame0.ppm" "$work/frame2.ppm") || fail "the middle frame cannot be compared"
to_last=$("$window_image" distance "$work/frame2.ppm" "$work/frame4.ppm") || fail "the middle frame cannot be compared"
awk -v k="$keys" -v a="$from_first" -v b="$to_last" 'BEGIN { exit !(a > 0.1 && b > 0.1 && a < k && b < k) }' ||
  fail "the middle frame does not lie between the key frames (mean differences: key to key $keys, first to middle $from_first, middle to last $to_last)"
echo "the movie has 5 frames of $size; its middle frame lies between the key frames (mean differences: key to key $keys, first to middle $from_first, middle to last $to_last)"

# Onto a full disk: the program says that the movie could not be written,
# the movie that was there stays byte for byte, and the program goes on.
mkdir -p "$work/full"
if mount -t tmpfs -o size=256k tmpfs "$work/full" 2>/dev/null; then
  head -c 60000 "$movie" > "$work/full/flight.avi"
  cp "$work/full/flight.avi" "$work/old.avi"
  dd if=/dev/zero of="$work/full/filler" bs=4k 2>/dev/null || true
  dd if=/dev/zero of="$work/full/filler" bs=1 oflag=append conv=notrunc 2>/dev/null || true
  click_dlu 92 300 # Save movie
  poll 60 find_named '^Save As$' || fail "Save movie opens no file dialog the second time"
  xdotool windowfocus --sync "$found"
  idle || fail "the program does not become idle (other windows: $(other_windows))"
  xdotool key ctrl+a
  xdotool type --delay 20 "$work/full/flight.avi"
  idle || fail "the program does not become idle (other windows: $(other_windows))"
  xdotool key Return
  # The file dialog asks whether to replace the file; Yes is the default.
  # One look at the windows: the question is the newer of two.
  asked_to_replace() {
    local windows
    windows=$(xdotool search --all --maxdepth 1 --onlyvisible --pid "$pid" --name '^Save As$' 2>/dev/null | sort -n)
    [ "$(wc -l <<<"$windows")" -ge 2 ] || return 1
    found=$(tail -n 1 <<<"$windows")
  }
  poll 60 asked_to_replace || fail "the file dialog does not ask to replace the movie (other windows: $(other_windows))"
  xdotool windowfocus --sync "$found"
  idle || fail "the program does not become idle (other windows: $(other_windows))"
  xdotool key Return
  poll 60 find_named '^Video Compression$' || fail "the second movie asks for no codec (other windows: $(other_windows))"
  xdotool windowfocus --sync "$found"
  idle || fail "the program does not become idle (other windows: $(other_windows))"
  xdotool key Return
  told() {
    alive || fail "dravo ended while it wrote onto the full disk"
    find_named '^Dravo$'
  }
  poll 600 told || fail "no message says that the movie could not be written (other windows: $(other_windows))"
  box=$found
  read_box_text "$clipboard_text" "$box" || fail "the message's text cannot be copied from the box"
  expected="An error was encountered during writing of the movie $work/full/flight.avi.
The new movie could not be written; the file that was there is unchanged."
  [ "$box_text" = "$expected" ] || fail "the message says '$box_text'"
  xdotool windowfocus --sync "$box"
  idle || fail "the program does not become idle (other windows: $(other_windows))"
  xdotool key Return
  box_gone() { ! find_named '^Dravo$'; }
  poll 30 box_gone || fail "the message does not go with Return"
  alive || fail "dravo ended after the message"
  cmp -s "$work/old.avi" "$work/full/flight.avi" || fail "the movie that was on the full disk changed"
  left=$(cd "$work/full" && ls -A | sort | tr '\n' ' ')
  [ "$left" = "filler flight.avi " ] || fail "the full disk holds $left"
  [ "$(wc -l < "$work/opened")" = 1 ] || fail "the failed movie was handed to the desktop"
  umount "$work/full"
  echo "onto a full disk the movie failed with a message and the old one stayed"
else
  echo "no small file system can be mounted here: the full-disk movie is left out"
fi

stop_dravo
# The list ends with the program. Untitled windows (the progress dialog, the
# list of names) are named after the program.
wait "$lister" || fail "the program's windows could not be listed"
shown=$(sort -u "$work/windows")
strays=$(grep -v -E "^top-level [0-9]+x[0-9]+ '(.* - Dravo|Dravo| Flight Recorder|Save As|Video Compression|dravo)'\$" <<<"$shown" || true)
[ -z "$strays" ] || fail "windows the program does not show were on the screen: $strays"
echo "only the program's own windows were shown: $(tr '\n' ';' <<<"$shown")"
