#!/usr/bin/env bash
# Every character typed reaches its field, and the keyboard reaches the
# context menus, as xdotool types them on a US keyboard whose AltGr level
# holds the accented letters (punctuation with Shift, letters with AltGr):
# 1. Load Volume: the path of a stack whose file name holds every printable
#    ASCII character a file name may hold (but the backslash, which
#    separates folders) and "äöüéßø", typed fast; Enter loads it (the
#    title is its name, in lower case as the program gives it).
# 2. The annotations window: the same text typed fast into a new label's
#    field, then, on a layout with dead keys, a dead key with its letter, a
#    letter, another dead key with its letter, all typed fast: the label's
#    text (saved with the settings at exit) is all of it, in order.
# 3. The curve window of the transfer function editor: a right click opens
#    its menu at the pointer; reached with Tab, Shift+F10 and the menu key
#    open it at the window's corner; the colour bar's menu comes up at its
#    own corner with the menu key; after a click that adds a marker,
#    Shift+F10 opens the curve window's menu at that marker.
# 4. The main window closed while a context menu is open: the program ends
#    cleanly.
# Usage: dravo_typed_text.sh DRAVO CLOSE_WINDOW DIALOG_INPUT
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
close_window=$2
dialog_input=$3

make_workspace
start_window_manager
command -v setxkbmap >/dev/null || fail "setxkbmap is missing (scripts/deps.sh installs it)"
setxkbmap -layout us -variant altgr-intl || fail "cannot set the keyboard layout"

ascii=' !"#$%&'"'"'()*+,-.0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`abcdefghijklmnopqrstuvwxyz{|}~'
name="${ascii}äöüéßø"
mkdir -p "$work/src" "$work/data"
"$dialog_input" write-data "$work/src" || fail "cannot write the test data"
for n in 0000 0001 0002 0003; do
  cp "$work/src/slice$n.png" "$work/data/$name$n.png"
done

start_dravo
restore_window || fail "the main window was not restored from its first start's maximised state"
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1024 740
idle || fail "the program does not settle after its start"

# 1. The path typed straight after Ctrl+O, then Enter.
xdotool mousemove --sync 680 400 click 1
xdotool key ctrl+o type --delay 1 "$work/data/${name}0002.png"
xdotool key Return
titled() {
  kill -0 "$pid" 2>/dev/null || fail "dravo ended during the load"
  [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$title - Dravo" ]
}
# The title names the stack as the program does, in lower case.
title=$(tr 'A-Z' 'a-z' <<<"$name")
poll 120 titled ||
  fail "the typed name did not load (caption '$(xdotool getwindowname "$window")', other windows: $(other_windows))"
echo "the path typed into Load Volume loaded its stack"

# 2. A label's text.
new_empty_label
xdotool type --delay 1 "$name"
idle || fail "the program does not settle after the label was typed"
setxkbmap -layout us -variant intl || fail "cannot set a keyboard layout with dead keys"
idle || fail "the program does not settle after the layout changed"
xdotool key --delay 1 space dead_acute e x dead_diaeresis u y
idle || fail "the program does not settle after the dead keys"
setxkbmap -layout us -variant altgr-intl
label="$name éxüy"
echo "the label was typed"

# 3. Context menus. The curve window lies at the top of the editor, the
# colour bar under it; a menu is a window of the program's at its place.
menu_at() {
  local w
  menu_x= menu_y=
  for w in $(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null); do
    geometry "$w" 2>/dev/null || continue
    if [ "$WIDTH" -lt 400 ] && [ "$HEIGHT" -lt 300 ] && [ "$Y" -gt 40 ] && [ "$X" -lt 340 ]; then
      menu_x=$X menu_y=$Y
      return 0
    fi
  done
  return 1
}
no_menu() { ! menu_at; }
menu_candidates() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$pid" 2>/dev/null); do
    geometry "$w" 2>/dev/null && echo -n "$X,$Y ${WIDTH}x$HEIGHT; "
  done
}
open_menu() {  # $1: what opens it, then the keys or the click
  local what=$1
  shift
  "$@"
  poll 30 menu_at || fail "$what opened no menu (windows of the program: $(menu_candidates))"
}
close_menu() {
  xdotool key Escape
  poll 30 no_menu || fail "Escape did not close the menu"
  idle || fail "the program does not settle after the menu closed"
}
open_menu "a right click on the curve window" xdotool mousemove --sync 150 200 click 3
[ "$menu_x" -ge 148 ] && [ "$menu_x" -le 152 ] && [ "$menu_y" -ge 198 ] && [ "$menu_y" -le 202 ] ||
  fail "the curve window's menu opened at $menu_x,$menu_y, not at the click (150,200)"
close_menu
# The keys go to the curve window with Tab from the channel box above it
# (its list, opened by the click, closed with Escape).
xdotool mousemove --sync 115 75 click 1
idle || fail "the program does not settle after a click on the channel box"
xdotool key Escape
idle || fail "the program does not settle after Escape"
xdotool key Tab
idle || fail "the program does not settle after Tab"
for keys in shift+F10 Menu; do
  open_menu "$keys in the curve window" xdotool key "$keys"
  [ "$menu_x" -lt 60 ] && [ "$menu_y" -ge 80 ] && [ "$menu_y" -lt 140 ] ||
    fail "$keys opened the curve window's menu at $menu_x,$menu_y, not at its corner"
  close_menu
done
echo "Shift+F10 and the menu key open the curve window's menu at its corner"
# Two Tabs on (past the upper range slider), the colour bar.
xdotool key Tab Tab
idle || fail "the program does not settle after Tab"
open_menu "the menu key in the colour bar" xdotool key Menu
[ "$menu_x" -lt 60 ] && [ "$menu_y" -ge 250 ] && [ "$menu_y" -le 290 ] ||
  fail "the menu key opened the colour bar's menu at $menu_x,$menu_y, not at its corner"
echo "the menu key opens the colour bar's menu at its corner"
close_menu
# A click between the curve's markers adds one there and gives the curve
# window the keys: Shift+F10 then opens its menu at that marker.
xdotool mousemove --sync 150 200 click 1
idle || fail "the program does not settle after a click on the curve window"
open_menu "shift+F10 after a click in the curve window" xdotool key shift+F10
[ "$menu_x" -ge 148 ] && [ "$menu_x" -le 152 ] && [ "$menu_y" -ge 198 ] && [ "$menu_y" -le 202 ] ||
  fail "Shift+F10 opened the curve window's menu at $menu_x,$menu_y, not at the marker pressed (150,200)"
echo "Shift+F10 opens the curve window's menu at the marker last pressed"

# 4. The main window closed with the menu open.
stop_dravo

# The label's text, as saved with the settings at exit (quoted, with '\'
# and '"' escaped, and the text value's closing zero written out).
expected=${label//\\/\\\\}
expected=${expected//\"/\\\"}
saved=$(grep -F 'V "String_0" 1 ' "$work/config/registry" | head -n 1) || fail "no label was saved"
[ "$saved" = "V \"String_0\" 1 \"$expected\\u{0}\"" ] || fail "the label's text is not what was typed: $saved"
echo "the label holds every character typed, the dead keys' too, in order"
