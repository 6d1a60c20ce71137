"""Headless chromium driven over the DevTools protocol (python3-websocket),
for the web page's tests and benchmark: one browser with one page, the
page's serving on 127.0.0.1, keys typed as a keyboard types them, files set
on a file input, and values read back from the page."""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import websocket

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE_DIR, "src", "host", "web"))
import serve  # noqa: E402  (the page's own server)


def chromium():
    """The system's chromium, or None."""
    return shutil.which("chromium") or shutil.which("chromium-browser")


class PageError(AssertionError):
    pass


# What Input.dispatchKeyEvent needs for the keys the tests type: key name,
# code, Windows key code, and the text the key types.
NAMED_KEYS = {
    "\t": ("Tab", "Tab", 9, None),
    "\r": ("Enter", "Enter", 13, "\r"),
    "\x1b": ("Escape", "Escape", 27, None),
    "\b": ("Backspace", "Backspace", 8, None),
    "Home": ("Home", "Home", 36, None),
    "End": ("End", "End", 35, None),
    "ArrowUp": ("ArrowUp", "ArrowUp", 38, None),
    "ArrowDown": ("ArrowDown", "ArrowDown", 40, None),
    "F1": ("F1", "F1", 112, None),
    "F5": ("F5", "F5", 116, None),
    "F6": ("F6", "F6", 117, None),
    "F10": ("F10", "F10", 121, None),
}
SHIFT = 8  # the protocol's modifier bit


class Connection:
    """A socket that takes commands and answers them, events between, and
    what it drives, ended by close() or at the end of a `with`. A
    connection sets `socket` and `next_id`, and gives close() and
    take_event(message), and error_in(message) where its protocol is not
    DevTools'."""

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def error_in(self, message):
        return message.get("error")

    def send(self, method, session_id=None, **params):
        """The result of the command `method` (to the target attached as
        `session_id`, if given), the events that come before it taken in
        (take_event), or a PageError with what error_in() finds in the
        answer."""
        self.next_id += 1
        ask = self.next_id
        command = {"id": ask, "method": method, "params": params}
        if session_id:
            command["sessionId"] = session_id
        self.socket.send(json.dumps(command))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") != ask:
                self.take_event(message)
                continue
            error = self.error_in(message)
            if error:
                raise PageError(f"{method}: {error}")
            return message.get("result", {})


def end_process(process, log, profile):
    """Ends a browser's process, closes its log and removes its profile."""
    try:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    finally:
        log.close()
        shutil.rmtree(profile, ignore_errors=True)


def logged_address(process, log_path, before, browser, timeout):
    """The address a browser's process writes into its log (`log_path`)
    after `before` once it listens, or a PageError if it ends or `timeout`
    seconds pass first (`browser` names it)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open(log_path) as log:
            for line in log:
                if line.startswith(before):
                    return line[len(before):].strip()
        if process.poll() is not None:
            break
        time.sleep(0.05)
    raise PageError(f"{browser} did not start: " + open(log_path).read()[-2000:])


class BrowserRun(Connection):
    """What the tests' browsers share: the page served, the browser with
    the socket that drives it, all ended however a test ends. A browser
    sets `server`, `socket` and `next_id`, and gives end_browser(),
    evaluate(), page_errors() and take_event(message)."""

    def end_session(self):
        """Says goodbye on the socket, where the protocol asks for it."""

    def close(self):
        try:
            self.end_session()
            self.socket.close()
        finally:
            try:
                self.end_browser()
            finally:
                self.server.shutdown()
                self.server.server_close()

    def stop_serving(self):
        """Takes the page's server away, as a lost network does."""
        self.server.shutdown()
        self.server.server_close()

    def serve_again(self, page_dir):
        """Serves `page_dir` where the page was served before."""
        self.server = serve.start(page_dir, self.server.server_address[1])

    def wait_for(self, expression, timeout=30, what=None):
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise PageError(f"timed out waiting for {what or expression}; page errors: "
                                f"{self.page_errors()}")
            time.sleep(0.02)


class Chromium(Connection):
    """A headless chromium with a fresh profile of its own, its windows
    `width` x `height` CSS pixels, `scale` device pixels to one, driven on
    its browser's socket, ended by close(). Its pages are Browser's: in
    its first tab, or each in a browser context of its own (new_page())."""

    def __init__(self, width=1100, height=1000, scale=1):
        self.profile = tempfile.mkdtemp(prefix="velmoq-chromium-")
        self.log_path = os.path.join(self.profile, "stderr.log")
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen(
            [chromium(), "--headless=new", "--no-sandbox", "--disable-gpu",
             "--no-first-run", "--no-default-browser-check", "--disable-extensions",
             "--remote-debugging-port=0", f"--user-data-dir={self.profile}",
             f"--window-size={width},{height}", f"--force-device-scale-factor={scale}",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=self.log)
        self.next_id = 0
        try:
            address = logged_address(self.process, self.log_path, "DevTools listening on ",
                                     "chromium", 30)
            self.socket = websocket.create_connection(address, timeout=60,
                                                      suppress_origin=True)
        except BaseException:
            end_process(self.process, self.log, self.profile)
            raise
        self.host = address.split("/devtools/", 1)[0]

    def _page_socket(self, target):
        return f"{self.host}/devtools/page/{target}"

    def first_page(self):
        """The socket of the tab the browser opened with."""
        return self._page_socket(next(t["targetId"] for t in
                                      self.send("Target.getTargets")["targetInfos"]
                                      if t["type"] == "page"))

    def new_page(self):
        """A new tab in a new browser context, which shares nothing with
        the others (cache, storage, service workers, compiled code): the
        context, to end with end_context(), and the tab's socket."""
        context = self.send("Target.createBrowserContext")["browserContextId"]
        target = self.send("Target.createTarget", url="about:blank",
                           browserContextId=context)["targetId"]
        return context, self._page_socket(target)

    def end_context(self, context):
        """Closes a context of new_page() with its tabs and forgets all it held."""
        self.send("Target.disposeBrowserContext", browserContextId=context)

    def take_event(self, message):
        pass  # the browser's socket asks for no events

    def close(self):
        try:
            self.socket.close()
        finally:
            end_process(self.process, self.log, self.profile)


class Browser(BrowserRun):
    """A headless chromium showing `page_dir`, served on a free port, in a
    window of `width` x `height` CSS pixels, `scale` device pixels to one;
    with `phone`, as a phone's touch screen of that size shows it; with
    `trace`, a list of the browser's trace categories, traced from before
    the page is asked for (end_trace()). With `chromium`, a running
    Chromium, the page is shown in a new tab of it in a browser context of
    its own, in that browser's window size, and the context is ended with
    the Browser; else the Browser's own chromium is started and ended."""

    def __init__(self, page_dir, query="", width=1100, height=1000, scale=1, phone=False,
                 downloads=None, trace=None, chromium=None):
        self.server = serve.start(page_dir)
        self.chromium = chromium or Chromium(width, height, scale)
        self.context = None  # the Browser's own chromium's first tab
        if chromium:
            self.context, page = chromium.new_page()
        else:
            page = self.chromium.first_page()
        self.next_id = 0
        self.events = []
        self.socket = websocket.create_connection(page, timeout=60, suppress_origin=True)
        for domain in ("Page", "Runtime", "DOM", "Network", "Log"):
            self.send(f"{domain}.enable")
        self.send("Emulation.setFocusEmulationEnabled", enabled=True)
        if phone:
            self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                      deviceScaleFactor=scale, mobile=True)
            self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        if downloads:
            # Each download a file named by its GUID in `downloads`.
            self.send("Browser.setDownloadBehavior", behavior="allowAndName",
                      downloadPath=downloads, eventsEnabled=True)
            self.downloads = downloads
        if trace:
            self.send("Tracing.start", transferMode="ReportEvents",
                      traceConfig={"includedCategories": trace})
        self.url = serve.url(self.server) + query
        self.send("Page.navigate", url=self.url)

    def end_browser(self):
        if self.context:
            self.chromium.end_context(self.context)
        else:
            self.chromium.close()

    def take_event(self, message):
        self.events.append(message)

    def page_errors(self):
        """Exceptions thrown in the page, errors it logged, and the
        browser's own (a file that is not found, ...)."""
        errors = []
        for event in self.events:
            if event.get("method") == "Runtime.exceptionThrown":
                errors.append(event["params"]["exceptionDetails"].get("exception", {})
                              .get("description", str(event["params"])))
            elif event.get("method") == "Runtime.consoleAPICalled" and \
                    event["params"]["type"] == "error":
                errors.append(" ".join(str(a.get("value", a.get("description")))
                                       for a in event["params"]["args"]))
            elif event.get("method") == "Log.entryAdded" and \
                    event["params"]["entry"]["level"] == "error":
                entry = event["params"]["entry"]
                errors.append(f"{entry['text']} {entry.get('url', '')}".strip())
        return errors

    def requests(self):
        """What the page has fetched so far, in order: (URL, bytes
        transferred, as compressed on the wire, or None while loading)."""
        self.evaluate("0")  # takes in the events that came before
        urls, sizes = {}, {}
        for event in self.events:
            params = event.get("params", {})
            if "sessionId" in event:
                continue  # the service worker's, when emulate_offline() attached it
            if event.get("method") == "Network.requestWillBeSent":
                urls.setdefault(params["requestId"], params["request"]["url"])
            elif event.get("method") == "Network.loadingFinished":
                sizes[params["requestId"]] = params["encodedDataLength"]
        return [(url, sizes.get(request)) for request, url in urls.items()]

    def response_headers(self):
        """The headers of each response the page has had so far, by URL,
        their names in lower case."""
        self.evaluate("0")  # takes in the events that came before
        return {event["params"]["response"]["url"]:
                {name.lower(): value for name, value in
                 event["params"]["response"]["headers"].items()}
                for event in self.events
                if event.get("method") == "Network.responseReceived" and "sessionId" not in event}

    def reload(self):
        """Loads the page again, and waits until it is the new one."""
        self.evaluate("window.reloading = true")
        self.send("Page.reload")
        deadline = time.monotonic() + 30
        while True:
            try:
                if self.evaluate("!window.reloading && document.readyState !== 'loading'"):
                    return
            except PageError:
                pass  # between the two pages
            if time.monotonic() > deadline:
                raise PageError("timed out waiting for the page to load again")
            time.sleep(0.02)

    def emulate_offline(self, offline):
        """Takes the network away from the page and from its service
        worker, as DevTools' network emulation does, or gives it back."""
        self.send("Target.setAutoAttach", autoAttach=True, waitForDebuggerOnStart=False,
                  flatten=True)
        self.evaluate("0")  # takes in the workers attached
        workers = {event["params"]["sessionId"] for event in self.events
                   if event.get("method") == "Target.attachedToTarget" and
                   event["params"]["targetInfo"]["type"] == "service_worker"}
        gone = {event["params"]["sessionId"] for event in self.events
                if event.get("method") == "Target.detachedFromTarget"}
        for session in sorted(workers - gone):
            self.send("Network.enable", session_id=session)
        for session in [None, *sorted(workers - gone)]:
            self.send("Network.emulateNetworkConditions", session_id=session, offline=offline,
                      latency=0, downloadThroughput=-1, uploadThroughput=-1)

    def evaluate(self, expression, timeout=30):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True, timeout=timeout * 1000)
        if "exceptionDetails" in result:
            raise PageError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def press(self, key, shift=False):
        """One key press and release on the focused element: a character,
        or a name of NAMED_KEYS."""
        if key in NAMED_KEYS:
            name, code, vk, text = NAMED_KEYS[key]
        else:
            name, text = key, key
            code = f"Key{key.upper()}" if key.isalpha() else ""
            vk = ord(key.upper()) if key.isalnum() else 0
        down = {"type": "keyDown", "key": name, "code": code, "windowsVirtualKeyCode": vk,
                "modifiers": SHIFT if shift else 0}
        if text:
            down["text"] = text
        self.send("Input.dispatchKeyEvent", **down)
        self.send("Input.dispatchKeyEvent", type="keyUp", key=name, code=code,
                  windowsVirtualKeyCode=vk, modifiers=SHIFT if shift else 0)

    def click(self, selector):
        box = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                            ".getBoundingClientRect(); return [r.x + r.width / 2, "
                            "r.y + r.height / 2]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1],
                      button="left", clickCount=1)

    def tap(self, selector):
        """A finger's tap on the middle of an element (the Browser's `phone`)."""
        box = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                            ".getBoundingClientRect(); return [r.x + r.width / 2, "
                            "r.y + r.height / 2]; })()")
        self.send("Input.dispatchTouchEvent", type="touchStart",
                  touchPoints=[{"x": box[0], "y": box[1]}])
        self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def insert_text(self, text):
        """Text typed as a screen's keyboard types it, into the focused element."""
        self.send("Input.insertText", text=text)

    def accessible(self, selector):
        """The role and name a screen reader is told of an element."""
        root = self.send("DOM.getDocument", depth=0)["root"]["nodeId"]
        node = self.send("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
        self.send("Accessibility.enable")
        ax = self.send("Accessibility.getPartialAXTree", nodeId=node,
                       fetchRelatives=False)["nodes"][0]
        return ax.get("role", {}).get("value"), ax.get("name", {}).get("value")

    def intercept_file_choosers(self):
        """File choosers the page opens are not shown but counted
        (file_choosers())."""
        self.send("Page.setInterceptFileChooserDialog", enabled=True)

    def file_choosers(self):
        self.evaluate("0")  # takes in the events that came before
        return sum(event.get("method") == "Page.fileChooserOpened" for event in self.events)

    def downloaded(self, timeout=10):
        """The next download the page makes (the Browser's `downloads`),
        once complete, as (the name it suggests, the path of its file), or
        None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.evaluate("0")  # takes in the events that came before
            for i, event in enumerate(self.events):
                if event.get("method") != "Browser.downloadProgress" or \
                        event["params"]["state"] != "completed":
                    continue
                guid = event["params"]["guid"]
                del self.events[i]
                return next(e["params"]["suggestedFilename"] for e in self.events
                            if e.get("method") == "Browser.downloadWillBegin" and
                            e["params"]["guid"] == guid), os.path.join(self.downloads, guid)
            time.sleep(0.05)
        return None

    def set_files(self, selector, paths):
        """Sets a file input's files, as choosing them in its dialog does."""
        root = self.send("DOM.getDocument", depth=0)["root"]["nodeId"]
        node = self.send("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
        self.send("DOM.setFileInputFiles", nodeId=node, files=paths)

    def drop(self, paths, x=300, y=300):
        """Drags files or folders from the desktop and drops them at (x, y)."""
        data = {"items": [], "files": paths, "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.send("Input.dispatchDragEvent", type=kind, x=x, y=y, data=data)

    def end_trace(self):
        """Ends the trace the Browser's `trace` began; its events."""
        self.send("Tracing.end")
        while not any(e.get("method") == "Tracing.tracingComplete" for e in self.events):
            self.take_event(json.loads(self.socket.recv()))
        trace, others = [], []
        for event in self.events:
            if event.get("method") == "Tracing.dataCollected":
                trace += event["params"]["value"]
            elif event.get("method") != "Tracing.tracingComplete":
                others.append(event)
        self.events = others
        return trace

    def screenshot(self, path, selector=None):
        params = {"format": "png"}
        if selector:
            r = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                              ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height];"
                              " })()")
            params["clip"] = {"x": r[0], "y": r[1], "width": r[2], "height": r[3], "scale": 1}
        data = self.send("Page.captureScreenshot", **params)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
