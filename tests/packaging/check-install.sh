#!/usr/bin/env bash
# Installs a build tree into a temporary folder and builds its Debian package, as the
# README shows, then checks what a user gets: every file in its place, a desktop entry
# and manual page without warnings, systemd units that load and that the README's
# commands enable, and a package that depends on the Debian runtime packages and that
# lintian passes without an error or a warning. A check whose tool is missing is
# skipped with a note, except lintian's.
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
# Every file, below the prefix; the package holds them below /usr.
installed_files=(bin/faldine libexec/faldine/faldine-window share/applications/faldine.desktop
  share/icons/hicolor/scalable/apps/faldine.svg share/man/man1/faldine.1.gz
  lib/systemd/user/faldine.service lib/systemd/user/faldine.timer
  lib/systemd/user/faldine-watch@.path share/doc/faldine/README.md
  share/doc/faldine/changelog.Debian.gz share/doc/faldine/copyright
  share/lintian/overrides/faldine)
for file in "${installed_files[@]}"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
version=$("$prefix/bin/faldine" --version) || fail "the installed program does not run"
grep -q '^Faldine ' <<<"$version" || fail "the installed program does not say its version"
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
manual_page=$prefix/share/man/man1/faldine.1.gz
if have groff; then
  warnings=$(zcat "$manual_page" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "manual page: $warnings"
fi
if have mandoc; then
  zcat "$manual_page" | mandoc -Tlint -Wwarning || fail "manual page (mandoc)"
fi

# --- the systemd user units, and the README's commands for them ------------------------
units=$prefix/lib/systemd/user
readme=$prefix/share/doc/faldine/README.md

# The README's first line that starts with $1.
readme_line() {
  grep -m 1 "^$1" "$readme" || fail "the README shows no line that starts with $1"
}

# The run when a data file changes: the README escapes the data file's path
# ("systemd-escape --path FILE  # prints INSTANCE") and enables the path unit's instance
# of that name, which the unit turns back into the path (%f).
escape_line=$(readme_line 'systemd-escape --path ')
read -r _ _ data_file _ _ shown_instance <<<"$escape_line"
if have systemd-escape; then
  instance=$(systemd-escape --path "$data_file")
  [ "$instance" = "$shown_instance" ] ||
    fail "the README says systemd-escape prints $shown_instance, it prints $instance"
  [ "$(systemd-escape --unescape --path "$instance")" = "$data_file" ] ||
    fail "the instance $instance does not name $data_file"
fi
watch_unit=faldine-watch@$shown_instance.path
enable_line=$(readme_line 'systemctl --user enable --now faldine-watch@')
read -r -a enable_words <<<"$enable_line"
enabled_units=("${enable_words[@]:4}")
[[ " ${enabled_units[*]} " == *" $watch_unit faldine.timer "* ]] ||
  fail "the README does not enable $watch_unit and faldine.timer: $enable_line"
# The README's enable, done on a copy of the units' folder as systemctl does it for every
# user (what enable writes does not depend on a running systemd).
if have systemctl; then
  enabled=$work/enabled
  mkdir -p "$enabled/usr/lib/systemd/user"
  cp "$units"/* "$enabled/usr/lib/systemd/user/"
  messages=$(systemctl --global --root="$enabled" enable "${enabled_units[@]}" 2>&1) ||
    fail "systemctl enable ${enabled_units[*]}: $messages"
  for wanted in "paths.target.wants/$watch_unit" timers.target.wants/faldine.timer; do
    [ -L "$enabled/etc/systemd/user/$wanted" ] || fail "enable did not link $wanted: $messages"
  done
fi

# The units load: the service, the timer and the README's instance of the path unit. The
# units name the program by its bare name, which systemd finds in /usr/bin or
# /usr/local/bin; here it points at the staged program instead. The manual page the
# units name must be found as well. Where systemd-analyze cannot verify even a unit
# that only runs /bin/true (no systemd of the right kind), the check is skipped.
verify_units() {
  (cd "$work/units" && XDG_RUNTIME_DIR=$work/runtime MANPATH=$prefix/share/man \
    systemd-analyze verify --user "$@" 2>&1)
}
if have systemd-analyze; then
  mkdir -p "$work/units" "$work/runtime"
  chmod 700 "$work/runtime"
  printf '[Service]\nType=oneshot\nExecStart=/bin/true\n' >"$work/units/probe.service"
  if ! probe=$(verify_units ./probe.service) || [ -n "$probe" ]; then
    echo "skipped: systemd-analyze cannot verify units here: $probe"
  else
    sed "s|^ExecStart=faldine |ExecStart=$prefix/bin/faldine |" \
      "$units/faldine.service" >"$work/units/faldine.service"
    grep -q "^ExecStart=$prefix/bin/faldine /nogui\$" "$work/units/faldine.service" ||
      fail "the service does not run faldine /nogui"
    cp "$units/faldine.timer" "$units/faldine-watch@.path" "$work/units/"
    for setting in 'PathChanged=%f' 'Unit=faldine.service'; do
      grep -qx "$setting" "$work/units/faldine-watch@.path" || fail "the path unit lacks $setting"
    done
    messages=$(verify_units ./faldine.timer ./faldine.service "./$watch_unit") ||
      fail "systemd units: $messages"
    [ -z "$messages" ] || fail "systemd units: $messages"
  fi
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
for file in "${installed_files[@]}"; do
  grep -q " \./usr/$file\$" <<<"$contents" || fail "not in the package: usr/$file"
done
# What the README's apt install would do, simulated: every dependency is known.
if have apt-get; then
  (cd "$build" && apt-get install -s ./faldine_*.deb >/dev/null) ||
    fail "apt cannot install the package"
fi
# lintian, as the archive's tools would judge the package: no error and no warning (the
# package's own overrides apply).
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps installs it)"
verdict=$(lintian --fail-on error,warning "${debs[0]}" 2>&1) ||
  fail "lintian: $verdict"
rm -f "${debs[0]}"
echo "install and package checked: ${debs[0]##*/} depends on $depends"
