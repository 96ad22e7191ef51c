#!/usr/bin/env python3
"""A small HTTP data source for the tests and for trying the program out.

It serves one UTF-8 text on a data port and is steered through a second,
control port. Both listen on 127.0.0.1 only, on ports the system picks.

    python3 tools/datasource.py [--port-file FILE] [--demo SECONDS]

prints one line "data=<port> control=<port>" (and writes it to FILE).

Control port (HTTP, JSON bodies):
    POST /body      {"status": 200, "body": "text"}   answer with this body, normal mode
    POST /append    {"text": "block"}                 add a message block to the body
    POST /mode      {"mode": NAME, ...}                how the next answers go wrong:
        normal                      status line, headers, the whole body
        close_early {"send": N}     claim the whole length, send N body bytes, close
        trickle     {"interval_ms": N}  headers, then one body byte every N ms
        silent                      read the request, answer nothing, hold the socket
        endless     {"chunk": N}    no Content-Length, body bytes until the client leaves
        claim       {"length": N}   state Content-Length N, send the whole body, close
        reset                       read the request, then abort the connection (RST)
    GET  /requests  {"requests": [base64 of each raw request, oldest first]}
    POST /reset     back to the start state; held connections are let go
    GET  /state     mode, status and body length

Every request on the data port is recorded byte for byte up to its blank line,
whatever its request line says, so the same server also stands in for a proxy:
a request in absolute form is recorded and answered with the current body.

--demo N starts with a welcome block and adds a time-stamped block every N
seconds, so the program has something to alert on.
"""

import argparse
import base64
import datetime
import json
import os
import signal
import socket
import socketserver
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SEPARATOR = "_____\r\n"
# Room for a request line of a very long address, still a bound on what one
# connection may make the server hold.
MAX_REQUEST_BYTES = 1024 * 1024
MODES = ("normal", "close_early", "trickle", "silent", "endless", "reset", "claim")


class State:
    """What the data port answers; shared by every connection thread."""

    def __init__(self):
        self.lock = threading.Lock()
        self.release = threading.Event()  # set to let held connections go
        self._clear()

    def _clear(self):
        self.status = 200
        self.body = b""
        self.mode = "normal"
        self.params = {}
        self.requests = []

    def reset(self):
        with self.lock:
            self._clear()
            old, self.release = self.release, threading.Event()
        old.set()

    def set_body(self, status, body):
        with self.lock:
            self.status = status
            self.body = body.encode("utf-8")
            self.mode = "normal"
            self.params = {}

    def append_block(self, text):
        if not text.endswith(("\r\n", "\n", "\r")):
            text += "\r\n"
        with self.lock:
            block = text.encode("utf-8")
            self.body = self.body + SEPARATOR.encode() + block if self.body else block

    def set_mode(self, mode, params):
        if mode not in MODES:
            raise ValueError("unknown mode " + mode)
        with self.lock:
            self.mode = mode
            self.params = params

    def record(self, raw):
        with self.lock:
            self.requests.append(raw)

    def snapshot(self):
        with self.lock:
            return self.status, self.body, self.mode, dict(self.params), self.release


REASONS = {200: "OK", 404: "Not Found", 500: "Internal Server Error"}


def head(status, length):
    lines = ["HTTP/1.0 %d %s" % (status, REASONS.get(status, "Status")),
             "Content-Type: text/plain; charset=utf-8"]
    if length is not None:
        lines.append("Content-Length: %d" % length)
    lines.append("Connection: close")
    return ("\r\n".join(lines) + "\r\n\r\n").encode("ascii")


class DataHandler(socketserver.BaseRequestHandler):
    """One connection on the data port: record the request, then answer by mode."""

    def handle(self):
        state = self.server.state
        raw = self.read_request()
        state.record(raw)
        status, body, mode, params, release = state.snapshot()
        sock = self.request
        try:
            if mode == "normal":
                sock.sendall(head(status, len(body)) + body)
            elif mode == "close_early":
                send = int(params.get("send", len(body) // 2))
                claimed = max(len(body), send + 1)
                sock.sendall(head(status, claimed) + body[:send])
            elif mode == "trickle":
                interval = int(params.get("interval_ms", 100)) / 1000.0
                sock.sendall(head(status, len(body)))
                for i in range(len(body)):
                    if release.wait(interval):
                        return
                    sock.sendall(body[i:i + 1])
            elif mode == "claim":
                sock.sendall(head(status, int(params.get("length", 0))) + body)
            elif mode == "silent":
                release.wait()
            elif mode == "endless":
                chunk = b"x" * int(params.get("chunk", 64 * 1024))
                sock.sendall(head(status, None))
                while not release.is_set():
                    sock.sendall(chunk)
            elif mode == "reset":
                # Linger with a zero timeout makes close() send RST instead of FIN.
                # Closed here: the server's own clean-up would send a FIN first.
                sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                sock.close()
        except OSError:
            pass  # the client went away; that is what several modes wait for

    def read_request(self):
        raw = b""
        while b"\r\n\r\n" not in raw and len(raw) < MAX_REQUEST_BYTES:
            try:
                part = self.request.recv(4096)
            except OSError:
                break
            if not part:
                break
            raw += part
        return raw


class DataServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, state):
        super().__init__(("127.0.0.1", 0), DataHandler)
        self.state = state


class ControlHandler(BaseHTTPRequestHandler):
    def log_message(self, format, *args):
        pass  # keep the test output clean

    def reply(self, code, obj):
        data = json.dumps(obj).encode("utf-8")
        self.send_response(code)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def read_json(self):
        length = int(self.headers.get("Content-Length") or 0)
        data = self.rfile.read(length) if length else b""
        return json.loads(data.decode("utf-8")) if data else {}

    def do_GET(self):
        state = self.server.state
        if self.path == "/requests":
            with state.lock:
                encoded = [base64.b64encode(r).decode("ascii") for r in state.requests]
            self.reply(200, {"requests": encoded})
        elif self.path == "/state":
            status, body, mode, params, _ = state.snapshot()
            self.reply(200, {"status": status, "length": len(body), "mode": mode,
                             "params": params})
        else:
            self.reply(404, {"error": "unknown path"})

    def do_POST(self):
        state = self.server.state
        try:
            req = self.read_json()
            if self.path == "/body":
                state.set_body(int(req.get("status", 200)), req.get("body", ""))
            elif self.path == "/append":
                state.append_block(req["text"])
            elif self.path == "/mode":
                params = {k: v for k, v in req.items() if k != "mode"}
                state.set_mode(req["mode"], params)
            elif self.path == "/reset":
                state.reset()
            else:
                self.reply(404, {"error": "unknown path"})
                return
        except (ValueError, KeyError, TypeError) as e:
            self.reply(400, {"error": str(e)})
            return
        self.reply(200, {"ok": True})


class ControlServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, state):
        super().__init__(("127.0.0.1", 0), ControlHandler)
        self.state = state


def demo_blocks(state, seconds, stop):
    count = 0
    while not stop.wait(seconds):
        count += 1
        stamp = datetime.datetime.now().strftime("%Y-%m-%d %H:%M:%S")
        state.append_block("Message %d at %s\r\nSomething happened at the data source." %
                           (count, stamp))


def serve(server):
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()


def write_port_file(path, line):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        f.write(line + "\n")
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser(description="HTTP data source for tests and the demo")
    parser.add_argument("--port-file", help="also write the port line to this file")
    parser.add_argument("--demo", type=float, metavar="SECONDS",
                        help="add a message block every SECONDS seconds")
    args = parser.parse_args()

    # Block the end signals before any thread starts, so only sigwait below sees them.
    ends = {signal.SIGTERM, signal.SIGINT}
    signal.pthread_sigmask(signal.SIG_BLOCK, ends)

    state = State()
    data = DataServer(state)
    control = ControlServer(state)
    serve(data)
    serve(control)

    stop = threading.Event()
    if args.demo:
        state.append_block("Welcome. New messages appear here every %g seconds." % args.demo)
        threading.Thread(target=demo_blocks, args=(state, args.demo, stop), daemon=True).start()

    line = "data=%d control=%d" % (data.server_address[1], control.server_address[1])
    if args.port_file:
        write_port_file(args.port_file, line)
    print(line, flush=True)

    signal.sigwait(ends)
    stop.set()
    state.release.set()
    data.server_close()
    control.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
