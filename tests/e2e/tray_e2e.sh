#!/usr/bin/env bash
# Starts the real program on a virtual display with a real window manager and tray, and uses it
# as a person would: tray icon, main window, a term forwarded by a second start, a Simple Browser
# loading a page from a local server, a screenshot, and Exit from the tray menu.
# Usage: tray_e2e.sh PROGRAM OUTPUT_DIR
set -uo pipefail

program=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -f "$work/vorlix.log" ] && { echo "--- program log"; cat "$work/vorlix.log"; }
    [ -n "${DISPLAY:-}" ] && import -window root "$out/e2e-failure.png" 2>/dev/null
    exit 1
}
pass() { echo "ok: $*"; }

# Polls a command for up to $1 seconds.
wait_for() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    while [ $SECONDS -lt $end ]; do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
icewm >/dev/null 2>&1 &
pids+=($!)
wait_for 15 sh -c 'xwininfo -root -tree | grep -q "\"SystemTray\""' || fail "no tray appeared"

mkdir -p "$work/www" "$work/home/config" "$work/home/data" "$work/home/runtime"
chmod 700 "$work/home/runtime"
printf '<html><head><title>Local Test Page</title></head><body>Hello from 127.0.0.1</body></html>' \
    >"$work/www/page.html"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/www" >"$work/http.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q "port" "$work/http.log" || fail "local server did not start"
port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/http.log" | head -n 1)

export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
export XDG_RUNTIME_DIR=$work/home/runtime
export VORLIX_ANNOUNCE_READY=1 QT_LOGGING_RULES="vorlix.*.info=true"
export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu --disable-background-networking --disable-component-update --disable-sync --no-first-run"

"$program" >"$work/vorlix.log" 2>&1 &
vorlix=$!
pids+=($vorlix)
wait_for 20 grep -q "vorlix: ready" "$work/vorlix.log" || fail "the program did not become ready"
pass "first instance ready"

# The tray icon: a window of ours embedded in the panel's tray.
wait_for 10 sh -c 'xwininfo -root -tree | grep -A8 "\"SystemTray\"" | grep -q "\"Vorlix\": (\"vorlix\""' ||
    fail "no tray icon in the tray"
icon=$(xwininfo -root -tree | grep -A8 '"SystemTray"' | grep '"Vorlix": ("vorlix"' | awk '{print $1}' | head -n 1)
ix=$(xwininfo -id "$icon" | sed -n 's/.*Absolute upper-left X: *//p')
iy=$(xwininfo -id "$icon" | sed -n 's/.*Absolute upper-left Y: *//p')
iw=$(xwininfo -id "$icon" | sed -n 's/.*Width: *//p')
cx=$((ix + iw / 2)); cy=$((iy + iw / 2))
pass "tray icon at $cx,$cy"

# The page engine starts in the background soon after start-up, before any page is asked for.
wait_for 20 grep -q "vorlix.browser: web page engine loaded" "$work/vorlix.log" ||
    fail "the page engine did not start ahead of the first page"
pass "page engine started in the background"

xdotool search --onlyvisible --name '^Search Pandrel$' >/dev/null && fail "main window shown at start"
xdotool mousemove "$cx" "$cy" sleep 0.3 click --repeat 2 --delay 80 1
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

engines=$(pgrep -f QtWebEngineProcess | tr '\n' ' ')

xdotool mousemove "$cx" "$cy" click 3
sleep 0.7
xdotool key x # E&xit
wait_for 15 sh -c "! kill -0 $vorlix 2>/dev/null" || fail "Exit did not end the program"
wait "$vorlix"
code=$?
[ "$code" -eq 0 ] || fail "the program ended with code $code"
for pid in $engines; do
    wait_for 5 sh -c "! kill -0 $pid 2>/dev/null" || fail "page engine process $pid outlived the program"
done
pass "Exit ended the program cleanly with code 0 and no process left behind"
echo "e2e: all checks passed"
