#!/usr/bin/env bash
# A later start hands a term list to the running instance while the running instance's term list
# has unsaved changes and reminders are on. The running instance asks whether to save them; each
# answer (Yes, No, Cancel), given on the real box, must leave it running and do what it says.
# Usage: forward_unsaved_e2e.sh PROGRAM OUTPUT_DIR
set -uo pipefail

program=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/desktop.sh"

start_desktop
make_home
lists=$work/lists
mkdir -p "$lists"
for name in old new1 new2 new3; do printf '%s term\r\n' "$name" >"$lists/$name.vrt"; done
printf '[General]\nRemindTermsChanged=1\nLastOpenedTermList=%s\n' "$lists/old.vrt" >"$settings"

start_first_instance
find_tray_icon
pass "first instance ready with old.vrt loaded"

remembered_list() { sed -n 's/^LastOpenedTermList=//p' "$settings"; }
# Term lists end their lines with CR LF.
holds() { tr -d '\r' <"$1" | grep -qx "$2"; }

# Forwards a term, which leaves the term list unsaved, then a term list, and answers the question.
forward_and_answer() {
    local term=$1 list=$2 key=$3
    if [ -n "$term" ]; then
        "$program" "$term" >"$work/second.log" 2>&1 || fail "forwarding $term failed: $(cat "$work/second.log")"
        wait_for 5 grep -q "received term $term" "$work/vorlix.log" || fail "term $term not received"
    fi
    "$program" "$lists/$list" >"$work/second.log" 2>&1 || fail "forwarding $list failed: $(cat "$work/second.log")"
    answer_question "$key" "forwarding $list"
}

forward_and_answer apple new1.vrt y
holds "$lists/old.vrt" apple || fail "Yes did not save the unsaved term into old.vrt"
[ "$(remembered_list)" = "$lists/new1.vrt" ] || fail "Yes did not load new1.vrt: $(remembered_list)"
pass "Yes saved the changes, loaded the forwarded list and the instance runs on"

forward_and_answer banana new2.vrt n
holds "$lists/new1.vrt" banana && fail "No saved the changes"
[ "$(remembered_list)" = "$lists/new2.vrt" ] || fail "No did not load new2.vrt: $(remembered_list)"
pass "No dropped the changes, loaded the forwarded list and the instance runs on"

forward_and_answer cherry new3.vrt Escape
[ "$(remembered_list)" = "$lists/new2.vrt" ] || fail "Cancel loaded another list: $(remembered_list)"
holds "$lists/new2.vrt" cherry && fail "Cancel saved the changes"
pass "Cancel kept the open list and the instance runs on"

# The list kept on Cancel still holds its unsaved term: saving it now writes it.
forward_and_answer "" new3.vrt y
holds "$lists/new2.vrt" cherry || fail "the list kept on Cancel lost its unsaved term"
[ "$(remembered_list)" = "$lists/new3.vrt" ] || fail "Yes did not load new3.vrt: $(remembered_list)"
pass "the list kept on Cancel was the old one, with its changes"

exit_from_tray_menu
pass "Exit ended the program cleanly"
echo "e2e: all checks passed"
