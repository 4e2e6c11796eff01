#!/usr/bin/env python3
"""A DNS server on 127.0.0.1:PORT that holds the first query it gets.

It writes READY_FILE once it listens and HELD_FILE once a query came; the
query is answered (one A record, 127.0.2.9) when the server gets SIGUSR1,
and every later one at once.

usage: held_dns.py PORT READY_FILE HELD_FILE
"""
import signal
import socket
import sys

ANSWER = bytes([127, 0, 2, 9])


def answer(query):
    end = 12
    while end < len(query) and query[end] != 0:
        end += 1 + query[end]
    end += 1 + 4
    header = query[:2] + b"\x81\x80" + b"\x00\x01\x00\x01\x00\x00\x00\x00"
    record = b"\xc0\x0c\x00\x01\x00\x01\x00\x00\x00\x3c\x00\x04" + ANSWER
    return header + query[12:end] + record


def main():
    port, ready_file, held_file = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR1})
    server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    server.bind(("127.0.0.1", port))
    open(ready_file, "w").close()
    held = False
    while True:
        query, client = server.recvfrom(512)
        if len(query) < 12:
            continue
        if not held:
            held = True
            open(held_file, "w").close()
            signal.sigwait({signal.SIGUSR1})
        server.sendto(answer(query), client)


if __name__ == "__main__":
    main()
