#!/usr/bin/env bash
# Starts the program on a virtual X server of its own and checks that its window,
# captioned "Faldine" and the version, appears. Each step is waited for, at most five
# minutes in all: only a server or a program that hangs ends the wait, never a busy machine.
# Usage: window-under-xvfb.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
server=
client=
cleanup() {
  [ -n "$client" ] && kill "$client" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and tells its number through file descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
deadline=$((SECONDS + 300))
while [ ! -s "$work/display" ] && kill -0 "$server" 2>/dev/null && ((SECONDS < deadline)); do
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# An empty settings store: the window opens with no site.
XDG_CONFIG_HOME=$work/config "$program" >"$work/out" 2>"$work/err" &
client=$!
while ((SECONDS < deadline)); do
  # The whole listing first: grep -q ending a pipe early would make xwininfo fail.
  windows=$(xwininfo -root -tree) || windows=
  if grep -q '"Faldine [0-9]' <<<"$windows"; then
    echo "window shown on $DISPLAY"
    exit 0
  fi
  kill -0 "$client" 2>/dev/null || { echo "the program ended: $(cat "$work/err")" >&2; exit 1; }
  sleep 0.1
done
echo "no window captioned Faldine appeared on $DISPLAY" >&2
exit 1
