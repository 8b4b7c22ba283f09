#!/usr/bin/env bash
# Gives a Wine prefix the Chinese font that a Chinese Windows has (Microsoft YaHei): Debian's
# WenQuanYi Micro Hei (fonts-wqy-microhei) or else Noto Sans CJK (fonts-noto-cjk) is copied
# into the prefix's Fonts folder, named as the substitute of "Microsoft YaHei" / "微软雅黑"
# and linked behind Wine's own interface fonts, so that the program's text, tooltips, menus
# and the notification area show Chinese instead of boxes.
# usage: wine-fonts.sh WINE   (with WINEPREFIX set to a prefix made by wineboot)
# Exit status: 0 done, 1 no such font installed or the prefix could not take it.
set -uo pipefail
wine=${1:?usage: wine-fonts.sh WINE}
: "${WINEPREFIX:?wine-fonts.sh: set WINEPREFIX}"
font="" face=""
for candidate in /usr/share/fonts/truetype/wqy/wqy-microhei.ttc:"WenQuanYi Micro Hei" \
  /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc:"Noto Sans CJK SC"; do
  if [ -f "${candidate%%:*}" ]; then
    font=${candidate%%:*} face=${candidate#*:}
    break
  fi
done
[ -n "$font" ] || { echo "wine-fonts: no CJK font (fonts-wqy-microhei or fonts-noto-cjk)" >&2; exit 1; }
fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts" && cp "$font" "$fonts/" || exit 1
file=$(basename "$font")
reg=$(mktemp "${TMPDIR:-/tmp}/quovix-fonts.XXXXXX.reg")
trap 'rm -f "$reg"' EXIT
{
  printf 'REGEDIT4\r\n\r\n'
  printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\r\n'
  printf '"%s (TrueType)"="%s"\r\n\r\n' "$face" "$file"
  printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
  for name in "Microsoft YaHei" "Microsoft YaHei UI" "微软雅黑" "SimSun" "宋体"; do
    printf '"%s"="%s"\r\n' "$name" "$face"
  done
  printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
  for name in "Tahoma" "Segoe UI" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif"; do
    printf '"%s"=hex(7):%s\r\n' "$name" "$(printf '%s,%s' "$file" "$face" | iconv -t UTF-16LE |
      od -An -tx1 -v | tr -s ' \n' ',' | sed 's/^,//;s/,$//'),00,00,00,00"
  done
} | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
# regedit reads a UTF-16 file with its byte-order mark ("REGEDIT4" taken as version 5 text).
"$wine" regedit /S "$reg" >/dev/null 2>&1 || exit 1
echo "wine-fonts: $face ($file) in $fonts"
