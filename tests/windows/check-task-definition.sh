#!/usr/bin/env bash
# The task definition of the Windows package: it runs faldine.exe without a window, with
# a run report, daily at 05:30, and Wine's Task Scheduler accepts it (schtasks /create
# /xml; the task is deleted again).
# Usage: check-task-definition.sh SOURCE_DIR [WINEPREFIX]  (the prefix as check-reg-example.sh)
set -euo pipefail
task=$1/packaging/faldine-task.xml
source "$(dirname "$0")/wine-prefix.sh" "${2:-}"

for wanted in '<StartBoundary>[0-9-]*T05:30:00</StartBoundary>' \
              '<DaysInterval>1</DaysInterval>' \
              '<LogonType>Password</LogonType>' \
              'faldine\.exe /nogui /report=[^ ]* &gt;&gt; [^ ]*faldine\.log 2&gt;&amp;1'; do
  grep -q -- "$wanted" "$task" || { echo "faldine-task.xml lacks $wanted"; exit 1; }
done
# A task of this name left by a check that was stopped would make the creation fail.
wine schtasks /delete /tn faldine-check /f >/dev/null 2>&1 || true
if ! wine schtasks /create /tn faldine-check /xml "$(winepath -w "$task")"; then
  echo "The Task Scheduler refused faldine-task.xml"
  exit 1
fi
wine schtasks /delete /tn faldine-check /f
echo "faldine-task.xml: a daily task at 05:30 that the Task Scheduler accepts"
