#!/usr/bin/env bash
# Runs a Windows program under Wine with the Windows build's environment; the
# cross build's tests run through it (CMAKE_CROSSCOMPILING_EMULATOR).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
: "${VELTRASK_WINE_PREFIX:?}"
source "$here/wine-env.sh"
exec wine "$@"
