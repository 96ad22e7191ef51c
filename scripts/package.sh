#!/usr/bin/env bash
# Builds the Debian package: build/packages/veltrask_<version>_amd64.deb.
# Its own build tree (build/package) is configured for /usr and builds no tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Built as Debian builds its own packages: with the flags dpkg-buildflags gives, every
# hardening feature on (fortified functions, stack protector, read-only relocations bound
# at start). Given on each configure, so a build tree made earlier picks them up too.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset package \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
nice -n 10 cmake --build --preset package -j"${JOBS:-2}"
mkdir -p build/packages
cpack --config build/package/CPackConfig.cmake -B build/packages
# CPack keeps its staging tree beside the package; only the .deb is wanted.
rm -rf build/packages/_CPack_Packages
ls build/packages/*.deb
