#!/usr/bin/env bash
# Installs what building and running the program needs and is missing, builds
# the program and starts it.
#
# Until the program is pointed at a data source of its own, it runs against
# the project's demo data source (tools/datasource.py --demo), started here on
# 127.0.0.1 and ended with the program: a new message block every 10 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
source scripts/release-tree.sh
configure_release_tree -DVELTRASK_TESTS="$(release_tree_tests)" >/dev/null
cmake --build --preset release --target veltrask

bin=build/release/bin
ini="$bin/settings.ini"
demo_path="/veltrask-demo"

if [ ! -e "$ini" ] || grep -q "^dataurl=http://127.0.0.1:[0-9]*$demo_path" "$ini"; then
  ports="$(mktemp)"
  python3 tools/datasource.py --demo 10 --port-file "$ports" >/dev/null &
  source_pid=$!
  trap 'kill "$source_pid" 2>/dev/null; rm -f "$ports"' EXIT
  for _ in $(seq 50); do [ -s "$ports" ] && break; sleep 0.1; done
  port="$(sed -n 's/^data=\([0-9]*\).*/\1/p' "$ports")"
  url="http://127.0.0.1:$port$demo_path"
  if [ ! -e "$ini" ]; then
    printf '[General]\r\ndataurl=%s\r\nrefresh=5\r\n' "$url" > "$ini"
  else
    sed -i "s#^dataurl=http://127.0.0.1:[0-9]*$demo_path#dataurl=$url#" "$ini"
  fi
  echo "Demo data source at $url (a new message every 10 s)."
  echo "Point the program at your own data source in Settings (tray icon, right click)."
  "$bin/veltrask"
else
  exec "$bin/veltrask"
fi
