#!/usr/bin/env python3
"""Runs the host's database shells for the store's tests under Wine.

A Unix program that Wine starts for a Windows program cannot be waited for, so the tests
(tests/db/DBTestUtil.h) ask this server on 127.0.0.1 instead. A request is the shell's name
(sqlcipher or sqlite3) on a line, the database file's Unix path on a line and the script to
its end (the client shuts its sending side); the answer is the shell's exit status on a line,
then what it wrote to standard output and standard error. An empty path and script ask whether
the shell is there (status 0, else 127). Nothing else is run, and the path is handed to the
shell as one argument, never through a shell.

usage: shell_bridge.py PORT_FILE   (writes the port it listens on into PORT_FILE)
"""
import shutil
import socketserver
import subprocess
import sys

SHELLS = ("sqlcipher", "sqlite3")


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        shell = self.rfile.readline().decode("utf-8").rstrip("\n")
        path = self.rfile.readline().decode("utf-8").rstrip("\n")
        script = self.rfile.read()
        program = shutil.which(shell) if shell in SHELLS else None
        if program is not None and path == "" and script == b"":
            self.wfile.write(b"0\n")  # the question whether the shell is there
            return
        if program is None or not path.startswith("/"):
            self.wfile.write(b"127\nshell_bridge: refused %r on %r\n" % (shell, path))
            return
        try:
            done = subprocess.run([program, path], input=script, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=60, check=False)
            self.wfile.write(b"%d\n" % done.returncode + done.stdout)
        except subprocess.TimeoutExpired:
            self.wfile.write(b"124\nshell_bridge: %s did not end within 60 s\n" % shell.encode())


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    with Server(("127.0.0.1", 0), Handler) as server:
        with open(sys.argv[1], "w", encoding="ascii") as f:
            f.write("%d\n" % server.server_address[1])
        server.serve_forever()


if __name__ == "__main__":
    main()
