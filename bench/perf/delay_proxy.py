#!/usr/bin/env python3
"""A TCP proxy on 127.0.0.1 that puts a service DELAY_MS away: every chunk a client sends
reaches the service DELAY_MS later; answers come back at once.

usage: delay_proxy.py UPSTREAM_PORT DELAY_MS PORT_FILE
"""
import os
import socket
import sys
import threading
import time

UPSTREAM, DELAY_S, PORT_FILE = int(sys.argv[1]), int(sys.argv[2]) / 1000.0, sys.argv[3]


def pump(src, dst, delay):
    try:
        while True:
            data = src.recv(65536)
            if not data:
                break
            if delay:
                time.sleep(delay)
            dst.sendall(data)
    except OSError:
        pass
    for s in (src, dst):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def serve(client):
    try:
        upstream = socket.create_connection(("127.0.0.1", UPSTREAM))
    except OSError:
        client.close()
        return
    threading.Thread(target=pump, args=(client, upstream, DELAY_S), daemon=True).start()
    threading.Thread(target=pump, args=(upstream, client, 0), daemon=True).start()


def main():
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    with open(PORT_FILE + ".tmp", "w") as f:
        f.write(str(listener.getsockname()[1]))
    os.rename(PORT_FILE + ".tmp", PORT_FILE)
    while True:
        conn, _ = listener.accept()
        serve(conn)


if __name__ == "__main__":
    main()
