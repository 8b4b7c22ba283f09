#!/usr/bin/env python3
"""A fake Tencent quote service on 127.0.0.1 for the end-to-end tests.

Answers GET /q=<codes> with one record per requested code (GBK, as the real service does),
appends every request target to the log file and writes its port to the port file once it
listens. Runs until it is killed. With a prices file, each request first reads it: lines
"CODE PRICE CHANGE" (e.g. "sh600519 1342.25 2.10") replace the built-in quotes, so a test can
move a price while the program runs.

usage: fake_tencent.py PORT_FILE LOG_FILE [PRICES_FILE]
"""
import http.server
import socketserver
import sys

NAMES = {
    "sh000001": ("上证指数", "3050.12", "-0.39"),
    "sz399001": ("深证成指", "9532.77", "1.05"),
    "sh600519": ("贵州茅台", "1688.00", "0.52"),
}


def quotes():
    table = dict(NAMES)
    if len(sys.argv) > 3:
        try:
            with open(sys.argv[3], encoding="utf-8") as f:
                for line in f:
                    parts = line.split()
                    if len(parts) == 3 and parts[0] in table:
                        table[parts[0]] = (table[parts[0]][0], parts[1], parts[2])
        except OSError:
            pass
    return table


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        with open(sys.argv[2], "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        body = ""
        table = quotes()
        if self.path.startswith("/q="):
            for code in self.path[3:].split(","):
                num = code[2:] if code.startswith("s_") else code
                name, price, zf = table.get(num, ("测试" + num[-4:], "10.00", "0.00"))
                body += 'v_%s="1~%s~%s~%s~0.01~%s~1~1~~1~ZS";\n' % (
                    code, name, num[-6:], price, zf)
        data = body.encode("gbk")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=GBK")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    with open(sys.argv[1] + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    import os
    os.replace(sys.argv[1] + ".tmp", sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
