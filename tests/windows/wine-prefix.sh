# Sourced by the Windows checks: a scratch folder $work, and the Wine prefix to use: the
# argument given ($1), else $WINEPREFIX, else a fresh one in $work. Both a fresh prefix
# and $work are removed when the script ends.
work=$(mktemp -d "${TMPDIR:-/tmp}/faldine-windows.XXXXXX")
fresh_prefix=
remove_scratch() {
  if [[ -n "$fresh_prefix" ]]; then wineserver -k 2>/dev/null || true; fi
  rm -rf "$work"
}
trap remove_scratch EXIT
if [[ -n "${1:-}" ]]; then
  export WINEPREFIX=$1
elif [[ -z "${WINEPREFIX:-}" ]]; then
  fresh_prefix=$work/wine-prefix
  export WINEPREFIX=$fresh_prefix
fi
export WINEDEBUG=-all
