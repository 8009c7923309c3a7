#!/usr/bin/env bash
# Installs a build tree into a temporary folder and builds its Debian package, as the
# README shows, then checks what a user gets: every file in its place, a desktop entry
# and manual page without warnings, systemd units that load, and a package that
# depends on the Debian runtime packages. A check whose tool is missing is skipped
# with a note.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
have() {
  command -v "$1" >/dev/null || {
    echo "skipped: $1 is not installed"
    return 1
  }
}

# --- cmake --install, into a staging folder --------------------------------------------
DESTDIR=$work/root cmake --install "$build" >/dev/null
prefix=$work/root$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
for file in bin/faldine libexec/faldine/faldine-window share/applications/faldine.desktop \
  share/icons/hicolor/scalable/apps/faldine.svg share/man/man1/faldine.1 \
  lib/systemd/user/faldine.service lib/systemd/user/faldine.timer \
  share/doc/faldine/README.md; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
"$prefix/bin/faldine" --version | grep -q '^Faldine ' || fail "the installed program does not run"
# A window is asked for: the installed program starts the installed window program,
# which names the platform it cannot start.
status=0
window_message=$(QT_QPA_PLATFORM=no-such-platform "$prefix/bin/faldine" 2>&1) || status=$?
[ "$status" = 3 ] && grep -q 'no window can be opened with the platform "no-such-platform"' \
  <<<"$window_message" || fail "the installed program does not start its window program: $window_message"

if have desktop-file-validate; then
  desktop-file-validate "$prefix/share/applications/faldine.desktop" ||
    fail "desktop entry"
fi
if have xmllint; then
  xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/faldine.svg" || fail "icon"
fi
if have groff; then
  warnings=$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/faldine.1" 2>&1)
  [ -z "$warnings" ] || fail "manual page: $warnings"
fi
if have mandoc; then
  mandoc -Tlint -Wwarning "$prefix/share/man/man1/faldine.1" || fail "manual page (mandoc)"
fi

# The units name the program by its bare name, which systemd finds in /usr/bin or
# /usr/local/bin; here it points at the staged program instead. The manual page the
# units name must be found as well.
if have systemd-analyze; then
  mkdir -p "$work/units" "$work/runtime"
  chmod 700 "$work/runtime"
  sed "s|^ExecStart=faldine |ExecStart=$prefix/bin/faldine |" \
    "$prefix/lib/systemd/user/faldine.service" >"$work/units/faldine.service"
  grep -q "^ExecStart=$prefix/bin/faldine /nogui\$" "$work/units/faldine.service" ||
    fail "the service does not run faldine /nogui"
  cp "$prefix/lib/systemd/user/faldine.timer" "$work/units/"
  messages=$(cd "$work/units" && XDG_RUNTIME_DIR=$work/runtime MANPATH=$prefix/share/man \
    systemd-analyze verify --user ./faldine.timer ./faldine.service 2>&1) ||
    fail "systemd units: $messages"
  [ -z "$messages" ] || fail "systemd units: $messages"
  # The time the README shows for the timer's override.
  systemd-analyze calendar '*-*-* 22:15:00' >/dev/null || fail "the README's OnCalendar="
fi

# --- cpack -G DEB, in the build tree ----------------------------------------------------
rm -f "$build"/faldine_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/faldine_*.deb)
[ -f "${debs[0]}" ] || fail "no package built"
depends=$(dpkg-deb -f "${debs[0]}" Depends)
for package in libqt6core6 libqt6gui6 libpugixml1v5 libexpat1 qt6-qpa-plugins; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "the package does not depend on $package: $depends"
done
contents=$(dpkg-deb -c "${debs[0]}")
for file in usr/bin/faldine usr/libexec/faldine/faldine-window usr/share/applications/faldine.desktop \
  usr/share/icons/hicolor/scalable/apps/faldine.svg usr/share/man/man1/faldine.1 \
  usr/lib/systemd/user/faldine.service usr/lib/systemd/user/faldine.timer; do
  grep -q " \./$file\$" <<<"$contents" || fail "not in the package: $file"
done
# What the README's apt install would do, simulated: every dependency is known.
if have apt-get; then
  (cd "$build" && apt-get install -s ./faldine_*.deb >/dev/null) ||
    fail "apt cannot install the package"
fi
rm -f "${debs[0]}"
echo "install and package checked: ${debs[0]##*/} depends on $depends"
