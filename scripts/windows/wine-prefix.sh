#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in, once: Windows 10, TrueType
# fonts only, the usual Windows font names mapped onto them, no crash dialog.
# A prefix ever started without the font configuration keeps the wrong fonts,
# so an unfinished one is made again from nothing.
# Usage: wine-prefix.sh PREFIX
set -euo pipefail
prefix="$1"
[ -f "$prefix/.veltrask-ready" ] && exit 0
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
cat >"$(dirname "$prefix")/wine-fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/wine/fonts</dir>
  <cachedir>$(dirname "$prefix")/wine-fontconfig-cache</cachedir>
</fontconfig>
CONF
export VELTRASK_WINE_PREFIX="$prefix"
source "$(dirname "$0")/wine-env.sh"
wineboot --init >/dev/null 2>&1
wine winecfg /v win10 >/dev/null 2>&1
reg="$(mktemp --suffix=.reg)"
cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="DejaVu Sans"
"Times New Roman"="DejaVu Serif"
"Courier New"="DejaVu Sans Mono"
"Segoe UI"="Tahoma"
"Microsoft Sans Serif"="Tahoma"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
wine regedit /S "$(winepath -w "$reg")" >/dev/null 2>&1
rm -f "$reg"
wineserver -w
touch "$prefix/.veltrask-ready"
