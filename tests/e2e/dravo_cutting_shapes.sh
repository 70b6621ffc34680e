#!/usr/bin/env bash
# The cutting shape driven by Alt-drags in the view, with openbox leaving
# Alt+drag to the program: with Cutting on, a cylinder is moved with an
# Alt+left drag in the view plane and an Alt+middle drag along the view
# axis into the volume; the Wedge and then the Prism made from it cut the
# volume where they lie (the view differs from the same view with No
# Cutting/Clipping); No Cutting/Clipping takes the cut away and leaves the
# shape's outline, which Alt+C then hides: the view is as at the start.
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
start_dravo "$sample"
restore_window || fail "the main window was not restored from its first start's maximised state"
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1024 740
loaded() {
  local title
  title=$(xdotool getwindowname "$window" 2>/dev/null) || return 1
  case "$title" in bone*) return 0 ;; *) return 1 ;; esac
}
poll 240 loaded || fail "the sample did not load within 240 s"

view_from=360
settled_all() { settled "$window_image" "$work/$1.ppm" grab-all; }
settle() { poll 120 settled_all "$1" || fail "the view does not settle ($1)"; }
view_share() { "$window_image" differ "$work/$1.ppm" "$work/$2.ppm" "$view_from"; }
above() { awk -v s="$1" -v t="$2" 'BEGIN { exit !(s > t) }'; }

# An item of Actions > Cutting/Clipping Shape, by its place in the menu:
# No Cutting/Clipping 233, Cutting 255, Box 301, Cylinder 345, Wedge 367,
# Prism 389.
shape_menu() {
  xdotool mousemove --sync 31 8 click 1
  idle || fail "the menu bar did not take the click"
  xdotool mousemove --sync 102 233 click 1
  idle || fail "the Actions menu did not take the click"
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

for shape in 367:wedge 389:prism; do
  shape_menu "${shape%%:*}"
  settle "${shape#*:}"
  shape_menu 233
  settle "${shape#*:}_uncut"
  share=$(view_share "${shape#*:}" "${shape#*:}_uncut")
  above "$share" 0.005 || fail "the ${shape#*:} made from the cylinder cuts nothing ($share)"
  echo "the ${shape#*:} cut $share of the view; No Cutting/Clipping took the cut away"
  shape_menu 255
done
shape_menu 233
settle uncut
xdotool key alt+c
settle hidden
share=$(view_share plain hidden)
[ "$share" = 0.0000 ] || fail "with no cutting and the shape hidden the view is not as at the start ($share differs)"
echo "with the shape hidden again the view is as at the start"

stop_dravo
