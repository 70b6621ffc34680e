#!/usr/bin/env bash
# The first start on a 1024 x 768 screen with a window manager, fresh
# settings each time, with one, two and four channels: the main window
# fills the screen's work area, its menu bar's row is the bar's colour
# across the whole width (before and after a volume is shown), every
# control of every docked bar lies whole inside its bar and on the screen, the view beside the bars is at
# least 300 pixels wide and the transfer function's curve at least 150
# pixels high. Checked by the windows' real geometry: the program's own
# report of where each of its windows lies (read_layout) and the X
# server's (xwininfo). Closing the main window during a four-channel load
# and during a drag of a bar's edge ends the program cleanly.
# Usage: dravo_first_layout.sh DRAVO WINDOW_IMAGE CLOSE_WINDOW SAMPLE_FILE TWO_CHANNEL_SAMPLE
# With DRAVO_KEEP_IMAGES naming a folder, the screens are kept there.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh"
dravo=$1
window_image=$2
close_window=$3
one_channel=$4
two_channel=$5

make_workspace
start_window_manager

# Four channels: the two-channel sample's slices, each channel twice.
mkdir -p "$work/four"
two_folder=$(dirname "$two_channel")
for slice in "$two_folder"/bone~#0002~*.tif; do
  n=${slice##*~}
  ln -s "$slice" "$work/four/scan~#0004~$n"
  ln -s "$two_folder/bone~#0102~$n" "$work/four/scan~#0104~$n"
  ln -s "$slice" "$work/four/scan~#0204~$n"
  ln -s "$two_folder/bone~#0102~$n" "$work/four/scan~#0304~$n"
done
four_channel="$work/four/scan~#0004~0001.tif"

read -r screen_w screen_h < <(xwininfo -root | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w, h }')

loaded() {
  local title
  title=$(xdotool getwindowname "$window" 2>/dev/null) || return 1
  [[ "$title" == *" - Dravo" && "$title" != *%* && "$title" != "< No Data Loaded > - Dravo" ]]
}

# The main window's X window holds one native child, the view.
view_geometry() {
  local view
  view=$(xwininfo -id "$window" -children | awk '/^ +0x[0-9a-f]+ / { print $1; exit }')
  [ -n "$view" ] || return 1
  geometry "$view" || return 1
  view_x=$X view_y=$Y view_w=$WIDTH view_h=$HEIGHT
}

# Checks the layout as the program reports it, with $1 channels loaded;
# what is wrong is left in $problems, one line each.
layout_whole() {
  local channels=$1 frame_x frame_y frame_w frame_h
  read_layout || { problems="the program gave no layout"; return 1; }
  view_geometry || { problems="no view"; return 1; }
  geometry || return 1
  read -r frame_x frame_y frame_w frame_h < <(xwininfo -id "$window" -frame |
    awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
         /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x, y, w, h }')
  problems=$(awk -v main_x="$X" -v main_y="$Y" -v sw="$screen_w" -v sh="$screen_h" \
    -v view_x="$view_x" -v view_w="$view_w" -v channels="$channels" \
    -v fx="$frame_x" -v fy="$frame_y" -v fw="$frame_w" -v fh="$frame_h" '
    NR == 1 { next }
    {
      handle = $1; parent[handle] = $2; visible[handle] = $3
      for (i = 4; i <= 11; i++) r[handle, i] = $i
      id[handle] = $12
      text[handle] = ""
      for (i = 14; i <= NF; i++) text[handle] = text[handle] (i > 14 ? " " : "") $i
      order[++n] = handle
      if ($2 == "0" && text[handle] ~ / - Dravo$/ && $3 == 1) main = handle
      if (text[handle] == "Volume Manager" || text[handle] == "Transfer Function Editor" ||
          text[handle] == "View Options")
        bar[handle] = text[handle]
    }
    END {
      if (main == "") { print "no main window in the layout"; exit }
      # The layer places the main window where the X server shows it.
      dx = main_x - r[main, 4]; dy = main_y - r[main, 5]
      if (dx != 0 || dy != 0) print "the layout is off the screen by " dx ", " dy
      if (fx < 0 || fy < 0 || fx + fw > sw || fy + fh > sh)
        print "the main window (" fw " x " fh " at " fx ", " fy ") runs past the screen"
      shown = 0
      for (b in bar) {
        if (!visible[b]) { if (bar[b] != "Volume Manager" || channels > 1) print bar[b] " is hidden"; continue }
        if (bar[b] == "Volume Manager" && channels < 2) print "the volume manager shows with one channel"
        shown++
        if (r[b, 6] + dx > view_x) print bar[b] " reaches into the view"
      }
      if (shown != (channels > 1 ? 3 : 2)) print shown " bars show"
      for (k = 1; k <= n; k++) {
        h = order[k]
        if (!visible[h]) continue
        # The bar this window lies in, if any.
        owner = ""
        for (a = parent[h]; a != "0" && a != ""; a = parent[a]) if (a in bar) { owner = a; break }
        # A window of no size (a scroll bar the grid does not need) shows
        # nothing that could be cut.
        if (owner == "" || r[h, 6] <= r[h, 4] || r[h, 7] <= r[h, 5]) continue
        name = bar[owner] ": " id[h] " \"" text[h] "\""
        if (r[h, 4] != r[h, 8] || r[h, 5] != r[h, 9] || r[h, 6] != r[h, 10] || r[h, 7] != r[h, 11])
          print name " is cut: " r[h, 4] "," r[h, 5] "-" r[h, 6] "," r[h, 7] " shows " r[h, 8] "," r[h, 9] "-" r[h, 10] "," r[h, 11]
        if (r[h, 4] + dx < 0 || r[h, 5] + dy < 0 || r[h, 6] + dx > sw || r[h, 7] + dy > sh)
          print name " lies off the screen"
        if (bar[owner] == "Transfer Function Editor" && id[h] == 1069) curve = r[h, 7] - r[h, 5]
        controls++
      }
      if (controls < 20) print "only " controls " controls in the bars"
      if (curve < 150) print "the curve window is " curve " pixels high"
      if (view_w < 300) print "the view is " view_w " pixels wide"
    }' "$work/layout.txt")
  [ -z "$problems" ]
}

# The menu bar's row of the main window, read back, is the bar's colour
# from right of the last menu title to the window's right edge: a bar laid
# out at the size the window had before the desktop maximised it left the
# rest of its row white. The bar's colour is that of its left margin, in
# bar_colour; what is not that colour, the titles, ends within the left
# third, at column menu_end. (Rows 3 to 15 lie inside the bar.)
bar_colour= menu_end=
menu_row_whole() {
  geometry || return 1
  "$window_image" grab-all "$window" "$work/menu-row.ppm" || return 1
  bar_colour=$("$window_image" rgb "$work/menu-row.ppm" 0 4 3 15 | awk '{ printf "%d %d %d", $1, $2, $3 }')
  [ -n "$bar_colour" ] && [ "$bar_colour" != "255 255 255" ] || return 1
  # shellcheck disable=SC2086
  read -r _ _ menu_end _ < <("$window_image" extent-other "$work/menu-row.ppm" 0 "$WIDTH" $bar_colour 3 15) ||
    return 1
  [ "$menu_end" -lt $((WIDTH / 3)) ]
}

# The layout of a first start with the file $1 ($2 channels), checked once
# the load is done and the program is idle; $3 names the screenshot.
first_start() {
  rm -rf "$work/config"
  start_dravo "$1"
  poll 240 loaded || fail "the $2-channel sample did not load within 240 s"
  if ! poll 120 layout_whole "$2"; then
    [ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/first-layout-$3.png" 2>/dev/null
    fail "with $2 channel(s) at the first start:"$'\n'"$problems"
  fi
  [ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/first-layout-$3.png" 2>/dev/null
  poll 60 menu_row_whole ||
    fail "with $2 channel(s) the menu bar's row is not its colour ($bar_colour) right of its titles:" \
      "other colours reach column $menu_end of $WIDTH"
  echo "$2 channel(s): every control of the bars whole on screen, the view $view_w x $view_h, the main window $WIDTH x $HEIGHT"
}

# Before any volume is shown: the main window maximised, its menu bar as
# wide as it.
start_dravo
full_width() { geometry && [ "$WIDTH" -eq "$screen_w" ]; }
poll 30 full_width || fail "the main window starts $WIDTH pixels wide, not as wide as the screen ($screen_w)"
if ! poll 60 menu_row_whole; then
  [ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/first-layout-menu.png" 2>/dev/null
  fail "at a first start the menu bar's row is not its colour ($bar_colour) right of its titles:" \
    "other colours reach column $menu_end of $WIDTH"
fi
[ -n "${DRAVO_KEEP_IMAGES:-}" ] && import -window root "$DRAVO_KEEP_IMAGES/first-layout-menu.png" 2>/dev/null
echo "at a first start the menu bar's row is its colour ($bar_colour) from its titles' end ($menu_end)" \
  "across the maximised window ($WIDTH)"
stop_dravo

first_start "$one_channel" 1 one
stop_dravo
first_start "$two_channel" 2 two
stop_dravo
first_start "$four_channel" 4 four

# The bars' edge between the first column and the view, pressed and
# dragged; the main window is closed before the button is let go.
read_layout || fail "no layout"
edge=$(awk -v main_x="$X" 'NR > 1 && $3 == 1 && $14 == "Transfer" { print $6 - 3; exit }' "$work/layout.txt")
[ -n "$edge" ] || fail "no transfer-function editor bar in the layout"
xdotool mousemove --sync "$edge" $((Y + HEIGHT / 2))
idle || fail "the program did not take the move onto the edge"
xdotool mousedown 1 mousemove --sync $((edge + 20)) $((Y + HEIGHT / 2))
idle || fail "the program did not take the drag"
stop_dravo
xdotool mouseup 1
echo "closing the main window during a drag of a bar's edge ended the program cleanly"

# Closing the main window while four channels load.
rm -rf "$work/config"
start_dravo "$four_channel"
stop_dravo
echo "closing the main window during a load of four channels ended the program cleanly"
