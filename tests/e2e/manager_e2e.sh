#!/usr/bin/env bash
# The services manager on a real desktop: a service database handed to a second start opens in
# the running program's manager; a service added there through the Edit Service dialog is saved
# with the database, dragged into the main window's quick list and looked up on a local server.
# Usage: manager_e2e.sh PROGRAM OUTPUT_DIR
set -uo pipefail

program=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/desktop.sh"

make_home
start_desktop
start_lookup_server

lists=$work/lists
mkdir -p "$lists"
service_list() {
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<services version="1.2" allow_folders="%s">\n' "$1"
    [ -n "$2" ] && printf '    <service name="%s" query="http://127.0.0.1:1/none?q=$s"/>\n' "$2"
    printf '</services>\n'
}
service_list True "Start Service" >"$lists/start.vrd"
service_list True "First Local" >"$lists/local.vrd"
service_list False "" >"$lists/quick.vrq"
printf '[General]\nLastOpenedServiceDatabase=%s\nLastOpenedQuickList=%s\n' \
    "$lists/start.vrd" "$lists/quick.vrq" >"$settings"

shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
gone() { ! shown "$1"; }
window() { xdotool search --onlyvisible --name "$1" | head -n 1; }
remembered_database() { sed -n 's/^LastOpenedServiceDatabase=//p' "$settings"; }
activate() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    wait_for 5 sh -c "[ \"\$(xdotool getactivewindow)\" = '$1' ]" || fail "could not activate $2"
}

start_first_instance
find_tray_icon
shown '^Manage Services$' && fail "the services manager is shown at start"
pass "first instance ready, manager hidden"

# A second start hands the database over; the running program opens it in its manager.
"$program" "$lists/local.vrd" >"$work/second.log" 2>&1 ||
    fail "forwarding failed: $(cat "$work/second.log")"
wait_for 10 shown '^Manage Services$' || fail "the forwarded database did not show the manager"
[ "$(remembered_database)" = "$lists/local.vrd" ] ||
    fail "the manager did not take local.vrd: $(remembered_database)"
manager=$(window '^Manage Services$')
pass "a .vrd from a second start opens in the running manager"

# Ctrl+N in the manager asks for a new service; the dialog opens on OK, the name follows Cancel
# and the method.
activate "$manager" "the manager"
xdotool key ctrl+n
wait_for 5 shown '^Edit Service$' || fail "Ctrl+N in the manager showed no Edit Service dialog"
activate "$(window '^Edit Service$')" "the Edit Service dialog"
xdotool key Tab Tab Tab
xdotool type --delay 20 "Local Finder"
xdotool key Tab
xdotool type --delay 20 "http://127.0.0.1:$port/find?q=\$s"
xdotool key Return
wait_for 5 gone '^Edit Service$' || fail "OK did not close the Edit Service dialog"
activate "$manager" "the manager"
xdotool key ctrl+s
wait_for 5 grep -q 'name="Local Finder"' "$lists/local.vrd" ||
    fail "the new service was not saved with the database: $(cat "$lists/local.vrd")"
grep -qF "query=\"http://127.0.0.1:$port/find?q=\$s\"" "$lists/local.vrd" ||
    fail "the new service's query was not saved: $(cat "$lists/local.vrd")"
pass "a service added through the Edit Service dialog is saved with the database"

# The main window beside the manager.
xdotool mousemove "$cx" "$cy" click --repeat 2 --delay 80 1
wait_for 10 shown '^Search Pandrel$' || fail "the tray's double click did not show the main window"
main=$(window '^Search Pandrel$')
xdotool windowmove "$manager" 10 40
xdotool windowmove "$main" 330 40
xdotool windowsize "$main" 680 600
sleep 1

# Drag the new service (the database's second row) onto the quick list (the foot of the main
# window's right panel).
eval "$(xdotool getwindowgeometry --shell "$manager")"
# Below the menu and tool bars, rows of about 18 pixels: the second row's middle.
from_x=$((X + 70)) from_y=$((Y + 85))
eval "$(xdotool getwindowgeometry --shell "$main")"
to_x=$((X + WIDTH - 50)) to_y=$((Y + HEIGHT - 100))
xdotool mousemove "$from_x" "$from_y" click 1
sleep 0.3
xdotool mousedown 1
for step in 5 15 30 60 120; do
    xdotool mousemove $((from_x + step)) "$from_y"
    sleep 0.1
done
xdotool mousemove "$to_x" "$to_y"
sleep 0.3
xdotool mousemove $((to_x + 3)) $((to_y + 3))
sleep 0.3
xdotool mouseup 1
sleep 1
import -window root "$out/manager-e2e-drag.png"

# The dragged service, now the quick list's only entry, chosen; then a term typed into the
# quick-add box at the top right: Enter adds it and looks it up in the chosen service.
activate "$main" "the main window"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH - 60)) $((Y + 252)) click 1
sleep 0.3
xdotool mousemove $((X + WIDTH - 60)) $((Y + 40)) click 1
xdotool type --delay 20 "dragged"
xdotool key Return
wait_for 30 requested "/find?q=dragged" || fail "no lookup reached the local service after the drag"
pass "the dragged service looks a term up on the local service"

import -window root "$out/manager-e2e.png"
# Exit asks about the quick list the drag changed; No leaves its file as it was.
xdotool mousemove "$cx" "$cy" click 3
sleep 0.7
xdotool key x
question() { xdotool search --onlyvisible --name '^Vorlix$' | grep -vx "$(printf '%d' "$icon")" | head -n 1; }
wait_for 10 sh -c "[ -n \"\$(xdotool search --onlyvisible --name '^Vorlix\$' | grep -vx $(printf '%d' "$icon"))\" ]" ||
    fail "Exit asked nothing about the changed quick list"
xdotool windowactivate --sync "$(question)" 2>/dev/null
sleep 0.3
xdotool key n
wait_for 15 sh -c "! kill -0 $vorlix 2>/dev/null" || fail "Exit did not end the program"
wait "$vorlix" || fail "the program ended with code $?"
grep -q "Local Finder" "$lists/quick.vrq" && fail "No saved the quick list"
pass "Exit asked about the quick list and ended the program cleanly"
echo "e2e: all checks passed"
