#!/usr/bin/env bash
# The docking bars of the real program: started without data it shows the
# transfer-function editor and view options bars docked on the left and the
# volume manager hidden; a load of more than one channel shows the volume
# manager; a row made wider by dragging its edge is as wide after a restart.
# Usage: dravo_bars.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW SAMPLE_FILE
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs are kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
sample=$4

make_workspace

start() {
  start_dravo "$@"
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

stop() { stop_dravo; }

# A DWORD value of a profile section in the saved settings (decimal).
dword() {
  awk -v section="\"$1\"" -v name="\"$2\"" '
    /^K / { inside = tolower($NF) == tolower(section) }
    inside && $1 == "V" && $2 == name && $3 == 4 {
      h = substr($4, 2); v = 0
      for (i = 7; i >= 1; i -= 2) v = v * 256 + 16 * (index("0123456789abcdef", tolower(substr(h, i, 1))) - 1) + index("0123456789abcdef", tolower(substr(h, i + 1, 1))) - 1
      print v; exit
    }' "$work/config/registry"
}

# Whether the bar of that id was saved as visible, from the bar layout.
bar_visible() {
  awk -v id="$1" '
    /^K / { section = $NF; next }
    $1 == "V" && $2 == "\"BarID\"" && $3 == 4 {
      h = substr($4, 2); v = 0
      for (i = 7; i >= 1; i -= 2) v = v * 256 + 16 * (index("0123456789abcdef", tolower(substr(h, i, 1))) - 1) + index("0123456789abcdef", tolower(substr(h, i + 1, 1))) - 1
      if (v == id) wanted = section
    }
    $1 == "V" && $2 == "\"Visible\"" { visible[section] = $4 }
    END { if (wanted == "") exit 2; exit visible[wanted] == "x01000000" ? 0 : 1 }' "$work/config/registry"
}

# Pixels of the inactive caption colour in the left quarter of the window
# (left of x $2 when given).
captions_shown() {
  "$window_image" grab-all "$window" "$work/$1.ppm" || return 1
  shown=$("$window_image" count "$work/$1.ppm" 0 "${2:-$((WIDTH / 4))}" 191 205 219) || return 1
  [ "$shown" -gt 40 ]
}

start
poll 30 captions_shown start || fail "no bar caption on the left of the window (${shown:-none} pixels)"
two_captions=$shown
"$window_image" grab "$window" "$work/empty.ppm" || fail "cannot read the window back"
echo "the bars' captions show on the left ($shown pixels)"

# The row is as wide as the widest bar in it, the transfer-function editor:
# its width is known once a close has saved it.
stop
row=$(dword "BarProfile-SCBar-1562" sizeVertCX)
wider=$((row + 60))
start
poll 30 captions_shown start || fail "no bar caption after a restart"
# Drag the inner edge of the left row 60 pixels to the right: the middle of
# the 5-pixel edge of the row, which starts 2 pixels left of the client
# area, beside the view options bar in the lower part of the row.
edge_x=$((X + row - 5))
edge_y=$((Y + HEIGHT * 3 / 4))
xdotool mousemove --sync "$edge_x" "$edge_y" mousedown 1
for step in 1 2 3 4 5 6; do
  xdotool mousemove --sync $((edge_x + step * 10)) "$edge_y"
done
xdotool mouseup 1
idle || fail "the program did not finish the drag"
"$window_image" grab-all "$window" "$work/dragged.ppm" || fail "cannot read the window back"
stop
width=$(dword "BarProfile-SCBar-1562" sizeVertCX)
[ "$width" = "$wider" ] || fail "the editor bar was saved $width wide, not $wider"
bar_visible 1562 || fail "the editor bar was saved hidden"
bar_visible 1563 || fail "the view options bar was saved hidden"
if bar_visible 1561; then fail "the volume manager was saved visible without data"; fi
echo "the dragged row ($wider wide) and the bars' visibility were saved"

# Restarted on the two-channel sample: the row keeps its width, and the
# volume manager comes up once the load is done.
start "$sample"
# The load is done once the caption names the dataset.
loaded() {
  local title
  title=$(xdotool getwindowname "$window" 2>/dev/null) || return 1
  [ -n "$title" ] && [ "$title" != "< No Data Loaded > - Dravo" ] && [ "$title" != "Dravo" ]
}
poll 120 loaded || fail "the sample did not load within 120 s"
# ... and the view shows it, read back while the program is idle.
shows_sample() {
  grab_idle "$window_image" "$work/b.ppm" || return 1
  awk -v s="$("$window_image" differ "$work/empty.ppm" "$work/b.ppm")" 'BEGIN { exit !(s > 0.05) }'
}
poll 120 shows_sample || fail "the view does not show the sample"
# A third caption, the volume manager's, joins the two once the load is
# over (the column has no room for all three bars at this size, and a
# second column would leave the view too little: the view options are cut
# short); the whole window is read back while the program is idle.
three_captions() {
  idle || return 1
  captions_shown loaded "$WIDTH" || return 1
  answered_idle || return 1
  [ "$shown" -gt $((two_captions * 5 / 4)) ]
}
poll 240 three_captions || fail "the volume manager is not shown after a load of two channels ($shown pixels)"
stop
width=$(dword "BarProfile-SCBar-1562" sizeVertCX)
[ "$width" = "$wider" ] || fail "after a restart the editor bar is $width wide, not $wider"
echo "after a restart the row is still $wider wide, and the two-channel load showed the volume manager ($shown pixels)"
