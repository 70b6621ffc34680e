#!/usr/bin/env bash
# The keyboard in the flight recorder, under openbox, with another program's
# window beside Dravo and the main window not maximised, by real X input:
# 1. The question before Load frames (with key frames in the recorder) is
#    answered by the underlined letters of its buttons: N and Alt+N answer
#    No (no Open dialog follows), Y and Alt+Y answer Yes (the Open dialog
#    follows, and Escape ends it). Each time the recorder has the keyboard
#    again afterwards.
# 2. Save movie (its file dialog, the compression dialog, the movie written
#    with its progress window) gives the keyboard back to the recorder, for
#    an AVI and for numbered PNG images: the recorder is the active window
#    and the space bar presses its focused button, Save movie, again.
# Usage: dravo_recorder_keyboard.sh DRAVO CLOSE_WINDOW SAMPLE_FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
close_window=$2
sample=$3

make_workspace
# The desktop's opener, in place of the real one: it notes what it was
# asked to open (the finished AVI), and opens nothing.
mkdir -p "$work/bin" "$work/movies"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

start_window_manager
start_other_program 300x100+880+40
start_with_sample "$work/dravo.err" 780 640 0 30

# The X window's name, for messages.
name_of() { xdotool getwindowname "$1" 2>/dev/null || echo "$1"; }
active_name() { name_of "$(($(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')))"; }

# The recorder, out of the way of the main window's title.
xdotool key ctrl+r
poll 30 shows 'Flight Recorder' || fail "Ctrl+R showed no flight recorder (other windows: $(other_windows))"
recorder=$found
xdotool windowmove --sync "$recorder" 900 230
idle || fail "the program did not settle after the recorder moved"

# Clicks the recorder's button with the text $1 (found in the program's
# layout report).
click_button() {
  button_in "$recorder" "$1" || fail "the recorder's '$1' is not in the layout"
  xdotool mousemove --sync "${at[0]}" "${at[1]}" click 1
  idle || fail "the program did not settle after a click on '$1'"
}

# The recorder has the keyboard (after $1).
recorder_active() {
  poll 30 active_is "$recorder" || fail "the recorder did not get the keyboard back after $1 (active: '$(active_name)')"
  idle || fail "the program did not settle after $1"
}

# The window named $1 comes up and has the keyboard; it is left in found.
comes_up() {
  poll 60 shows "$1" || fail "$2 brought no '$1' (other windows: $(other_windows))"
  local up=$found
  poll 30 active_is "$up" || fail "'$1' did not get the keyboard (active: '$(active_name)')"
  idle || fail "the program did not settle with '$1' up"
  found=$up
}

# 1. The question answered by its letters.
click_button Add
answer() {
  local key=$1 loads=$2
  click_button 'Load frames'
  comes_up '^Dravo' "Load frames with a key frame"
  local box=$found
  xdotool key "$key"
  poll 30 gone '^Dravo' || fail "$key did not answer the question before Load frames"
  if [ "$loads" = yes ]; then
    comes_up '^Open' "$key in the question"
    xdotool key Escape
    poll 30 gone '^Open' || fail "Escape did not end the Open dialog"
  else
    idle || fail "the program did not settle after $key"
    gone '^Open' || fail "$key (No) in the question brought the Open dialog"
  fi
  recorder_active "the question answered by $key"
  echo "the question before Load frames answered by $key: $([ "$loads" = yes ] && echo Yes || echo No)"
}
answer n no
answer alt+n no
answer y yes
answer alt+y yes

# 2. Save movie: two key frames, two frames between them.
click_button Add
geometry "$recorder"
# The field of the frames between the key frames, at 114,85 of the
# recorder's 183 x 315 dialog units.
xdotool mousemove --sync $((X + 114 * WIDTH / 183)) $((Y + 85 * HEIGHT / 315)) click 1
xdotool key --delay 50 End shift+Home 2
idle || fail "the program did not settle after the frames between were typed"

# Save movie as $1 (avi or png) into $2; with png the file dialog's type box
# is set to PNG images first, by a click on it and one on its last entry.
save_movie() {
  local type=$1 path=$2
  click_button 'Save movie'
  comes_up '^Save As' "Save movie"
  local dialog=$found
  if [ "$type" = png ]; then
    geometry "$dialog" || fail "the file dialog has gone"
    local dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT before
    before=$(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null | sort || true)
    xdotool mousemove --sync $((dx + dw / 2)) $((dy + dh - 52)) click 1
    list_shown() {
      list=$(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null | sort |
        comm -13 <(echo "$before") - | head -n 1) || return 1
      [ -n "$list" ]
    }
    poll 30 list_shown || fail "a click on the type box showed no list"
    idle || fail "the program did not settle with the type box's list up"
    geometry "$list" || fail "the type box's list has gone"
    xdotool mousemove --sync $((X + 40)) $((Y + HEIGHT - 8)) click 1
    list_gone() { ! xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$list"; }
    poll 30 list_gone || fail "the type box's list stayed after a click on PNG"
    # Back into the name field, its text selected.
    xdotool mousemove --sync $((dx + dw / 2)) $((dy + dh - 82)) click 1
    idle || fail "the program did not settle after a click on the name field"
    xdotool key ctrl+a
  fi
  xdotool type --delay 40 "$path"
  idle || fail "the program did not take the movie's name"
  xdotool key Return
  if [ "$type" = avi ]; then
    comes_up '^Video Compression' "the AVI's name"
    xdotool type --delay 50 "Run-Length"
    idle || fail "the program did not take the codec's name"
    xdotool key Return
  fi
}

# After the movie: the recorder has the keyboard, and the space bar presses
# Save movie again.
keyboard_after_movie() {
  recorder_active "Save movie ($1)"
  if [ -n "${DRAVO_KEEP_IMAGES:-}" ]; then
    import -window root "$DRAVO_KEEP_IMAGES/recorder-keyboard-$1.png" 2>/dev/null || true
  fi
  xdotool key space
  comes_up '^Save As' "the space bar after the $1 movie"
  xdotool key Escape
  poll 30 gone '^Save As' || fail "Escape did not end Save As"
  recorder_active "Save As ended by Escape"
  echo "after the $1 movie the recorder has the keyboard and the space bar pressed Save movie again"
}

save_movie avi "$work/movies/flight.avi"
opened() {
  alive || fail "dravo ended while it wrote the movie"
  [ -s "$work/opened" ]
}
poll 600 opened || fail "the AVI was not finished and opened (other windows: $(other_windows))"
keyboard_after_movie AVI

save_movie png "$work/movies/shot.png"
written() {
  alive || fail "dravo ended while it wrote the images"
  [ -e "$work/movies/shot0004.png" ] && idle
}
poll 600 written || fail "the PNG images were not written (files: $(ls -A "$work/movies"))"
keyboard_after_movie PNG

stop_dravo "$work/dravo.err" "the flight recorder"
echo "closed cleanly"
