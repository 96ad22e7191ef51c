#!/usr/bin/env python3
"""A small HTTP data source for the tests and for trying the program out.

It serves one UTF-8 text on a data port and is steered through a second,
control port. Both listen on 127.0.0.1 only, on ports the system picks.

    python3 tools/datasource.py [--port-file FILE] [--demo SECONDS] [--tls]

prints one line "data=<port> control=<port>" (and writes it to FILE).

Control port (HTTP, JSON bodies):
    POST /body      {"status": 200, "body": "text"}   answer with this body, normal mode
                    {"body_base64": "..."}            the same, any bytes (not UTF-8 too)
    POST /append    {"text": "block"}                 add a message block to the body
    POST /mode      {"mode": NAME, ...}                how the next answers go wrong:
        normal                      status line, headers, the whole body
        close_early {"send": N}     claim the whole length, send N body bytes, close
        trickle     {"interval_ms": N}  headers, then one body byte every N ms
        silent                      read the request, answer nothing, hold the socket
        endless     {"chunk": N}    no Content-Length, body bytes until the client leaves
        claim       {"length": N}   state Content-Length N (none without "length"), send the
                                    whole body, close
        reset       {"send": N}     read the request, send the head and N body bytes
                                    (none without "send"), then abort the connection (RST)
        chunked     {"chunk": N, "end": B}  HTTP/1.1 chunked coding, N bytes a chunk;
                                    with "end": false the last chunk never comes
        http09                      the body alone, no status line or headers, then close
    POST /route     {"path": P, "status": 302, "location": L}  answer requests for path P
                                    (the target before any "?") with this redirect, in
                                    every mode; {"path": P} alone removes the route
    POST /listen    {"open": false}  close the data port (connections are refused);
                    {"open": true}   listen on the same port again
    GET  /requests  {"requests": [base64 of each raw request, oldest first]}
    POST /reset     back to the start state, the data port open; held connections are let go
    GET  /state     mode, status and body length

Every request on the data port is recorded byte for byte up to its blank line,
whatever its request line says, so the same server also stands in for a proxy:
a request in absolute form is recorded and answered with the current body.

--tls makes the data port speak HTTPS, with a certificate for 127.0.0.1 made at
start and signed by nobody (so a client that verifies refuses it).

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
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SEPARATOR = "_____\r\n"
# Room for a request line of a very long address, still a bound on what one
# connection may make the server hold.
MAX_REQUEST_BYTES = 1024 * 1024
MODES = ("normal", "close_early", "trickle", "silent", "endless", "reset", "claim", "chunked",
         "http09")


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
        self.routes = {}

    def reset(self):
        with self.lock:
            self._clear()
            old, self.release = self.release, threading.Event()
        old.set()

    def set_body(self, status, body):
        with self.lock:
            self.status = status
            self.body = body if isinstance(body, bytes) else body.encode("utf-8")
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

    def set_route(self, path, status, location):
        with self.lock:
            if location is None:
                self.routes.pop(path, None)
            else:
                self.routes[path] = (status, location)

    def route_for(self, path):
        with self.lock:
            return self.routes.get(path)

    def record(self, raw):
        with self.lock:
            self.requests.append(raw)

    def snapshot(self):
        with self.lock:
            return self.status, self.body, self.mode, dict(self.params), self.release


REASONS = {200: "OK", 301: "Moved Permanently", 302: "Found", 303: "See Other",
           307: "Temporary Redirect", 308: "Permanent Redirect", 400: "Bad Request",
           403: "Forbidden", 404: "Not Found", 500: "Internal Server Error",
           503: "Service Unavailable"}


def head(status, length, extra=(), version="HTTP/1.0"):
    lines = ["%s %d %s" % (version, status, REASONS.get(status, "Status")),
             "Content-Type: text/plain; charset=utf-8"]
    if length is not None:
        lines.append("Content-Length: %d" % length)
    lines.extend(extra)
    lines.append("Connection: close")
    return ("\r\n".join(lines) + "\r\n\r\n").encode("utf-8")


def request_path(raw):
    """The target of a request line, before any "?"."""
    parts = raw.split(b"\r\n", 1)[0].split(b" ")
    return parts[1].split(b"?", 1)[0].decode("utf-8", "replace") if len(parts) > 1 else ""


class DataHandler(socketserver.BaseRequestHandler):
    """One connection on the data port: record the request, then answer by mode."""

    def handle(self):
        state = self.server.state
        raw = self.read_request()
        state.record(raw)
        status, body, mode, params, release = state.snapshot()
        sock = self.request
        route = state.route_for(request_path(raw))
        try:
            if route:
                moved = b"moved"
                sock.sendall(head(route[0], len(moved), ["Location: " + route[1]]) + moved)
            elif mode == "normal":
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
                length = params.get("length")
                sock.sendall(head(status, None if length is None else int(length)) + body)
            elif mode == "silent":
                release.wait()
            elif mode == "endless":
                chunk = b"x" * int(params.get("chunk", 64 * 1024))
                sock.sendall(head(status, None))
                while not release.is_set():
                    sock.sendall(chunk)
            elif mode == "chunked":
                size = max(1, int(params.get("chunk", 100)))
                sock.sendall(head(status, None, ["Transfer-Encoding: chunked"], "HTTP/1.1"))
                for i in range(0, len(body), size):
                    piece = body[i:i + size]
                    sock.sendall(b"%x\r\n" % len(piece) + piece + b"\r\n")
                if params.get("end", True):
                    sock.sendall(b"0\r\n\r\n")
            elif mode == "http09":
                sock.sendall(body)
            elif mode == "reset":
                if "send" in params:
                    sock.sendall(head(status, len(body)) + body[:int(params["send"])])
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

    def __init__(self, state, port, tls=None):
        super().__init__(("127.0.0.1", port), DataHandler)
        self.state = state
        self.tls = tls

    def finish_request(self, request, client_address):
        # On the connection's own thread, so a slow handshake holds no other connection.
        if self.tls:
            try:
                request = self.tls.wrap_socket(request, server_side=True)
            except (OSError, ssl.SSLError):
                return  # the client refused the certificate
        super().finish_request(request, client_address)


def self_signed_context(folder):
    """A TLS server context with a fresh certificate for 127.0.0.1."""
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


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
                body = (base64.b64decode(req["body_base64"], validate=True)
                        if "body_base64" in req else req.get("body", ""))
                state.set_body(int(req.get("status", 200)), body)
            elif self.path == "/append":
                state.append_block(req["text"])
            elif self.path == "/mode":
                params = {k: v for k, v in req.items() if k != "mode"}
                state.set_mode(req["mode"], params)
            elif self.path == "/route":
                state.set_route(req["path"], int(req.get("status", 302)), req.get("location"))
            elif self.path == "/listen":
                self.server.data_port.set_open(bool(req["open"]))
            elif self.path == "/reset":
                state.reset()
                self.server.data_port.set_open(True)
            else:
                self.reply(404, {"error": "unknown path"})
                return
        except (ValueError, KeyError, TypeError) as e:
            self.reply(400, {"error": str(e)})
            return
        self.reply(200, {"ok": True})


class ControlServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, state, data_port):
        super().__init__(("127.0.0.1", 0), ControlHandler)
        self.state = state
        self.data_port = data_port


class DataPort:
    """The data server, which can be closed and opened again on the same port."""

    def __init__(self, state, tls=None):
        self.state = state
        self.tls = tls
        self.lock = threading.Lock()
        self.server = DataServer(state, 0, tls)
        self.port = self.server.server_address[1]
        serve(self.server)

    def set_open(self, open_):
        with self.lock:
            if open_ and self.server is None:
                self.server = DataServer(self.state, self.port, self.tls)
                serve(self.server)
            elif not open_ and self.server is not None:
                self.server.shutdown()
                self.server.server_close()
                self.server = None

    def close(self):
        self.set_open(False)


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
    parser.add_argument("--tls", action="store_true", help="the data port speaks HTTPS")
    args = parser.parse_args()

    # Block the end signals before any thread starts, so only sigwait below sees them.
    ends = {signal.SIGTERM, signal.SIGINT}
    signal.pthread_sigmask(signal.SIG_BLOCK, ends)

    state = State()
    folder = tempfile.TemporaryDirectory(prefix="datasource-")
    data = DataPort(state, self_signed_context(folder.name) if args.tls else None)
    control = ControlServer(state, data)
    serve(control)

    stop = threading.Event()
    if args.demo:
        state.append_block("Welcome. New messages appear here every %g seconds." % args.demo)
        threading.Thread(target=demo_blocks, args=(state, args.demo, stop), daemon=True).start()

    line = "data=%d control=%d" % (data.port, control.server_address[1])
    if args.port_file:
        write_port_file(args.port_file, line)
    print(line, flush=True)

    signal.sigwait(ends)
    stop.set()
    state.release.set()
    data.close()
    control.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
