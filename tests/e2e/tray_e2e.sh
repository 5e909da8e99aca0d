#!/usr/bin/env bash
# Starts the real program on a virtual display with a real window manager and tray, and uses it
# as a person would: tray icon, main window, a term forwarded by a second start, a Simple Browser
# loading a page from a local server, a screenshot, and Exit from the tray menu.
# Usage: tray_e2e.sh PROGRAM OUTPUT_DIR
set -uo pipefail

program=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/desktop.sh"

start_desktop
make_home
mkdir -p "$work/www"
printf '<html><head><title>Local Test Page</title></head><body>Hello from 127.0.0.1</body></html>' \
    >"$work/www/page.html"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/www" >"$work/http.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q "port" "$work/http.log" || fail "local server did not start"
port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/http.log" | head -n 1)

start_first_instance
pass "first instance ready"

find_tray_icon
pass "tray icon at $cx,$cy"

# Qt's own window for the icon, which the hover watch relies on, is there on this tray.
grep -q "vorlix.tray: the tray shows the pointer over the icon" "$work/vorlix.log" ||
    fail "the hover watch found no icon window on an XEmbed tray"

# The page engine starts in the background soon after start-up, before any page is asked for.
wait_for 20 grep -q "vorlix.browser: web page engine loaded" "$work/vorlix.log" ||
    fail "the page engine did not start ahead of the first page"
pass "page engine started in the background"

xdotool search --onlyvisible --name '^Search Pandrel$' >/dev/null && fail "main window shown at start"
xdotool mousemove "$cx" "$cy"
wait_for 5 grep -q "vorlix.tray: pointer over the tray icon" "$work/vorlix.log" ||
    fail "the pointer over the icon was not reported"
pass "the pointer over the icon is reported"
xdotool sleep 0.3 click --repeat 2 --delay 80 1
wait_for 5 xdotool search --onlyvisible --name '^Search Pandrel$' || fail "double click did not show the main window"
pass "double click on the icon shows the main window"

"$program" "e2e forwarded term" >"$work/second.log" 2>&1 || fail "second start failed: $(cat "$work/second.log")"
wait_for 5 grep -q "received term e2e forwarded term" "$work/vorlix.log" || fail "term not forwarded"
[ "$(xdotool search --name 'Search Pandrel' | wc -l)" -eq 1 ] || fail "a second main window appeared"
pass "second start forwarded its term and left"

# New Browser from the tray menu, then a page typed into its address box.
xdotool mousemove "$cx" "$cy" click 3
sleep 0.7
xdotool key b # New &Browser
wait_for 10 xdotool search --onlyvisible --name '^Vorlix Simple Browser 1$' ||
    fail "New Browser from the tray menu opened no window"
browser=$(xdotool search --onlyvisible --name '^Vorlix Simple Browser 1$' | head -n 1)
xdotool windowactivate --sync "$browser" 2>/dev/null
sleep 0.5
xdotool type --delay 20 "http://127.0.0.1:$port/page.html"
xdotool key Return
wait_for 30 xdotool search --onlyvisible --name '^Local Test Page - Vorlix Simple Browser$' ||
    fail "the page did not load into the Simple Browser"
grep -q "GET /page.html" "$work/http.log" || fail "the local server saw no request"
pass "Simple Browser loaded a page from 127.0.0.1"
sleep 1
import -window root "$out/e2e.png" && pass "screenshot $out/e2e.png"

# The page engine's processes are ours alone: other programs on this machine may run their own.
descendants() { local p; for p in $(pgrep -P "$1"); do echo "$p"; descendants "$p"; done; }
engines=$(descendants "$vorlix" | tr '\n' ' ')
[ -n "$engines" ] || fail "no page engine process under the program"

exit_from_tray_menu
for pid in $engines; do
    wait_for 5 sh -c "! kill -0 $pid 2>/dev/null" || fail "page engine process $pid outlived the program"
done
pass "Exit ended the program cleanly with code 0 and no process left behind"
echo "e2e: all checks passed"
