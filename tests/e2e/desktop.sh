# Shared by the end-to-end scripts: a virtual display with a real window manager and tray, a
# private home for the program, and small helpers. Source it after setting $out (where failure
# screenshots go); it sets $work, $DISPLAY and the program's environment.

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

start_desktop() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    pids+=($!)
    wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$work/display")"
    # The window manager brings the panel and its tray. On a loaded machine it can take a while,
    # and it has been seen to end at start; it is started once more then.
    local attempt
    for attempt in 1 2; do
        mkdir -p "$work/wm-home"
        HOME=$work/wm-home icewm >"$work/icewm-$attempt.log" 2>&1 &
        local wm=$!
        pids+=($wm)
        wm_pid=$wm
        wait_for 30 tray_or_wm_gone
        has_tray && return 0
        kill -0 "$wm" 2>/dev/null && break
        echo "icewm ended at start (attempt $attempt): $(tail -n 5 "$work/icewm-$attempt.log")"
    done
    cat "$work"/icewm-*.log 2>/dev/null
    fail "no tray appeared"
}
has_tray() { xwininfo -root -tree 2>/dev/null | grep -q '"SystemTray"'; }
tray_or_wm_gone() { has_tray || ! kill -0 "$wm_pid" 2>/dev/null; }

# A fresh home with its own XDG folders; the settings file is $settings.
make_home() {
    mkdir -p "$work/home/config/Halvane" "$work/home/data" "$work/home/runtime"
    chmod 700 "$work/home/runtime"
    export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data
    export XDG_RUNTIME_DIR=$work/home/runtime
    export VORLIX_ANNOUNCE_READY=1 QT_LOGGING_RULES="vorlix.*.info=true"
    export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu --disable-background-networking --disable-component-update --disable-sync --no-first-run"
    settings=$work/home/config/Halvane/Vorlix.conf
}

# Starts the first instance with the given parameters; sets $vorlix to its process id.
start_first_instance() {
    "$program" "$@" >"$work/vorlix.log" 2>&1 &
    vorlix=$!
    pids+=($vorlix)
    wait_for 20 grep -q "vorlix: ready" "$work/vorlix.log" || fail "the program did not become ready"
}

# Waits for our icon in the panel's tray (a window of ours embedded there); sets $icon to its
# window id and $cx, $cy to its centre.
find_tray_icon() {
    wait_for 10 sh -c 'xwininfo -root -tree | grep -A8 "\"SystemTray\"" | grep -q "\"Vorlix\": (\"vorlix\""' ||
        fail "no tray icon in the tray"
    icon=$(xwininfo -root -tree | grep -A8 '"SystemTray"' | grep '"Vorlix": ("vorlix"' | awk '{print $1}' | head -n 1)
    local ix iy iw
    ix=$(xwininfo -id "$icon" | sed -n 's/.*Absolute upper-left X: *//p')
    iy=$(xwininfo -id "$icon" | sed -n 's/.*Absolute upper-left Y: *//p')
    iw=$(xwininfo -id "$icon" | sed -n 's/.*Width: *//p')
    cx=$((ix + iw / 2))
    cy=$((iy + iw / 2))
}

# The program's question box carries the program's name as its title, as the tray icon's window
# does (find_tray_icon first).
question_box() { xdotool search --onlyvisible --name '^Vorlix$' | grep -vx "$(printf '%d' "$icon")" | head -n 1; }
has_question_box() { [ -n "$(question_box)" ]; }
no_question_box() { [ -z "$(question_box)" ]; }
alive() { kill -0 "$vorlix" 2>/dev/null; }

# Waits for the question that what (a forwarded document) raised, answers it with key on the real
# box, and checks that the first instance lives on.
answer_question() {
    local key=$1 what=$2
    wait_for 10 has_question_box || fail "no question about the unsaved changes after $what"
    xdotool windowactivate --sync "$(question_box)" 2>/dev/null
    sleep 0.3
    xdotool key "$key"
    wait_for 5 no_question_box || fail "the question stayed up after $key"
    # A crash came right after the answer, once control went back to the forwarding connection.
    sleep 1.5
    alive || { wait "$vorlix"; fail "the running instance died (code $?) after the answer $key"; }
}

# Exit from the tray icon's menu; the program must end with code 0.
exit_from_tray_menu() {
    xdotool mousemove "$cx" "$cy" click 3
    sleep 0.7
    xdotool key x # E&xit
    wait_for 15 sh -c "! kill -0 $vorlix 2>/dev/null" || fail "Exit did not end the program"
    wait "$vorlix"
    local code=$?
    [ "$code" -eq 0 ] || fail "the program ended with code $code"
}

# Starts the local search service (lookup_server.py) on 127.0.0.1; sets $port. requested PATH
# tells whether the service was asked for PATH.
start_lookup_server() {
    python3 -u "$(dirname "${BASH_SOURCE[0]}")/lookup_server.py" >"$work/http.log" 2>&1 &
    pids+=($!)
    wait_for 10 grep -q "^port" "$work/http.log" || fail "local server did not start"
    port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$work/http.log")
}
requested() { grep -qF "REQUEST GET $1 HTTP" "$work/http.log"; }
