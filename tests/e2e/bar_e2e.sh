#!/usr/bin/env bash
# The Search Bar on a real desktop: a term typed into it is looked up in a Simple Browser on a
# local server; the desktop-wide hot key shows it with the text another program selected, ready
# for Enter, and typing replaces that text. A hot key the window manager holds leaves the program
# starting as usual, with one line in its log.
# Usage: bar_e2e.sh PROGRAM OUTPUT_DIR
set -uo pipefail

program=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/desktop.sh"

# The server's log tells what reached it.
eval "desktop_$(declare -f fail)"
fail() {
    [ -f "$work/http.log" ] && { echo "--- server log"; cat "$work/http.log"; }
    desktop_fail "$@"
}

make_home
# The window manager holds the default hot key (its address bar), as a desktop may.
mkdir -p "$HOME/.icewm"
printf 'KeySysAddressBar="Alt+Ctrl+Space"\n' >"$HOME/.icewm/preferences"
export ICEWM_PRIVCFG=$HOME/.icewm
start_desktop

start_lookup_server

# Taken by the window manager: one line in the log, and the program starts and runs as ever.
start_first_instance
wait_for 5 grep -q "vorlix.hotkey: the hot key Ctrl+Alt+Space is taken by another program" \
    "$work/vorlix.log" || fail "no log line about the hot key the window manager holds"
[ "$(grep -c "vorlix.hotkey" "$work/vorlix.log")" -eq 1 ] || fail "more than one hot-key line"
find_tray_icon
exit_from_tray_menu
pass "a hot key held by the window manager: one log line, tray and Exit work"

hotkey=Ctrl+Alt+Y
xdotool_hotkey=ctrl+alt+y
cat >"$settings" <<EOF
[General]
Browser=1
BarLastSelectedName=Local
BarLastSelected=http://127.0.0.1:$port/find?q=\$s
BarAutoHideSwitch=0
BarHotKey=$hotkey
EOF

# The log of the first start must not answer for the second.
rm -f "$work/vorlix.log"
start_first_instance -bar
grep -q "vorlix.hotkey: grabbed $hotkey" "$work/vorlix.log" || fail "the hot key was not grabbed"
find_tray_icon
wait_for 10 xdotool search --onlyvisible --name '^Search Bar$' || fail "-bar showed no Search Bar"
bar=$(xdotool search --onlyvisible --name '^Search Bar$' | head -n 1)
pass "-bar shows the Search Bar; $hotkey grabbed"

bar_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$bar" ]; }

# (a) A term typed into the bar's box, clicked into first as a person would.
xdotool windowactivate --sync "$bar" 2>/dev/null
wait_for 5 bar_active || fail "the Search Bar could not be activated"
xdotool mousemove --window "$bar" 200 10 click 1
xdotool type --delay 30 "apple"
xdotool key Return
wait_for 30 requested "/find?q=apple" || fail "Enter in the bar sent no lookup for apple"
wait_for 30 xdotool search --onlyvisible --name '^Found apple - Vorlix Simple Browser$' ||
    fail "the lookup did not show its page in a Simple Browser"
pass "a term typed into the bar is looked up in a Simple Browser"

# Another program selects text, as a browser or a terminal does.
select_text() {
    [ -n "${selection_owner:-}" ] && kill "$selection_owner" 2>/dev/null
    printf '%s' "$1" | xclip -quiet -i -selection primary >/dev/null 2>&1 &
    selection_owner=$!
    pids+=($selection_owner)
    wait_for 5 sh -c "[ \"\$(xclip -o -selection primary 2>/dev/null)\" = '$1' ]" ||
        fail "xclip did not take the selection"
}

# (b) The hot key, pressed while the Simple Browser has the focus, brings the bar up active with
# the selected text, and Enter looks it up.
select_text "hotkey words"
page=$(xdotool search --onlyvisible --name '^Found apple - Vorlix Simple Browser$' | head -n 1)
xdotool windowactivate --sync "$page" 2>/dev/null
wait_for 5 sh -c "[ \"\$(xdotool getactivewindow)\" = '$page' ]" ||
    fail "the Simple Browser could not be activated"
xdotool key "$xdotool_hotkey"
wait_for 5 bar_active || fail "the hot key did not bring up the Search Bar, active"
xdotool key Return
wait_for 30 requested "/find?q=hotkey+words" ||
    fail "Enter after the hot key did not look up the selected text"
pass "the hot key shows the bar with the selected text and Enter looks it up"

# (c) The text stands selected: typing replaces it.
wait_for 30 xdotool search --onlyvisible --name '^Found hotkey words - Vorlix Simple Browser$' ||
    fail "the hot-key lookup did not show its page"
select_text "old text"
xdotool key "$xdotool_hotkey"
wait_for 5 bar_active || fail "the second hot key did not bring up the Search Bar, active"
sleep 0.3
xdotool type --delay 30 "pear"
xdotool key Return
wait_for 30 requested "/find?q=pear" || fail "typing after the hot key did not replace the text"
requested "/find?q=old+text" && fail "the selected text was looked up instead of being replaced"
grep -q "REQUEST GET /find?q=old+textpear\|REQUEST GET /find?q=pearold" "$work/http.log" &&
    fail "typing went next to the selected text instead of replacing it"
pass "typing after the hot key replaces the selected text"

import -window root "$out/bar-e2e.png" && pass "screenshot $out/bar-e2e.png"
exit_from_tray_menu
pass "Exit ended the program cleanly with code 0"
echo "e2e: all checks passed"
