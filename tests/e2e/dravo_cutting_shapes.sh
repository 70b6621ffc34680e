#!/usr/bin/env bash
# The cutting shape driven by Alt-drags in the view, with openbox leaving
# Alt+drag to the program: with Cutting on, a cylinder is moved with an
# Alt+left drag in the view plane and an Alt+middle drag along the view
# axis into the volume. Then the shapes follow one another as the menu
# makes them: the Wedge and the Prism made from the moved cylinder, the
# prism after Reset Shape, and from it the Wedge and the Cylinder again.
# Each cuts the volume where it lies: with Cutting the view differs from
# No Cutting/Clipping, and with Clipping, which keeps only the inside of
# the shape, nothing of the volume is left beside the shape's outline,
# while inside it some is. No Cutting/Clipping takes the cut away and
# leaves the outline, which Alt+C then hides: the view is as at the start.
# Closing the main window in the middle of an Alt-drag, and while the
# shape menu is open, ends the program cleanly.
# Usage: dravo_cutting_shapes.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW SAMPLE_FILE
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs are kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
sample=$4

make_workspace
start_window_manager free-alt-drag
# Starts the program on the sample with its standard error in $1.
start_on_sample() {
  start_dravo "$sample" 2>"$1"
  restore_window || fail "the main window was not restored from its first start's maximised state"
  xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1024 740
  wait_for_sample
}
start_on_sample "$work/stderr1"

view_from=360
settled_all() { settled "$window_image" "$work/$1.ppm" grab-all; }
settle() { poll 120 settled_all "$1" || fail "the view does not settle ($1)"; }
view_share() { "$window_image" differ "$work/$1.ppm" "$work/$2.ppm" "$view_from"; }
above() { awk -v s="$1" -v t="$2" 'BEGIN { exit !(s > t) }'; }

# Opens Actions > Cutting/Clipping Shape.
open_shape_menu() {
  xdotool mousemove --sync 31 8 click 1
  idle || fail "the menu bar did not take the click"
  xdotool mousemove --sync 102 233 click 1
  idle || fail "the Actions menu did not take the click"
}
# An item of Actions > Cutting/Clipping Shape, by its place in the menu:
# No Cutting/Clipping 233, Cutting 255, Clipping 277, Box 301, Cylinder
# 345, Wedge 367, Prism 389, Reset Shape 413.
shape_menu() {
  open_shape_menu
  xdotool mousemove --sync 330 "$1" click 1
}
# An Alt-drag with button $1 from ($2, $3) to ($4, $5) in small steps.
alt_drag() {
  local button=$1 x=$2 y=$3 tx=$4 ty=$5 i
  xdotool mousemove --sync "$x" "$y" keydown alt mousedown "$button"
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((x + (tx - x) * i / 8)) $((y + (ty - y) * i / 8))
  done
  xdotool mouseup "$button" keyup alt
}

# The view takes the keys after a click on it.
xdotool mousemove --sync 680 400 click 1
settle plain
xdotool key alt+c
settle outline
above "$(view_share plain outline)" 0 || fail "Alt+C does not show the cutting shape"
shape_menu 255
shape_menu 345
settle cylinder
alt_drag 1 950 300 700 380
settle moved
above "$(view_share cylinder moved)" 0.001 || fail "an Alt+left drag does not move the cylinder"
alt_drag 2 700 500 700 350
settle pushed
above "$(view_share moved pushed)" 0.01 || fail "an Alt+middle drag does not move the cylinder into the volume"
echo "Alt-drags moved the cylinder into the volume"

# The shape in the view, $1 naming it: with Cutting, with Clipping and
# with No Cutting/Clipping; Cutting is on again afterwards.
outline="0 191 191"
mean_of() { "$window_image" mean "$work/$1.ppm" "$2" "$3" 150 650; }
check_cut() {
  settle "$1"
  shape_menu 277
  settle "$1_clip"
  shape_menu 233
  settle "$1_uncut"
  shape_menu 255
  local share bounds left right inside band from to outside=0 clip uncut name=${1//_/ }
  share=$(view_share "$1" "$1_uncut")
  above "$share" 0 || fail "the $name cuts nothing"
  # shellcheck disable=SC2086
  bounds=$("$window_image" extent-all "$work/$1_clip.ppm" "$view_from" 1024 $outline 100 700) ||
    fail "no outline of the $name in the view"
  read -r left _ right _ <<<"$bounds"
  # Beside the outline, rows 150 to 650: what is left with Clipping is a
  # quarter at most of what shows without cutting (the clipping box's
  # edges stay), and where there is volume to remove at all.
  for band in "$((view_from + 5)) $((left - 5))" "$((right + 5)) 1020"; do
    read -r from to <<<"$band"
    [ "$((to - from))" -ge 20 ] || continue
    clip=$(mean_of "$1_clip" "$from" "$to")
    uncut=$(mean_of "$1_uncut" "$from" "$to")
    above "$uncut" 8 || continue
    above "$(awk -v u="$uncut" 'BEGIN { print u / 4 }')" "$clip" ||
      fail "with Clipping the $name leaves the volume beside its outline (columns $from to $to: $clip, $uncut without cutting)"
    outside=$(awk -v a="$outside" -v b="$clip" 'BEGIN { print (b > a ? b : a) }')
  done
  inside=$(mean_of "$1_clip" "$left" "$right")
  above "$inside" "$(awk -v o="$outside" 'BEGIN { print (2 * o > 3 ? 2 * o : 3) }')" ||
    fail "with Clipping nothing of the volume is left inside the $name's outline ($inside, $outside beside it)"
  echo "the $name cut $share of the view, and with Clipping kept the volume only inside its outline (columns $left to $right)"
}

check_cut moved_cylinder
shape_menu 367
check_cut wedge
shape_menu 389
check_cut prism
shape_menu 413
check_cut reset_prism
shape_menu 367
check_cut wedge_from_prism
shape_menu 345
check_cut cylinder_from_wedge
shape_menu 233
settle uncut
xdotool key alt+c
settle hidden
share=$(view_share plain hidden)
[ "$share" = 0.0000 ] || fail "with no cutting and the shape hidden the view is not as at the start ($share differs)"
echo "with the shape hidden again the view is as at the start"
stop_dravo

# Closed in the middle of a gesture: an Alt-drag of the shape with the
# button still down, and the shape menu open.
closed_cleanly() {
  stop_dravo
  if grep -E "ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: .*Sanitizer" "$1" >&2; then
    fail "the program reported an error when it was closed ($2)"
  fi
  echo "closed cleanly $2"
}
start_on_sample "$work/stderr2"
xdotool mousemove --sync 680 400 click 1
xdotool key alt+c
shape_menu 255
shape_menu 345
settle drag_start
xdotool mousemove --sync 950 300 keydown alt mousedown 1
xdotool mousemove --sync 900 320 mousemove --sync 850 340
idle || fail "the program did not take the Alt-drag"
closed_cleanly "$work/stderr2" "during an Alt-drag"
xdotool mouseup 1 keyup alt

start_on_sample "$work/stderr3"
open_shape_menu
closed_cleanly "$work/stderr3" "with the shape menu open"
