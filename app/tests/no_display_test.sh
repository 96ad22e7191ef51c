#!/bin/sh
# The program started with an empty environment, so with no display named:
# it says so in the one line given and ends with a failure code.
program="$1" expected="$2"
if said="$(env -i "$program" 2>&1)"; then
  echo "ended with code 0; said: $said"
  exit 1
fi
[ "$said" = "$expected" ] || { echo "said: $said"; exit 1; }
