#!/usr/bin/env bash
# End-to-end test of the show/hide key in the real program, under its own Xvfb with a fake
# Tencent service on 127.0.0.1 and a temporary data folder:
#   1. Ctrl+Alt+Q typed into the field "显示/隐藏快捷键" of the settings window is stored;
#   2. pressed anywhere, it hides the quote window, and nothing is fetched while hidden;
#   3. pressed again, it shows the window where it was and fetches at once; Num Lock on
#      changes nothing (the grab takes the lock-key variants);
#   4. a key another X client holds first is reported, and pressing it does not hide the
#      window;
#   5. while the field records, the close key F2 pressed there does not end the program (it
#      is refused as the show/hide key), and a key another X client holds reaches the field
#      and is reported in red at once.
# Every process started here is ended on exit.
#
# usage: show_hide_key.sh QUOVIX_BINARY E2E_CONFIG_BINARY X_GRAB_KEY_BINARY FAKE_TENCENT_SCRIPT
set -uo pipefail

QUOVIX=$1
CONFIG=$2
GRAB=$3
FAKE=$4

# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
e2e_begin showhide-e2e "$FAKE"
export QUOVIX_ALWAYS_TRADING=1  # refreshes at any hour, so a hidden window would fetch

settings_window() { xdotool search --onlyvisible --name '^系统设置$' 2>/dev/null | head -1; }
has_settings_window() { [ -n "$(settings_window)" ]; }
no_quote_window() { ! has_quote_window; }
requests() { grep -c . "$work/requests.log" 2>/dev/null || echo 0; }
more_requests_than() { [ "$(requests)" -gt "$1" ]; }
position() { xwininfo -id "$1" | sed -n 's/.*Absolute upper-left [XY]: *//p' | tr '\n' ' '; }

# Every 3 seconds during trading hours.
store_quick_refresh

"$QUOVIX" >"$work/quovix.log" 2>&1 &
app=$!
pids+=("$app")
wait_for 100 has_quote_window || fail "the quote window did not appear"
wait_for 50 has_settings_window || fail "the settings window did not open by itself"
win=$(quote_window)

# Types a chord into the show/hide key field of the first settings page.
type_chord() {
  local cfg
  cfg=$(settings_window)
  xdotool windowactivate --sync "$cfg" 2>/dev/null || xdotool windowfocus "$cfg"
  sleep 0.3
  xdotool mousemove --window "$cfg" "$FIELD_X" "$FIELD_Y" click 1
  sleep 0.3
  xdotool key "$1"
  sleep 0.5
}
# The field "显示/隐藏快捷键" on the first page: the sixth row, in window coordinates.
FIELD_X=${FIELD_X:-419}
FIELD_Y=${FIELD_Y:-329}

# 1. The key typed into the field is stored.
type_chord ctrl+alt+q
stored=$("$CONFIG" get PX2024SYSHotKey2 none)
[ "$stored" = "3:81" ] || fail "the stored show/hide key is '$stored', not 3:81"
echo "ok 1 - Ctrl+Alt+Q typed into 显示/隐藏快捷键 is stored as 3:81"

# 2. Pressed anywhere: the window hides and fetches nothing.
xdotool windowmove --sync "$win" 321 234 2>/dev/null || xdotool windowmove "$win" 321 234
sleep 0.5
xdotool key ctrl+alt+q
wait_for 30 no_quote_window || fail "Ctrl+Alt+Q did not hide the quote window"
sleep 0.5
before=$(requests)
sleep 4
[ "$(requests)" -eq "$before" ] || fail "the hidden window fetched quotes"
echo "ok 2 - Ctrl+Alt+Q hides the window and nothing is fetched while hidden"

# 3. Pressed again: shown where it was, fetched at once; with Num Lock on as well.
xdotool key ctrl+alt+q
wait_for 30 has_quote_window || fail "Ctrl+Alt+Q did not show the quote window again"
wait_for 10 more_requests_than "$before" || fail "showing the window fetched nothing at once"
[ "$(position "$(quote_window)")" = "321 234 " ] ||
  fail "the window came back at $(position "$(quote_window)"), not 321 234"
xdotool key Num_Lock
xdotool key ctrl+alt+q
wait_for 30 no_quote_window || fail "with Num Lock on, Ctrl+Alt+Q did not hide the window"
xdotool key ctrl+alt+q
wait_for 30 has_quote_window || fail "with Num Lock on, Ctrl+Alt+Q did not show the window"
xdotool key Num_Lock
echo "ok 3 - pressed again the window returns where it was and fetches at once, Num Lock or not"

# 4. A key held by another X client first is reported, not silently ignored: the next start
#    finds Ctrl+Alt+W, chosen earlier, taken by another client.
xdotool key F2
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "F2 did not end the program"
wait "$app"
"$GRAB" ctrl+alt w >"$work/grab.log" 2>&1 &
pids+=($!)
wait_for 50 grep -q grabbed "$work/grab.log" || fail "the helper client could not grab Ctrl+Alt+W"
"$CONFIG" set PX2024SYSHotKey2 3:87 || fail "could not store the show/hide key"
"$QUOVIX" >"$work/second.log" 2>&1 &
app=$!
pids+=("$app")
wait_for 100 has_quote_window || fail "the quote window did not appear again"
wait_for 30 grep -q "show/hide key 3:87 could not be taken" "$work/second.log" ||
  fail "the held key was not reported"
# The settings page shows it in red beside the field (the first run opens the page).
wait_for 50 has_settings_window || fail "the settings window did not open"
sleep 1
import -window "$(settings_window)" "$work/settings.png" || fail "no picture of the settings"
# Pixels of the text beside the field; convert prints "x,y: (r,g,b) ..." per pixel.
red=$(convert "$work/settings.png" -crop "400x40+$((FIELD_X + 120))+$((FIELD_Y - 20))" txt:- |
  awk -F'[(),]' 'NR > 1 && $3 > 180 && $4 < 90 && $5 < 90 { n++ } END { print n + 0 }')
[ "$red" -gt 20 ] || fail "no red report beside the show/hide key field ($red red pixels)"
xdotool key ctrl+alt+w
sleep 0.5
has_quote_window || fail "a key held by another client hid the window"
echo "ok 4 - a key another X client holds is reported in red and does not act"

# Red pixels of the text beside the show/hide key field.
red_beside_field() {
  import -window "$(settings_window)" "$work/settings.png" || return 1
  convert "$work/settings.png" -crop "400x40+$((FIELD_X + 120))+$((FIELD_Y - 20))" txt:- |
    awk -F'[(),]' 'NR > 1 && $3 > 180 && $4 < 90 && $5 < 90 { n++ } END { print n + 0 }'
}

# 5. The field records: the program's close key is let go, so F2 reaches the field (and is
#    refused there, being the close key); the key the other client holds reaches it too and
#    is reported at once.
type_chord BackSpace
[ "$("$CONFIG" get PX2024SYSHotKey2 none)" = "" ] || fail "Backspace did not clear the key"
[ "$(red_beside_field)" -le 20 ] || fail "the report stayed after the key was cleared"
type_chord F2
sleep 1
kill -0 "$app" 2>/dev/null || fail "F2 pressed in the recording field ended the program"
[ "$("$CONFIG" get PX2024SYSHotKey2 none)" = "" ] || fail "the close key became the show/hide key"
type_chord ctrl+alt+w
stored=$("$CONFIG" get PX2024SYSHotKey2 none)
[ "$stored" = "3:87" ] || fail "Ctrl+Alt+W, held by another client, was not recorded ('$stored')"
red=$(red_beside_field)
[ "$red" -gt 20 ] || fail "no red report at once for the held key ($red red pixels)"
[ -n "${SHOT:-}" ] && cp "$work/settings.png" "$SHOT"
# Recording over, the close key is the program's again.
xdotool key F2
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "F2 no longer ends the program after recording"
echo "ok 5 - recording lets the close key go and records a key another client holds"
exit 0
