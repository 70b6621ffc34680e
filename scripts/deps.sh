# Sourced by scripts/test and scripts/run: makes sure that the Debian packages
# Dravo builds and runs with are installed, and (for the tests) the locales.

DRAVO_PACKAGES=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config
  # user interface, OpenGL
  qt6-base-dev qt6-base-private-dev qt6-qpa-plugins libxkbcommon-dev libxkbcommon-x11-dev xkb-data libegl-dev libgl-dev libgl1-mesa-dri libglu1-mesa-dev libglew-dev
  # libraries the code calls
  libboost-dev libboost-serialization-dev zlib1g-dev
  libjpeg62-turbo-dev libpng-dev libexif-dev libdeflate-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  # the external movie encoder (tools/png2avi) and the tests that read movies back
  ffmpeg
  # fonts the program maps the Windows fonts to
  fonts-liberation2 fonts-dejavu-core
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  # the size of a movie's frames read back, and a saved image taken apart, by
  # the end-to-end tests
  imagemagick python3
  # the end-to-end test drives the program through the X server, with the
  # keyboard layouts it types on
  xdotool libx11-dev x11-xkb-utils
  # a window manager for them, as a user's desktop has, its root-window check,
  # and requests to it as a desktop's own tools send them
  openbox x11-utils wmctrl
  # a window manager that shades (rolls up) windows by unmapping them, with
  # the settings service it reads over a session bus
  xfwm4 xfconf
  # a text reader (OCR) for what the end-to-end tests read off the screen
  tesseract-ocr tesseract-ocr-eng
  # an input method with a Chinese engine on a session bus, which an
  # end-to-end test types through (Qt's own ibus plugin talks to it)
  ibus ibus-libpinyin dbus-daemon
  # a comma-decimal locale, for the tests of locale-independent numbers
  locales
)

# Locales the tests switch to; generated when missing.
DRAVO_LOCALES=(de_DE.UTF-8)

dravo_missing_packages() {
  local p
  for p in "${DRAVO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' \
      || printf '%s\n' "$p"
  done
}

dravo_missing_locales() {
  local l available
  available=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | tr -d '-')
  for l in "${DRAVO_LOCALES[@]}"; do
    grep -qx "$(printf '%s' "$l" | tr 'A-Z' 'a-z' | tr -d '-')" <<<"$available" || printf '%s\n' "$l"
  done
}

# Generates the locales the tests need (as root; otherwise prints how).
dravo_generate_locales() {
  local missing l
  mapfile -t missing < <(dravo_missing_locales)
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "The tests need these locales. Generate them with:" >&2
    for l in "${missing[@]}"; do
      echo "  sudo localedef -i ${l%%.*} -f ${l#*.} $l" >&2
    done
    return 1
  fi
  for l in "${missing[@]}"; do
    echo "Generating the locale $l" >&2
    localedef -i "${l%%.*}" -f "${l#*.}" "$l"
  done
}

dravo_install_deps() {
  local missing
  mapfile -t missing < <(dravo_missing_packages)
  [ ${#missing[@]} -eq 0 ] && return 0
  local cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
  if [ "$(id -u)" -ne 0 ]; then
    echo "Dravo needs these Debian packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo ${cmd[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && "${cmd[@]}"
}
