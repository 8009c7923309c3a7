#!/usr/bin/env bash
# The README's registry example, checked under Wine: the README's block is
# examples/faldine-sites.reg byte for byte; imported with regedit exactly as printed, every
# value reads back (reg query) with the type and data the block gives it.
# Usage: check-reg-example.sh SOURCE_DIR [WINEPREFIX]
# The Wine prefix is the argument, else $WINEPREFIX, else a fresh one removed at the end.
# A prefix that is given is left holding the example's sites (the block's keys are
# replaced), so that the caller can run the example site from the registry.
set -euo pipefail
source_dir=$1
header='Windows Registry Editor Version 5.00'

source "$(dirname "$0")/wine-prefix.sh" "${2:-}"

# The README's block: the fenced code block whose first line is the header.
example=$work/readme.reg
awk -v header="$header" '
  /^```/ { if (inside) exit; fence = 1; next }
  fence && $0 == header { inside = 1 }
  { fence = 0 }
  inside { print }
' "$source_dir/README.md" >"$example"
[[ -s "$example" ]] || { echo "README.md shows no registry example"; exit 1; }
if ! diff -u "$source_dir/examples/faldine-sites.reg" "$example"; then
  echo "README.md's registry example differs from examples/faldine-sites.reg"
  exit 1
fi
root=$(grep -m1 '^\[' "$example" | tr -d '[]')

# What the block gives, a line per value: key, name, type and data as reg query shows them.
awk '
  /^\[/ { key = substr($0, 2, length($0) - 2); next }
  /^"/ {
    at = index($0, "\"=")
    name = substr($0, 2, at - 2)
    data = substr($0, at + 2)
    if (data ~ /^dword:/) {
      number = tolower(substr(data, 7))
      sub(/^0+/, "", number)
      printf "%s\t%s\tREG_DWORD\t0x%s\n", key, name, number == "" ? "0" : number
    } else {
      data = substr(data, 2, length(data) - 2)
      gsub(/\\\\/, "\\", data)
      gsub(/\\"/, "\"", data)
      printf "%s\t%s\tREG_SZ\t%s\n", key, name, data
    }
  }
' "$example" | sort >"$work/expected"

# Only what the block imports: the keys it names start empty.
wine reg delete "$root" /f >/dev/null 2>&1 || true
wine regedit /S "$(winepath -w "$example")"

# What the registry holds below the block's first key, in the same form.
wine reg query "$root" /s | tr -d '\r' | awk '
  /^HKEY_/ { key = $0; next }
  /^    / {
    split(substr($0, 5), field, "    ")
    printf "%s\t%s\t%s\t%s\n", key, field[1], field[2], field[3]
  }
' | sort >"$work/actual"

if ! diff -u "$work/expected" "$work/actual"; then
  echo "The registry does not hold the README's example as it is printed"
  exit 1
fi
echo "The README's registry example: $(wc -l <"$work/expected") values imported and read back"
