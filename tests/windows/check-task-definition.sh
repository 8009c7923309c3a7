#!/usr/bin/env bash
# The task definition of the Windows package: it runs faldine.exe without a window, with
# a run report, daily at 05:30, and Wine's Task Scheduler accepts it (schtasks /create
# /xml; the task is deleted again).
# Usage: check-task-definition.sh SOURCE_DIR [WINEPREFIX]  (the prefix as check-reg-example.sh)
set -euo pipefail
task=$1/packaging/faldine-task.xml
source "$(dirname "$0")/wine-prefix.sh" "${2:-}"
trap 'echo "check-task-definition.sh: the command on line $LINENO failed"' ERR

for wanted in '<StartBoundary>[0-9-]*T05:30:00</StartBoundary>' \
              '<DaysInterval>1</DaysInterval>' \
              '<LogonType>Password</LogonType>' \
              'faldine\.exe /nogui /report=[^ ]* &gt;&gt; [^ ]*faldine\.log 2&gt;&amp;1'; do
  grep -q -- "$wanted" "$task" || { echo "faldine-task.xml lacks $wanted"; exit 1; }
done
# Wine's Task Scheduler is a service that a fresh prefix starts in the background; it
# may also stop answering while other tests keep the prefix busy. A task it turns away as
# "not running" (0x80041315), or does not answer within a call's bound (a minute), is
# offered again, for at most five minutes; if it never answers, the check is skipped with
# that reason. A refusal of the file fails it.
task_path=$(winepath -w "$task")
answered=false
deadline=$((SECONDS + 300))
while ((SECONDS < deadline)); do
  timeout 60 wine net start schedule >/dev/null 2>&1 || true
  # A task of this name left by a check that was stopped would make the creation fail.
  timeout 60 wine schtasks /delete /tn faldine-check /f >/dev/null 2>&1 || true
  status=0
  timeout 60 wine schtasks /create /tn faldine-check /xml "$task_path" >"$work/create.log" 2>&1 ||
    status=$?
  if [ "$status" -eq 0 ]; then
    timeout 60 wine schtasks /delete /tn faldine-check /f >/dev/null 2>&1 || true
    echo "faldine-task.xml: a daily task at 05:30 that the Task Scheduler accepts"
    exit 0
  fi
  # Exit status 124: the call was cut off by its bound; what it printed is no answer.
  if [ "$status" -ne 124 ] && ! grep -q 80041315 "$work/create.log" && [ -s "$work/create.log" ]
  then
    answered=true
    break
  fi
  sleep 2
done
cat "$work/create.log"
if ! $answered; then
  echo "Skipped: Wine's Task Scheduler did not answer, so it could not judge faldine-task.xml"
  exit 77
fi
echo "The Task Scheduler refused faldine-task.xml"
exit 1
