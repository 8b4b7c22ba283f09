#!/usr/bin/env python3
"""Fake quote and announcement services on 127.0.0.1 that answer well or misbehave on purpose.

One process plays one service in one mode:

  tencent ok       one record per requested code, GBK; with --vary the prices change at
                   every request (so every refresh redraws the columns)
  tencent stall    reads the request and never answers (the connection stays open)
  tencent reset    sends the head and a part of the body, then resets the connection
  tencent big      a 10 MB body (good records, then filler records)
  tencent notgbk   bytes that are not GBK, around records whose names are not GBK either
  tencent drip     the head, then one byte of body a second
  tencent names    good records, but the first code's name is "A<br>B<br>C" and the second's
                   is 5,000 characters long
  tencent late     answers an HTML page for four seconds after the first request, then as ok
  tencent badrecord  good records, but the first code's name is "AT&amp;T" (a ";" inside the
                   quotes) and the second code's record is empty (v_s_sz000001="";)
  xueqiu ok        "/hq" hands out the session cookie; the quote path answers JSON for every
                   requested symbol when the cookie comes along, the service's "no session"
                   error object (status 400) when it does not
  xueqiu stall     the cookie page works, the quote path never answers
  xueqiu html      the cookie page works, the quote path answers an HTML page
  xueqiu nested    the cookie page works, the quote path answers {"data":[ and 50,000 nested
                   arrays (100 KB)
  xueqiu endless   the cookie page works, the quote path sends a body that never ends
  remote stall     reads the request and never answers
  remote drip      the head, then two bytes of a long page a second (just above a floor of
                   one byte a second)
  remote nested    a page whose plain JSON payload holds 60,000 nested arrays before its keys

Every request is appended to the log file as "<unix-ns> <target>" once its head has been read;
the port goes to the port file once the service listens. Runs until it is killed.

usage: faults_server.py SERVICE MODE PORT_FILE LOG_FILE [--vary]
"""
import os
import socket
import struct
import sys
import threading
import time

SERVICE, MODE, PORT_FILE, LOG_FILE = sys.argv[1:5]
VARY = "--vary" in sys.argv[5:]
COOKIE = "xq_a_token=5f1e8c0d2b"
QUOTE_PATH = "/v5/stock/realtime/quotec.json"
LOG_LOCK = threading.Lock()
COUNTER = [0]
FIRST = [0.0]  # monotonic time of the first request (late mode)


def log(target):
    with LOG_LOCK:
        with open(LOG_FILE, "a", encoding="utf-8") as f:
            f.write("%d %s\n" % (time.time_ns(), target))


def read_head(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(4096)
        if not chunk:
            return None, {}
        data += chunk
    lines = data.split(b"\r\n\r\n", 1)[0].decode("latin-1").split("\r\n")
    parts = lines[0].split(" ")
    headers = {}
    for line in lines[1:]:
        if ":" in line:
            k, v = line.split(":", 1)
            headers[k.strip().lower()] = v.strip()
    return (parts[1] if len(parts) > 1 else ""), headers


def head(status, content_type, length=None, extra=()):
    lines = ["HTTP/1.1 %s" % status, "Content-Type: " + content_type, "Connection: close"]
    if length is not None:
        lines.append("Content-Length: %d" % length)
    lines.extend(extra)
    return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")


def tencent_records(target):
    codes = target[3:].split(",") if target.startswith("/q=") else []
    COUNTER[0] += 1
    body = ""
    for i, code in enumerate(c for c in codes if c):
        num = code[2:] if code.startswith("s_") else code
        price = 10 + i + (COUNTER[0] % 100) / 100.0 if VARY else 10 + i
        name = "测试" + num[-4:]
        if MODE == "names" and i < 2:
            name = "A<br>B<br>C" if i == 0 else "W" * 5000
        if MODE == "badrecord" and i == 0:
            name = "AT&amp;T"
        if MODE == "badrecord" and i == 1:
            body += 'v_%s="";\n' % code
            continue
        body += 'v_%s="1~%s~%s~%.2f~0.01~%.2f~1~1~~1~GP";\n' % (
            code, name, num[-6:], price, (COUNTER[0] % 7) / 10.0 if VARY else 0.5)
    return body.encode("gbk")


def nested(levels):
    return "[" * levels + "]" * levels


def hold(conn):
    # Keeps the connection open without answering until the peer goes away.
    conn.settimeout(120)
    try:
        while conn.recv(4096):
            pass
    except OSError:
        pass


def serve_tencent(conn, target):
    body = tencent_records(target)
    if MODE == "late":
        FIRST[0] = FIRST[0] or time.monotonic()
        if time.monotonic() - FIRST[0] < 4:
            body = b"<html><body>busy</body></html>"
    if MODE in ("ok", "names", "late", "badrecord"):
        conn.sendall(head("200 OK", "text/html; charset=GBK", len(body)) + body)
    elif MODE == "stall":
        hold(conn)
    elif MODE == "reset":
        conn.sendall(head("200 OK", "text/html; charset=GBK", len(body) + 100) +
                     body[: max(1, len(body) // 2)])
        time.sleep(0.05)
        # SO_LINGER with a zero time-out: close() sends RST instead of FIN.
        conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    elif MODE == "big":
        size = 10 * 1024 * 1024
        filler = b'v_s_sz399999="1~filler~399999~1.00~0.01~0.00~1~1~~1~GP";\n'
        data = body + filler * ((size - len(body)) // len(filler) + 1)
        data = data[:size]
        try:
            conn.sendall(head("200 OK", "text/html; charset=GBK", len(data)) + data)
        except OSError:
            pass  # the client gave up part-way
    elif MODE == "notgbk":
        data = b"\xff\xfe\x80" + body.replace("测试".encode("gbk"), b"\xff\x80\xfe") + b"\x81"
        conn.sendall(head("200 OK", "text/html; charset=GBK", len(data)) + data)
    elif MODE == "drip":
        conn.sendall(head("200 OK", "text/html; charset=GBK", len(body)))
        try:
            for i in range(len(body)):
                conn.sendall(body[i:i + 1])
                time.sleep(1)
        except OSError:
            pass


def serve_xueqiu(conn, target, headers):
    path = target.split("?", 1)[0]
    if path == "/hq":
        page = "<html><body>行情</body></html>".encode("utf-8")
        conn.sendall(head("200 OK", "text/html; charset=utf-8", len(page),
                          ["Set-Cookie: %s; path=/; HttpOnly" % COOKIE]) + page)
        return
    if path != QUOTE_PATH:
        conn.sendall(head("404 Not Found", "text/plain", 0))
        return
    if MODE == "stall":
        hold(conn)
        return
    if MODE == "nested":
        data = ('{"data":[%s],"error_code":0}' % nested(50000)).encode()
        conn.sendall(head("200 OK", "application/json;charset=UTF-8", len(data)) + data)
        return
    if MODE == "endless":
        conn.sendall(head("200 OK", "application/json;charset=UTF-8", None,
                          ["Transfer-Encoding: chunked"]))
        chunk = b"%x\r\n%s\r\n" % (65536, b" " * 65536)
        try:
            while True:
                conn.sendall(chunk)
        except OSError:
            return
    if MODE == "html":
        page = b"<!DOCTYPE html><html><head><title>502</title></head><body>busy</body></html>"
        conn.sendall(head("200 OK", "text/html; charset=utf-8", len(page)) + page)
        return
    if COOKIE not in headers.get("cookie", ""):
        err = ('{"error_description":"遇到错误，请刷新页面或者重新登录帐号后再试",'
               '"error_uri":"%s","error_data":null,"error_code":"400016"}' % QUOTE_PATH)
        data = err.encode("utf-8")
        conn.sendall(head("400 Bad Request", "application/json;charset=UTF-8", len(data)) + data)
        return
    symbols = target.split("symbol=", 1)[1].split(",") if "symbol=" in target else []
    items = ",".join('{"symbol":"%s","current":%d.5,"percent":0.25,"chg":0.1}' % (s, 10 + i)
                     for i, s in enumerate(symbols) if s)
    data = ('{"data":[%s],"error_code":0,"error_description":null}' % items).encode("utf-8")
    conn.sendall(head("200 OK", "application/json;charset=UTF-8", len(data)) + data)


def handle(conn):
    try:
        target, headers = read_head(conn)
        if target is None:
            return
        log(target)
        if SERVICE == "tencent":
            serve_tencent(conn, target)
        elif SERVICE == "xueqiu":
            serve_xueqiu(conn, target, headers)
        elif MODE == "nested":
            page = ('<html><body>###px4417.info###{"x":%s,"NewSoftV":"9.9",'
                    '"NewSoftUrl":"http://127.0.0.1/d","QQNum":"12345678",'
                    '"QQGroupNum":"12345678"}@@@px4417.info@@@</body></html>' % nested(60000))
            data = page.encode()
            conn.sendall(head("200 OK", "text/html; charset=utf-8", len(data)) + data)
        elif MODE == "drip":
            conn.sendall(head("200 OK", "text/html; charset=utf-8", 100000))
            for _ in range(50000):
                conn.sendall(b"  ")
                time.sleep(1)
        else:
            hold(conn)
    except OSError:
        pass
    finally:
        try:
            conn.close()
        except OSError:
            pass


def main():
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", 0))
    srv.listen(64)
    with open(PORT_FILE + ".tmp", "w") as f:
        f.write(str(srv.getsockname()[1]))
    os.replace(PORT_FILE + ".tmp", PORT_FILE)
    while True:
        conn, _ = srv.accept()
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        threading.Thread(target=handle, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
