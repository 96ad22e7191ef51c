#!/usr/bin/env bash
# Makes the two Windows packages from the built program:
#   OUT/veltrask-windows-x64.zip  a folder that runs wherever it is unpacked
#   OUT/veltrask-setup.exe        the per-user installer (NSIS)
# There is no deployment tool for a cross build: the DLLs are found by
# following the imports of the program and its plugins (objdump -p).
# Usage: package.sh PROGRAM.exe QT_PREFIX OUT
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$1"
qt_prefix="$2"
out="$3"
triple=x86_64-w64-mingw32

stage="$out/veltrask"
rm -rf "$stage" "$out/veltrask-windows-x64.zip" "$out/veltrask-setup.exe"
mkdir -p "$stage/platforms" "$stage/styles"
cp "$program" "$stage/veltrask.exe"
# The page "About" opens, generated beside the program by the build.
cp "$(dirname "$program")/about.html" "$stage/"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# Qt looks for its plugins beside the program, not where it was built.
printf '[Paths]\nPrefix = .\nPlugins = .\n' >"$stage/qt.conf"

# Where a DLL that is not part of Windows may come from.
gcc_dll_dir="$(dirname "$($triple-g++-posix -print-file-name=libstdc++-6.dll)")"
search=("$qt_prefix/bin" "$gcc_dll_dir" "/usr/$triple/lib")
find_dll() {
  for dir in "${search[@]}"; do
    [ -f "$dir/$1" ] && { echo "$dir/$1"; return 0; }
  done
  return 1
}
# Follows imports from the program and the plugins until nothing new appears;
# DLLs found nowhere above belong to Windows itself.
queue=("$stage/veltrask.exe" "$stage/platforms/qwindows.dll" "$stage/styles/qwindowsvistastyle.dll")
declare -A seen=()
while [ ${#queue[@]} -gt 0 ]; do
  file="${queue[0]}"
  queue=("${queue[@]:1}")
  while read -r dll; do
    key="${dll,,}"
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    if source_dll="$(find_dll "$dll")"; then
      cp "$source_dll" "$stage/$dll"
      queue+=("$stage/$dll")
    fi
  done < <($triple-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
find "$stage" -name '*.exe' -o -name '*.dll' | xargs $triple-strip --strip-unneeded

(cd "$out" && rm -f veltrask-windows-x64.zip && zip -q -r -9 veltrask-windows-x64.zip veltrask)

# The installer takes exactly the files of the portable folder; its uninstaller
# removes those and nothing else, so the user's settings.ini stays.
lists="$out/nsis"
mkdir -p "$lists"
: >"$lists/install-files.nsh"
: >"$lists/uninstall-files.nsh"
(cd "$stage" && find . -type d | sort) | while read -r dir; do
  rel="${dir#./}"
  [ "$dir" = "." ] && rel=""
  win="${rel//\//\\}"
  echo "SetOutPath \"\$INSTDIR${win:+\\$win}\"" >>"$lists/install-files.nsh"
  for f in $(cd "$stage/$rel" && find . -maxdepth 1 -type f | sort); do
    f="${f#./}"
    echo "File \"$stage/${rel:+$rel/}$f\"" >>"$lists/install-files.nsh"
    echo "Delete \"\$INSTDIR\\${win:+$win\\}$f\"" >>"$lists/uninstall-files.nsh"
  done
done
(cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
  win="${dir#./}"; win="${win//\//\\}"
  echo "RMDir \"\$INSTDIR\\$win\"" >>"$lists/uninstall-files.nsh"
done
version="$(sed -n 's/^project(veltrask VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")"
makensis -V2 -DFILE_LISTS="$lists" -DOUT_FILE="$out/veltrask-setup.exe" -DVERSION="$version" \
  "$here/../../packaging/windows/veltrask.nsi"
ls -l "$out/veltrask-windows-x64.zip" "$out/veltrask-setup.exe"
