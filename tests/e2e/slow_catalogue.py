#!/usr/bin/env python3
"""The sample catalogue with every search answered late, for checks of what
the window does while a search runs. Logs each request as it arrives, as the
sample does (--log, GET /__log); GET /__searching gives the number of
searches taken and not yet answered.

  slow_catalogue.py --search-delay MS [any option of sample_catalogue.py]
"""
import os
import sys
import time
import urllib.parse

sys.dont_write_bytecode = True  # no cache left beside the tests
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "catalogue"))
import sample_catalogue as sample  # noqa: E402


class SlowHandler(sample.Handler):
    search_delay_ms = 0
    searching = 0

    def handle_slow(self):
        path = urllib.parse.urlsplit(self.path).path
        if path == "/__searching":
            with self.log_lock:
                self.reply(200, str(SlowHandler.searching))
            return
        if path != "/isearch.asp":
            self.handle_counted()
            return
        with self.log_lock:
            SlowHandler.searching += 1
        try:
            self.handle_counted()
        finally:
            with self.log_lock:
                SlowHandler.searching -= 1

    do_GET = do_POST = do_HEAD = handle_slow

    def record(self, body):
        # Logged on arrival; the answer follows the delay.
        super().record(body)
        if urllib.parse.urlsplit(self.path).path == "/isearch.asp":
            time.sleep(self.search_delay_ms / 1000.0)


def main():
    args = sys.argv[1:]
    if "--search-delay" in args:
        at = args.index("--search-delay")
        SlowHandler.search_delay_ms = int(args[at + 1])
        del args[at:at + 2]
    sys.argv[1:] = args
    sample.Handler = SlowHandler  # the sample's main serves with this
    sample.main()


if __name__ == "__main__":
    main()
