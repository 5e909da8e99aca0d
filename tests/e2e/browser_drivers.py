"""Headless Chromium and Firefox with an unpacked extension, driven through their own remote
protocols (no packages beyond Python's). Both give the same small interface:

  start()                 waits for the browser and the extension's background
  background(expression)  the value of an expression in the extension's background, awaited
  page(url, expression)   the same in the tab showing url; None while there is no such tab
  tab_urls()              the addresses of the open tabs
  close()
"""
import json
import os
import shlex
import signal
import socket
import subprocess
import threading
import time

HOST_NAME = "org.halvane.vorlix"
CHROMIUM_EXTENSION_ID = "ckpcnldbhhlilfijdigkfjhnaklcfkng"
FIREFOX_EXTENSION_ID = "vorlix@halvane.org"
# Nothing listens on the discard port: every address but loopback fails at once, so that the
# browsers never reach out of the machine.
DEAD_PROXY_PORT = 9


class Failure(Exception):
    pass


def wait_until(what, seconds, probe, show=None):
    """Polls probe until it gives something true; returns that, or fails naming what and what
    show() gives then."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        last = probe()
        if last:
            return last
        time.sleep(0.2)
    raise Failure("%s (%r)" % (what, show() if show else last))


def write_launcher(path, host_command):
    """A launcher as the host manifest names one; it notes its process in host-pids beside it,
    so that a host the browser leaves behind can be ended."""
    pids = os.path.join(os.path.dirname(path), "host-pids")
    with open(path, "w") as f:
        f.write("#!/bin/sh\necho $$ >> %s\nexec %s\n" % (
            shlex.quote(pids), " ".join(shlex.quote(part) for part in host_command)))
    os.chmod(path, 0o755)


def stop_hosts(work, host_command):
    """Ends the hosts started from launchers in work that still run; gives how many there were."""
    try:
        with open(os.path.join(work, "host-pids")) as f:
            pids = [int(line) for line in f if line.strip()]
    except FileNotFoundError:
        return 0

    def running(pid):
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                return host_command[0].encode() in f.read()
        except OSError:
            return False

    def send(pid, number):
        try:
            os.kill(pid, number)
        except ProcessLookupError:
            pass

    left = [pid for pid in pids if running(pid)]
    for pid in left:
        send(pid, signal.SIGTERM)
    end = time.monotonic() + 5
    while time.monotonic() < end and any(running(pid) for pid in left):
        time.sleep(0.1)
    for pid in left:
        if running(pid):
            send(pid, signal.SIGKILL)
    return len(left)


def write_host_manifest(folder, launcher, allowed):
    os.makedirs(folder, exist_ok=True)
    manifest = {"name": HOST_NAME, "description": "Vorlix", "path": launcher, "type": "stdio"}
    manifest.update(allowed)
    with open(os.path.join(folder, HOST_NAME + ".json"), "w") as f:
        json.dump(manifest, f)


class ChromiumSession:
    """Chromium over the DevTools protocol on fds 3 and 4. With a host command, the host's
    manifest goes into the profile's own NativeMessagingHosts folder."""

    def __init__(self, program, work, name, extension, env, host_command=None):
        profile = os.path.join(work, name)
        os.makedirs(profile)
        if host_command:
            launcher = os.path.join(work, name + "-host")
            write_launcher(launcher, host_command)
            write_host_manifest(os.path.join(profile, "NativeMessagingHosts"), launcher, {
                "allowed_origins": ["chrome-extension://%s/" % CHROMIUM_EXTENSION_ID]})
        self.log_path = os.path.join(work, name + ".log")
        self.log = open(self.log_path, "wb")
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()
        # Builds that refuse --load-extension take it with DisableLoadExtensionCommandLineSwitch
        # off; Debian's takes it either way.
        args = [program, "--headless=new", "--no-sandbox", "--user-data-dir=" + profile,
                "--load-extension=" + extension, "--disable-extensions-except=" + extension,
                "--disable-features=DisableLoadExtensionCommandLineSwitch",
                "--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check",
                "--disable-gpu", "--disable-dev-shm-usage", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-default-apps",
                "--password-store=basic", "--use-mock-keychain",
                "--proxy-server=http://127.0.0.1:%d" % DEAD_PROXY_PORT,
                "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", "about:blank"]
        # The browser wants the pipe on fds 3 and 4; bash, unlike sh, takes any fd number.
        shell = 'exec "$@" 3<&%d 4>&%d' % (to_browser_r, from_browser_w)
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
        self.targets = {}
        self.sessions = {}
        self.ended = False
        self.lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def start(self):
        self.send("Target.setDiscoverTargets", {"discover": True})
        worker = wait_until("the extension's service worker did not start", 60,
                            lambda: self._targets("service_worker", "chrome-extension://%s/"
                                                  % CHROMIUM_EXTENSION_ID))
        self.worker = self._attach(worker[0]["targetId"])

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
                method = message.get("method")
                with self.lock:
                    if "id" in message:
                        self.replies[message["id"]] = message
                    elif method in ("Target.targetCreated", "Target.targetInfoChanged"):
                        info = message["params"]["targetInfo"]
                        self.targets[info["targetId"]] = info
                    elif method == "Target.targetDestroyed":
                        self.targets.pop(message["params"]["targetId"], None)
                    self.lock.notify_all()
        with self.lock:
            self.ended = True
            self.lock.notify_all()

    def send(self, method, params=None, session=None, seconds=30):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        try:
            self.writer.write(json.dumps(message).encode() + b"\0")
        except OSError as error:
            raise Failure("the browser is gone: %s" % error)
        with self.lock:
            if not self.lock.wait_for(lambda: ident in self.replies or self.ended, seconds):
                raise Failure("no answer to %s" % method)
            reply = self.replies.pop(ident, None)
        if reply is None:
            raise Failure("the browser ended while answering %s" % method)
        if "error" in reply:
            raise Failure("%s: %s" % (method, reply["error"]))
        return reply["result"]

    def _targets(self, kind, url_prefix):
        with self.lock:
            return [t for t in self.targets.values()
                    if t["type"] == kind and t["url"].startswith(url_prefix)]

    def _attach(self, target_id):
        if target_id not in self.sessions:
            self.sessions[target_id] = self.send(
                "Target.attachToTarget", {"targetId": target_id, "flatten": True})["sessionId"]
        return self.sessions[target_id]

    def _evaluate(self, session, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True}, session)
        if "exceptionDetails" in result:
            raise Failure("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def background(self, expression):
        return self._evaluate(self.worker, expression)

    def page(self, url, expression):
        pages = self._targets("page", url)
        return self._evaluate(self._attach(pages[0]["targetId"]), expression) if pages else None

    def tab_urls(self):
        return [t["url"] for t in self._targets("page", "")]

    def close(self):
        if self.log.closed:
            return
        try:
            self.send("Browser.close", seconds=10)
        except Failure:
            pass
        try:
            self.process.wait(15)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, 9)
            self.process.wait()
        self.log.close()


class FirefoxSession:
    """Firefox over its remote debugging protocol on a loopback port, the extension installed as
    a temporary add-on. With a host command, the host's manifest goes into the session's own home
    (~/.mozilla/native-messaging-hosts)."""

    PREFERENCES = {
        "devtools.debugger.remote-enabled": True,
        "devtools.chrome.enabled": True,
        "devtools.debugger.prompt-connection": False,
        "browser.shell.checkDefaultBrowser": False,
        "browser.startup.homepage_override.mstone": "ignore",
        "browser.aboutwelcome.enabled": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "datareporting.healthreport.uploadEnabled": False,
        "toolkit.telemetry.reportingpolicy.firstRun": False,
        "app.normandy.enabled": False,
        "app.update.disabledForTesting": True,
        "browser.safebrowsing.update.enabled": False,
        "browser.safebrowsing.downloads.remote.enabled": False,
        "extensions.getAddons.cache.enabled": False,
        "extensions.update.enabled": False,
        "extensions.blocklist.enabled": False,
        "network.captive-portal-service.enabled": False,
        "network.connectivity-service.enabled": False,
        "network.dns.disablePrefetch": True,
        "network.dns.native-is-localhost": True,
        "network.proxy.type": 1,
        "network.proxy.http": "127.0.0.1",
        "network.proxy.http_port": DEAD_PROXY_PORT,
        "network.proxy.ssl": "127.0.0.1",
        "network.proxy.ssl_port": DEAD_PROXY_PORT,
        "dom.push.connection.enabled": False,
    }

    def __init__(self, program, work, name, extension, env, host_command=None):
        home = os.path.join(work, name + "-home")
        profile = os.path.join(work, name)
        os.makedirs(profile)
        os.makedirs(home)
        with open(os.path.join(profile, "user.js"), "w") as f:
            for key, value in self.PREFERENCES.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(key), json.dumps(value)))
        if host_command:
            launcher = os.path.join(work, name + "-host")
            write_launcher(launcher, host_command)
            write_host_manifest(os.path.join(home, ".mozilla", "native-messaging-hosts"),
                                launcher, {"allowed_extensions": [FIREFOX_EXTENSION_ID]})
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()
        self.log_path = os.path.join(work, name + ".log")
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            [program, "--headless", "--no-remote", "--profile", profile,
             "--start-debugger-server", str(port), "about:blank"],
            env=dict(env, HOME=home, MOZ_HEADLESS="1"), stdin=subprocess.DEVNULL,
            stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        self.port = port
        self.extension = extension

    def start(self):
        port, extension = self.port, self.extension
        self.socket = wait_until("Firefox's debugger server did not open", 60,
                                 lambda: self._connect(port))
        self.socket.settimeout(30)
        self.buffer = b""
        self.events = []
        self.consoles = {}
        self._receive()  # the greeting
        root = self.request("root", "getRoot")
        installed = self.request(root["addonsActor"], "installTemporaryAddon",
                                 addonPath=extension, openDevTools=False)
        if installed.get("addon", {}).get("id") != FIREFOX_EXTENSION_ID:
            raise Failure("the extension was not installed: %r" % installed)
        addons = self.request("root", "listAddons")["addons"]
        addon = [a for a in addons if a["id"] == FIREFOX_EXTENSION_ID][0]
        self.warnings = addon.get("warnings", [])
        self.extension_console = wait_until(
            "the extension's background page did not start", 60,
            lambda: self._console(addon["actor"], "/_generated_background_page.html"))

    def _connect(self, port):
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=1)
        except OSError:
            return None

    def _receive(self):
        while True:
            head, colon, rest = self.buffer.partition(b":")
            if colon and len(rest) >= int(head):
                packet, self.buffer = rest[:int(head)], rest[int(head):]
                return json.loads(packet)
            chunk = self.socket.recv(65536)
            if not chunk:
                raise Failure("Firefox closed its debugger connection")
            self.buffer += chunk

    def _send(self, packet):
        data = json.dumps(packet).encode()
        self.socket.sendall(str(len(data)).encode() + b":" + data)

    def _next(self, matches):
        """The first packet, kept or new, that matches; the others are kept as events."""
        for packet in self.events:
            if matches(packet):
                self.events.remove(packet)
                return packet
        while True:
            packet = self._receive()
            if matches(packet):
                return packet
            self.events.append(packet)

    def request(self, to, kind, **fields):
        self._send(dict(fields, to=to, type=kind))
        # Answers carry no type; events do.
        reply = self._next(lambda p: p.get("from") == to and "type" not in p)
        if "error" in reply:
            raise Failure("%s %s: %s" % (to, kind, reply))
        return reply

    def _console(self, descriptor, url_suffix):
        """The console of the add-on's frame whose address ends in url_suffix."""
        if descriptor not in self.consoles:
            watcher = self.request(descriptor, "getWatcher")["actor"]
            self.request(watcher, "watchTargets", targetType="frame")
            self.consoles[descriptor] = []
        for packet in list(self.events):
            if packet.get("type") == "target-available-form":
                self.consoles[descriptor].append(packet["target"])
                self.events.remove(packet)
        forms = [f for f in self.consoles[descriptor] if f.get("url", "").endswith(url_suffix)]
        if not forms:
            self.request("root", "listTabs")  # to take in the events on their way
            return None
        return forms[-1]["consoleActor"]

    def _evaluate(self, console, expression):
        # The console awaits what an async function gives when told the text was mapped so.
        text = "(async () => JSON.stringify(await (%s)))()" % expression
        ident = self.request(console, "evaluateJSAsync", text=text,
                             mapped={"await": True})["resultID"]
        result = self._next(lambda p: p.get("type") == "evaluationResult"
                            and p.get("resultID") == ident)
        if result.get("hasException") or result.get("topLevelAwaitRejected"):
            raise Failure("%s failed: %s" % (expression, result.get("exceptionMessage",
                                                                     "the promise was rejected")))
        value = result.get("result")
        if isinstance(value, dict) and value.get("type") == "undefined":
            return None
        return json.loads(value)

    def background(self, expression):
        return self._evaluate(self.extension_console, expression)

    def _tabs(self):
        return self.request("root", "listTabs")["tabs"]

    def page(self, url, expression):
        tabs = [t for t in self._tabs() if t.get("url", "").startswith(url)]
        if not tabs:
            return None
        frame = self.request(tabs[0]["actor"], "getTarget")["frame"]
        return self._evaluate(frame["consoleActor"], expression)

    def tab_urls(self):
        return [t.get("url", "") for t in self._tabs()]

    def close(self):
        if self.log.closed:
            return
        self.process.terminate()
        try:
            self.process.wait(15)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, 9)
            self.process.wait()
        if getattr(self, "socket", None):
            self.socket.close()
        self.log.close()
