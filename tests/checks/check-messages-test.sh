#!/usr/bin/env bash
# The private-message check itself, on a small tree of headers: a name
# defined twice (behind #ifndef too) and a number given to two names, in
# either of its spellings, make it fail naming the place; distinct messages
# pass.
# Usage: check-messages-test.sh CHECK-MESSAGES
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# expect <exit code> <texts the output must hold, split by &> <what>
expect() {
  local want=$1 texts=$2 what=$3 rc=0 missing=""
  "$check" "$work" >"$work/out" 2>&1 || rc=$?
  local IFS='&'
  for text in $texts; do
    grep -qF -- "$text" "$work/out" || missing+=" \"$text\""
  done
  if [ "$rc" -ne "$want" ] || [ -n "$missing" ]; then
    echo "FAILED: $what: exit $rc, expected $want${missing:+ saying$missing}"
    sed 's/^/  | /' "$work/out"
    failures=$((failures + 1))
  fi
}

mkdir -p "$work/dialogs" "$work/scene"
cat >"$work/scene/AppMessages.h" <<'H'
#pragma once
#define UWM_FPS (WM_USER + 0x10)
#define UWM_ZOOM (WM_APP + 0x10)
H
cat >"$work/dialogs/PrivateMessages.h" <<'H'
#pragma once
// Sent.
#define UWM_REDRAW_VIEW (WM_USER + 0x02)
#define UWM_UPDATE_TITLE WM_USER + 10
H
expect 0 "" "distinct messages"

# <the planted header>|<what the check must say>|<what>: the check names
# both places, whichever it met first.
cases=(
  '#ifndef UWM_REDRAW_VIEW\n#define UWM_REDRAW_VIEW (WM_USER + 0x02)\n#endif\n|UWM_REDRAW_VIEW is defined again&dialogs/Page.h:2&dialogs/PrivateMessages.h:3|a copy behind #ifndef'
  '#define UWM_FPS (WM_USER + 0x11)\n|UWM_FPS is defined again&dialogs/Page.h:1&scene/AppMessages.h:2|a name given another number'
  '#define UWM_PAGE (WM_USER + 2)\n|has the number of&UWM_PAGE&UWM_REDRAW_VIEW&WM_USER + 2|a number in decimal'
  '  #  define   UWM_PAGE    ( WM_USER+0x0A )\n|has the number of&UWM_PAGE&UWM_UPDATE_TITLE&WM_USER + 10|a number spaced and in hex'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r body text what <<<"$entry"
  printf "$body" >"$work/dialogs/Page.h"
  expect 1 "$text" "$what"
  rm "$work/dialogs/Page.h"
done

rm -rf "$work/dialogs" "$work/scene"
expect 2 "" "a root without the folders"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "the message check catches every planted duplicate"
