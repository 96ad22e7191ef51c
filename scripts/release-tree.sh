# Sourced: `configure_release_tree` configures build/release, the one tree that
# the run command, the tests and the Debian package (scripts/package.sh) share.
# It is built as Debian builds its own packages: with the flags dpkg-buildflags
# gives, every hardening feature on (fortified functions, stack protector,
# read-only relocations bound at start, the
# program's modules too), less the debug information, which the
# package strips anyway. Given on each configure, so a tree made earlier picks
# them up too.
configure_release_tree() {
  local -x DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
  cmake --preset release \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@"
}

# The value of VELTRASK_TESTS that keeps the tree as it is: a tree the tests
# were put in (scripts/test.sh) keeps them, a new one leaves them out, so that
# the run and package commands need none of the test packages.
release_tree_tests() {
  if grep -q '^VELTRASK_TESTS:BOOL=ON$' build/release/CMakeCache.txt 2>/dev/null; then
    echo ON
  else
    echo OFF
  fi
}
