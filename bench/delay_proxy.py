#!/usr/bin/env python3
"""A forwarding HTTP proxy on loopback that stands in for a distant server.

Every request, whatever host its address names, is forwarded to one upstream server (nginx on
loopback) by its path. The link is given a round-trip time: a new client connection waits one
round trip before its first request is read (the connection handshake), each request waits half
a round trip before it goes upstream and each response head half a round trip before it goes to
the client; the body follows at loopback speed. So an exchange on an open connection costs one
round trip, and a new connection one more. --rate-kib limits the body's speed per connection.

Each request is one line in the log: seconds since start, connection number, method, path,
status, body bytes forwarded, the Range header or "-", and "cut" when the connection was cut
there. --cut PATH:BYTES cuts the connection once, after BYTES of the body of the first response
for PATH (closing it, or resetting it with --cut-reset); SIGUSR1 arms the cut again.

The port it listens on is written to --port-file once it listens. It ends after --lifetime
seconds at the latest; the script that starts it stops it by its process id.
"""

import argparse
import os
import signal
import socket
import socketserver
import struct
import sys
import threading
import time

CHUNK = 64 * 1024


class Settings:
    delay = 0.05
    rate = 0  # body bytes a second per connection; 0: as fast as loopback
    upstream = ("127.0.0.1", 80)
    log = None
    cut_path = None
    cut_bytes = 0
    cut_reset = False
    cut_done = False
    lock = threading.Lock()
    started = time.monotonic()
    connections = 0


def log_line(conn, method, path, status, sent, range_header, cut):
    line = "%.6f %d %s %s %s %d %s%s\n" % (
        time.monotonic() - Settings.started, conn, method, path, status, sent,
        range_header or "-", " cut" if cut else "")
    with Settings.lock:
        Settings.log.write(line)
        Settings.log.flush()


def read_head(reader):
    """The lines of a message head up to the empty line, or None at the end of the stream."""
    lines = []
    while True:
        line = reader.readline(65536)
        if not line:
            return None if not lines else lines
        if line in (b"\r\n", b"\n"):
            if lines:
                return lines
            continue  # stray empty lines between messages
        lines.append(line.rstrip(b"\r\n"))


def header(lines, name):
    name = name.lower().encode("latin-1")
    for line in lines[1:]:
        key, _, value = line.partition(b":")
        if key.strip().lower() == name:
            return value.strip().decode("latin-1")
    return None


def origin_form(target):
    """The path of an absolute address (http://host:port/path), or the target as it is."""
    if target.startswith("http://") or target.startswith("https://"):
        rest = target.split("://", 1)[1]
        slash = rest.find("/")
        return "/" if slash < 0 else rest[slash:]
    return target


class Cut(Exception):
    pass


class Handler(socketserver.BaseRequestHandler):
    def setup(self):
        with Settings.lock:
            Settings.connections += 1
            self.number = Settings.connections
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.client = self.request.makefile("rb", buffering=CHUNK)
        self.upstream = None
        self.upstream_reader = None

    def finish(self):
        self.close_upstream()

    def close_upstream(self):
        if self.upstream is not None:
            try:
                self.upstream.close()
            except OSError:
                pass
        self.upstream = None
        self.upstream_reader = None

    def open_upstream(self):
        if self.upstream is None:
            self.upstream = socket.create_connection(Settings.upstream)
            self.upstream.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            self.upstream_reader = self.upstream.makefile("rb", buffering=CHUNK)

    def handle(self):
        time.sleep(Settings.delay)  # the connection handshake's round trip
        try:
            while self.exchange():
                pass
        except (Cut, OSError):
            pass

    def exchange(self):
        head = read_head(self.client)
        if head is None:
            return False
        method, target, version = (head[0].decode("latin-1").split(" ") + ["", ""])[:3]
        path = origin_form(target)
        body_length = int(header(head, "content-length") or 0)
        request_body = self.client.read(body_length) if body_length else b""
        keep = version == "HTTP/1.1" and (header(head, "connection") or "").lower() != "close"
        if method == "CONNECT":
            self.request.sendall(b"HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n")
            log_line(self.number, method, path, 405, 0, None, False)
            return keep

        lines = [("%s %s %s" % (method, path, version)).encode("latin-1")]
        for line in head[1:]:
            key = line.partition(b":")[0].strip().lower()
            if key not in (b"proxy-connection", b"proxy-authorization"):
                lines.append(line)
        outgoing = b"\r\n".join(lines) + b"\r\n\r\n" + request_body

        time.sleep(Settings.delay / 2)  # the request on its way
        response = None
        for attempt in range(2):  # nginx may have closed an idle connection
            self.open_upstream()
            try:
                self.upstream.sendall(outgoing)
                response = read_head(self.upstream_reader)
            except OSError:
                response = None
            if response is not None:
                break
            self.close_upstream()
        if response is None:
            self.request.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
            log_line(self.number, method, path, 502, 0, header(head, "range"), False)
            return False
        status = int(response[0].split(b" ")[1])
        time.sleep(Settings.delay / 2)  # the response on its way back
        self.request.sendall(b"\r\n".join(response) + b"\r\n\r\n")

        cut_after = None
        with Settings.lock:
            if Settings.cut_path == path and not Settings.cut_done:
                Settings.cut_done = True
                cut_after = Settings.cut_bytes
        sent = 0
        upstream_keep = (header(response, "connection") or "").lower() != "close"
        try:
            if method == "HEAD" or status in (204, 304) or 100 <= status < 200:
                pass
            elif (header(response, "transfer-encoding") or "").lower() == "chunked":
                sent = self.relay_chunked(cut_after)
            elif header(response, "content-length") is not None:
                sent = self.relay(int(header(response, "content-length")), cut_after)
            else:
                sent = self.relay(None, cut_after)
                upstream_keep = keep = False
        except Cut:
            log_line(self.number, method, path, status, cut_after, header(head, "range"), True)
            self.cut()
            raise
        log_line(self.number, method, path, status, sent, header(head, "range"), False)
        if not upstream_keep:
            self.close_upstream()
        return keep

    def forward(self, data, sent, cut_after):
        if cut_after is not None and sent + len(data) >= cut_after:
            self.request.sendall(data[:cut_after - sent])
            raise Cut()
        self.request.sendall(data)
        sent += len(data)
        if Settings.rate:
            if sent == len(data):
                self.body_started = time.monotonic()
            ahead = self.body_started + sent / Settings.rate - time.monotonic()
            if ahead > 0:
                time.sleep(ahead)
        return sent

    def relay(self, length, cut_after):
        sent = 0
        while length is None or sent < length:
            want = CHUNK if length is None else min(CHUNK, length - sent)
            data = self.upstream_reader.read1(want)
            if not data:
                if length is not None:
                    raise OSError("upstream ended early")
                break
            sent = self.forward(data, sent, cut_after)
        return sent

    def relay_chunked(self, cut_after):
        sent = 0
        while True:
            size_line = self.upstream_reader.readline(65536)
            size = int(size_line.split(b";")[0].strip(), 16)
            sent = self.forward(size_line, sent, cut_after)
            data = self.upstream_reader.read(size + 2) if size else b""
            if size == 0:
                while True:  # trailers up to the empty line
                    line = self.upstream_reader.readline(65536)
                    sent = self.forward(line, sent, cut_after)
                    if line in (b"\r\n", b"\n", b""):
                        return sent
            sent = self.forward(data, sent, cut_after)

    def cut(self):
        if Settings.cut_reset:
            self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        else:
            try:
                self.request.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        self.close_upstream()


def rearm(signum, frame):
    with Settings.lock:
        Settings.cut_done = False


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--upstream", required=True, help="HOST:PORT of the server")
    parser.add_argument("--delay-ms", type=float, default=50.0, help="round-trip time (ms)")
    parser.add_argument("--rate-kib", type=float, default=0.0,
                        help="body KiB a second per connection (0: no limit)")
    parser.add_argument("--log", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--lifetime", type=float, default=600.0)
    parser.add_argument("--cut", help="PATH:BYTES: cut the first response for PATH after BYTES")
    parser.add_argument("--cut-reset", action="store_true", help="cut with a reset, not a close")
    args = parser.parse_args()

    host, _, port = args.upstream.rpartition(":")
    Settings.upstream = (host, int(port))
    Settings.delay = args.delay_ms / 1000.0
    Settings.rate = args.rate_kib * 1024
    Settings.log = open(args.log, "a", buffering=1)
    if args.cut:
        path, _, count = args.cut.rpartition(":")
        Settings.cut_path, Settings.cut_bytes = path, int(count)
    Settings.cut_reset = args.cut_reset
    signal.signal(signal.SIGUSR1, rearm)

    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True).start()
    temporary = args.port_file + ".part"
    with open(temporary, "w") as f:
        f.write("%d\n" % server.server_address[1])
    os.rename(temporary, args.port_file)
    try:
        time.sleep(args.lifetime)
    except KeyboardInterrupt:
        pass
    server.shutdown()
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
