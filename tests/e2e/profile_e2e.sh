#!/usr/bin/env bash
# Pages keep their sign-ins between runs: a first run looks a term up on a local service that
# sets a cookie kept for a day and ends through Exit; a second run with the same home looks up
# another term, and the service sees the first run's cookie.
# Usage: profile_e2e.sh PROGRAM OUTPUT_DIR
set -uo pipefail

program=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/desktop.sh"

eval "desktop_$(declare -f fail)"
fail() {
    [ -f "$work/http.log" ] && { echo "--- server log"; cat "$work/http.log"; }
    desktop_fail "$@"
}

make_home
start_desktop

python3 -u "$(dirname "$0")/cookie_server.py" >"$work/http.log" 2>&1 &
pids+=($!)
wait_for 10 grep -q "^port" "$work/http.log" || fail "local server did not start"
port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$work/http.log")

cat >"$settings" <<EOF2
[General]
Browser=1
BarLastSelectedName=Local
BarLastSelected=http://127.0.0.1:$port/find?q=\$s
BarAutoHideSwitch=0
EOF2

# Types the term into the Search Bar and waits until its page is shown in a Simple Browser.
look_up() {
    local term=$1
    wait_for 10 xdotool search --onlyvisible --name '^Search Bar$' || fail "-bar showed no Search Bar"
    local bar
    bar=$(xdotool search --onlyvisible --name '^Search Bar$' | head -n 1)
    xdotool windowactivate --sync "$bar" 2>/dev/null
    xdotool mousemove --window "$bar" 200 10 click 1
    xdotool type --delay 30 "$term"
    xdotool key Return
    wait_for 30 grep -q "^REQUEST /find?q=$term " "$work/http.log" || fail "no lookup of $term reached the service"
    wait_for 30 xdotool search --onlyvisible --name "^Found $term - Vorlix Simple Browser\$" ||
        fail "the lookup of $term showed no page"
}

start_first_instance -bar
find_tray_icon
look_up first
grep -q "^REQUEST /find?q=first COOKIE $" "$work/http.log" || fail "a fresh home sent a cookie"
exit_from_tray_menu
pass "first run: the service set its cookie and Exit ended the program"

rm -f "$work/vorlix.log"
start_first_instance -bar
find_tray_icon
look_up second
grep -q "^REQUEST /find?q=second COOKIE signin=first$" "$work/http.log" ||
    fail "the second run did not send the first run's cookie"
exit_from_tray_menu
pass "second run: the page sent the cookie the first run was given"
echo "e2e: all checks passed"
