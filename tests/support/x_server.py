"""A private X server for the end-to-end tests: Xvfb on a display number
it picks itself (-displayfd), so that tests running at the same time never
meet."""

import os
import signal
import subprocess

from scenarios import Failure


class XServer:
    """A private Xvfb on a free display number, its screen `screen` large."""

    def __init__(self, screen=(1280, 1024)):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{screen[0]}x{screen[1]}x24", "-nolisten", "tcp",
             # Properties set before a client connects stay: no reset when the setter leaves.
             "-noreset"],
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
