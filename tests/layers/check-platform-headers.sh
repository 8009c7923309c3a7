#!/usr/bin/env bash
# The layers' include rules, checked over the source tree:
# - system headers only in a platform seam's POSIX or Windows side (…Posix.cpp,
#   …Win32.cpp) and in the window; the tests reach the platform through
#   tests/PlatformTestSupportPosix.cpp and tests/PlatformTestSupportWin32.cpp alone;
# - Qt headers only in the QSettings store and the window.
# Usage: check-platform-headers.sh SOURCE_DIR
set -euo pipefail
cd "$1"

system_headers='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd\.h|fcntl\.h|dirent\.h|sys/[^>]*|iconv\.h|signal\.h|csignal|locale\.h|clocale|pthread\.h|windows\.h|shellapi\.h|io\.h|winsock2?\.h|direct\.h)>'
qt_headers='^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q'

failed=0
report() {  # report DESCRIPTION LINES
  if [[ -n "$2" ]]; then
    echo "$1:"
    echo "$2"
    failed=1
  fi
}

report "System headers outside a platform seam" \
  "$(grep -rnE "$system_headers" src tests bench --include='*.h' --include='*.cpp' |
     grep -vE '^(src/window/|[^:]*(Posix|Win32)\.cpp:)' || true)"
report "Qt headers outside the QSettings store and the window" \
  "$(grep -rnE "$qt_headers" src --include='*.h' --include='*.cpp' |
     grep -vE '^(src/window/|src/settings/QSettingsSiteStore\.|src/settings/QtStrings\.h:)' || true)"
exit "$failed"
