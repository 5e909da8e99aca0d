#!/usr/bin/env python3
"""The companion extension in a real headless browser, talking to the real native host.

Checks that the context-menu entries are the store's marked entries in order; that choosing one
on text selected in a page of a local server looks the encoded text up there in a new tab; that a
changed store rebuilds the entries; that a browser without the host shows one disabled entry; and
that a damaged store shows the host's message in one disabled entry until it is mended; and that
with the term lookup the selection goes to the running program instead.

Usage: browser_extension_e2e.py chromium|firefox PROGRAM EXTENSION_DIR OUTPUT_DIR
VORLIX_NATIVE_HOST, when set, is the host's command line instead of "PROGRAM --native-host".
Exits 77 (skipped) when the browser is not installed.
"""
import html
import http.server
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.parse

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from browser_drivers import ChromiumSession, Failure, FirefoxSession, stop_hosts, wait_until

SKIP = 77
BROWSERS = {
    "chromium": (ChromiumSession, ["chromium", "chromium-browser"]),
    "firefox": (FirefoxSession, ["firefox-esr", "firefox"]),
}

# Selected in the page; the lookups carry it as encodeURIComponent gives it.
WORD = "Grüße & Co"
ENCODED_WORD = "Gr%C3%BC%C3%9Fe%20%26%20Co"
# An entry of the store's, and the request its lookup of the word makes: every "$s" is replaced.
LOOKUPS = [
    ("Local", "/find?q=" + ENCODED_WORD),
    ("Dict & Co", "/dict/%s/%s" % (ENCODED_WORD, ENCODED_WORD)),
]


class LocalServer:
    """The page to select in and a search service on 127.0.0.1; remembers every path asked for."""

    PAGE = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Words</title></head>"
            "<body><p>Look up <span id=\"word\">%s</span> here.</p></body></html>")

    def __init__(self):
        self.paths = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                # Browsers ask every site for its icon on their own, at a time of their choosing;
                # it says nothing about what the extension did.
                if self.path == "/favicon.ico":
                    self.send_error(404)
                    return
                server.paths.append(self.path)
                if self.path == "/words.html":
                    body = LocalServer.PAGE % html.escape(WORD)
                else:
                    query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
                    body = "Found " + html.escape(query.get("q", [""])[0])
                body = body.encode("utf-8")
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, format, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.httpd.server_address[1], path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Store:
    """The entries' store and their pages, written as Vorlix writes them."""

    def __init__(self, config_home, pages_dir):
        self.path = os.path.join(config_home, "Halvane", "MenuExt.json")
        self.pages_dir = pages_dir
        self.keys = []
        self.lookup = "page"
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        os.makedirs(pages_dir, exist_ok=True)

    def add(self, name, query, marked=True):
        page = os.path.join(self.pages_dir, name + ".htm")
        lines = ["<html>", "<script>", "var sText = external.menuArguments.document.selection;",
                 "\tvar sQuery = \"%s\"" % query, "</script>", "</html>"]
        with open(page, "wb") as f:
            f.write("".join(line + "\r\n" for line in lines).encode("latin-1"))
        values = {"": {"Type": "REG_SZ", "Data": page},
                  "Contexts": {"Type": "REG_BINARY", "Data": "10000000"}}
        if marked:
            values["Vorlix"] = {"Type": "REG_DWORD", "Data": 1}
        self.keys.append({"Name": name, "Values": values})

    def save(self):
        # Replaced in one step, as the program saves it, so the host never reads half a file.
        temp = self.path + ".new"
        with open(temp, "w", encoding="utf-8") as f:
            json.dump({"Lookup": self.lookup, "MenuExt": self.keys}, f, indent=1)
        os.replace(temp, self.path)

    def marked_names(self):
        return [key["Name"] for key in self.keys if "Vorlix" in key["Values"]]


def menu_titles(names):
    # Menus show "&&" as one "&"; a lone "&" would mark an access key.
    return [name.replace("&", "&&") for name in names]


def menu(session):
    return session.background("menuWork.then(() => state.menu)")


def wait_for_menu(session, names, what):
    expected = menu_titles(names)
    wait_until(what, 30, lambda: [item["title"] for item in menu(session)] == expected,
               lambda: session.background("({menu: state.menu, problem: state.problem})"))
    return expected


def start(session):
    session.start()
    # The background's target can show up before its script has run.
    wait_until("the extension's script did not run", 30,
               lambda: session.background("typeof menuWork !== 'undefined'"))


def select_word_in_page(session, server):
    """Opens the page in a new tab and selects the word there; gives the tab as the extension
    knows it and the selected text."""
    page = server.url("/words.html")
    tab = session.background("chrome.tabs.create({url: %s})" % json.dumps(page))
    wait_until("the page did not load", 30, lambda: session.page(
        page, "document.readyState === 'complete' && !!document.getElementById('word')"))
    selection = session.page(page, """(() => {
        getSelection().selectAllChildren(document.getElementById('word'));
        return getSelection().toString(); })()""")
    if selection != WORD:
        raise Failure("the page's selection is %r, not %r" % (selection, WORD))
    return tab, selection


def choose_entry(session, server, tab, selection, name, wanted):
    """Chooses the entry on the selection, as the browser would, and waits for the lookup."""
    info = {"menuItemId": "entry:" + name, "selectionText": selection, "editable": False,
            "pageUrl": server.url("/words.html")}
    session.background("onMenuClicked(%s, %s)" % (json.dumps(info), json.dumps(tab)))
    wait_until("%r: no request for %s reached the local server" % (name, wanted), 30,
               lambda: wanted in server.paths, lambda: server.paths)
    wait_until("%r: no tab shows %s" % (name, wanted), 10,
               lambda: server.url(wanted) in session.tab_urls(), session.tab_urls)
    print("ok: %r looked the selection up as %s in a new tab" % (name, wanted))


def check_entries_and_lookups(session, store, server):
    expected = wait_for_menu(session, store.marked_names(),
                             "the menu is not the store's marked entries")
    print("ok: the menu holds the store's marked entries in order: %r" % expected)

    tab, selection = select_word_in_page(session, server)
    for name, wanted in LOOKUPS:
        choose_entry(session, server, tab, selection, name, wanted)

    store.add("Added Later", server.url("/added?q=$s&from=vorlix"))
    store.save()
    expected = wait_for_menu(session, store.marked_names(),
                             "the menu was not rebuilt after the store changed")
    print("ok: an entry added to the store appears in the menu: %r" % expected)
    choose_entry(session, server, tab, selection, "Added Later",
                 "/added?q=%s&from=vorlix" % ENCODED_WORD)


def check_host_missing(session):
    items = wait_until("no menu without the host", 30, lambda: menu(session))
    if len(items) != 1 or items[0]["enabled"] or "not set up" not in items[0]["title"]:
        raise Failure("without the host the menu is %r" % items)
    print("ok: without the host one disabled entry says so: %r" % items[0]["title"])


def check_damaged_store(session, store):
    items = wait_until("no menu with a damaged store", 30, lambda: menu(session))
    if len(items) != 1 or items[0]["enabled"] or not items[0]["title"].startswith("Vorlix: "):
        raise Failure("with a damaged store the menu is %r" % items)
    print("ok: a damaged store gives one disabled entry with the host's message: %r"
          % items[0]["title"])
    store.save()
    wait_for_menu(session, store.marked_names(), "the menu did not come back with the store")
    print("ok: the entries come back when the store is mended")


class Instance:
    """The program running in the tray, as the host finds it; its log tells what it received."""

    def __init__(self, program, work, env):
        self.log_path = os.path.join(work, "vorlix.log")
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen([program, "/tray"], env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT)

    def wait_ready(self):
        wait_until("the program did not become ready", 30,
                   lambda: "vorlix: ready" in self.text(), self.text)

    def text(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
        try:
            self.process.wait(15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        if not self.log.closed:
            self.log.close()


def check_term_lookup(session, store, server, instance):
    store.lookup = "term"
    store.save()
    wait_until("the lookup did not change to term", 30,
               lambda: session.background("state.lookup") == "term")
    tab, selection = select_word_in_page(session, server)
    asked = len(server.paths)
    info = {"menuItemId": "entry:Local", "selectionText": selection, "editable": False,
            "pageUrl": server.url("/words.html")}
    session.background("onMenuClicked(%s, %s)" % (json.dumps(info), json.dumps(tab)))
    wait_until("the running program did not receive the term", 30,
               lambda: "received term " + WORD in instance.text(), instance.text)
    if server.paths[asked:]:
        raise Failure("a term lookup also asked the server for %r" % server.paths[asked:])
    print("ok: with the term lookup the selection went to the running program as a term")


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in BROWSERS:
        print(__doc__)
        return 2
    browser, program, extension, out = sys.argv[1:]
    extension = os.path.abspath(extension)
    session_class, names = BROWSERS[browser]
    found = [shutil.which(name) for name in names if shutil.which(name)]
    if not found:
        print("%s is not installed: skipped" % browser)
        return SKIP
    host_command = (shlex.split(os.environ["VORLIX_NATIVE_HOST"])
                    if os.environ.get("VORLIX_NATIVE_HOST")
                    else [os.path.abspath(program), "--native-host"])
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="vorlix-ext-")
    home = os.path.join(work, "home")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_RUNTIME_DIR=os.path.join(home, "runtime"), QT_QPA_PLATFORM="offscreen",
               VORLIX_ANNOUNCE_READY="1", QT_LOGGING_RULES="vorlix.*.info=true")
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)

    server = LocalServer()
    store = Store(env["XDG_CONFIG_HOME"], os.path.join(env["XDG_DATA_HOME"], "pages"))
    store.add("Local", server.url("/find?q=$s"))
    store.add("Someone Else's", server.url("/other?q=$s"), marked=False)
    store.add("Dict & Co", server.url("/dict/$s/$s"))
    store.save()

    sessions = []
    instance = None
    try:
        sessions.append(session_class(found[0], work, "with-host", extension, env,
                                      host_command))
        start(sessions[-1])
        check_entries_and_lookups(sessions[-1], store, server)
        sessions.append(session_class(found[0], work, "without-host", extension, env))
        start(sessions[-1])
        check_host_missing(sessions[-1])
        with open(store.path, "w") as f:
            f.write("{\"MenuExt\": [")
        sessions.append(session_class(found[0], work, "damaged-store", extension, env,
                                      host_command))
        start(sessions[-1])
        check_damaged_store(sessions[-1], store)
        instance = Instance(program, work, env)
        instance.wait_ready()
        check_term_lookup(sessions[-1], store, server, instance)
    except (Failure, OSError) as failure:
        print("FAIL: %s" % failure)
        for session in sessions:
            session.close()
            kept = shutil.copy(session.log_path, out)
            with open(kept, "rb") as log:
                # Without a bus the browsers complain at length; none of it matters here.
                lines = [line for line in log.read().decode(errors="replace").splitlines()
                         if "dbus" not in line.lower()]
            print("--- %s\n%s" % (kept, "\n".join(lines)))
        if instance:
            instance.close()
            print("--- program\n%s" % instance.text())
        print("--- requests: %r" % server.paths)
        return 1
    finally:
        for session in sessions:
            session.close()
        if instance:
            instance.close()
        left = stop_hosts(work, host_command)
        if left:
            print("note: %d host process(es) still ran after the browser closed" % left)
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
