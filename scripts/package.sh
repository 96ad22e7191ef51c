#!/usr/bin/env bash
# Builds the Debian package: build/packages/veltrask_<version>_amd64.deb.
# Its own build tree (build/package) is configured for /usr and builds no tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset package
nice -n 10 cmake --build --preset package -j"${JOBS:-2}"
mkdir -p build/packages
cpack --config build/package/CPackConfig.cmake -B build/packages
# CPack keeps its staging tree beside the package; only the .deb is wanted.
rm -rf build/packages/_CPack_Packages
ls build/packages/*.deb
