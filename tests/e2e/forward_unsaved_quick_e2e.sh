#!/usr/bin/env bash
# A later start hands a quick list to the running instance while the running instance's quick
# list has unsaved changes (an entry removed with the Delete key). The running instance asks
# whether to save them; each answer (Yes, No, Cancel), given on the real box, must leave it
# running and do what it says.
# Usage: forward_unsaved_quick_e2e.sh PROGRAM OUTPUT_DIR
set -uo pipefail

program=$1
out=$2
mkdir -p "$out"
source "$(dirname "$0")/desktop.sh"

start_desktop
make_home
lists=$work/lists
mkdir -p "$lists"
# No term list: choosing a quick-list entry then looks nothing up.
for name in old new1 new2 new3 new4; do
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<services version="1.2" allow_folders="False">\n' >"$lists/$name.vrq"
    for entry in one two; do
        printf '    <service name="%s %s" query="http://127.0.0.1:1/?q=$s"/>\n' "$name" "$entry" >>"$lists/$name.vrq"
    done
    printf '</services>\n' >>"$lists/$name.vrq"
done

# The first start's own document shows the main window with old.vrq in its quick list.
start_first_instance "$lists/old.vrq"
find_tray_icon
main_window() { xdotool search --onlyvisible --name '^Search Pandrel' | head -n 1; }
wait_for 10 sh -c '[ -n "$(xdotool search --onlyvisible --name "^Search Pandrel")" ]' ||
    fail "the main window did not show old.vrq"
pass "first instance ready with old.vrq in its quick list"

holds() { grep -qF "name=\"$2\"" "$1"; }

# Removes the quick list's first entry as a user does: a click into the quick list (the lower
# part of the window's right-hand column), End and Home to choose the first entry (Home alone
# chooses nothing when the first entry is already the current one), Delete to remove it.
remove_first_quick_list_entry() {
    local win X Y WIDTH HEIGHT
    win=$(main_window)
    [ -n "$win" ] || fail "the main window is not shown"
    xdotool windowactivate --sync "$win" 2>/dev/null
    eval "$(xdotool getwindowgeometry --shell "$win")"
    # No --sync: the pointer is already there from the round before, and it would wait for a move.
    xdotool mousemove $((X + WIDTH - 30)) $((Y + HEIGHT - 45)) click 1
    sleep 0.3
    xdotool key End Home
    sleep 0.2
    xdotool key Delete
    sleep 0.3
}

# Forwards a quick list and answers the question about the unsaved one.
forward_and_answer() {
    local list=$1 key=$2
    "$program" "$lists/$list" >"$work/second.log" 2>&1 || fail "forwarding $list failed: $(cat "$work/second.log")"
    answer_question "$key" "forwarding $list"
}

remove_first_quick_list_entry
forward_and_answer new1.vrq y
holds "$lists/old.vrq" "old one" && fail "Yes did not save the removal into old.vrq"
holds "$lists/old.vrq" "old two" || fail "Yes saved old.vrq without its other entry"
pass "Yes saved the changed quick list and the instance runs on"

# Saving again shows that Yes loaded new1.vrq.
remove_first_quick_list_entry
forward_and_answer new2.vrq y
holds "$lists/new1.vrq" "new1 one" && fail "Yes had not loaded new1.vrq"
holds "$lists/new1.vrq" "new1 two" || fail "Yes saved new1.vrq without its other entry"
pass "Yes had loaded the forwarded quick list"

remove_first_quick_list_entry
forward_and_answer new3.vrq n
holds "$lists/new2.vrq" "new2 one" || fail "No saved the changes into new2.vrq"
pass "No dropped the changes and the instance runs on"

remove_first_quick_list_entry
forward_and_answer new4.vrq Escape
holds "$lists/new3.vrq" "new3 one" || fail "Cancel saved the changes into new3.vrq"
pass "Cancel saved nothing and the instance runs on"

# The quick list kept on Cancel is new3.vrq, which No loaded, still with its removal: saving it
# now writes it.
forward_and_answer new4.vrq y
holds "$lists/new3.vrq" "new3 one" && fail "the quick list kept on Cancel was not new3.vrq with its change"
holds "$lists/new3.vrq" "new3 two" || fail "new3.vrq was saved without its other entry"
pass "No had loaded the forwarded quick list, and Cancel kept it with its change"

exit_from_tray_menu
pass "Exit ended the program cleanly"
echo "e2e: all checks passed"
