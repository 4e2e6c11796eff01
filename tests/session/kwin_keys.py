#!/usr/bin/env python3
"""Types keys on KWin's Wayland seat through its fake input protocol
(org_kde_kwin_fake_input, version 4: keyboard_key), as a person's keyboard
would reach the focused window. Each key is pressed and released, and KWin
has taken both before the next key and before this ends (wl_display.sync).

usage: kwin_keys.py KEY...   (KEY: F1, Escape, Return)
The socket is $WAYLAND_DISPLAY in $XDG_RUNTIME_DIR. KWin lets a client use
the protocol only when started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
"""
import os
import socket
import struct
import sys

# Linux input event codes (linux/input-event-codes.h).
KEYS = {"F1": 59, "Escape": 1, "Return": 28}


def fail(message):
    sys.exit("kwin_keys: " + message)


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


class Connection:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.pending = b""
        self.last_id = 1  # wl_display

    def new_id(self):
        self.last_id += 1
        return self.last_id

    def request(self, obj, opcode, payload=b""):
        self.sock.sendall(struct.pack("<II", obj, (8 + len(payload)) << 16 | opcode) + payload)

    def event(self):
        while len(self.pending) < 8 or len(self.pending) < struct.unpack_from("<I", self.pending, 4)[0] >> 16:
            chunk = self.sock.recv(4096)
            if not chunk:
                fail("KWin closed the connection")
            self.pending += chunk
        obj, head = struct.unpack_from("<II", self.pending)
        size = head >> 16
        body, self.pending = self.pending[8:size], self.pending[size:]
        return obj, head & 0xFFFF, body

    def roundtrip(self):
        """The events that come before KWin has handled every request sent."""
        done = self.new_id()
        self.request(1, 0, struct.pack("<I", done))  # wl_display.sync
        events = []
        while True:
            obj, opcode, body = self.event()
            if obj == 1 and opcode == 0:  # wl_display.error
                fail("protocol error %r" % body)
            if obj == done:
                return events
            events.append((obj, opcode, body))


def main():
    keys = sys.argv[1:]
    if not keys or any(key not in KEYS for key in keys):
        fail("usage: kwin_keys.py KEY... (KEY: %s)" % ", ".join(KEYS))
    display = os.environ.get("WAYLAND_DISPLAY") or "wayland-0"
    path = display if display.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], display)
    wire = Connection(path)
    registry = wire.new_id()
    wire.request(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
    fake = None
    for obj, opcode, body in wire.roundtrip():
        if obj == registry and opcode == 0:  # wl_registry.global
            name, length = struct.unpack_from("<II", body)
            interface = body[8:8 + length - 1].decode()
            version = struct.unpack_from("<I", body, 8 + (length + 3) // 4 * 4)[0]
            if interface == "org_kde_kwin_fake_input" and version >= 4:
                fake = name
    if fake is None:
        fail("KWin offers this client no org_kde_kwin_fake_input of version 4 (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1?)")
    device = wire.new_id()
    wire.request(registry, 0, struct.pack("<I", fake) + string("org_kde_kwin_fake_input") + struct.pack("<II", 4, device))
    wire.request(device, 0, string("session test") + string("types the test's keys"))  # authenticate
    wire.roundtrip()
    for key in keys:
        for state in (1, 0):  # pressed, released
            wire.request(device, 10, struct.pack("<II", KEYS[key], state))  # keyboard_key
        wire.roundtrip()


main()
