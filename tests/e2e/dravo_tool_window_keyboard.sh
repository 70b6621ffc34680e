#!/usr/bin/env bash
# The keyboard and the tool windows, under openbox, with another program's
# window beside Dravo and the main window not maximised:
# 1. A file dialog asked from a tool window gives the keyboard back to that
#    window when it ends, though the main window owns it: the flight
#    recorder's "Save frames" and "Load frames" and the lighting window's
#    "Save...", each ended by Escape and by a name typed and Enter, after a
#    click on the other program and a click back on the dialog's title.
#    Each time the tool window is the active one, and a space bar pressed
#    next clicks the button that asked again (its focus came back too).
#    While the dialog is up the tool window waits: a second click on the
#    button brings no second dialog.
# 2. After a click inside a tool window (lighting, annotations, movements,
#    flight recorder), a click on the main window's title gives the main
#    window the keyboard: Alt+O, P opens Preferences.
# 3. Beside busy loops: a drag in the view, then a click on the recorder's
#    "Add" 0.05 s, 0.3 s and 1 s after the release, each twice: the click
#    adds a key frame and the recorder stays the active window for 4 s.
#    Preferences ended by Escape, a click in the recorder, then at once a
#    click on the main window's title: the main window stays active for 4 s
#    and Alt+O, P opens Preferences.
# Usage: dravo_tool_window_keyboard.sh DRAVO CLOSE_WINDOW SAMPLE_FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
close_window=$2
sample=$3

make_workspace
start_window_manager
start_other_program 300x100+880+40

# Not maximised, its title bar on the screen.
start_with_sample "$work/dravo.err" 780 640 0 30

# Presses the keys given, each once the program has taken the one before.
keys() {
  local key
  for key in "$@"; do
    xdotool key "$key"
    idle || fail "the program did not take $key"
  done
}

# Shows the tool window named $1 with the keys after it (the first time it
# opens, a second press would hide it again) and moves it to $2,$3, out of
# the way of the main window's title; leaves it in found.
tool_window_at() {
  local name=$1 x=$2 y=$3
  shift 3
  shows "$name" || keys "$@"
  poll 30 shows "$name" || fail "$* showed no $name window (other windows: $(other_windows))"
  xdotool windowmove --sync "$found" "$x" "$y"
  idle || fail "the program did not settle after $name moved"
}

# After the file dialog named $2 ended: it has gone and tool window $1 has
# the keyboard.
keyboard_back_to() {
  poll 30 gone "$2" || fail "'$2' did not end"
  poll 30 active_is "$1" ||
    fail "the keyboard did not come back to the window of $3 when '$2' ended (active: $(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //'), main window $(printf '0x%x' "$window"))"
  idle || fail "the program did not settle after '$2' ended"
}

# The space bar clicks the button that asked for the dialog named $2 ($3
# names it), which has the focus of tool window $1 once more: the window
# named $4 (the dialog, or the recorder's question before a load) comes up.
space_clicks_again() {
  xdotool key space
  poll 60 shows "$4" || fail "the space bar in the window of $3 brought no '$4' (other windows: $(other_windows))"
  dialog=$found
  idle || fail "the program did not settle with '$4' up"
}

# One round for the button $3 of tool window $1, whose file dialog is named
# $2: Escape, then a name typed ($4) and Enter, each after a click away and
# back on the dialog, and each time the space bar next clicks the button
# again; what that brought up last (named $5, the dialog when not given)
# ends by Escape (Enter for a question), and the tool window has the
# keyboard once more.
round() {
  local tool=$1 name=$2 button=$3 path=$4 last=${5:-$2}
  button_in "$tool" "$button" || fail "'$button' is not in the layout"
  xdotool mousemove --sync "${at[0]}" "${at[1]}" click 1
  poll 60 shows "$name" || fail "'$button' brought no '$name' (other windows: $(other_windows))"
  dialog=$found
  idle || fail "the program did not settle with '$name' up"
  # The tool window waits while the dialog is up: a second click on the
  # button brings no second dialog.
  xdotool mousemove --sync "${at[0]}" "${at[1]}" click 1
  idle || fail "the program did not settle after a second click on '$button'"
  [ "$(xdotool search --all --onlyvisible --pid "$pid" --name "^$name\$" 2>/dev/null | wc -l)" -eq 1 ] ||
    fail "a second click on '$button' brought a second '$name'"
  away_and_back "$dialog" "'$name'" title
  xdotool key Escape
  keyboard_back_to "$tool" "$name" "$button"
  space_clicks_again "$tool" "$name" "$button" "$name"
  echo "'$name' of $button ended by Escape: its tool window has the keyboard and the button its focus"
  away_and_back "$dialog" "'$name'" title
  # The name field has the keyboard, its text selected.
  xdotool type --delay 40 "$path"
  idle || fail "the program did not take the name typed into '$name'"
  xdotool key Return
  keyboard_back_to "$tool" "$name" "$button"
  space_clicks_again "$tool" "$name" "$button" "$last"
  echo "'$name' of $button ended by a name and Enter: its tool window has the keyboard and the button its focus"
  if [ "$last" = "$name" ]; then xdotool key Escape; else xdotool key Return; fi
  keyboard_back_to "$tool" "$last" "$button"
}

# The main window gets the keyboard by a click on its title.
main_title() {
  geometry "$window"
  xdotool mousemove --sync $((X + 120)) $((Y - 8)) click 1
  poll 30 active_is "$window" || fail "a click on the main window's title did not give it the keyboard"
  idle || fail "the program did not settle after the click on the main window's title"
}

# Surface lighting on, for the lighting window's Save..., and the tool
# windows up: the lighting window and the flight recorder.
keys alt+a g u
tool_window_at Lighting 560 520 ctrl+l
lighting=$found
tool_window_at 'Flight Recorder' 900 230 ctrl+r
recorder=$found

# 1. Menus by Alt after a click in a tool window.
alt_menu_after() {
  local name=$1
  geometry "$2"
  # Inside the tool window, on a spot that is no control: its bottom left
  # corner.
  xdotool mousemove --sync $((X + 3)) $((Y + HEIGHT - 3)) click 1
  poll 30 active_is "$2" || fail "a click in the $name window did not give it the keyboard"
  idle || fail "the program did not settle after the click in the $name window"
  main_title
  xdotool key alt+o
  idle || fail "the program did not take Alt+O"
  xdotool key p
  poll 30 shows Preferences || fail "Alt+O, P opened no Preferences after a click in the $name window (other windows: $(other_windows))"
  [ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/tool-window-keyboard-$name.png" 2>/dev/null
  xdotool key Escape
  poll 30 gone Preferences || fail "Escape did not close Preferences"
  idle || fail "the program did not settle after Preferences"
  echo "after a click in the $name window and on the main window's title, Alt+O, P opened Preferences"
}
alt_menu_after lighting "$lighting"
alt_menu_after 'flight recorder' "$recorder"
tool_window_at Annotations 820 420 ctrl+n
alt_menu_after annotations "$found"
tool_window_at Movements 200 700 ctrl+m
alt_menu_after movements "$found"

# 3. Clicks on a tool window right after a drag, and after Preferences,
#    beside a busy loop on every core.
busy=()
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  busy+=($!)
done
trap 'kill "${busy[@]}" 2>/dev/null || true; kill "$other_pid" 2>/dev/null || true; remove_workspace' EXIT

# The number of key frames, as the recorder's "of" field shows it (empty
# before the first).
key_frames() {
  read_layout || return 1
  frames=$(awk 'NR > 1 && $12 == 1087 && $13 == "Edit" { print ($14 == "" ? 0 : $14); exit }' "$work/layout.txt")
  [ -n "$frames" ]
}
# True while the window manager has given the keyboard to window $1 ever
# since $2 s ago (checked every 0.1 s over that time); the window active
# otherwise is left in lost.
stays_active() {
  local until=$((${EPOCHREALTIME//[!0-9]/} + $2 * 1000000))
  while [ "${EPOCHREALTIME//[!0-9]/}" -lt "$until" ]; do
    active_is "$1" || { lost=$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //'); return 1; }
    sleep 0.1
  done
}
button_in "$recorder" Add || fail "the recorder's Add is not in the layout"
add=("${at[@]}")
geometry "$window"
view_x=$((X + WIDTH / 2)) view_y=$((Y + HEIGHT / 2))
for delay in 0.05 0.05 0.3 0.3 1 1; do
  key_frames || fail "the recorder's key frames cannot be read"
  before=$frames
  # Press, a few moves and release, as a hand drags: nothing waits for the
  # program in between.
  xdotool mousemove --sync "$view_x" "$view_y" mousedown 1
  xdotool mousemove --sync $((view_x + 20)) "$view_y" mousemove --sync $((view_x + 40)) $((view_y + 10)) \
    mousemove --sync $((view_x + 60)) $((view_y + 20)) mouseup 1
  sleep "$delay"
  xdotool mousemove --sync "${add[0]}" "${add[1]}" click 1
  poll 60 active_is "$recorder" || fail "a click on Add $delay s after a drag did not give the recorder the keyboard"
  more_frames() { key_frames && [ "$frames" -gt "$before" ]; }
  poll 60 more_frames || fail "a click on Add $delay s after a drag added no key frame ($before before, $frames after)"
  [ "$frames" -eq $((before + 1)) ] || fail "a click on Add $delay s after a drag added $((frames - before)) key frames"
  stays_active "$recorder" 4 ||
    fail "the recorder lost the keyboard after a click on Add $delay s after a drag (active: $lost, main window $(printf '0x%x' "$window"))"
  idle || fail "the program did not settle after a click on Add $delay s after a drag"
  echo "a click on Add $delay s after a drag added a key frame and the recorder kept the keyboard"
done

main_title
for round in 1 2 3; do
  xdotool key alt+o
  idle || fail "the program did not take Alt+O"
  xdotool key p
  poll 30 shows Preferences || fail "Alt+O, P opened no Preferences (other windows: $(other_windows))"
  xdotool key Escape
  poll 30 gone Preferences || fail "Escape did not close Preferences"
  # A spot of the recorder that is no control (its bottom left corner),
  # then the main window's title at once.
  geometry "$recorder"
  xdotool mousemove --sync $((X + 3)) $((Y + HEIGHT - 3)) click 1
  geometry "$window"
  xdotool mousemove --sync $((X + 120)) $((Y - 8)) click 1
  poll 30 active_is "$window" || fail "a click on the main window's title after one in the recorder did not give it the keyboard"
  stays_active "$window" 4 ||
    fail "the main window lost the keyboard after Preferences, a click in the recorder and one on its title (active: $lost, recorder $(printf '0x%x' "$recorder"))"
  idle || fail "the program did not settle after the click on the main window's title"
  xdotool key alt+o
  idle || fail "the program did not take Alt+O"
  xdotool key p
  poll 30 shows Preferences ||
    fail "Alt+O, P opened no Preferences after Preferences, a click in the recorder and one on the main title (other windows: $(other_windows))"
  xdotool key Escape
  poll 30 gone Preferences || fail "Escape did not close Preferences"
  idle || fail "the program did not settle after Preferences"
  echo "round $round: after Preferences, a click in the recorder and one on the main title, the main window kept the keyboard and Alt+O, P opened Preferences"
done
kill "${busy[@]}" 2>/dev/null || true
busy=()

# 2. File dialogs of the flight recorder and of the lighting window.
button_in "$recorder" Add || fail "the recorder's Add is not in the layout"
xdotool mousemove --sync "${at[0]}" "${at[1]}" click 1
idle || fail "the program did not settle after a key frame was added"
round "$recorder" 'Save As' 'Save frames' "$work/frames.sb"
[ -s "$work/frames.sb" ] || fail "Save frames wrote no $work/frames.sb"
# Without key frames Load frames asks nothing before its dialog.
button_in "$recorder" 'Clear all' || fail "the recorder's 'Clear all' is not in the layout"
xdotool mousemove --sync "${at[0]}" "${at[1]}" click 1
idle || fail "the program did not settle after the key frames were cleared"
# Once the frames are loaded, Load frames asks first (No is its default).
round "$recorder" 'Open' 'Load frames' "$work/frames.sb" '^Dravo'

round "$lighting" 'Save As' 'Save...' "$work/light.mp"
[ -s "$work/light.mp" ] || fail "the lighting window's Save... wrote no $work/light.mp"
[ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/tool-window-keyboard-1.png" 2>/dev/null

stop_dravo "$work/dravo.err" "the tool windows"
echo "closed cleanly"
