#!/usr/bin/env bash
# The layer check itself: on a copy of the source tree it passes, and an
# include against the layers planted into the copy, in each of its forms,
# makes it fail naming the file and line. A check that always passed would
# go unseen on the real tree alone.
# Usage: check-layers-test.sh CHECK-LAYERS SOURCE-ROOT
set -euo pipefail
check=$1
source_root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

folders=(platform foundation data settings render scene ui grid dialogs flightrec app)
mkdir -p "$work/tree"
(cd "$source_root" && cp -r "${folders[@]}" "$work/tree/")

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# expect <exit code> <text the output must hold, or ""> <what>
expect() {
  local want=$1 text=$2 what=$3 rc=0
  "$check" "$work/tree" >"$work/out" 2>&1 || rc=$?
  if [ "$rc" -ne "$want" ]; then
    fail "$what: exit $rc, expected $want"
    sed 's/^/  | /' "$work/out"
  elif [ -n "$text" ] && ! grep -qF -- "$text" "$work/out"; then
    fail "$what: the output does not say \"$text\""
    sed 's/^/  | /' "$work/out"
  fi
}

expect 0 "" "the clean copy"

# A dialog's header from below, from the side and from above the folders
# that may use it.
upward=dialogs/PrivateMessages.h
[ -f "$work/tree/$upward" ] || { echo "the copy has no $upward"; exit 1; }
cases=(
  'foundation|#include "PrivateMessages.h"|quoted'
  'foundation|#include <PrivateMessages.h>|angle brackets'
  'foundation|#  include   <PrivateMessages.h>|spaced'
  'foundation|#include "../dialogs/PrivateMessages.h"|a relative path'
  'render|#include <PrivateMessages.h>|another folder below'
  'ui|#include "UGCtrl.h"|a folder beside it'
)
header_re='["<]([^">]+)[">]'
for entry in "${cases[@]}"; do
  IFS='|' read -r folder line what <<<"$entry"
  [[ $line =~ $header_re ]]
  header=${BASH_REMATCH[1]##*/}
  home=$(cd "$work/tree" && find "${folders[@]}" -name "$header" -type f | head -1)
  [ -n "$home" ] || { fail "$what: no $header in the copy"; continue; }
  planted=$folder/PlantedInclude.cpp
  printf '// planted\n%s\n' "$line" >"$work/tree/$planted"
  expect 1 "$planted:2: $folder/ includes $header of ${home%%/*}/" "$what ($folder/ includes $home)"
  rm "$work/tree/$planted"
done

# Headers the folders do not hold (the system's) are not checked, in
# either form.
printf '#include <vector>\n#include <png.h>\n#include "QString"\n' >"$work/tree/foundation/SystemHeaders.cpp"
expect 0 "" "system headers"

# A root without the folders is an error, not a pass.
rm -rf "$work/tree"
mkdir -p "$work/tree"
expect 2 "" "an empty root"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "the layer check catches every planted include"
