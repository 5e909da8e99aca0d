#!/usr/bin/env bash
# A site that turns the built-in view away, on a real desktop: a lookup that the local service
# answers with 429 shows the bar over the page; "Always for this service" saves the mark in the
# quick list, and after a restart the service's next lookup goes straight to the desktop's
# default browser (a stand-in xdg-open that writes down what it was given).
# Usage: refused_page_e2e.sh PROGRAM OUTPUT_DIR
set -uo pipefail

program=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/desktop.sh"

make_home
start_desktop
start_lookup_server

mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$work/opened.log" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

quick=$work/quick.vrq
printf '<?xml version="1.0" encoding="UTF-8"?>\n<services version="1.2" allow_folders="False">\n    <service name="Busy Site" query="http://127.0.0.1:%s/busy/find?q=$s"/>\n</services>\n' \
    "$port" >"$quick"
printf '[General]\nLastOpenedQuickList=%s\nRemindTermsChanged=0\n' "$quick" >"$settings"

window() { xdotool search --onlyvisible --name "$1" | head -n 1; }
# Shows the main window from the tray, full size, and types a term into its quick-add box: the
# only service of the quick list looks it up.
look_up() {
    find_tray_icon
    xdotool mousemove "$cx" "$cy" click --repeat 2 --delay 80 1
    wait_for 10 window '^Search Pandrel$' || fail "the tray's double click did not show the main window"
    main=$(window '^Search Pandrel$')
    xdotool windowmove "$main" 20 20 windowsize "$main" 980 680
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$main")"
    main_x=$X main_y=$Y main_width=$WIDTH
    xdotool mousemove $((X + WIDTH - 60)) $((Y + 344)) click 1 # the quick list's service
    sleep 0.3
    xdotool mousemove $((X + WIDTH - 60)) $((Y + 37)) click 1 # the quick-add box
    xdotool type --delay 30 "$1"
    xdotool key Return
}

start_first_instance
look_up cats
wait_for 30 requested "/busy/find?q=cats" || fail "the lookup did not reach the local service"
sleep 3
import -window root "$out/refused-page.png"
# The bar's check box, which the program shows only with the bar, where the bar puts it.
xdotool mousemove $((main_x + main_width - 308)) $((main_y + 75)) click 1
wait_for 5 grep -q 'openoutside="1"' "$quick" ||
    fail "ticking \"Always for this service\" did not save the mark in the quick list"
pass "the refused lookup showed the bar, whose check box saved the mark"

exit_from_tray_menu
start_first_instance
look_up dogs
wait_for 10 grep -qx "http://127.0.0.1:$port/busy/find?q=dogs" "$work/opened.log" ||
    fail "the marked service's lookup did not go to the default browser"
sleep 2
requested "/busy/find?q=dogs" && fail "the marked service's lookup reached the built-in page too"
pass "after a restart the marked service's lookup went to the default browser only"
import -window root "$out/refused-page-outside.png"
exit_from_tray_menu
echo "e2e: all checks passed"
