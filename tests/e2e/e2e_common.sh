# Shared by the end-to-end scripts (sourced).

fail() {
  echo "FAIL: $*" >&2
  report_program
  exit 1
}

# After a failure: what the program $pid, if it still runs, shows and where
# each of its threads stands, so that a failure seen once can be told apart
# from a slow machine. With DRAVO_KEEP_IMAGES naming a folder the screen is
# kept there as failed.png.
report_program() {
  [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null || return 0
  local w
  echo "the program's windows at the failure:" >&2
  for w in $(xdotool search --all --pid "$pid" --name '' 2>/dev/null); do
    echo "  $w '$(xdotool getwindowname "$w" 2>/dev/null)' $(xwininfo -id "$w" 2>/dev/null | awk '/Map State/ { print $3 }')" >&2
  done
  [ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/failed.png" 2>/dev/null
  if command -v gdb >/dev/null; then
    echo "its threads:" >&2
    timeout 120 gdb -p "$pid" -batch -nx -ex 'set pagination off' -ex 'thread apply all bt 12' 2>/dev/null |
      grep -E '^(Thread|#)' | cut -c1-200 >&2
  fi
  return 0
}

# Tesseract (the text reader of some scripts) runs a thread per core by
# default, and on a loaded machine those threads spin against each other
# and the load: a read that takes seconds with one thread took many minutes.
export OMP_THREAD_LIMIT=1

# Polls a command every 0.1 s until it succeeds or the seconds have passed
# on the wall clock, however long each try takes: a slow command counts
# with its own time, so that a wait of 30 s stays 30 s on a busy machine.
# The command is tried at least once. (EPOCHREALTIME is the wall clock in
# seconds with microseconds after a decimal point that follows the locale:
# its digits alone are microseconds.)
poll() {
  local deadline=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
  shift
  until "$@"; do
    [ "${EPOCHREALTIME//[!0-9]/}" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# The visible top-level windows (children of the root window) of process
# $pid other than its main window $window (message boxes, progress
# windows), one name a line.
other_windows() {
  local w
  for w in $(xdotool search --maxdepth 1 --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$w" = "$window" ] || echo "'$(xdotool getwindowname "$w" 2>/dev/null)'"
  done
}

# Asks the program whether it has done everything it was sent so far: writes
# a fresh number into the _DRAVO_IDLE_QUERY property of window $1 (the main
# window when none is given); the program echoes it into _DRAVO_IDLE once it
# has handled all input sent before, with its paints and frames, and has
# nothing left to do, and clears it at its next message. The number, random
# so that no earlier answer (a subshell's too) can pass for this one, is
# left in idle_query. See docs/platform.md.
ask_idle() {
  idle_query=$((RANDOM * 32768 + RANDOM + 1))
  xprop -id "${1:-$window}" -f _DRAVO_IDLE_QUERY 32c -set _DRAVO_IDLE_QUERY "$idle_query" 2>/dev/null
}

# True while the program's answer in window $1 (the main window when none
# is given) is the number of the last ask_idle.
answered_idle() {
  [ "$(xprop -id "${1:-$window}" -notype _DRAVO_IDLE 2>/dev/null)" = "_DRAVO_IDLE = $idle_query" ]
}

# Waits until the program has done everything sent to it so far (input
# included) and has nothing left to do; window $1 as for ask_idle. The
# deadline is generous: a sanitizer build paints its views in software, and
# on a loaded machine of two cores that takes a while.
idle() {
  ask_idle "${1:-}" || return 1
  poll 120 answered_idle "${1:-}"
}

# True while window $1 has the keyboard (the X server's input focus).
has_keys() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Presses KEY once in window WINDOW of the program and waits up to SECONDS
# for COMMAND to succeed. The key goes once WINDOW has the keyboard and the
# program has done everything sent before. It goes again only when it can
# be told lost: the program has done everything sent since, COMMAND still
# fails, and WINDOW is still there with the keyboard (the key came before
# the window took keys); three presses at most. A key repeated by the
# clock could reach the window that comes next.
# Usage: press_once WINDOW KEY SECONDS COMMAND [ARGUMENT...]
press_once() {
  local target=$1 key=$2 seconds=$3 presses=0 query
  shift 3
  poll 30 has_keys "$target" || return 1
  idle "$target" || return 1
  # The query asked right after the key (COMMAND may ask its own).
  press() {
    presses=$((presses + 1))
    xdotool key "$key"
    ask_idle "$target"
    query=$idle_query
  }
  key_taken() {
    "$@" && return 0
    if [ "$presses" -lt 3 ] && idle_query=$query answered_idle "$target" && has_keys "$target" && ! "$@"; then
      echo "press_once: $key was lost, pressed again" >&2
      press
    fi
    return 1
  }
  press
  poll "$seconds" key_taken "$@"
}

# Asks the program where its windows lie once it has done everything sent
# to it so far (as idle does, through window $1, the main window when none
# is given) and leaves its answer in $work/layout.txt: the query's number on
# the first line, then a line for each window of the program (see
# platform/gui/LayoutReport.h).
read_layout() {
  local query=$((RANDOM * 32768 + RANDOM + 1)) target=${1:-$window}
  xprop -id "$target" -f _DRAVO_LAYOUT_QUERY 32c -set _DRAVO_LAYOUT_QUERY "$query" 2>/dev/null || return 1
  layout_answered() {
    xprop -id "$target" _DRAVO_LAYOUT 2>/dev/null |
      sed -e '1s/^[^"]*"//' -e '$s/"$//' -e 's/\\n/\n/g' >"$work/layout.txt" || return 1
    [ "$(head -n 1 "$work/layout.txt")" = "$query" ]
  }
  poll 120 layout_answered
}

# True while the program runs.
alive() { kill -0 "$pid" 2>/dev/null; }

# The flight recorder's window (in recorder) read back: changed since the
# read-back $1.ppm, or settled into $1.ppm while the program is idle.
recorder_changed() {
  alive || fail "dravo ended while the recorder was used"
  "$window_image" grab "$recorder" "$work/recorder.ppm" || return 1
  apart "$window_image" "$work/$1.ppm" "$work/recorder.ppm" 0
}
recorder_settled() { grab_idle "$window_image" "$work/$1.ppm" "$recorder"; }

# Presses the left button at $1,$2, drags in eight steps to $3,$4 and
# releases. The press follows once the program has taken the pointer's move
# onto the start, as a hand rests before it presses, and each step once the
# program has taken the one before.
drag() {
  xdotool mousemove --sync "$1" "$2"
  idle || fail "the program did not take the pointer's move to $1,$2"
  xdotool mousedown 1
  local step
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $(($1 + ($3 - $1) * step / 8)) $(($2 + ($4 - $2) * step / 8))
    idle || fail "the program did not follow the drag"
  done
  xdotool mouseup 1
}

# A double click with the left button where the pointer is. The two presses
# and releases reach the X server in one write, so the server stamps them in
# one pass over its input, well inside the double-click time however busy the
# machine is; xdotool's "click --repeat 2" writes each event on its own and
# sleeps between the clicks, so a descheduled xdotool can make two single clicks.
double_click() {
  python3 - <<'PY' || fail "could not send a double click"
import ctypes
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    raise SystemExit("no X display")
for press in (1, 0, 1, 0):
    xtst.XTestFakeButtonEvent(display, 1, press, 0)
x11.XSync(display, 0)
x11.XCloseDisplay(display)
PY
}

# Reads a window back with WINDOW_IMAGE into FILE while the program is idle
# (WINDOW is the main window when not given, HOW "grab" for its inside or
# "grab-all" for its frame too; the inside when not given). True when the
# program was idle before and still idle after the read-back, so that the
# picture is final.
# Usage: grab_idle WINDOW_IMAGE FILE [WINDOW] [HOW]
grab_idle() {
  idle || return 1
  "$1" "${4:-grab}" "${3:-$window}" "$2" || return 1
  answered_idle
}

# True when the main window $window is alone on screen and its picture,
# read back with WINDOW_IMAGE into FILE, is final (HOW as for grab_idle:
# "grab-all" reads the whole window back).
# Usage: settled WINDOW_IMAGE FILE [HOW]
settled() {
  [ -z "$(other_windows)" ] || return 1
  grab_idle "$1" "$2" "$window" "${3:-grab}" && [ -z "$(other_windows)" ]
}

# True when the share of the pixels in which files $2 and $3 differ (with
# WINDOW_IMAGE $1; from column $5 on when given) is above $4; the share is
# left in $share.
apart() {
  share=$("$1" differ "$2" "$3" ${5:+"$5"}) || return 1
  awk -v s="$share" -v t="$4" 'BEGIN { exit !(s > t) }'
}

# Makes the scratch folder $work and, when the script itself (not a
# subshell of it) exits, kills the program $pid if it still runs and
# removes the folder; with DRAVO_KEEP_IMAGES naming a folder, the read-backs
# (*.ppm) are copied there first.
make_workspace() {
  work=$(mktemp -d)
  pid=
  workspace_owner=$BASHPID
  trap remove_workspace EXIT
}

remove_workspace() {
  [ "$BASHPID" = "$workspace_owner" ] || return 0
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${DRAVO_KEEP_IMAGES:-}" ] && cp "$work"/*.ppm "$DRAVO_KEEP_IMAGES"/ 2>/dev/null || true
  # A small file system a failed script mounted there (a full disk) goes
  # too, so that the folder can be removed and no mount is left behind.
  local mounted
  for mounted in $(awk -v w="$work/" 'index($2, w) == 1 { print $2 }' /proc/self/mounts 2>/dev/null); do
    umount -l "$mounted" 2>/dev/null || true
  done
  rm -rf "$work"
}

# Starts $dravo with the arguments given and its settings in $work/config,
# waits for its main window and leaves its process in pid and its window in
# window.
start_dravo() {
  mkdir -p "$work/config/tmp"
  DRAVO_CONFIG_DIR=$work/config TMPDIR=$work/config/tmp QT_QPA_PLATFORM=xcb "$dravo" "$@" &
  pid=$!
  window=
  find_main_window() {
    kill -0 "$pid" 2>/dev/null || fail "dravo ended during start-up"
    window=$(xdotool search --all --onlyvisible --pid "$pid" --name ' - Dravo$' 2>/dev/null | head -n 1)
    [ -n "$window" ]
  }
  poll 120 find_main_window || fail "no main window within 120 s"
}

# Closes the main window through $close_window and expects the program to
# end with code 0. Given the file $1 that the program's standard error went
# to, and what was up ($2), it also expects no report of the test build's
# sanitizers there, and shows the file's end when either fails.
stop_dravo() {
  "$close_window" "$window" || fail "could not ask the main window to close"
  ended() { ! kill -0 "$pid" 2>/dev/null; }
  poll 60 ended || fail "dravo still runs 60 s after its window was asked to close${2:+ ($2 up)}"
  local rc=0
  wait "$pid" || rc=$?
  pid=
  if [ "$rc" -ne 0 ] ||
    { [ -n "${1:-}" ] && grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: .*Sanitizer" "$1"; }; then
    [ -z "${1:-}" ] || tail -n 60 "$1" >&2
    fail "dravo ended with code $rc${1:+ or reported an error}${2:+ when closed with $2 up}"
  fi
}

# Another program's window beside Dravo's (xmessage at the geometry $1), as
# a user has one, left in other; it goes when the script ends.
start_other_program() {
  command -v xmessage >/dev/null || fail "xmessage is missing (scripts/deps.sh installs x11-utils)"
  local geometry=$1 starts=0
  trap 'kill "$other_pid" 2>/dev/null || true; remove_workspace' EXIT
  # A program that ended before its window showed (its connection to the
  # server refused on a swamped machine) is started again.
  start_xmessage() {
    starts=$((starts + 1))
    xmessage -geometry "$geometry" "another program" 2>>"$work/xmessage.err" &
    other_pid=$!
  }
  start_xmessage
  other=
  find_other() {
    other=$(xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -n 1)
    [ -n "$other" ] && return 0
    kill -0 "$other_pid" 2>/dev/null || [ "$starts" -ge 5 ] || start_xmessage
    return 1
  }
  # Starting a program and having the window manager show its window takes
  # long on a loaded machine. (Its warning of missing charsets says that the
  # fonts for some of the locale's character sets are not installed: it
  # draws its Latin text all the same.)
  poll 180 find_other || {
    local w states=
    for w in $(xdotool search --class Xmessage 2>/dev/null); do
      states="$states $(xwininfo -id "$w" 2>/dev/null | awk '/Map State/ { print $3 }')"
    done
    fail "the other program's window did not show within 180 s ($starts starts; its windows:${states:- none};" \
      "it said: $(tail -n 3 "$work/xmessage.err" 2>/dev/null))"
  }
}

# True while the window manager gives the keyboard to window $1 (its
# frame's client).
active_is() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" = "$(printf '0x%x' "$1")" ]; }

# True while a visible top-level window of the program other than the main
# window has a name that ends in $1 (a regular expression); it is left in
# found.
shows() {
  found=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1\$" 2>/dev/null |
    grep -vx "$window" | head -n 1)
  [ -n "$found" ]
}
gone() { ! shows "$1"; }

# Starts the window manager openbox on $DISPLAY, as a user's desktop has
# one, and waits until it manages windows (it has announced itself on the
# root window). Leaves its process in wm_pid; remove_workspace ends it.
# With "free-alt-drag" as argument openbox runs with its own settings less
# the bindings of Alt with a button on a window (moving, resizing), which
# it would otherwise take for itself, so that Alt-drags reach the program
# as they do once a user frees them.
start_window_manager() {
  command -v openbox >/dev/null || fail "openbox is missing (scripts/deps.sh installs it)"
  local config=()
  if [ "${1:-}" = free-alt-drag ]; then
    local rc=/etc/xdg/openbox/rc.xml
    [ -r "$rc" ] || fail "openbox's settings $rc are missing"
    sed '/<context name="Frame">/,/<\/context>/d' "$rc" >"$work/openbox-rc.xml"
    config=(--config-file "$work/openbox-rc.xml")
  fi
  openbox --sm-disable "${config[@]}" >/dev/null 2>&1 &
  wm_pid=$!
  wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  poll 180 wm_running || fail "openbox did not start within 180 s"
  # Openbox names itself before it handles events, and what reaches it
  # while it starts (a window mapped at once, such as the other program's)
  # can wait unhandled until a later event wakes it, which may never come:
  # the window stays unmapped. Once it has named its desktops at its start,
  # the names are emptied; openbox writes them again when it handles that
  # change. They are emptied again at each try, since the first change may
  # be one of those left waiting.
  names_written() { xprop -root _NET_DESKTOP_NAMES 2>/dev/null | grep -q '"'; }
  poll 180 names_written || fail "openbox did not name its desktops within 180 s"
  names_written_again() {
    names_written && return 0
    xprop -root -f _NET_DESKTOP_NAMES 8u -set _NET_DESKTOP_NAMES "" 2>/dev/null
    return 1
  }
  xprop -root -f _NET_DESKTOP_NAMES 8u -set _NET_DESKTOP_NAMES "" 2>/dev/null
  poll 180 names_written_again || fail "openbox handled no event within 180 s of its start"
}

# The main window comes up maximised at a first start under a window
# manager: a script that wants it at a size of its own restores it first
# (the manager ignores a new size for a maximised window) and waits until
# the manager has done it.
restore_window() {
  command -v wmctrl >/dev/null || fail "wmctrl is missing (scripts/deps.sh installs it)"
  local restored=${1:-$window}
  wmctrl -i -r "$restored" -b remove,maximized_vert,maximized_horz || return 1
  not_maximized() { ! xprop -id "$restored" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED; }
  poll 30 not_maximized
}

# Leaves the place and size of the inside of window $1 (the main window when
# none is given) in X, Y, WIDTH and HEIGHT. Under a window manager xdotool's
# place of a window is off by the manager's frame; xwininfo's is not.
geometry() {
  local info
  info=$(xwininfo -id "${1:-$window}") || return 1
  X=$(awk '/Absolute upper-left X/ { print $4 }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ { print $4 }' <<<"$info")
  WIDTH=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
  HEIGHT=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
}

# True when window $1 keeps its place and size while the program finishes
# everything sent to it so far (X, Y, WIDTH and HEIGHT as for geometry).
at_rest() {
  geometry "$1" || return 1
  local before="$X $Y $WIDTH $HEIGHT"
  idle || return 1
  geometry "$1" && [ "$before" = "$X $Y $WIDTH $HEIGHT" ]
}

# Reads the text of the program's message box $1 as a user can copy it:
# Ctrl+C in the box puts its caption, text and buttons on the clipboard
# between lines of dashes, and CLIPBOARD_TEXT (the helper clipboard_text)
# reads the clipboard back. Leaves the box's text (its lines joined by
# newlines, the caption and buttons left out) in box_text.
# Usage: read_box_text CLIPBOARD_TEXT BOX
read_box_text() {
  local reader=$1 box=$2 copied=
  "$reader" --clear || return 1
  xdotool windowfocus --sync "$box" 2>/dev/null || return 1
  idle || return 1
  xdotool key ctrl+c
  copied_from_box() {
    copied=$("$reader" 2>/dev/null | tr -d '\r') || return 1
    [ "$(sed -n 2p <<<"$copied")" = "$(xdotool getwindowname "$box" 2>/dev/null)" ]
  }
  poll 30 copied_from_box || return 1
  box_text=$(awk '/^-+$/ { dashes++; next } dashes == 2' <<<"$copied")
}

# Opens the annotations window (Ctrl+N, after a click in the view at 680,400),
# adds a label with its "+" button and empties the label's field, which
# keeps the keyboard: the button and the field by their place in the
# window, left in annotations.
new_empty_label() {
  xdotool mousemove --sync 680 400 click 1
  xdotool key ctrl+n
  annotations=
  find_annotations() {
    annotations=$(xdotool search --all --onlyvisible --pid "$pid" --name 'Annotations$' 2>/dev/null | head -n 1)
    [ -n "$annotations" ]
  }
  poll 30 find_annotations || fail "no annotations window within 30 s of Ctrl+N"
  idle || fail "the program does not settle with the annotations window open"
  geometry "$annotations" || fail "the annotations window has no geometry"
  xdotool mousemove --sync $((X + 343)) $((Y + 60)) click 1
  idle || fail "the program does not settle after a label was added"
  xdotool mousemove --sync $((X + 208)) $((Y + 202)) click 1 key --delay 1 End shift+Home BackSpace
}

# The main window's title names the sample (a bone scan) once it is loaded.
sample_loaded() {
  local title
  title=$(xdotool getwindowname "$window" 2>/dev/null) || return 1
  case "$title" in bone*) return 0 ;; *) return 1 ;; esac
}

# Waits for the sample to load into the main window $window.
wait_for_sample() {
  poll 240 sample_loaded || fail "the sample did not load within 240 s"
}

# Starts $dravo on the sample $sample, its standard error going to file $1,
# waits for the sample to load and puts the main window, not maximised, at
# the size $2 x $3 and the place $4,$5 (of its inside).
start_with_sample() {
  start_dravo "$sample" 2>"$1"
  wait_for_sample
  restore_window || fail "the main window was not restored"
  xdotool windowsize --sync "$window" "$2" "$3" windowmove --sync "$window" "$4" "$5"
  idle || fail "the program did not settle after the load"
}

# The modal window $1 (named $2) loses the keyboard to the other program
# $other by a click on it and gets it back by a click on its title ($3 =
# title) or inside it ($3 = body).
away_and_back() {
  geometry "$other"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  poll 30 active_is "$other" || fail "a click on the other program did not give it the keyboard ($2 up)"
  geometry "$1"
  if [ "$3" = title ]; then
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y - 8)) click 1
  else
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 4)) click 1
  fi
  poll 30 active_is "$1" || fail "a click on $2 did not give it the keyboard back"
  idle || fail "the program did not settle after the click back on $2"
}

# The middle of the visible button with the text $2 among the controls of
# top-level window $1 (X window), left in at (read from the program's
# layout report).
button_in() {
  geometry "$1" || return 1
  read_layout || return 1
  at=($(awk -v x="$X" -v y="$Y" -v w="$WIDTH" -v h="$HEIGHT" -v text="$2" '
    NR > 1 && $2 == 0 { box = ($4 == x && $5 == y && $6 == x + w && $7 == y + h) ? $1 : "" }
    NR > 1 && box && $2 == box && $3 == 1 && $13 == "Button" {
      t = $14; for (i = 15; i <= NF; i++) t = t " " $i
      if (t == text) { print int(($4 + $6) / 2), int(($5 + $7) / 2); exit } }' "$work/layout.txt"))
  [ ${#at[@]} -eq 2 ]
}
