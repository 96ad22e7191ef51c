# Sourced: the environment every Wine call of the Windows build uses.
#   VELTRASK_WINE_PREFIX  the prefix folder (made by wine-prefix.sh)
#   VELTRASK_QT_PREFIX    Qt for Windows, whose DLLs and plugins the tests load
# Wine must never see the host's OpenType/CFF fonts (its print driver cannot
# embed them): the prefix's own font configuration lists TrueType fonts only.
export WINEPREFIX="$VELTRASK_WINE_PREFIX"
export WINEARCH=win64
export FONTCONFIG_FILE="$VELTRASK_WINE_PREFIX/../wine-fonts.conf"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"
# Windows programs get QT_* variables only through a WINE prefix.
export WINEQT_FORCE_STDERR_LOGGING=1
if [ -n "${VELTRASK_QT_PREFIX:-}" ]; then
  _win_path() { printf 'Z:%s' "${1//\//\\}"; }
  _gcc_dll_dir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
  export WINEPATH="$(_win_path "$VELTRASK_QT_PREFIX/bin");$(_win_path "$_gcc_dll_dir");$(_win_path /usr/x86_64-w64-mingw32/lib)"
  export WINEQT_PLUGIN_PATH="$(_win_path "$VELTRASK_QT_PREFIX/plugins")"
  unset -f _win_path
fi
