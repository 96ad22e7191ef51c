#!/usr/bin/env bash
# Ends every process of one Wine prefix (its server, its desktop and service
# processes, any program left running), each by its process id. Ending the
# server alone leaves Wine's helper processes behind.
# Usage: wine-end.sh PREFIX
set -uo pipefail
prefix="$(realpath -m "$1")"
pids=()
for environ in /proc/[0-9]*/environ; do
  pid="${environ#/proc/}"; pid="${pid%/environ}"
  [ "$pid" = "$$" ] && continue
  if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
    pids+=("$pid")
  fi
done
[ ${#pids[@]} -eq 0 ] && exit 0
kill "${pids[@]}" 2>/dev/null
for _ in $(seq 50); do
  alive=()
  for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive+=("$pid"); done
  [ ${#alive[@]} -eq 0 ] && exit 0
  sleep 0.1
done
kill -9 "${alive[@]}" 2>/dev/null
exit 0
