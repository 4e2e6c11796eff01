#!/usr/bin/env python3
"""A display server on the Unix socket PATH that will not serve.

  drop PATH                     takes every connection and closes it at once
  hold PATH [SECONDS]           takes every connection and never answers; or
                                only for SECONDS, then turns the X client away
                                (a failed setup, "refused late"), each
                                logged as refused or gone
  stall PATH x|wayland UPSTREAM WHEN
                                passes each connection on to the real X server
                                or compositor at the socket UPSTREAM, and its
                                answers back until WHEN, then nothing more.
                                WHEN is a count of answers (X: replies and
                                errors after the connection's setup; Wayland:
                                messages), or for X "map", the client's first
                                MapWindow request, or "map+OP", its first
                                request of opcode OP after that (OP a number,
                                or an extension's name: the first request of
                                that extension)

A stalled connection stays open, its requests still passed on, as a server
that hangs inside would keep it. With VESKARI_FAKE_LOG set, each connection
taken, and its count of answers passed back as it grows, go to that file.
"""
import array
import os
import socket
import struct
import sys
import threading
import time

HELD = []


def log(line):
    name = os.environ.get("VESKARI_FAKE_LOG")
    if name:
        with open(name, "a") as out:
            out.write(line + "\n")


def receive(sock):
    """Bytes and the file descriptors that came with them."""
    fds = array.array("i")
    data, ancillary, _, _ = sock.recvmsg(65536, socket.CMSG_SPACE(64 * fds.itemsize))
    for level, kind, payload in ancillary:
        if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
            fds.frombytes(payload[: len(payload) - len(payload) % fds.itemsize])
    return data, list(fds)


def send(sock, data, fds):
    if fds:
        sock.sendmsg([data], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))])
        data = b""
    if data:
        sock.sendall(data)
    for fd in fds:
        os.close(fd)


class Connection:
    """One client's connection to the real server and what it has seen."""

    def __init__(self, protocol, when):
        self.protocol = protocol
        self.limit = int(when) if when.isdigit() else None
        self.trigger = None if self.limit is not None else [8] + [int(op) if op.isdigit() else op
                                                                  for op in when.split("+")[1:]]
        self.requests = 0
        self.queries = {}  # QueryExtension's sequence number: the name asked for
        self.extensions = {}  # an extension's name: its major opcode
        self.answers = 0
        self.stalled = False
        self.order = "<"
        self.setup_received = False
        self.setup_sent = False

    def answers_passed(self, buffer):
        """How much of the server's stream can go to the client: whole
        messages, up to the one that would pass the count."""
        at = 0
        while not self.stalled:
            if self.protocol == "wayland":
                if len(buffer) - at < 8:
                    break
                end = at + (struct.unpack_from("=I", buffer, at + 4)[0] >> 16)
                answer = True
            elif not self.setup_received:
                if len(buffer) - at < 8:
                    break
                end = at + 8 + 4 * struct.unpack_from(self.order + "H", buffer, at + 6)[0]
                answer = False
            else:
                if len(buffer) - at < 32:
                    break
                kind = buffer[at] & 0x7F
                end = at + 32
                if kind in (1, 35):  # a reply, a generic event: their length follows
                    end += 4 * struct.unpack_from(self.order + "I", buffer, at + 4)[0]
                answer = kind in (0, 1)
                sequence = struct.unpack_from(self.order + "H", buffer, at + 2)[0]
                if kind == 1 and sequence in self.queries and len(buffer) >= at + 10 and buffer[at + 8]:
                    self.extensions[self.queries.pop(sequence)] = buffer[at + 9]
            if end <= at or len(buffer) < end:
                break
            if answer and self.limit is not None:
                if self.answers >= self.limit:
                    self.stalled = True
                    break
                self.answers += 1
            self.setup_received = True
            at = end
        return at

    def requests_read(self, buffer):
        """How much of the client's X stream has been read; stalls the
        connection at the request that triggers it."""
        at = 0
        while self.trigger and not self.stalled:
            if not self.setup_sent:
                if len(buffer) < 12:
                    break
                name, data = struct.unpack_from(self.order + "HH", buffer, 6)
                end = 12 + (name + 3) // 4 * 4 + (data + 3) // 4 * 4
                if len(buffer) < end:
                    break
                self.setup_sent = True
                at = end
                continue
            if len(buffer) - at < 4:
                break
            length = struct.unpack_from(self.order + "H", buffer, at + 2)[0]
            if length == 0:  # BIG-REQUESTS: the length follows
                if len(buffer) - at < 8:
                    break
                length = struct.unpack_from(self.order + "I", buffer, at + 4)[0]
            if length == 0 or len(buffer) - at < 4 * length:
                break
            self.requests += 1
            if buffer[at] == 98 and 4 * length >= 8:
                size = struct.unpack_from(self.order + "H", buffer, at + 4)[0]
                self.queries[self.requests & 0xFFFF] = buffer[at + 8:at + 8 + size].decode("latin-1")
            if buffer[at] == self.extensions.get(self.trigger[0], self.trigger[0]):
                self.trigger.pop(0)
                if not self.trigger:
                    self.stalled = True
            at += 4 * length
        return at


def upward(client, server, connection):
    """The client's requests, as they come, to the real server."""
    buffer = b""
    try:
        while True:
            data, fds = receive(client)
            if not data and not fds:
                break
            if connection.protocol == "x":
                if not connection.setup_sent and not buffer and data:
                    connection.order = "<" if data[:1] == b"l" else ">"
                buffer += data
                buffer = buffer[connection.requests_read(buffer):]
            send(server, data, fds)
    except OSError:
        pass
    server.close()


def downward(client, server, connection, name):
    """The server's answers back, until the connection stalls."""
    buffer = b""
    fds = []
    try:
        while not connection.stalled:
            data, more = receive(server)
            if not data and not more:
                break
            buffer += data
            fds += more
            if connection.stalled:
                break
            passed = connection.answers_passed(buffer)
            if passed:
                send(client, buffer[:passed], fds)
                buffer, fds = buffer[passed:], []
                log(f"{name} {connection.answers}")
        log(f"{name} stalled after {connection.answers}")
    except OSError:
        pass


def refuse_late(client, seconds, name):
    """A failed X setup after SECONDS, in the client's byte order."""
    time.sleep(seconds)
    try:
        order = "<" if client.recv(1) == b"l" else ">"
        reason = b"refused late"
        padded = reason + b"\0" * (-len(reason) % 4)
        client.sendall(struct.pack(order + "BBHHH", 0, len(reason), 11, 0, len(padded) // 4) + padded)
        log(f"{name} refused")
    except OSError:
        log(f"{name} gone before it was refused")


def main():
    mode, path = sys.argv[1], sys.argv[2]
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(path)
    listener.listen(16)
    number = 0
    while True:
        client, _ = listener.accept()
        number += 1
        log(f"connection {number}")
        if mode == "drop":
            client.close()
            continue
        HELD.append(client)
        if mode == "hold" and len(sys.argv) > 3:
            threading.Thread(target=refuse_late, args=(client, float(sys.argv[3]), f"connection {number}"),
                             daemon=True).start()
        if mode == "stall":
            server = socket.socket(socket.AF_UNIX)
            server.connect(sys.argv[4])
            connection = Connection(sys.argv[3], sys.argv[5])
            name = f"connection {number}"
            threading.Thread(target=upward, args=(client, server, connection), daemon=True).start()
            threading.Thread(target=downward, args=(client, server, connection, name), daemon=True).start()


if __name__ == "__main__":
    main()
