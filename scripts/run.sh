#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. The user's data
# live in the per-user data folder (~/.local/share/KVO), which the build never
# touches; the first start makes it from the template the build ships.
# The program's windows need a graphical desktop (DISPLAY or WAYLAND_DISPLAY).
# It builds in build/, the tests in build-tests/: a compiler warning is
# reported here and the build goes on, where the tests treat it as an error,
# and with a folder each neither recompiles the other's objects.
set -euo pipefail
cd "$(dirname "$0")/.."

# Whether the X display DISPLAY names answers: a display of this machine
# (":0", "unix:0") by its socket, /tmp/.X11-unix/X<n> or the same name among
# the system's abstract sockets; one of another host ("localhost:10.0", as
# ssh -X sets it) by a connection to its port, 6000 + n, given 5 seconds.
# A DISPLAY of another form, or that names no server, would stop the program
# after the build with the toolkit's own message.
x_responde() {
  local nome="$1" host numero
  case "$nome" in
    /*) [ -S "${nome%.*}" ] || [ -S "$nome" ]; return ;;
  esac
  case "$nome" in *:*) ;; *) return 1 ;; esac
  host="${nome%:*}"
  host="${host#*/}"
  numero="${nome##*:}"
  numero="${numero%%.*}"
  case "$numero" in '' | *[!0-9]*) return 1 ;; esac
  if [ -z "$host" ] || [ "$host" = unix ]; then
    [ -S "/tmp/.X11-unix/X$numero" ] && return 0
    grep -q " @/tmp/.X11-unix/X$numero\$" /proc/net/unix 2>/dev/null
    return
  fi
  host="${host#[}"
  host="${host%]}"
  timeout 5 bash -c 'exec 3<>"/dev/tcp/$1/$2"' _ "$host" "$((6000 + 10#$numero))" 2>/dev/null
}
tem_x=0
if [ -n "${DISPLAY:-}" ] && x_responde "$DISPLAY"; then tem_x=1; fi

# Without a desktop the program cannot open a window: said and stopped before
# the install and the build, which take minutes. A platform other than the
# desktop's (QT_QPA_PLATFORM=offscreen, vnc ...) needs none. A DISPLAY that
# names no X server that answers is no desktop either.
case "${QT_QPA_PLATFORM:-xcb}" in
  xcb* | wayland*)
    if [ "$tem_x" = 0 ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      if [ -n "${DISPLAY:-}" ]; then
        echo "KVO needs a graphical desktop, and DISPLAY=$DISPLAY names no X server that answers (none is running there, or it cannot be reached from here)." >&2
      else
        echo "KVO needs a graphical desktop, and none was found (DISPLAY and WAYLAND_DISPLAY are not set)." >&2
      fi
      echo "Run this command from a terminal of the desktop session, or over ssh with X forwarding (ssh -X)." >&2
      exit 1
    fi
    ;;
esac

# A platform the session names that this desktop cannot show (Wayland named
# on a desktop with X alone, X named on Wayland alone) would stop the start,
# after the build, with the toolkit's own message: said here and stopped
# before anything is installed or built. Of a list ("wayland;xcb") one
# platform the desktop has is enough: the toolkit tries them in turn.
mostra() {
  case "${1%%:*}" in
    xcb) [ "$tem_x" = 1 ] ;;
    wayland*) [ -n "${WAYLAND_DISPLAY:-}" ] ;;
    *) true ;;
  esac
}
if [ -n "${QT_QPA_PLATFORM:-}" ]; then
  IFS=';' read -r -a plataformas <<< "$QT_QPA_PLATFORM"
  mostrada=0
  for plataforma in "${plataformas[@]}"; do
    if mostra "$plataforma"; then mostrada=1; break; fi
  done
  if [ "$mostrada" = 0 ]; then
    falta=()
    for plataforma in "${plataformas[@]}"; do
      case "${plataforma%%:*}" in
        xcb)
          if [ -n "${DISPLAY:-}" ]; then
            falta+=("no X server answers at DISPLAY=$DISPLAY")
          else
            falta+=("DISPLAY not set")
          fi
          ;;
        wayland*) falta+=("WAYLAND_DISPLAY not set") ;;
      esac
    done
    echo "QT_QPA_PLATFORM=$QT_QPA_PLATFORM names no platform this desktop has ($(printf '%s\n' "${falta[@]}" | sort -u | paste -sd, - | sed 's/,/ and /')), so KVO's windows could not open." >&2
    if [ "$tem_x" = 1 ]; then
      echo "This desktop has an X display: run the command with QT_QPA_PLATFORM=xcb, or with QT_QPA_PLATFORM unset." >&2
    else
      echo "This desktop has a Wayland display: run the command with QT_QPA_PLATFORM=wayland, or with QT_QPA_PLATFORM unset." >&2
    fi
    exit 1
  fi
fi

# A desktop with Wayland alone (no X layer beside it): the windows go to
# Wayland itself, through the platform plugin Debian ships apart. A session
# that names Wayland among its platforms ("wayland", "wayland;xcb",
# "wayland-egl") gets that plugin too, X display or not: the windows go
# where the session asks, and a platform without its plugin stops the start.
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ "$tem_x" = 0 ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=wayland
fi
extra=()
case ";${QT_QPA_PLATFORM:-};" in
  *\;wayland*) extra=(qt6-wayland) ;;
esac

bash scripts/install-deps.sh "${extra[@]}"
# The compiler cache lives in the checkout, in .ccache/ (the test command's
# too), at most 1 GB, unless CCACHE_DIR names another; paths under the
# checkout's parent count as relative ones, so clones beside this one that
# share a CCACHE_DIR find the same objects.
launcher=()
if command -v ccache >/dev/null; then
  if [ -z "${CCACHE_DIR:-}" ]; then
    export CCACHE_DIR="$PWD/.ccache" CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-1G}"
  fi
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$PWD")}"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)" --target KVO
exec build/bin/KVO "$@"
