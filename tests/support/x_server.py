"""A private X server for the end-to-end tests: Xvfb on a display number
it picks itself (-displayfd), so that tests running at the same time never
meet."""

import os
import signal
import subprocess

from scenarios import Failure


class XServer:
    """A private Xvfb on a free display number."""

    def __init__(self, size="1280x1024"):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24", "-nolisten", "tcp"],
            pass_fds=(write_end,),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            self.close()
            raise Failure("Xvfb did not start")
        self.display = ":" + number

    def kill(self):
        self.process.kill()
        self.process.wait(timeout=10)

    def close(self):
        self.process.terminate()
        self.process.send_signal(signal.SIGCONT)  # one stopped takes it only then
        self.process.wait(timeout=10)
