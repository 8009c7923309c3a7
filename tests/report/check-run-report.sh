#!/usr/bin/env bash
# Runs the example site without a window with a run report and validates the report
# against docs/run-report.schema.json. Debian's python3 with python3-jsonschema: a
# python3 of another installation may come first on PATH.
# Usage: check-run-report.sh EXAMPLES SCHEMA PROGRAM... (the program, after the command
# that runs it, if any: "wine faldine.exe")
set -euo pipefail
examples=$(realpath "$1") schema=$(realpath "$2")
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$examples"/. "$work"
cd "$work"
"$@" /nogui @sites.xml /report=report.json >/dev/null
/usr/bin/python3 - "$schema" report.json <<'PYTHON'
import json, sys
import jsonschema

schema = json.load(open(sys.argv[1], encoding="utf-8"))
report = json.load(open(sys.argv[2], encoding="utf-8"))
jsonschema.Draft202012Validator.check_schema(schema)
jsonschema.Draft202012Validator(schema).validate(report)
assert report["exit_status"] == 0, report["exit_status"]
assert [site["name"] for site in report["sites"]] == ["12", "14"], report["sites"]
assert len(report["files"]) > 0, "no file written"
print("run report valid:", len(report["sites"]), "sites,", len(report["files"]), "files")
PYTHON
