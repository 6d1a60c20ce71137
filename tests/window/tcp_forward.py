"""The X server reached over TCP on the loopback, as a server on another
machine is: a forwarder from 127.0.0.1:6000+N to the server's local
socket, so that the client sees a connection that shares no memory."""

import socket
import threading


class TcpForward:
    """Forwards DISPLAY 127.0.0.1:N (self.display) to the local X server
    `display` (":M") until closed."""

    def __init__(self, display):
        self.target = "/tmp/.X11-unix/X" + display.lstrip(":")
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        for number in range(100, 400):
            try:
                self.listener.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            raise OSError("no free X display number on the loopback")
        self.listener.listen(8)
        self.display = f"127.0.0.1:{number}"
        threading.Thread(target=self.accept, daemon=True).start()

    def accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.target)
            for a, b in ((client, server), (server, client)):
                threading.Thread(target=self.pump, args=(a, b), daemon=True).start()

    @staticmethod
    def pump(source, sink):
        try:
            while data := source.recv(65536):
                sink.sendall(data)
        except OSError:
            pass
        for end in (source, sink):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def close(self):
        self.listener.close()
