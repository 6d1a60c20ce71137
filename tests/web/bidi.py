"""Headless Firefox driven over WebDriver BiDi, the remote protocol Firefox
has built in (python3-websocket), for the web page's smoke test in a second
browser: one browser with one tab, the page's serving on 127.0.0.1, keys
typed as a keyboard types them, and values read back from the page. Its
profile sends Firefox's own requests nowhere: every address but this
machine's goes to a proxy that is not there."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket

import devtools
import serve  # noqa: E402  (the page's own server, on devtools' path)


def firefox():
    """The system's Firefox, or None."""
    return shutil.which("firefox-esr") or shutil.which("firefox")


# Firefox's requests of its own (updates, telemetry, remote settings) to
# nowhere; this machine's addresses are never proxied.
PROFILE_PREFS = {
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1",
    "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1",
    "network.proxy.ssl_port": 9,
    "network.dns.disablePrefetch": True,
    "app.update.disabledForTesting": True,
    "browser.shell.checkDefaultBrowser": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.enabled": False,
    "services.settings.server": "data:,#nowhere",
}

def download_prefs(folder):
    """Downloads saved into `folder` without asking, no panel shown."""
    return {"browser.download.folderList": 2, "browser.download.dir": folder,
            "browser.download.useDownloadDir": True,
            "browser.download.always_ask_before_handling_new_types": False,
            "browser.download.alwaysOpenPanel": False,
            "browser.download.start_downloads_in_tmp_dir": False}


# The WebDriver key values of the keys the tests type.
NAMED_KEYS = {"\t": "\ue004", "\r": "\ue007", "\x1b": "\ue00c", "\b": "\ue003",
              "F6": "\ue036"}
SHIFT = "\ue008"


class Browser(devtools.BrowserRun):
    """A headless Firefox showing `page_dir`, served on a free port."""

    def __init__(self, page_dir, query="", width=1100, height=1000, downloads=None):
        self.server = serve.start(page_dir)
        self.profile = tempfile.mkdtemp(prefix="velmoq-firefox-")
        self.downloads = downloads
        prefs_given = dict(PROFILE_PREFS)
        if downloads:
            prefs_given.update(download_prefs(downloads))
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            for name, value in prefs_given.items():
                prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.log_path = os.path.join(self.profile, "stderr.log")
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen(
            [firefox(), "--headless", "--no-remote", "-profile", self.profile,
             "--remote-debugging-port=0", f"--width={width}", f"--height={height}",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=self.log)
        self.next_id = 0
        self.errors = []
        address = devtools.logged_address(self.process, self.log_path,
                                          "WebDriver BiDi listening on ", "firefox", 60)
        self.socket = websocket.create_connection(address + "/session", timeout=60,
                                                  suppress_origin=True)
        self.send("session.new", capabilities={})
        self.send("session.subscribe", events=["log.entryAdded"])
        self.context = self.send("browsingContext.getTree")["contexts"][0]["context"]
        # The window's size is the page's: Firefox's own bars take none of it.
        self.send("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height})
        self.url = serve.url(self.server) + query
        self.send("browsingContext.navigate", context=self.context, url=self.url,
                  wait="complete")

    def end_session(self):
        self.send("session.end")

    def end_browser(self):
        devtools.end_process(self.process, self.log, self.profile)

    def error_in(self, message):
        if message.get("type") == "error":
            return f"{message.get('error')}: {message.get('message')}"
        return None

    def take_event(self, message):
        if message.get("method") == "log.entryAdded" and message["params"]["level"] == "error":
            self.errors.append(message["params"].get("text"))

    def evaluate(self, expression):
        """The value of `expression`, as JSON gives it (awaited if a promise)."""
        result = self.send("script.evaluate", target={"context": self.context},
                           awaitPromise=True,
                           expression=f"Promise.resolve({expression}).then((value) =>"
                                      f" JSON.stringify(value === undefined ? null : value))")
        if result["type"] != "success":
            raise devtools.PageError(f"{expression}: {result.get('exceptionDetails')}")
        return json.loads(result["result"]["value"])

    def reload(self):
        """Loads the page again, and waits until it has loaded."""
        self.send("browsingContext.reload", context=self.context, wait="complete")

    def press(self, key, shift=False):
        """One key press and release on the focused element: a character,
        or one of NAMED_KEYS."""
        value = NAMED_KEYS.get(key, key)
        actions = [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        if shift:
            actions = [{"type": "keyDown", "value": SHIFT}] + actions + \
                [{"type": "keyUp", "value": SHIFT}]
        self.send("input.performActions", context=self.context,
                  actions=[{"type": "key", "id": "keyboard", "actions": actions}])

    def click(self, selector):
        """A mouse click on the middle of an element."""
        x, y = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                             ".getBoundingClientRect(); return [Math.round(r.x + r.width / 2),"
                             " Math.round(r.y + r.height / 2)]; })()")
        self.send("input.performActions", context=self.context, actions=[
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": [{"type": "pointerMove", "x": x, "y": y},
                         {"type": "pointerDown", "button": 0},
                         {"type": "pointerUp", "button": 0}]}])

    def downloaded(self, timeout=10):
        """The next file downloaded into the Browser's `downloads`, once
        complete, as (its name, its path), or None."""
        deadline = time.monotonic() + timeout
        taken = getattr(self, "taken_downloads", set())
        while time.monotonic() < deadline:
            done = [n for n in os.listdir(self.downloads)
                    if n not in taken and not n.endswith(".part") and
                    not os.path.exists(os.path.join(self.downloads, n + ".part"))]
            if done:
                taken.add(done[0])
                self.taken_downloads = taken
                return done[0], os.path.join(self.downloads, done[0])
            time.sleep(0.05)
        return None

    def screenshot(self, path):
        data = self.send("browsingContext.captureScreenshot", context=self.context)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def page_errors(self):
        """Exceptions thrown in the page and errors it logged."""
        self.evaluate("0")  # takes in the events that came before
        return self.errors
