#!/usr/bin/env python3
"""Checks for qt_e2e.sh over the sample catalogue's request log (JSON lines).

  qt_check.py count LOG
      number of requests logged so far
  qt_check.py request LOG INDEX METHOD PATH BODY REFERER
      request INDEX (0-based) has that method, path and body (latin-1 text,
      byte for byte) and exactly the headers the tool sends, in their order;
      Host names the catalogue in KTVFINDER_CATALOGUE_URL
  qt_check.py port-open PORT
      exit 0 when something listens on 127.0.0.1:PORT
"""
import json
import os
import socket
import sys
import urllib.parse

AGENT = ("Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/47.0.2526.80 Safari/537.36 Core/1.47.277.400 QQBrowser/9.4.7658.400")


def entries(log):
    try:
        with open(log, encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]
    except FileNotFoundError:
        return []


def check_request(log, index, method, path, body, referer):
    all_entries = entries(log)
    if index >= len(all_entries):
        return [f"no request #{index} (only {len(all_entries)} logged)"]
    e = all_entries[index]
    problems = []
    for what, got, want in (("method", e["method"], method), ("path", e["path"], path),
                            ("body", e["body"], body)):
        if got != want:
            problems.append(f"{what}: got {got!r}, want {want!r}")
    headers = e["headers"]
    names = [k for k, _ in headers]
    ordered = [k for k in names if k.lower() not in ("host", "content-length")]
    want_order = ["User-Agent", "Accept", "Referer", "Accept-Language", "Content-Type"]
    if ordered != want_order:
        problems.append(f"header order: got {names}, want {want_order} plus Host, Content-Length")
    values = {k.lower(): v for k, v in headers}
    want_values = {
        "user-agent": AGENT,
        "accept": "*/*",
        "referer": referer,
        "accept-language": "zh-cn",
        "content-type": "application/x-www-form-urlencoded",
        "host": urllib.parse.urlsplit(os.environ["KTVFINDER_CATALOGUE_URL"]).netloc,
        "content-length": str(len(body.encode("latin-1"))),
    }
    for k, v in want_values.items():
        if values.get(k) != v:
            problems.append(f"header {k}: got {values.get(k)!r}, want {v!r}")
    return problems


def main(argv):
    cmd = argv[1]
    if cmd == "count":
        print(len(entries(argv[2])))
        return 0
    if cmd == "request":
        problems = check_request(argv[2], int(argv[3]), *argv[4:8])
        for p in problems:
            print(p)
        return 1 if problems else 0
    if cmd == "port-open":
        with socket.socket() as s:
            s.settimeout(1)
            return 0 if s.connect_ex(("127.0.0.1", int(argv[2]))) == 0 else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
