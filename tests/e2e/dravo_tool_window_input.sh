#!/usr/bin/env bash
# The keyboard, the wheel and the floating bars of the real program with a
# window manager running (openbox), as on a user's desktop:
# 1. With a field of the docked view options bar focused, the wheel over
#    the view zooms it, and Ctrl+N opens the annotations window; Ctrl+M
#    opens the movements window and Ctrl+R, typed in its step field, the
#    flight recorder. The recorder and the movements window do not cover
#    each other at their first start.
# 2. The view options bar dragged off its dock floats in a frame without
#    the window manager's title bar; its own caption, dragged onto the left
#    column, docks it again, and so does a double click on it.
# 3. Load Volume opened from the flight recorder moved to the screen's
#    right edge lies wholly on the screen, its window manager's frame
#    included.
# Usage: dravo_tool_window_input.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW SAMPLE_FILE
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs are kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
sample=$4

make_workspace
start_window_manager
start_dravo "$sample"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)

loaded() {
  local title
  title=$(xdotool getwindowname "$window" 2>/dev/null) || return 1
  # The dataset's name, once no progress shows in the title.
  [[ "$title" == *" - Dravo" && "$title" != *%* && "$title" != "Untitled - Dravo" &&
    "$title" != "< No Data Loaded > - Dravo" ]]
}
poll 240 loaded || fail "the sample did not load within 240 s"
poll 60 settled "$window_image" "$work/main.ppm" || fail "the main window does not settle"

# The visible top-level window of the program whose name ends in $1, in tool.
tool_window() {
  tool=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1\$" 2>/dev/null | head -n 1)
  [ -n "$tool" ]
}
no_tool_window() { ! tool_window "$1"; }

# The place and size of the inside of window $1 in gx, gy, gw, gh (the
# shared geometry, which counts the window manager's frame right).
geometry_of() {
  geometry "$1" || fail "window $1 has no geometry"
  gx=$X gy=$Y gw=$WIDTH gh=$HEIGHT
}
geometry_of "$window"
main_x=$gx
main_y=$gy
main_w=$gw
main_h=$gh

# Whether the view (the right half of the main window, read back whole)
# differs from $1.ppm in more than a share $2 of its pixels.
view_changed() {
  "$window_image" grab-all "$window" "$work/after.ppm" || return 1
  apart "$window_image" "$work/$1.ppm" "$work/after.ppm" "$2" $((main_w / 2))
}

# The bars' captions (the inactive caption colour) in the left quarter of
# the main window, read back whole: their box in cl, ct, cr, cb (window
# coordinates), from the first caption's top to the last one's bottom.
caption_box() {
  "$window_image" grab-all "$window" "$work/captions.ppm" || return 1
  read -r cl ct cr cb < <("$window_image" extent "$work/captions.ppm" 0 $((main_w / 4)) 191 205 219) || return 1
  [ "${cb:--1}" -gt "${ct:-0}" ]
}

# With DRAVO_KEEP_IMAGES, a picture of the whole screen named $1 is kept
# there (ImageMagick's import).
screenshot() {
  [ -z "${DRAVO_KEEP_IMAGES:-}" ] || import -window root "$DRAVO_KEEP_IMAGES/$1.png" 2>/dev/null || true
}

# ---- 1. Shortcuts and the wheel while a tool window's field has the keyboard

# Dialog units of the tool windows, measured on the movements window, whose
# client area is 150 x 196 units; set once it is open.
unit_x=
unit_y=
dlu_x() { awk -v u="$unit_x" -v d="$1" 'BEGIN { printf "%d", u * d }'; }
dlu_y() { awk -v u="$unit_y" -v d="$1" 'BEGIN { printf "%d", u * d }'; }

poll 30 caption_box || fail "no bar caption on the left of the main window"
# The lowest caption is the view options bar's; its dialog lies below it.
view_options_caption_y=$((main_y + cb - 6))
view_options_top=$((main_y + cb + 2))
view_options_left=$((main_x + cl))

# The movements window first, from the main window, for the dialog units.
xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers ctrl+m
poll 30 tool_window Movements || fail "Ctrl+M opened no movements window"
movements=$tool
geometry_of "$movements"
unit_x=$(awk -v w="$gw" 'BEGIN { print w / 150 }')
unit_y=$(awk -v h="$gh" 'BEGIN { print h / 196 }')
movements_rect="$gx $gy $((gx + gw)) $((gy + gh))"
"$close_window" "$movements"
poll 30 no_tool_window Movements || fail "the movements window does not close"
poll 60 settled "$window_image" "$work/main.ppm" || fail "the main window does not settle"

# The "Image cube" field of the docked view options (85, 88; 60 x 12 units).
xdotool mousemove --sync $((view_options_left + $(dlu_x 115))) $((view_options_top + $(dlu_y 94))) click 1
idle || fail "the program did not take the click into the field"
"$window_image" grab-all "$window" "$work/focused.ppm" || fail "cannot read the window back"
# The wheel over the view zooms it, although the field has the keyboard.
xdotool mousemove --sync $((main_x + main_w * 3 / 4)) $((main_y + main_h / 2))
xdotool click --repeat 8 --delay 100 4
poll 30 view_changed focused 0.02 || fail "the wheel over the view changed nothing (${share:-no} share)"
echo "the wheel over the view changed $share of the window while a docked field had the keyboard"
# Ctrl+N typed in that field opens the annotations window.
xdotool mousemove --sync $((view_options_left + $(dlu_x 115))) $((view_options_top + $(dlu_y 94))) click 1
xdotool key --clearmodifiers ctrl+n
poll 30 tool_window Annotations || fail "Ctrl+N in a docked field opened no annotations window"
"$close_window" "$tool"
poll 30 no_tool_window Annotations || fail "the annotations window does not close"

# Ctrl+M, then Ctrl+R typed in the movements window's rotation step field
# (114, 33; 30 x 12 units) opens the flight recorder.
xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers ctrl+m
poll 30 tool_window Movements || fail "Ctrl+M opened no movements window the second time"
movements=$tool
geometry_of "$movements"
xdotool mousemove --sync $((gx + $(dlu_x 129))) $((gy + $(dlu_y 39))) click 1
xdotool key --clearmodifiers ctrl+r
poll 30 tool_window 'Flight Recorder' || fail "Ctrl+R in the movements window's field opened no flight recorder"
recorder=$tool
geometry_of "$recorder"
read -r ml mt mr mb <<<"$movements_rect"
if [ "$gx" -lt "$mr" ] && [ $((gx + gw)) -gt "$ml" ] && [ "$gy" -lt "$mb" ] && [ $((gy + gh)) -gt "$mt" ]; then
  fail "the flight recorder ($gx,$gy ${gw}x$gh) covers the movements window ($movements_rect) at first start"
fi
screenshot shortcuts
echo "Ctrl+N, Ctrl+M and Ctrl+R worked from tool window fields; the recorder and movements windows lie side by side"

# ---- 3. A dialog opened from a tool window at the screen's right edge

xdotool windowmove --sync "$recorder" $((screen_w - gw - 4)) 200 || true
xdotool mousemove --sync $((screen_w - gw / 2)) 180 click 1
xdotool key --clearmodifiers ctrl+o
poll 30 tool_window 'Load Volume' || fail "Ctrl+O from the flight recorder opened no Load Volume dialog"
load=$tool
# On the screen: all of its window, the window manager's frame (its title
# bar and its borders) included, to the last pixel.
extents=$(xprop -id "$load" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
IFS=, read -r fl fr ft fb <<<"${extents:-0,0,0,0}"
geometry_of "$load"
screenshot load_volume
if [ $((gx - fl)) -lt 0 ] || [ $((gy - ft)) -lt 0 ] || [ $((gx + gw + fr)) -gt "$screen_w" ] ||
  [ $((gy + gh + fb)) -gt "$screen_h" ]; then
  fail "Load Volume at $gx,$gy ${gw}x$gh (frame $extents) is not wholly on the ${screen_w}x$screen_h screen"
fi
echo "Load Volume opened from the recorder at the right edge lies on the screen ($gx,$gy ${gw}x$gh)"
xdotool key --clearmodifiers Escape
poll 30 no_tool_window 'Load Volume' || fail "Escape does not close Load Volume"
for w in "$recorder" "$movements"; do "$close_window" "$w"; done
poll 30 no_tool_window 'Flight Recorder' || fail "the flight recorder does not close"
poll 30 no_tool_window Movements || fail "the movements window does not close"

# ---- 2. A floating bar's own caption docks it again

view_x=$((main_x + main_w * 2 / 3))
view_y=$((main_y + main_h / 2))
# The lowest caption is the view options bar's, wherever the last docking
# laid it out.
float_view_options() {
  poll 30 caption_box || fail "no bar caption on the left of the main window"
  view_options_caption_y=$((main_y + cb - 6))
  view_options_left=$((main_x + cl))
  drag $((view_options_left + 40)) "$view_options_caption_y" "$view_x" "$view_y"
  poll 30 tool_window 'View Options' || fail "the view options bar dragged onto the view does not float"
  floating=$tool
  # The next press goes to where the bar has come to rest, once the program
  # has finished with the drag that floated it.
  poll 30 at_rest "$floating" || fail "the floating view options bar does not come to rest"
}
poll 60 settled "$window_image" "$work/main.ppm" || fail "the main window does not settle"
float_view_options
# No title bar of the window manager: the program draws the caption.
extents=$(xprop -id "$floating" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
[ "${extents:-0,0,0,0}" = "0,0,0,0" ] || fail "the floating bar has a frame of the window manager ($extents)"
geometry_of "$floating"
screenshot floating
# Its caption dragged onto the left column docks the bar there again.
drag $((gx + 30)) $((gy + 10)) $((main_x + 60)) $((main_y + main_h * 3 / 4))
poll 30 no_tool_window 'View Options' || fail "the floating bar's caption dragged onto the column did not dock it"
poll 30 caption_box || fail "no bar caption on the left after docking"
screenshot docked
echo "the floating view options bar docked again by a drag of its own caption"

# Floated again, a double click on its own caption docks it.
poll 60 settled "$window_image" "$work/main.ppm" || fail "the main window does not settle after docking"
float_view_options
geometry_of "$floating"
xdotool mousemove --sync $((gx + 30)) $((gy + 10))
double_click
poll 30 no_tool_window 'View Options' || fail "a double click on the floating bar's caption did not dock it"
poll 30 caption_box || fail "no bar caption on the left after the double click"
screenshot docked_by_double_click
echo "a double click on the floating bar's own caption docked it again"
stop_dravo
