#!/usr/bin/env python3
"""Sample karaoke catalogue on loopback, for running and testing ktvfinder.

Answers the two pages the tool asks for, in UTF-8 with quoted attributes:
  POST /isearch.asp   form field ktv (percent-encoded UTF-8): the results page;
                      ?delay=MS answers that much later
  POST /imv.asp?id=N  the detail page of song N, holding both script redirects;
                      ?delay=MS answers that much later
Either page answers ?empty=STATUS with that status and no body at all.
GET /__inflight gives the most detail requests that were in hand at once, as
"most now", and starts counting afresh.
Every request is recorded as one JSON line (method, path, headers, body as
latin-1 text so each byte survives): appended to --log when given, and served
back by GET /__log (all lines so far). GET /__quit stops the server.

  sample_catalogue.py [--host 127.0.0.1] [--port 47823] [--port-file F]
                      [--log FILE] [--lifetime SECONDS] [--odd-rows] [--huge-title]
                      [--stall] [--trail-rows] [--detail-delay MS]
"""
import argparse
import html
import json
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

SONGS = [
    "月亮代表我的心", "甜蜜蜜", "后来", "十年", "童话", "小幸运", "演员", "稻香",
    "晴天", "七里香", "青花瓷", "告白气球", "平凡之路", "光年之外", "起风了",
    "海阔天空", "光辉岁月", "吻别", "朋友", "同桌的你", "小苹果", "恭喜发财",
    "Yesterday Once More", "Take Me Home, Country Roads", "My Heart Will Go On",
    "Hotel California", "Let It Go", "Shape of You", "Love Story", "Bad Guy",
    "Because of You", "Someone Like You", "江南 (Live)", "K歌之王", "爱情买卖 DJ版",
    "Super Star 超级明星", "Lemon Tree 柠檬树", "那些年 MV", "A-Lin 给我一个理由忘记",
    "S.H.E 不想长大", "小酒窝 & 林俊杰", "北京欢迎你 2008",
]
BASE_ID = 1001

PAGE_HEAD = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>KTV 曲库搜索</title></head>
<body><div class="top">曲库搜索结果</div>
<table class="list" width="100%">
<tr><th>歌名</th><th>类型</th></tr>
"""
ROW = ('<tr><td><a href="/imv.asp?id={id}" target="_blank" class="link">'
       '<span>{title}</span></a></td><td>MV</td></tr>\n')
PAGE_TAIL = "</table></body></html>\n"

DETAIL = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{title} 下载</title></head>
<body><h1>{title}</h1>
<script type="text/javascript">
function pan() {{ window.location.href="https://pan.sample.lan/s/{id}"; }}
function line2() {{ window.location.href="http://dl2.sample.lan/mv/{id}.mpg"; }}
</script>
<a href="javascript:pan()">网盘下载</a> <a href="javascript:line2()">下载线路2</a>
</body></html>
"""

# Detail pages of unusual shape, reachable by id but never listed by a search.
ODD_DETAILS = {
    "9001": '<script>window.location.href="http://only-http.sample.lan/a";</script>',
    "9002": '<script>window.location.href="https://only-https.sample.lan/b";</script>',
    "9003": ('<script>window.location.href="https://first.sample.lan/1";\n'
             'window.location.href="https://second.sample.lan/2";\n'
             'window.location.href="http://first.sample.lan/3";\n'
             'window.location.href="http://second.sample.lan/4";</script>'),
    "9004": '<script>window.location.href="https://no-end.sample.lan/x"</script>',
    # Hostile pages: targets that are not web addresses must never be opened.
    "9101": r'<script>window.location.href="https:\..\..\windows\ktvplanted.exe";</script>',
    "9102": '<script>window.location.href="https:€" --new-window "file:///C:/";</script>',
    "9103": ('<script>window.location.href="https://long.sample.lan/' + "a" * 3000 +
             '";</script>'),
    "9104": '<script>window.location.href="https:relative.exe";</script>',
    "9105": ('<script>window.location.href="http:javascript:alert(1)";\n'
             'window.location.href="https:file:///C:/windows/notepad.exe";</script>'),
    # An ordinary page under a title far wider than the results column.
    "9106": '<script>window.location.href="https://long-title.sample.lan/9106";</script>',
    # The rows of --trail-rows, with both links.
    "9201": DETAIL.format(id=9201, title="x"),
    "9202": DETAIL.format(id=9202, title="x"),
    "9203": DETAIL.format(id=9203, title="x"),
}
# With --trail-rows, searches also list these, as raw HTML: titles whose GBK
# bytes hold ASCII-range trail bytes (0x5C, 0x7C, 0x60) and character references.
TRAIL_TITLES = {
    "9201": "誠實的愛", "9202": "觸動 &amp; 纜車", "9203": "誤會 &lt;Live&gt;",
}
# With --odd-rows, searches also list these pages under their titles.
ODD_TITLES = {
    "9101": "odd backslash path", "9102": "odd euro quote", "9103": "odd long address",
    "9104": "odd relative program", "9105": "odd scripts and files",
    "9106": "odd long title: 串烧 Medley 夏日晚风 × 海边的星星 × 城市霓虹 × 一路向北 × 远方的家乡 (完整版)",
}

# Route 1 targets whose whole address ("https:" and the target) is exactly
# this many characters: either side of the longest address Wine's shell
# survives, and of the longest the tool opens.
SIZED_ADDRESSES = {"9111": 996, "9112": 997, "9113": 2048, "9114": 2049}
for _id, _length in SIZED_ADDRESSES.items():
    _start = "https://sized.sample.lan/"
    ODD_DETAILS[_id] = ('<script>window.location.href="' + _start + "a" * (_length - len(_start)) +
                        '";</script>')
    ODD_TITLES[_id] = "odd sized address %d" % _length

# With --huge-title, a search for "huge" also lists one row under a title of
# 5,000,000 characters (its detail page is the 9106 one).
HUGE_TITLE_QUERY = "huge"
HUGE_TITLE_ID = "9106"


def huge_title():
    return "huge " + "x" * (5_000_000 - 5)


def search_page(query, odd_rows=False, huge=False, trail_rows=False):
    q = query.lower()
    rows = [ROW.format(id=BASE_ID + i, title=html.escape(t, quote=False))
            for i, t in enumerate(SONGS) if q in t.lower()]
    if odd_rows:
        rows += [ROW.format(id=i, title=t) for i, t in ODD_TITLES.items() if q in t]
    if huge and q == HUGE_TITLE_QUERY:
        rows.append(ROW.format(id=HUGE_TITLE_ID, title=huge_title()))
    if trail_rows:
        rows += [ROW.format(id=i, title=t) for i, t in TRAIL_TITLES.items() if q in t.lower()]
    return PAGE_HEAD + "".join(rows) + PAGE_TAIL


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in two writes; with Nagle on, a kept-alive
    # connection would hold the body back until the client's delayed ACK
    # (40 ms), which a real server does not make its clients wait.
    disable_nagle_algorithm = True
    log_path = None
    odd_rows = False
    huge_title = False
    trail_rows = False
    detail_delay = 0
    stall = 0
    log_lock = threading.Lock()
    entries = []
    detail_now = 0
    detail_most = 0

    def log_message(self, *args):
        pass

    def record(self, body):
        entry = {
            "method": self.command,
            "path": self.path,
            "version": self.request_version,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": body.decode("latin-1"),
        }
        line = json.dumps(entry, ensure_ascii=False) + "\n"
        with self.log_lock:
            self.entries.append(line)
            if self.log_path:
                with open(self.log_path, "a", encoding="utf-8") as f:
                    f.write(line)

    def reply(self, status, text):
        data = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/__log":
            with self.log_lock:
                self.reply(200, "".join(self.entries))
            return
        if url.path == "/__inflight":
            with self.log_lock:
                text = "%d %d" % (Handler.detail_most, Handler.detail_now)
                Handler.detail_most = Handler.detail_now
            self.reply(200, text)
            return
        self.record(body)
        if self.stall and url.path in ("/isearch.asp", "/imv.asp"):
            # Takes the request and never answers, like a catalogue that hangs.
            time.sleep(self.stall)
            return
        empty = urllib.parse.parse_qs(url.query).get("empty", [""])[0]
        if empty.isdigit() and url.path in ("/isearch.asp", "/imv.asp"):
            self.send_response(int(empty))
            if int(empty) != 204:
                self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if url.path == "/__quit":
            self.reply(200, "bye")
            threading.Thread(target=self.server.shutdown, daemon=True).start()
        elif url.path == "/isearch.asp":
            # ?delay=MS holds the answer back, for tests of a slow catalogue.
            delay = urllib.parse.parse_qs(url.query).get("delay", ["0"])[0]
            time.sleep(min(int(delay) if delay.isdigit() else 0, 60000) / 1000.0)
            form = urllib.parse.parse_qs(body.decode("latin-1"), keep_blank_values=True,
                                        encoding="latin-1")
            raw = form.get("ktv", [""])[0].encode("latin-1")
            self.reply(200, search_page(raw.decode("utf-8", "replace"), self.odd_rows,
                                        self.huge_title, self.trail_rows))
        elif url.path == "/imv.asp":
            ids = urllib.parse.parse_qs(url.query).get("id", [""])
            if ids[0] in ODD_DETAILS:
                self.reply(200, ODD_DETAILS[ids[0]])
                return
            try:
                index = int(ids[0]) - BASE_ID
                title = SONGS[index] if index >= 0 else None
            except (ValueError, IndexError):
                title = None
            if title is None:
                self.reply(404, "<html><body>没有这首歌</body></html>")
            else:
                self.reply(200, DETAIL.format(id=BASE_ID + index, title=html.escape(title)))
        else:
            self.reply(404, "<html><body>not found</body></html>")

    def handle_counted(self):
        # Detail requests are counted while in hand (GET /__inflight), and
        # ?delay=MS holds them back.
        url = urllib.parse.urlsplit(self.path)
        if url.path != "/imv.asp":
            self.handle_any()
            return
        with self.log_lock:
            Handler.detail_now += 1
            Handler.detail_most = max(Handler.detail_most, Handler.detail_now)
        try:
            delay = urllib.parse.parse_qs(url.query).get("delay", [str(self.detail_delay)])[0]
            time.sleep(min(int(delay) if delay.isdigit() else 0, 60000) / 1000.0)
            self.handle_any()
        finally:
            with self.log_lock:
                Handler.detail_now -= 1

    do_GET = do_POST = do_HEAD = handle_counted


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=47823)
    ap.add_argument("--port-file")
    ap.add_argument("--log")
    ap.add_argument("--lifetime", type=float, default=0, help="exit after this many seconds (0: never)")
    ap.add_argument("--odd-rows", action="store_true",
                    help="also list the odd and hostile detail pages (titles 'odd ...')")
    ap.add_argument("--huge-title", action="store_true",
                    help="a search for 'huge' also lists a row titled with 5,000,000 characters")
    ap.add_argument("--detail-delay", type=int, default=0,
                    help="answer each detail request this many ms later")
    ap.add_argument("--trail-rows", action="store_true",
                    help="also list titles with ASCII-range GBK trail bytes and references")
    ap.add_argument("--stall", action="store_true",
                    help="take searches and detail requests and never answer them")
    args = ap.parse_args()

    Handler.log_path = args.log
    Handler.stall = (args.lifetime or 3600) if args.stall else 0
    Handler.odd_rows = args.odd_rows
    Handler.huge_title = args.huge_title
    Handler.trail_rows = args.trail_rows
    Handler.detail_delay = args.detail_delay
    server = ThreadingHTTPServer((args.host, args.port), Handler)
    server.daemon_threads = True
    port = server.server_address[1]
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(str(port))
        os.replace(tmp, args.port_file)
    if args.lifetime > 0:
        threading.Timer(args.lifetime, server.shutdown).start()
    print(f"sample catalogue on http://{args.host}:{port}", file=sys.stderr, flush=True)
    server.serve_forever()
    server.server_close()


if __name__ == "__main__":
    main()
