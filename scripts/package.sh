#!/usr/bin/env bash
# Builds the Debian package: build/packages/veltrask_<version>_amd64.deb, from
# the release tree (scripts/release-tree.sh) that the tests use too; CPack
# installs it under /usr.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
source scripts/release-tree.sh
configure_release_tree -DVELTRASK_TESTS="$(release_tree_tests)" >/dev/null
# What the package holds; the tests are not needed for it.
nice -n 10 cmake --build --preset release -j"${JOBS:-2}" \
  --target veltrask veltrask_icons veltrask_gzipped_files
mkdir -p build/packages
cpack --config build/release/CPackConfig.cmake -B build/packages
# CPack keeps its staging tree beside the package; only the .deb is wanted.
rm -rf build/packages/_CPack_Packages
ls build/packages/*.deb
