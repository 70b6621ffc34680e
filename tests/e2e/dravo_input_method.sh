#!/usr/bin/env bash
# Text typed through a real input method: ibus with its pinyin engine, on a
# session bus of the test's own, the keys struck by xdotool.
# 1. Load Volume's name field: a composition left pending and taken back
#    with Escape never arrives (Qt would commit its copy of it when the
#    completion list opens under the field, after the keys typed since);
#    the folder typed next opens, and pinyin chosen with the space bar
#    between the keys of the rest of the name loads the stack whose file
#    names begin with Chinese characters (the title names it).
# 2. A label in the annotations window: keys, pinyin chosen with the space
#    bar, keys: the label's text (saved with the settings at exit) is all of
#    it, in order.
# Without ibus or its pinyin engine the test is skipped (exit 77);
# scripts/deps.sh installs them.
# Usage: dravo_input_method.sh DRAVO CLOSE_WINDOW SAMPLE_FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
close_window=$2
sample=$3

missing=
for tool in ibus ibus-daemon dbus-daemon; do
  command -v "$tool" >/dev/null || missing="$missing $tool"
done
[ -r /usr/share/ibus/component/libpinyin.xml ] || missing="$missing ibus-libpinyin"
if [ -n "$missing" ]; then
  echo "SKIP: no input method to type through, missing:$missing (scripts/deps.sh installs them)"
  exit 77
fi

# The folder typed into Load Volume is followed by the dialog's completion
# list through every folder of its path, and each change in those folders
# keeps the program busy: the scratch folder goes into ctest's working
# folder of the test, which nothing else changes, rather than into /tmp,
# where every test makes and removes its own.
TMPDIR=$PWD make_workspace
# The bus and ibus end with the test, whatever happens.
bus_pid=
ibus_pid=
stop_input_method() {
  if [ -n "$ibus_pid" ]; then
    ibus exit >/dev/null 2>&1 || true
    ibus_ended() { ! kill -0 "$ibus_pid" 2>/dev/null; }
    poll 10 ibus_ended || kill "$ibus_pid" 2>/dev/null || true
  fi
  [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
}
trap 'stop_input_method; remove_workspace' EXIT

start_window_manager

# ibus keeps its settings, its address and the engine's data of the user
# under these folders: fresh ones in the scratch folder, so that the engine
# starts as on a first start (in Chinese) and nothing of the user's changes.
export XDG_CONFIG_HOME=$work/xdg/config XDG_CACHE_HOME=$work/xdg/cache XDG_DATA_HOME=$work/xdg/data
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
dbus-daemon --session --nofork --print-address=3 3>"$work/bus-address" 2>"$work/bus.log" &
bus_pid=$!
bus_up() { [ -s "$work/bus-address" ]; }
poll 60 bus_up || fail "the session bus did not start within 60 s"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS
ibus-daemon --panel=disable --emoji-extension=disable >"$work/ibus.log" 2>&1 &
ibus_pid=$!
# The engine that the keys go to next. ibus names the engine of the input
# context with the keyboard (or of its own, while there is none) once that
# context has it: the first start of the pinyin engine builds its data of
# the user first. (Asked to switch, ibus may say that it failed while the
# engine is still starting.)
use_engine() {
  kill -0 "$ibus_pid" 2>/dev/null || fail "ibus ended: $(cat "$work/ibus.log")"
  [ "$(ibus engine 2>/dev/null)" = "$1" ] && return 0
  ibus engine "$1" >/dev/null 2>&1 || true
  [ "$(ibus engine 2>/dev/null)" = "$1" ]
}
english() { poll 60 use_engine xkb:us::eng || fail "ibus did not take its English engine within 60 s"; }
chinese() { poll 120 use_engine libpinyin || fail "ibus did not take its pinyin engine within 120 s"; }
english
chinese
english

# A stack whose file names begin with Chinese characters (gǔtou, "bone").
mkdir -p "$work/data"
for n in 0001 0002 0003 0004 0005 0006; do
  cp "$(dirname "$sample")/bone$n.tif" "$work/data/骨头$n.tif"
done

export QT_IM_MODULE=ibus
start_dravo
restore_window || fail "the main window was not restored from its first start's maximised state"
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1024 740
idle || fail "the program does not settle after its start"

# Types $1 with the engine in place.
type_text() {
  xdotool type --delay 20 "$1"
  idle || fail "the program does not settle after '$1' was typed"
}

# 1. Load Volume.
found=
shows() {
  alive || fail "dravo ended (while waiting for a window named '$1')"
  found=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1\$" 2>/dev/null | grep -vx "$window" || true)
  [ -n "$found" ]
}
xdotool mousemove --sync 680 400 click 1
xdotool key ctrl+o
poll 60 shows "Load Volume" || fail "Ctrl+O opened no Load Volume dialog"
idle || fail "the program does not settle with Load Volume open"
chinese
type_text gu
xdotool key Escape
idle || fail "the program does not settle after Escape"
# Shift alone switches the engine to English, as a user does. (Another
# engine taken instead would make Qt forget the text taken back.)
xdotool key shift
idle || fail "the program does not settle after Shift"
# The folder, and Return opens it (a name that is no file's is refused
# with a box of the dialog's name).
type_text "$work/data"
xdotool key Return
idle || fail "the program does not settle after the folder was typed"
shows "Load Volume" || fail "Load Volume closed on Return after the folder"
[ "$(wc -l <<<"$found")" -eq 1 ] ||
  fail "Return on the folder typed did not open it: a box came up, the name typed was not the folder's"
# Tab and back leave the name field's completion list closed: while it
# shows, keys go to the list and no input method composes.
xdotool key Tab shift+Tab
idle || fail "the program does not settle after Tab and Shift+Tab"
# Shift alone: back to Chinese.
xdotool key shift
idle || fail "the program does not settle after Shift"
type_text gutou
xdotool key space
idle || fail "the program does not settle after the space bar chose the characters"
english
type_text 0001.tif
xdotool key Return
titled() {
  alive || fail "dravo ended during the load"
  [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "骨头 - Dravo" ]
}
poll 120 titled ||
  fail "the name typed did not load (caption '$(xdotool getwindowname "$window")', other windows: $(other_windows))"
echo "the name typed through the input method loaded its stack"

# 2. A label of the annotations window.
idle || fail "the program does not settle after the load"
new_empty_label
idle || fail "the program does not settle after the label was emptied"
type_text "ab "
chinese
type_text nihao
xdotool key space
idle || fail "the program does not settle after the space bar chose the characters"
english
type_text " cd"
stop_dravo

saved=$(grep -F 'V "String_0" 1 ' "$work/config/registry" | head -n 1) || fail "no label was saved"
[ "$saved" = 'V "String_0" 1 "ab 你好 cd\u{0}"' ] || fail "the label's text is not what was typed: $saved"
echo "the label holds the characters chosen, in order with the keys around them"
