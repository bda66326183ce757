#!/usr/bin/env python3
"""A catalogue that is busy on cue, for tests of waiting and asking again.

Serves the sample catalogue's pages, but each request first takes the next
answer scripted for its key ("search" for /isearch.asp, the id for
/imv.asp?id=N); once a key's script has run out it answers as the sample does.

  --script 'search=503:2,ok;1001=503;1002=wait:300'
    STATUS          that status and a short page, no Retry-After
    STATUS:VALUE    the same with "Retry-After: VALUE" (sent as written)
    STATUS:date+N   the same with Retry-After an HTTP date N s after its Date
    wait:MS         the ordinary answer, MS later
    ok              the ordinary answer

GET /__log gives one JSON line per request, in arrival order: the key, the
time it arrived ("at", seconds on the server's monotonic clock) and the status
it got. GET /__quit stops the server.

  busy_catalogue.py [--host 127.0.0.1] [--port 0] [--port-file F]
                    [--lifetime SECONDS] [--script SCRIPT]
"""
import argparse
import email.utils
import html
import json
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.dont_write_bytecode = True  # no cache left beside the tests
import sample_catalogue as sample  # noqa: E402


def read_script(text):
    script = {}
    for part in filter(None, (text or "").split(";")):
        key, _, answers = part.partition("=")
        script[key.strip()] = [a.strip() for a in answers.split(",") if a.strip()]
    return script


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True
    lock = threading.Lock()
    script = {}
    entries = []

    def log_message(self, *args):
        pass

    def date_time_string(self, timestamp=None):
        # The Date line and a dated Retry-After are read off one clock reading.
        return super().date_time_string(self.now if timestamp is None else timestamp)

    def send(self, status, text, retry_after=None):
        data = text.encode("utf-8")
        now = self.now = int(time.time())
        self.send_response(status)  # with a Date line for `now`
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        if retry_after is not None:
            if retry_after.startswith("date+"):
                retry_after = email.utils.formatdate(now + int(retry_after[5:]), usegmt=True)
            self.send_header("Retry-After", retry_after)
        self.end_headers()
        self.wfile.write(data)

    def ordinary(self, path, query, body):
        if path == "/isearch.asp":
            form = urllib.parse.parse_qs(body.decode("latin-1"), keep_blank_values=True,
                                         encoding="latin-1")
            raw = form.get("ktv", [""])[0].encode("latin-1")
            return 200, sample.search_page(raw.decode("utf-8", "replace"))
        ident = query.get("id", [""])[0]
        try:
            index = int(ident) - sample.BASE_ID
            title = sample.SONGS[index] if index >= 0 else None
        except (ValueError, IndexError):
            title = None
        if title is None:
            return 404, "<html><body>没有这首歌</body></html>"
        return 200, sample.DETAIL.format(id=ident, title=html.escape(title))

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        arrived = time.monotonic()
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/__quit":
            self.send(200, "bye")
            threading.Thread(target=self.server.shutdown, daemon=True).start()
            return
        if url.path == "/__log":
            with self.lock:
                self.send(200, "".join(self.entries))
            return
        if url.path not in ("/isearch.asp", "/imv.asp"):
            self.send(404, "not found")
            return
        key = "search" if url.path == "/isearch.asp" else query.get("id", [""])[0]
        with self.lock:
            answers = self.script.get(key, [])
            answer = answers.pop(0) if answers else "ok"
        status, text, retry_after = 200, None, None
        if answer.startswith("wait:"):
            time.sleep(int(answer[5:]) / 1000.0)
        elif answer != "ok":
            code, _, retry_after = answer.partition(":")
            status, text = int(code), "<html><body>busy</body></html>"
            retry_after = retry_after or None
        if text is None:
            status, text = self.ordinary(url.path, query, body)
        with self.lock:
            self.entries.append(json.dumps({"key": key, "at": arrived, "status": status}) + "\n")
        self.send(status, text, retry_after)

    do_GET = do_POST = handle_any


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--port-file")
    ap.add_argument("--lifetime", type=float, default=300)
    ap.add_argument("--script", default="")
    args = ap.parse_args()

    Handler.script = read_script(args.script)
    server = ThreadingHTTPServer((args.host, args.port), Handler)
    server.daemon_threads = True
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(str(server.server_address[1]))
        os.replace(tmp, args.port_file)
    if args.lifetime > 0:
        timer = threading.Timer(args.lifetime, server.shutdown)
        timer.daemon = True  # /__quit ends the server at once, not after the lifetime
        timer.start()
    print(f"busy catalogue on http://{args.host}:{server.server_address[1]}", file=sys.stderr,
          flush=True)
    server.serve_forever()
    server.server_close()


if __name__ == "__main__":
    main()
