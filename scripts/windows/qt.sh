#!/usr/bin/env bash
# Builds Qt for Windows (mingw-w64, shared, release) from Debian's own qt6-base
# source, the same version as the installed host tools (moc, rcc, uic), into a
# cache folder named by version and options; a repeat run finds it and stops.
# Usage: qt.sh CACHE_ROOT   (prints the prefix, CACHE_ROOT/qt-<version>-<key>)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache_root="$1"

version="$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)"
# Off: modules and features the program does not use. tabletevent needs wintab,
# which Debian's source does not ship; directwrite and opengl off keep the build
# short and need no code of theirs in the print engine or the window plugin.
# The package deploys, and the program loads, Qt Core, Gui, Widgets and
# PrintSupport with the windows platform and the windowsvista style; the tests
# add the offscreen platform (which needs FreeType). No image format plugin and
# no test library is used, nor any widget below: the program's windows are
# plain widgets, a tray menu, message boxes and the open-file dialog. Qt 6.4's
# Widgets cannot be built without the main window and tool bar.
options=(
  -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DINPUT_opengl=no
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF
  -DFEATURE_vulkan=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite=OFF
  -DFEATURE_directwrite3=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
  # Image formats beyond the built-in ones, and text formats.
  -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_jpeg=OFF -DFEATURE_movie=OFF
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
  -DFEATURE_textodfwriter=OFF -DFEATURE_undocommand=OFF
  # Widgets, dialogs and styles. The windowsvista style's own code needs the
  # spin box, the input dialog, the table view, the tab widget, the command link
  # button, the dock widget and the progress bar.
  -DFEATURE_style_fusion=OFF -DFEATURE_style_stylesheet=OFF -DFEATURE_graphicsview=OFF
  -DFEATURE_mdiarea=OFF -DFEATURE_toolbox=OFF -DFEATURE_statusbar=OFF
  -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_dial=OFF
  -DFEATURE_lcdnumber=OFF -DFEATURE_splashscreen=OFF -DFEATURE_colordialog=OFF
  -DFEATURE_fontdialog=OFF -DFEATURE_fontcombobox=OFF -DFEATURE_wizard=OFF
  -DFEATURE_progressdialog=OFF -DFEATURE_errormessage=OFF -DFEATURE_columnview=OFF
  -DFEATURE_datawidgetmapper=OFF -DFEATURE_tablewidget=OFF -DFEATURE_treewidget=OFF
  -DFEATURE_listwidget=OFF -DFEATURE_keysequenceedit=OFF -DFEATURE_textbrowser=OFF
  -DFEATURE_syntaxhighlighter=OFF -DFEATURE_scroller=OFF -DFEATURE_gestures=OFF
  -DFEATURE_formlayout=OFF
)
# The large targets build in batches of sources (qt-unity.cmake), which is part
# of the options.
unity="$here/qt-unity.cmake"
key="$(printf '%s\n' "$version" "${options[@]}" "$(sha256sum <"$unity")" | sha256sum | cut -c1-12)"
prefix="$cache_root/qt-${version//[^0-9A-Za-z.]/_}-$key"
# One build at a time: a caller that comes while another one builds the same
# Qt waits for it and then finds it done.
mkdir -p "$cache_root"
exec 9>"$cache_root/qt-$key.lock"
flock 9
[ -f "$prefix/.complete" ] && { echo "$prefix"; exit 0; }

work="$cache_root/qt-work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work"
(cd "$work" && apt-get source -qq --only-source "qt6-base=$version" >/dev/null)
src="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)"

configure() {  # ON or OFF: sources in batches or one by one
  cmake -G Ninja -S "$src" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$here/../../cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_PROJECT_INCLUDE="$unity" -DVELTRASK_QT_UNITY_BUILD="$1" \
    "${options[@]}" >"$work/configure.log"
}
# A batch takes up to about a GiB to compile, and the Linux stages may be
# building beside it: no more jobs than half the GiB of memory available.
jobs="$(awk -v cpus="$(nproc)" '/^MemAvailable:/ { j = int($2 / 2097152); print (j < 1 ? 1 : (j < cpus ? j : cpus)) }' /proc/meminfo)"
configure ON
if ! cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1; then
  # A Qt source other than the ones qt-unity.cmake knows may not build in a
  # batch: then Qt builds one source at a time, slower but as Qt intends.
  echo "qt.sh: the build in batches failed (see below); building source by source" >&2
  grep -m 20 -E 'error|FAILED' "$work/build.log" >&2 || true
  configure OFF
  cmake --build "$work/build" -j"$jobs" >"$work/build.log"
fi
cmake --install "$work/build" >"$work/install.log"
touch "$prefix/.complete"
rm -rf "$work"
# The processor time the build took (user and system, this script's and its
# programs'), into the log: the build's cost, whatever else ran beside it.
times >&2
echo "$prefix"
