#!/usr/bin/env python3
"""A fake Tencent quote service on 127.0.0.1 for the end-to-end tests.

Answers GET /q=<codes> with one short record per requested code it knows (GBK, as the real
service does) and v_pv_none_match="1"; in the place of each code it does not know. The
records follow the service's short layouts of each market (as peers' published parsers and
samples show them; quotes/StockAPI_TX.h):
  s_sh600519   v_s_sh600519="1~贵州茅台~600519~1688.00~0.01~0.52~1~1~~1~GP-A";
  s_r_hk00700  v_s_r_hk00700="100~腾讯控股~00700~478.800~-0.400~-0.08~16319939.0~...";
  s_usAAPL     v_s_usAAPL="200~苹果~AAPL.OQ~134.18~5.14~3.98~152470142~...";
  s_usINX      v_s_usINX="200~标普500~.INX~7744.06~25.12~0.33~3428090891~...";
A code asked without "s_" (sh000001, r_hkHSI, usINX) gets the full record, 70 fields, whose
field 30 stamps the latest quote in its market's form (quotes/StockAPI_TX.cpp):
"20270308150003", "2027/03/08 16:08:10", "2027-03-08 16:00:01"; its date is the one
(yyyymmdd) in the file FAKE_TENCENT_QUOTE_DATE names, read at each request, else today's on the
market's own clock. Its day's figures stand where each market's layout has them (the published
records of tests/quotes/fixtures/full_and_fund_records.txt): [31] change 0.01, [32] change %,
[36] volume 19108, [37] amount 229360, [38] turnover 0.15 (Hong Kong [59]), [43] amplitude
1.63, and for an A-share [47]/[48] its price limits, +-10 % of the price (LIMITS names others:
sz002103 stands at its limit-up price).
A fund code jj<six digits> of FUNDS gets the fund record as peers published it:
v_jj000001="000001~华夏成长混合~0.0000~0.0000~~0.9510~3.5240~0.7415~2026-11-17~";
Besides the codes of NAMES it knows every six-digit A-share code of sh, sz and bj (named
"测试" and the code's last four digits), so that any watch list of A-shares fills.
GET /appstock/app/minute/query?code=<code> is the minute-line service (quotes/MinuteLine.h): for
a code it knows (not a US one) the day's minutes of its market's sessions, rising from below
the previous close in the morning and falling back in the afternoon, with the quote record
whose field 4 is the previous close; for any other code {"code":-1,"msg":"param error"}.
GET /appstock/app/UsMinute/query?code=us<field 2> is its US form: for the exchange-qualified
code of a US security it knows (usAAPL.OQ, usBRK.B.N) the 09:30-16:00 minutes without an
amount column and a pre-market pandata block ("tag":"before"); for any other code, the bare
ticker among them, {"code":-1,"msg":"param error"}.
GET /appstock/app/fqkline/get?param=<code>,day,,,<N>,qfq is the K-line service (quotes/KLine.h):
for a code the minute-line service knows (the US ones by their exchange-qualified code) N days
of [date, open, close, high, low, volume] rows under "qfqday", rising to the quote's price;
for any other code {"code":1,"msg":"param error"}.
GET /s3/?v=2&q=<text>&t=all is the suggest service (quotes/StockSuggest.h): the matches of
the names and pinyin initials in SUGGEST, in the service's layout with the names in \\u escapes
(v_hint="sh~600519~\\u8d35\\u5dde\\u8305\\u53f0~gzmt~GP-A"), and v_hint="N" for any other text.
Appends every request target to the log file (with FAKE_TENCENT_TIMES set, also to that file,
after the request's arrival in seconds since 1970: "1736906437.123 /q=...") and writes its port to
the port file once it listens. While the file FAKE_TENCENT_DOWN names exists, every request is
logged and its connection closed without an answer (the service is down). Runs until it is killed. With a prices file, each request first reads it: lines
"CODE PRICE CHANGE" (e.g. "sh600519 1342.25 2.10") replace the built-in quotes, so a test can
move a price while the program runs.

usage: fake_tencent.py PORT_FILE LOG_FILE [PRICES_FILE]
"""
import datetime
import http.server
import os
import re
import socketserver
import sys
import time
import zoneinfo
import urllib.parse

NAMES = {
    "sh000001": ("上证指数", "3050.12", "-0.39"),
    "sz399001": ("深证成指", "9532.77", "1.05"),
    "sh600519": ("贵州茅台", "1688.00", "0.52"),
    "hk00700": ("腾讯控股", "478.800", "-0.08"),
    "hkHSI": ("恒生指数", "21999.62", "0.36"),
    "usAAPL": ("苹果", "134.18", "3.98"),
    "usBRK.B": ("伯克希尔B", "497.9500", "-0.88"),
    "usINX": ("标普500", "7744.06", "0.33"),
    "sz002103": ("广博股份", "9.09", "10.04"),
}
# The day's limit prices (limit-up, limit-down) of the A-shares that do not have +-10 %.
LIMITS = {"sz002103": ("9.09", "7.43")}
# Funds: name, net value, the day's change in percent, the value's date.
FUNDS = {
    "jj000001": ("华夏成长混合", "0.9510", "0.7415", "2026-11-17"),
}
# Pinyin initials (or names, percent-encoded as they are asked) and their matches.
SUGGEST = {
    "gzmt": [("sh", "600519", "贵州茅台", "gzmt", "GP-A")],
}
A_SHARE = re.compile(r"^(sh|sz|bj)[0-9]{6}$")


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


ZONES = {"hk": "Asia/Hong_Kong", "us": "America/New_York"}


def full_record(asked, num, name, price, zf):
    """The full record of a code asked without "s_", field 30 stamping its latest quote."""
    market = num[:2] if num[:2] in ZONES else "sh"
    date = ""
    try:
        with open(os.environ.get("FAKE_TENCENT_QUOTE_DATE", ""), encoding="utf-8") as f:
            date = f.read().strip()
    except OSError:
        pass
    if len(date) != 8:
        date = datetime.datetime.now(
            zoneinfo.ZoneInfo(ZONES.get(market, "Asia/Shanghai"))).strftime("%Y%m%d")
    y, m, d = date[:4], date[4:6], date[6:8]
    stamp = {"hk": "%s/%s/%s 16:08:10", "us": "%s-%s-%s 16:00:01"}.get(market, "%s%s%s150003")
    fields = ["1", name, num[2:], price, price, price] + [str(i) for i in range(6, 70)]
    fields[30] = stamp % (y, m, d)
    fields[31] = "0.01"
    fields[32] = zf
    fields[36], fields[37], fields[38], fields[43] = "19108", "229360", "0.15", "1.63"
    if market == "hk":
        fields[38], fields[59] = "0", "0.23"
    elif market == "sh":
        p = float(price)
        fields[47], fields[48] = LIMITS.get(num, ("%.2f" % (p * 1.1), "%.2f" % (p * 0.9)))
    return 'v_%s="%s";\n' % (asked, "~".join(fields))


def record(asked, table):
    """The record answering the request code asked (s_sh600519, s_r_hk00700, s_usAAPL)."""
    if asked in FUNDS:
        name, nav, zf, date = FUNDS[asked]
        return 'v_%s="%s~%s~0.0000~0.0000~~%s~3.5240~%s~%s~";\n' % (
            asked, asked[2:], name, nav, zf, date)
    if not asked.startswith("s_"):
        num = asked[2:] if asked.startswith("r_") else asked
        if num not in table and not A_SHARE.match(num):
            return 'v_pv_none_match="1";\n'
        name, price, zf = table.get(num, ("测试" + num[-4:], "10.00", "0.00"))
        return full_record(asked, num, name, price, zf)
    num = asked[2:]
    if num.startswith("r_hk"):
        num = num[2:]
    if num in table:
        name, price, zf = table[num]
    elif A_SHARE.match(num):
        name, price, zf = "测试" + num[-4:], "10.00", "0.00"
    else:
        return 'v_pv_none_match="1";\n'
    code = num[2:]
    if num.startswith("hk"):
        return 'v_%s="100~%s~%s~%s~0.400~%s~16319939.0~7803757295.250~~43488.0714";\n' % (
            asked, name, code, price, zf)
    if num.startswith("us"):
        field2 = us_field2(code)
        return 'v_%s="200~%s~%s~%s~5.14~%s~152470142~20266788153~22948.18280~";\n' % (
            asked, name, field2, price, zf)
    return 'v_%s="1~%s~%s~%s~0.01~%s~1~1~~1~ZS";\n' % (asked, name, code, price, zf)


def us_field2(code):
    """Field 2 of a US record: the ticker with its exchange suffix, an index with a dot."""
    if code in ("DJI", "IXIC", "INX"):
        return "." + code
    return code + (".N" if code == "BRK.B" else ".OQ")


SESSIONS = {"hk": [(930, 1200), (1300, 1600)], "us": [(930, 1600)]}
A_SESSIONS = [(930, 1130), (1300, 1500)]


def minute_answer(code, table, us=False):
    """The minute-line answer for code, in the layout peers' parsers read."""
    asked = code
    if us:
        stored = [n for n in table if n.startswith("us") and "us" + us_field2(n[2:]) == code]
        if not stored:
            return '{"code":-1,"msg":"param error"}'
        code = stored[0]
    elif code.startswith("us") or (code not in table and not A_SHARE.match(code)):
        return '{"code":-1,"msg":"param error"}'
    name, price, _ = table.get(code, ("测试" + code[-4:], "10.00", "0.00"))
    prev = float(price)
    lines = []
    sessions = SESSIONS.get(code[:2], A_SESSIONS)
    total = sum((b // 100 * 60 + b % 100) - (a // 100 * 60 + a % 100) for a, b in sessions)
    i = 0
    for start, end in sessions:
        m, last = start // 100 * 60 + start % 100, end // 100 * 60 + end % 100
        while m <= last:
            # Below the close at the open, 2 % above it at the lunch break, back at the close.
            t = i / total
            p = prev * (0.99 + 0.03 * (t * 2 if t < 0.5 else 2 - t * 2) - (0.01 if t >= 0.5 else 0))
            if us:  # no amount column
                lines.append('"%02d%02d %.2f %d"' % (m // 60, m % 60, p, 100 * (i + 1)))
            else:
                lines.append('"%02d%02d %.2f %d %.2f"' % (m // 60, m % 60, p, 100 * (i + 1), p * 100))
            m += 1
            i += 1
        i -= 1  # the afternoon's open continues where the morning closed
    pandata = ""
    if us:
        pandata = (',"pandata":{"last":"%.2f","volume":"51730","pct":"1.00","netchange":"%.2f",'
                   '"time":"2026-12-16 08:13:52","tag":"before","season":"EST"}') % (
            prev * 1.01, prev * 0.01)
    return ('{"code":0,"msg":"","data":{"%s":{"data":{"data":[%s],"date":"20261216"},'
            '"qt":{"%s":["1","%s","%s","%s","%.2f"]}%s}}}') % (
        asked, ",".join(lines), asked, name, asked[2:], price, prev, pandata)


def kline_answer(param, table):
    """The K-line answer for param "<code>,day,,,<N>,qfq"."""
    parts = param.split(",")
    if len(parts) != 6 or parts[1] != "day" or parts[5] != "qfq" or not parts[4].isdigit():
        return '{"code":1,"msg":"param error"}'
    code, days = parts[0], min(int(parts[4]), 640)
    stored = [n for n in table if n.startswith("us") and "us" + us_field2(n[2:]) == code]
    num = stored[0] if stored else code
    if num.startswith("us") and not stored:
        return '{"code":1,"msg":"param error"}'
    if num not in table and not A_SHARE.match(num):
        return '{"code":1,"msg":"param error"}'
    price = float(table.get(num, ("", "10.00", ""))[1])
    rows = []
    for i in range(days):
        close = price * (0.8 + 0.2 * (i + 1) / days)
        day = "%04d-%02d-%02d" % (2025 + i // 336, 1 + i // 28 % 12, 1 + i % 28)
        rows.append('["%s","%.2f","%.2f","%.2f","%.2f","%d.00"]' % (
            day, close * 0.99, close, close * 1.01, close * 0.98, 1000 * (i + 1)))
    return '{"code":0,"msg":"","data":{"%s":{"qfqday":[%s]}}}' % (code, ",".join(rows))


def suggest_answer(query):
    """The suggest answer for the query string of /s3/?..., names in \\u escapes."""
    asked = urllib.parse.parse_qs(query).get("q", [""])[0]
    matches = SUGGEST.get(asked, [])
    if not matches:
        return 'v_hint="N";\n'
    return 'v_hint="%s";\n' % "^".join(
        "~".join((m, code, escaped(name), pinyin, kind)) for m, code, name, pinyin, kind in matches)


def escaped(name):
    """name with every character outside ASCII as a \\u escape."""
    return "".join("\\u%04x" % ord(c) if ord(c) > 127 else c for c in name)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        arrived = time.time()
        with open(sys.argv[2], "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        if os.environ.get("FAKE_TENCENT_TIMES"):
            with open(os.environ["FAKE_TENCENT_TIMES"], "a", encoding="utf-8") as log:
                log.write("%.3f %s\n" % (arrived, self.path))
        if os.environ.get("FAKE_TENCENT_DOWN") and os.path.exists(os.environ["FAKE_TENCENT_DOWN"]):
            self.close_connection = True
            return
        body = ""
        table = quotes()
        minute = "/appstock/app/minute/query?code="
        us_minute = "/appstock/app/UsMinute/query?code="
        kline = "/appstock/app/fqkline/get?param="
        content_type = "text/html; charset=GBK"
        if self.path.startswith("/q="):
            for asked in self.path[3:].split(","):
                body += record(asked, table)
        elif self.path.startswith("/s3/?"):
            body = suggest_answer(self.path[len("/s3/?"):])
        elif self.path.startswith(minute):
            body = minute_answer(self.path[len(minute):], table)
            content_type = "application/json; charset=utf-8"
        elif self.path.startswith(kline):
            body = kline_answer(self.path[len(kline):], table)
            content_type = "application/json; charset=utf-8"
        elif self.path.startswith(us_minute):
            body = minute_answer(self.path[len(us_minute):], table, us=True)
            content_type = "application/json; charset=utf-8"
        data = body.encode("gbk" if "GBK" in content_type else "utf-8")
        self.send_response(200)
        self.send_header("Content-Type", content_type)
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
    os.replace(sys.argv[1] + ".tmp", sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
