#!/usr/bin/env bash
# The real program on a desktop with a window manager, maximised at its
# first start: the view shows the logo whole; F1 says that no help is
# installed; the transfer-function editor's right edge can be dragged
# along the bar's whole height, beside its sliders too. With a two-channel
# dataset the volume manager joins the column, which has no room for all
# three bars: the view options go on in a second column beside the view;
# a restart lays the three bars out as before once the dataset is loaded
# again.
# Usage: dravo_column.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW TWO_CHANNEL_SAMPLE
# With DRAVO_KEEP_IMAGES naming a folder, the read-backs are kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
two_channel=$4

make_workspace
start_window_manager

start() {
  start_dravo "$@"
  geometry
}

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

# The bars' captions (the inactive caption colour) in the left half of the
# window, more than $2 pixels of them; the read-back is left in $work/$1.ppm.
captions_shown() {
  "$window_image" grab-all "$window" "$work/$1.ppm" || return 1
  shown=$("$window_image" count "$work/$1.ppm" 0 $((WIDTH / 2)) 191 205 219) || return 1
  [ "$shown" -gt "$2" ]
}

screen_w=$(xwininfo -root | awk '/^ *Width:/ { print $2 }')
start
# Maximised: as wide as the screen once the window manager has done it.
full_width() { geometry && [ "$WIDTH" -eq "$screen_w" ]; }
poll 30 full_width || fail "the main window starts $WIDTH pixels wide, not as wide as the screen ($screen_w)"
poll 60 captions_shown start 40 || fail "no bar caption on the left of the window"
two_captions=$shown
# The view options' dialog as the one column shows it whole, below the
# lowest caption on the left.
poll 60 settled "$window_image" "$work/middle.ppm" || fail "the window does not settle"
captions_shown whole 40 || fail "the bars' captions went away"
read -r options_left _ _ options_caption_end < <("$window_image" extent "$work/whole.ppm" 0 $((WIDTH / 2)) 191 205 219) ||
  fail "no caption band"

# The logo: its three slices (the back one's colour) and, right of them, the
# program's name from its first letter to its last, every pixel of its
# letters' light grey (155 in the image) drawn.
logo=$("$window_image" extent "$work/start.ppm" 0 "$WIDTH" 48 80 130) || fail "no logo in the view"
read -r left top _ _ <<<"$logo"
x0=$((left - 5))
y0=$((top - 10))
letters() { "$window_image" count "$work/start.ppm" $((x0 + $1)) $((x0 + $2)) 225 225 225 "$y0" $((y0 + 48)); }
first=$(letters 36 48)
last=$(letters 79 90)
all=$(letters 30 90)
[ "$first" -gt 0 ] && [ "$last" -gt 0 ] && [ "$all" -ge 150 ] ||
  fail "the logo's name is not drawn whole (first letter $first, last letter $last, all $all pixels)"
echo "the logo shows whole at ($x0, $y0) of the window ($all pixels of its name)"

# F1 tells that no help is installed, in a box (a new window of the
# program, captioned with its name) that its OK closes.
named_dravo() { xdotool search --all --onlyvisible --pid "$pid" --name '^Dravo$' 2>/dev/null | sort || true; }
before_help=$(named_dravo)
new_box() {
  found=$(comm -13 <(echo "$before_help") <(named_dravo) | head -n 1)
  [ -n "$found" ]
}
xdotool mousemove --sync $((X + WIDTH * 3 / 4)) $((Y + HEIGHT / 2)) click 1
xdotool key F1
poll 30 new_box || fail "F1 showed nothing (other windows: $(other_windows))"
[ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/column-help.png" 2>/dev/null || true
# OK, centred under the text near the box's bottom.
eval "$(xwininfo -id "$found" | awk '
  /Absolute upper-left X/ { print "bx=" $NF }
  /Absolute upper-left Y/ { print "by=" $NF }
  /^ *Width:/ { print "bw=" $NF }
  /^ *Height:/ { print "bh=" $NF }')"
xdotool mousemove --sync $((bx + bw / 2)) $((by + bh - 20)) click 1
box_gone() { ! new_box; }
poll 30 box_gone || fail "the help message box does not close"
echo "F1 says that no help is installed"
stop_dravo

# The editor's right edge, dragged 4 pixels at a time beside each of its
# parts (curve, readouts, sliders and buttons): each drag widens the column.
row=$(dword "BarProfile-SCBar-1562" sizeVertCX)
start
poll 60 captions_shown start 40 || fail "no bar caption after a restart"
poll 60 settled "$window_image" "$work/middle.ppm" || fail "the window does not settle after a restart"
captions_shown start 40 || fail "the bars' captions went away"
band=$("$window_image" extent "$work/start.ppm" 0 $((WIDTH / 2)) 191 205 219) || fail "no caption band"
read -r _ captions_top _ _ <<<"$band"
edge_x=$((X + row - 5))
drags=0
cp "$work/start.ppm" "$work/last.ppm"
# The frame lays the bars out again after a drag: the window changes.
laid_out() {
  "$window_image" grab-all "$window" "$work/now.ppm" || return 1
  apart "$window_image" "$work/now.ppm" "$work/last.ppm" 0 || return 1
  idle || return 1
  "$window_image" grab-all "$window" "$work/last.ppm"
}
# Heights below the editor's caption at the default layout: the curve, the
# range readouts, the upper and the lower slider, the buttons.
for offset in 76 124 147 181 208; do
  y=$((captions_top + offset))
  # A press now and then finds no edge under it on a busy X server (the
  # same drag then works): up to three tries, each waited for.
  for try in 1 2 3; do
    xdotool mousemove --sync "$edge_x" $((Y + y))
    idle || fail "the program did not take the move onto the edge"
    xdotool mousedown 1
    xdotool mousemove --sync $((edge_x + 2)) $((Y + y)) mousemove --sync $((edge_x + 4)) $((Y + y)) mouseup 1
    poll 30 laid_out && break
    [ "$try" -lt 3 ] || fail "three drags of the editor's edge at height $y of the window changed nothing"
  done
  edge_x=$((edge_x + 4))
  drags=$((drags + 1))
done
"$window_image" grab-all "$window" "$work/dragged.ppm" || fail "cannot read the window back"
stop_dravo
width=$(dword "BarProfile-SCBar-1562" sizeVertCX)
[ "$width" -eq $((row + 4 * drags)) ] ||
  fail "after $drags drags of 4 pixels the editor is $width wide, not $((row + 4 * drags)) (from $row)"
echo "the editor's edge took all $drags drags along its height ($row to $width pixels)"


# The two-channel sample: the volume manager joins the column, which has no
# room for all three bars: the view options go on in a second column, and
# the view keeps its room beside it.
loaded() {
  local title
  title=$(xdotool getwindowname "$window" 2>/dev/null) || return 1
  [[ "$title" == *" - Dravo" && "$title" != *%* && "$title" != "< No Data Loaded > - Dravo" ]]
}
# A caption band right of the first column, its box in sl st sr sb.
second_column() {
  "$window_image" grab-all "$window" "$work/$1.ppm" || return 1
  read -r sl st sr sb < <("$window_image" extent "$work/$1.ppm" "$width" "$WIDTH" 191 205 219) || return 1
}
# The captions of both columns, their box in cl ct cr cb; the second
# column's starts at its top, beside the volume manager's.
three_bars_in_two_columns() {
  settled "$window_image" "$work/middle.ppm" && captions_shown loaded 40 && second_column loaded || return 1
  read -r cl ct cr cb < <("$window_image" extent "$work/loaded.ppm" 0 "$WIDTH" 191 205 219) || return 1
  [ "$st" -le $((ct + 2)) ]
}
start "$two_channel"
poll 240 loaded || fail "the two-channel sample did not load within 240 s"
poll 240 three_bars_in_two_columns ||
  fail "the three bars do not stand in two columns after a load of two channels (captions ${cl:-?}..${cr:-?} x ${ct:-?}..${cb:-?}, second column at ${sl:-none})"
view_width=$((WIDTH - cr - 5))
[ "$view_width" -ge 240 ] || fail "the view is $view_width pixels wide beside the bars"
echo "the view options stand in a second column from x $sl, and the view is $view_width pixels wide"
cp "$work/loaded.ppm" "$work/first-load.ppm"
[ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/column-two.png" 2>/dev/null || true
stop_dravo

# Without the volume manager after a restart the bars fit one column.
start
one_column() { settled "$window_image" "$work/middle.ppm" && captions_shown restarted 40 && ! second_column restarted; }
poll 120 one_column || fail "a restart did not bring the one column back"
echo "after a restart the bars share one column"
stop_dravo

# The same load after a restart lays the three bars out as before.
start "$two_channel"
poll 240 loaded || fail "the two-channel sample did not load after a restart"
same_bars() {
  three_bars_in_two_columns || return 1
  "$window_image" grab-all "$window" "$work/again.ppm" || return 1
  share=$("$window_image" differ "$work/first-load.ppm" "$work/again.ppm" 0 $((cr + 1)) 0 $((HEIGHT - 30))) || return 1
  awk -v s="$share" 'BEGIN { exit !(s < 0.001) }'
}
poll 240 same_bars || fail "after a restart the three bars are laid out otherwise (${share:-no} share of them differs)"
echo "after a restart the three bars are laid out as before"
stop_dravo

# A window wider than the default but as short: the view keeps its room
# beside a second column, so the view options go on in one. Floated out of
# it by a double click on its caption and docked again by a double click on
# its own frame's caption, the bar goes back into the column it came from,
# not into a column of its own: the next start, with the volume manager
# hidden and room for the two other bars, shows them in the one column.
tool_window() {
  tool=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1\$" 2>/dev/null | head -n 1)
  [ -n "$tool" ]
}
no_tool_window() { ! tool_window "$1"; }
start "$two_channel"
poll 240 loaded || fail "the two-channel sample did not load at the third start"
xdotool windowsize "$window" 1000 "$HEIGHT"
wide() { geometry && [ "$WIDTH" -eq 1000 ]; }
poll 30 wide || fail "the main window does not take a width of 1000 pixels"
wrapped() { settled "$window_image" "$work/middle.ppm" && second_column wide; }
poll 120 wrapped || fail "no second column of bars in a window 1000 pixels wide"
# Each double click once the program has taken the pointer's move onto the
# caption: a press it places elsewhere would start a drag of the bar.
double_click_at() {
  xdotool mousemove --sync "$1" "$2"
  idle || fail "the program did not take the move to $1,$2"
  double_click
}
double_click_at $((X + sl + 40)) $((Y + (st + sb) / 2))
poll 30 tool_window 'View Options' || fail "a double click on the caption in the second column did not float the bar"
floating=$tool
poll 30 at_rest "$floating" || fail "the floating view options bar does not come to rest"
double_click_at $((X + 30)) $((Y + 10))
poll 30 no_tool_window 'View Options' || fail "a double click on the floating bar's caption did not dock it"
geometry
# The pointer goes over the view, where no tip of a caption or button shows.
xdotool mousemove --sync $((X + WIDTH - 40)) $((Y + HEIGHT - 60))
if ! poll 120 wrapped; then
  [ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/column-not-wrapped.png" 2>/dev/null
  fail "the bar docked again by a double click is not back in the second column (other windows: $(other_windows); caption band right of the first column: ${sl:-none})"
fi
[ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/column-docked-back.png" 2>/dev/null || true
stop_dravo
start
[ "$WIDTH" -eq 1000 ] || fail "the main window starts $WIDTH pixels wide, not 1000 as it was closed"
one_column_again() { settled "$window_image" "$work/middle.ppm" && captions_shown back 40 && ! second_column back; }
poll 120 one_column_again ||
  fail "after a restart the bar docked again by a double click stands in a column of its own (at x ${sl:-?})"
echo "the bar floated out of the second column and docked again by double clicks goes back into the user's one column"
stop_dravo
