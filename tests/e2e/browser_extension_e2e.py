#!/usr/bin/env python3
"""The companion extension in a real headless Chromium, talking to the real native host.

Checks that the context-menu entries are the store's marked entries in order; that choosing one
on text selected in a page looks the encoded text up on a local server; that a changed store
rebuilds the entries; and that a browser without the host shows the one disabled entry.

Usage: browser_extension_e2e.py PROGRAM EXTENSION_DIR OUTPUT_DIR
VORLIX_NATIVE_HOST, when set, is the host's command line instead of "PROGRAM --native-host".
Exits 77 (skipped) when Chromium is not installed.
"""
import html
import http.server
import json
import os
import queue
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

EXTENSION_ID = "ckpcnldbhhlilfijdigkfjhnaklcfkng"
HOST_NAME = "org.halvane.vorlix"
SKIP = 77

# Selected in the page; the lookups carry it as encodeURIComponent gives it.
WORD = "Grüße & Co"
ENCODED_WORD = "Gr%C3%BC%C3%9Fe%20%26%20Co"
# An entry of the store's, and the request its lookup of the word makes: every "$s" is replaced.
LOOKUPS = [
    ("Local", "/find?q=" + ENCODED_WORD),
    ("Dict & Co", "/dict/%s/%s" % (ENCODED_WORD, ENCODED_WORD)),
]


class Failure(Exception):
    pass


def wait_until(what, seconds, probe):
    """Polls probe until it gives something true; returns that, or fails naming what."""
    end = time.monotonic() + seconds
    last = None
    while time.monotonic() < end:
        last = probe()
        if last:
            return last
        time.sleep(0.2)
    raise Failure("%s (last seen: %r)" % (what, last))


class LocalServer:
    """The selection page and a search service on 127.0.0.1; remembers every path asked for."""

    PAGE = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Words</title></head>"
            "<body><p>Look up <span id=\"word\">%s</span> here.</p></body></html>")

    def __init__(self):
        self.paths = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.paths.append(self.path)
                if self.path == "/words.html":
                    body = (LocalServer.PAGE % html.escape(WORD)).encode("utf-8")
                else:
                    query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
                    body = ("Found " + query.get("q", [""])[0]).encode("utf-8")
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, format, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Store:
    """The entries' store and their pages, written as Vorlix writes them."""

    def __init__(self, config_home, pages_dir):
        self.path = os.path.join(config_home, "Halvane", "MenuExt.json")
        self.pages_dir = pages_dir
        self.keys = []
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
            json.dump({"Lookup": "page", "MenuExt": self.keys}, f, indent=1)
        os.replace(temp, self.path)

    def marked_names(self):
        return [key["Name"] for key in self.keys if "Vorlix" in key["Values"]]


class Chromium:
    """Headless Chromium driven through the DevTools protocol on fds 3 and 4."""

    def __init__(self, program, profile, extension, env, log_path):
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()
        # The browser wants the pipe on fds 3 and 4; bash (which takes any fd number) puts them there.
        args = [program, "--headless=new", "--no-sandbox", "--user-data-dir=" + profile,
                "--load-extension=" + extension, "--disable-extensions-except=" + extension,
                "--disable-features=DisableLoadExtensionCommandLineSwitch",
                "--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check",
                "--disable-gpu", "--disable-dev-shm-usage", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-default-apps",
                "--password-store=basic", "--use-mock-keychain", "about:blank"]
        shell = 'exec "$@" 3<&%d 4>&%d' % (to_browser_r, from_browser_w)
        self.log = open(log_path, "wb")
        self.process = subprocess.Popen(["bash", "-c", shell, "bash"] + args, env=env,
                                        stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT,
                                        pass_fds=(to_browser_r, from_browser_w),
                                        start_new_session=True)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.writer = os.fdopen(to_browser_w, "wb", buffering=0)
        self.reader = os.fdopen(from_browser_r, "rb", buffering=0)
        self.next_id = 0
        self.replies = {}
        self.events = queue.Queue()
        self.targets = {}
        self.lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        buffer = b""
        while True:
            chunk = self.reader.read(65536)
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                text, buffer = buffer.split(b"\0", 1)
                message = json.loads(text)
                with self.lock:
                    if "id" in message:
                        self.replies[message["id"]] = message
                    elif message.get("method") in ("Target.targetCreated",
                                                   "Target.targetInfoChanged"):
                        info = message["params"]["targetInfo"]
                        self.targets[info["targetId"]] = info
                    elif message.get("method") == "Target.targetDestroyed":
                        self.targets.pop(message["params"]["targetId"], None)
                    self.lock.notify_all()
        with self.lock:
            self.closed = True
            self.lock.notify_all()

    def send(self, method, params=None, session=None, seconds=30):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.writer.write(json.dumps(message).encode() + b"\0")
        with self.lock:
            if not self.lock.wait_for(lambda: ident in self.replies or
                                      getattr(self, "closed", False), seconds):
                raise Failure("no answer to %s" % method)
            reply = self.replies.pop(ident, None)
        if reply is None:
            raise Failure("the browser ended while answering %s" % method)
        if "error" in reply:
            raise Failure("%s: %s" % (method, reply["error"]))
        return reply["result"]

    def find_targets(self, kind, url_prefix):
        with self.lock:
            return [t for t in self.targets.values()
                    if t["type"] == kind and t["url"].startswith(url_prefix)]

    def attach(self, target_id):
        return self.send("Target.attachToTarget", {"targetId": target_id, "flatten": True})[
            "sessionId"]

    def evaluate(self, session, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True}, session)
        if "exceptionDetails" in result:
            raise Failure("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def close(self):
        if self.process.poll() is not None and self.log.closed:
            return
        try:
            self.send("Browser.close", seconds=10)
        except (Failure, OSError):
            pass
        try:
            self.process.wait(15)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, 9)
            self.process.wait()
        self.log.close()


class Session:
    """One browser with the extension, its service worker attached."""

    def __init__(self, chromium_program, work, name, extension, env, host_command=None):
        profile = os.path.join(work, name)
        os.makedirs(profile)
        if host_command:
            install_host(profile, work, host_command)
        self.log_path = os.path.join(work, name + ".log")
        self.browser = Chromium(chromium_program, profile, extension, env, self.log_path)
        self.browser.send("Target.setDiscoverTargets", {"discover": True})
        worker = wait_until(
            "the extension's service worker did not start", 60,
            lambda: self.browser.find_targets("service_worker",
                                              "chrome-extension://%s/" % EXTENSION_ID))
        self.worker = self.browser.attach(worker[0]["targetId"])
        # The worker's target shows up before its script has run.
        wait_until("the extension's script did not run", 30,
                   lambda: self.background("typeof menuWork !== 'undefined'"))

    def background(self, expression):
        return self.browser.evaluate(self.worker, expression)

    def menu(self):
        return self.background("menuWork.then(() => state.menu)")

    def menu_titles(self):
        return [item["title"] for item in self.menu()]


def menu_titles(names):
    # Menus show "&&" as one "&"; a lone "&" would mark an access key.
    return [name.replace("&", "&&") for name in names]


def install_host(profile, work, host_command):
    """The host manifest in the profile's own folder, naming a launcher of the host command."""
    launcher = os.path.join(work, "vorlix-native-host")
    with open(launcher, "w") as f:
        f.write("#!/bin/sh\nexec %s\n" % " ".join(shlex.quote(part) for part in host_command))
    os.chmod(launcher, 0o755)
    hosts = os.path.join(profile, "NativeMessagingHosts")
    os.makedirs(hosts)
    with open(os.path.join(hosts, HOST_NAME + ".json"), "w") as f:
        json.dump({"name": HOST_NAME, "description": "Vorlix", "path": launcher,
                   "type": "stdio",
                   "allowed_origins": ["chrome-extension://%s/" % EXTENSION_ID]}, f)


def select_word_in_page(session, server):
    """Opens the page in a tab, selects the word there; gives the tab as the extension sees it
    and the selected text."""
    # The extension may not read tabs' addresses; the page's tab is the one that is new.
    tabs_before = session.background("chrome.tabs.query({}).then((tabs) => tabs.map((t) => t.id))")
    page = session.browser.send("Target.createTarget", {"url": server.url("/words.html")})
    page_session = session.browser.attach(page["targetId"])
    wait_until("the page did not load", 30, lambda: session.browser.evaluate(
        page_session, "document.readyState === 'complete' && !!document.getElementById('word')"))
    selection = session.browser.evaluate(page_session, """(() => {
        getSelection().selectAllChildren(document.getElementById('word'));
        return getSelection().toString(); })()""")
    if selection != WORD:
        raise Failure("the page's selection is %r, not %r" % (selection, WORD))
    tab = session.background("chrome.tabs.query({}).then((tabs) => tabs.find((t) => !%s.includes(t.id)))"
                             % json.dumps(tabs_before))
    if not tab:
        raise Failure("the extension does not see the page's tab")
    return tab, selection


def choose_entry(session, server, tab, selection, name, wanted):
    """Chooses the entry on the selection, as the browser would, and waits for the lookup."""
    info = {"menuItemId": "entry:" + name, "selectionText": selection, "editable": False,
            "pageUrl": server.url("/words.html")}
    session.background("onMenuClicked(%s, %s)" % (json.dumps(info), json.dumps(tab)))
    wait_until("%r: no request for %s reached the local server" % (name, wanted), 30,
               lambda: wanted in server.paths)
    wait_until("%r: no tab opened on %s" % (name, wanted), 10,
               lambda: session.browser.find_targets("page", server.url(wanted)))
    print("ok: %r looked the selection up as %s in a new tab" % (name, wanted))


def check_entries_and_lookup(session, store, server):
    expected = menu_titles(store.marked_names())
    wait_until("the menu is not the store's marked entries %r" % expected, 30,
               lambda: session.menu_titles() == expected)
    print("ok: the menu holds the store's marked entries in order: %r" % expected)

    tab, selection = select_word_in_page(session, server)
    for name, wanted in LOOKUPS:
        choose_entry(session, server, tab, selection, name, wanted)

    store.add("Added Later", server.url("/added?q=$s&from=vorlix"))
    store.save()
    expected = menu_titles(store.marked_names())
    wait_until("the menu was not rebuilt after the store changed", 30,
               lambda: session.menu_titles() == expected)
    print("ok: an entry added to the store appears in the menu: %r" % expected)
    choose_entry(session, server, tab, selection, "Added Later",
                 "/added?q=%s&from=vorlix" % ENCODED_WORD)


def check_host_missing(session):
    menu = wait_until("no menu without the host", 30, session.menu)
    if len(menu) != 1 or menu[0]["enabled"] or "not set up" not in menu[0]["title"]:
        raise Failure("without the host the menu is %r" % menu)
    print("ok: without the host one disabled entry says so: %r" % menu[0]["title"])


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    program, extension, out = sys.argv[1:]
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("chromium is not installed: skipped")
        return SKIP
    host_command = (shlex.split(os.environ["VORLIX_NATIVE_HOST"])
                    if os.environ.get("VORLIX_NATIVE_HOST")
                    else [os.path.abspath(program), "--native-host"])
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="vorlix-ext-")
    home = os.path.join(work, "home")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_RUNTIME_DIR=os.path.join(home, "runtime"), QT_QPA_PLATFORM="offscreen")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)

    server = LocalServer()
    store = Store(env["XDG_CONFIG_HOME"], os.path.join(env["XDG_DATA_HOME"], "pages"))
    store.add("Local", server.url("/find?q=$s"))
    store.add("Someone Else's", server.url("/other?q=$s"), marked=False)
    store.add("Dict & Co", server.url("/dict/$s/$s"))
    store.save()

    sessions = []
    try:
        sessions.append(Session(chromium, work, "with-host", extension, env, host_command))
        check_entries_and_lookup(sessions[-1], store, server)
        sessions.append(Session(chromium, work, "without-host", extension, env))
        check_host_missing(sessions[-1])
    except Failure as failure:
        print("FAIL: %s" % failure)
        for session in sessions:
            session.browser.close()
            kept = shutil.copy(session.log_path, out)
            with open(kept, "rb") as log:
                print("--- %s\n%s" % (kept, log.read().decode(errors="replace")))
        print("--- requests: %r" % server.paths)
        return 1
    finally:
        for session in sessions:
            session.browser.close()
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
