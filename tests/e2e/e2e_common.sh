# Shared by the end-to-end scripts (sourced).

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Polls a command every 0.1 s until it succeeds or the seconds run out.
poll() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}
