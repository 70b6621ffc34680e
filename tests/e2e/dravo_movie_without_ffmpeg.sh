#!/usr/bin/env bash
# Movies of the real program without FFmpeg: the program is started with
# FFmpeg's format library shadowed by an empty file on its library path, as
# a broken installation would leave it. It starts and loads the sample;
# in the flight recorder (Ctrl+R, Add twice) Save movie as AVI over an old
# movie shows one message, read back with Ctrl+C, that names the library
# and the packages to install, asks for no codec, writes no file and
# leaves the old movie as it was. Numbered PNG images, chosen in the file
# dialog's type box, are still written in the same run, and a close of the
# main window in the middle of a longer such movie ends the program with
# code 0 and no sanitizer report.
# Usage: dravo_movie_without_ffmpeg.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW CLIPBOARD_TEXT SAMPLE_FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
clipboard_text=$4
sample=$5

make_workspace
find_named() {
  found=$(xdotool search --all --maxdepth 1 --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1)
  [ -n "$found" ]
}

# The libraries the program loads for a movie, of the versions it was built
# against, and the Debian packages that hold them.
major() { pkg-config --modversion "$1" | cut -d. -f1; }
format_library=libavformat.so.$(major libavformat)
packages="libavutil$(major libavutil), libavcodec$(major libavcodec), libavformat$(major libavformat)"
packages+=" and libswscale$(major libswscale)"
mkdir -p "$work/shadow" "$work/movies"
: >"$work/shadow/$format_library"
echo "last week's movie" >"$work/movies/flight.avi"
cp "$work/movies/flight.avi" "$work/old.avi"

LD_LIBRARY_PATH=$work/shadow${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} start_dravo "$sample" 2>"$work/dravo.err"
loaded() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "bone - Dravo" ] && settled "$window_image" "$work/sample.ppm"; }
poll 180 loaded || fail "the sample does not show (caption '$(xdotool getwindowname "$window")', other windows: $(other_windows))"
echo "without $format_library the program starts and shows the sample"
eval "$(xdotool getwindowgeometry --shell "$window")"
main_w=$WIDTH main_h=$HEIGHT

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
placed() {
  recorder_settled no_keys || return 1
  eval "$(xdotool getwindowgeometry --shell "$recorder")"
  rec_x=$X rec_y=$Y rec_w=$WIDTH rec_h=$HEIGHT
  [ "$rec_w" -lt "$main_w" ] && [ "$rec_h" -lt "$main_h" ]
}
poll 30 placed || fail "the recorder does not settle in its place"
click_dlu 27 37 # Add
poll 30 recorder_changed no_keys || fail "Add changed nothing in the recorder"
poll 30 recorder_settled one_key || fail "the recorder does not settle after Add"
click_dlu 27 37 # Add
poll 30 recorder_changed one_key || fail "the second Add changed nothing in the recorder"
poll 30 recorder_settled two_keys || fail "the recorder does not settle after the second Add"
echo "the recorder holds two key frames"

# Save movie, the path typed into the file dialog's name field and Return;
# with "png" as first argument the type box is set to PNG images first, by
# a click on it and one on its last entry.
save_movie_as() {
  click_dlu 92 300 # Save movie
  poll 60 find_named '^Save As$' || fail "Save movie opens no file dialog (other windows: $(other_windows))"
  local dialog=$found
  xdotool windowfocus --sync "$dialog"
  idle || fail "the program does not become idle (other windows: $(other_windows))"
  geometry "$dialog" || fail "the file dialog has gone"
  local dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
  if [ "$1" = png ]; then
    local before
    before=$(xdotool search --all --maxdepth 1 --onlyvisible --pid "$pid" 2>/dev/null | sort)
    xdotool mousemove --sync $((dx + dw / 2)) $((dy + dh - 52)) click 1
    # The type box's list: a window of its own below the box.
    list_shown() {
      list=$(xdotool search --all --maxdepth 1 --onlyvisible --pid "$pid" 2>/dev/null | sort |
        comm -13 <(echo "$before") - | head -n 1)
      [ -n "$list" ]
    }
    poll 30 list_shown || fail "a click on the type box shows no list"
    idle || fail "the program does not become idle (other windows: $(other_windows))"
    geometry "$list" || fail "the type box's list has gone"
    xdotool mousemove --sync $((X + 40)) $((Y + HEIGHT - 8)) click 1
    list_gone() { ! xdotool search --all --maxdepth 1 --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$list"; }
    poll 30 list_gone || fail "the type box's list stays after a click on PNG"
    # Back into the name field.
    xdotool mousemove --sync $((dx + dw / 2)) $((dy + dh - 82)) click 1
    idle || fail "the program does not become idle (other windows: $(other_windows))"
  fi
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  idle || fail "the program does not become idle (other windows: $(other_windows))"
  xdotool key Return
}

# 1. AVI over the old movie.
save_movie_as avi "$work/movies/flight.avi"
# The file dialog asks whether to replace the file; Yes is the default.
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
told() {
  alive || fail "dravo ended after Save movie"
  ! find_named '^Video Compression$' || fail "a codec is asked for without FFmpeg"
  find_named '^Dravo$'
}
poll 60 told || fail "no message says why the AVI cannot be written (other windows: $(other_windows))"
box=$found
read_box_text "$clipboard_text" "$box" || fail "the message's text cannot be copied from the box"
echo "the message: $box_text"
expected="An AVI movie cannot be written: FFmpeg's library $format_library could not be loaded"
expected+=" ($work/shadow/$format_library: "
[ "${box_text#"$expected"}" != "$box_text" ] || fail "the message does not name $format_library: '$box_text'"
grep -qF "Install the packages $packages to write AVI movies." <<<"$box_text" ||
  fail "the message does not name the packages $packages: '$box_text'"
xdotool windowfocus --sync "$box"
xdotool key Return
box_gone() { ! xdotool search --all --maxdepth 1 --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$box"; }
poll 30 box_gone || fail "the message does not go with Return"
idle || fail "the program does not become idle after the message (other windows: $(other_windows))"
! find_named '^Dravo$' || fail "a second message follows the first"
alive || fail "dravo ended after the message"
cmp -s "$work/old.avi" "$work/movies/flight.avi" || fail "the old movie changed"
[ "$(ls -A "$work/movies")" = flight.avi ] || fail "the AVI left files: $(ls -A "$work/movies")"
echo "the AVI was refused with one message; the old movie is as it was"

# 2. Numbered PNG images in the same run: the two key frames and the two
# frames between them.
click_dlu 114 85
xdotool key --delay 50 End shift+Home 2
poll 30 recorder_settled two_between || fail "the recorder does not settle after the frames were typed"
save_movie_as png "$work/movies/shot.png"
written() {
  alive || fail "dravo ended while it wrote the images"
  ! find_named '^Dravo$' || fail "the PNG movie shows a message"
  [ -e "$work/movies/shot0004.png" ] && [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "bone - Dravo" ] && idle
}
poll 300 written || fail "the PNG images are not written (files: $(ls -A "$work/movies"))"
[ "$(ls -A "$work/movies" | tr '\n' ' ')" = "flight.avi shot0001.png shot0002.png shot0003.png shot0004.png " ] ||
  fail "the PNG movie left $(ls -A "$work/movies" | tr '\n' ' ')"
for n in 1 2 3 4; do
  [ "$(head -c 4 "$work/movies/shot000$n.png" | tail -c 3)" = PNG ] || fail "shot000$n.png is no PNG image"
done
echo "the PNG movie wrote its 4 images"

# 3. A close of the main window in the middle of a movie of 1001 images.
click_dlu 114 85
xdotool key --delay 50 End shift+Home 9 9 9
poll 30 recorder_settled frames || fail "the recorder does not settle after the frames were typed"
mkdir -p "$work/movies/long"
save_movie_as png "$work/movies/long/long.png"
writing() {
  alive || fail "dravo ended while it wrote the long movie"
  case "$(xdotool getwindowname "$window" 2>/dev/null)" in
    "Creating movie"*) [ -e "$work/movies/long/long0001.png" ] ;;
    *) return 1 ;;
  esac
}
poll 120 writing || fail "the long movie is not written (caption '$(xdotool getwindowname "$window")')"
echo "closing while $(xdotool getwindowname "$window")"
stop_dravo
if grep -E "ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: .*Sanitizer" "$work/dravo.err" >&2; then
  fail "the program reported an error when it was closed during the movie"
fi
[ ! -e "$work/movies/long/long1001.png" ] || fail "the movie was finished before the close"
echo "closed cleanly during the movie, after $(ls "$work/movies/long" | wc -l) of its 1001 images"
