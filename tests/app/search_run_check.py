#!/usr/bin/env python3
"""The built program run as a process against a loopback catalogue, for what
only a whole run shows: exit statuses, what reaches the standard streams and
which files the run leaves behind.

  search_run_check.py PROGRAM [--planted DLL] [EMULATOR...]

Under an emulator (Wine) the program's paths are given as Z: paths. DLL (the
Windows build's stand-in WININET.dll, which leaves a mark beside itself when
loaded) is planted beside a copy of the program, which must not load it. Each
check prints "ok: ..." or "FAILED: ..."; the exit status is the count of
failures (0: all passed).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
PROGRAM = sys.argv[1]
REST = sys.argv[2:]
PLANTED = None
if REST[:1] == ["--planted"]:
    PLANTED, REST = REST[1], REST[2:]
EMULATOR = [a for a in REST if a]
FAILURES = []


def host_path(path):
    """A path as the program takes it."""
    return "Z:" + path.replace("/", "\\") if EMULATOR else path


def check(name, ok, detail=""):
    if ok:
        print("ok: " + name)
    else:
        print("FAILED: %s\n  %s" % (name, detail))
        FAILURES.append(name)


def run(args, stdout=subprocess.PIPE, env=None, timeout=120, program=None, stdin=None):
    """(exit status, standard output, standard error) of one run; `stdin`:
    bytes for its standard input."""
    full_env = dict(os.environ)
    full_env.pop("KTVFINDER_CATALOGUE_URL", None)
    full_env.pop("KTVFINDER_PROXY", None)
    full_env.pop("DISPLAY", None)
    full_env.pop("WAYLAND_DISPLAY", None)
    full_env.update(env or {})
    done = subprocess.run(EMULATOR + [program or PROGRAM] + args, stdout=stdout, stderr=subprocess.PIPE,
                          env=full_env, timeout=timeout, input=stdin,
                          stdin=None if stdin is not None else subprocess.DEVNULL)
    out = done.stdout.decode("utf-8", "replace").replace("\r\n", "\n") if done.stdout else ""
    err = done.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
    return done.returncode, out, err


class Catalogue:
    """The sample catalogue on a free loopback port, for the life of a with-block."""

    def __enter__(self):
        self.folder = tempfile.TemporaryDirectory()
        port_file = os.path.join(self.folder.name, "port")
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(TESTS, "catalogue", "sample_catalogue.py"),
             "--port", "0", "--port-file", port_file, "--lifetime", "300"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            if os.path.exists(port_file):
                break
            time.sleep(0.05)
        with open(port_file) as f:
            self.url = "http://127.0.0.1:%d" % int(f.read().strip())
        return self

    def __exit__(self, *exc):
        self.process.kill()
        self.process.wait()
        self.folder.cleanup()


def search_args(catalogue, folder):
    return ["--catalogue", catalogue.url, "--search", "Live",
            "--config", host_path(os.path.join(folder, "ktvfinder.conf"))]


def output_lost(catalogue):
    with tempfile.TemporaryDirectory() as folder:
        args = search_args(catalogue, folder)
        code, out, err = run(args)
        check("a search prints its rows", code == 0 and "\t" in out,
              "exit %s, out %r, err %r" % (code, out, err))
        if not os.path.exists("/dev/full"):
            return
        with open("/dev/full", "wb") as full:
            code, out, err = run(args, stdout=full)
        check("rows lost to a full disk: exit 3 and the reason",
              code == 3 and err.startswith("ktvfinder: \u65e0\u6cd5\u5199\u51fa\u7ed3\u679c\uff1a"),
              "exit %s, err %r" % (code, err))


def song_list(catalogue):
    """--search-file from a file (GBK, CR LF, as older Notepad saves it) and
    from standard input (UTF-8), and lists refused before any request."""
    with tempfile.TemporaryDirectory() as folder:
        config = ["--config", host_path(os.path.join(folder, "ktvfinder.conf"))]
        listed = os.path.join(folder, "songs.txt")
        with open(listed, "wb") as f:
            f.write("# party\r\n\u5929\r\nzzz-none\r\n\u5929\r\n".encode("gbk"))
        code, out, err = run(["--catalogue", catalogue.url, "--search-file", host_path(listed),
                              "--first"] + config)
        check("a GBK list file: each title once, its first row led by the title, 1 for the one "
              "that found none",
              code == 1 and out == "\u5929\t1009\t\u6674\u5929\n" and "zzz-none" in err,
              "exit %s, out %r, err %r" % (code, out, err))
        # Old Mac line ends, and a UTF-8 line added to a GBK file.
        with open(listed, "wb") as f:
            f.write("\u5929\r".encode("utf-8") + "\u543b\u522b\r".encode("gbk"))
        code, out, err = run(["--catalogue", catalogue.url, "--search-file", host_path(listed),
                              "--first"] + config)
        check("a list with bare CR line ends, UTF-8 and GBK lines mixed: both titles read",
              code == 0 and out == "\u5929\t1009\t\u6674\u5929\n\u543b\u522b\t1018\t\u543b\u522b\n",
              "exit %s, out %r, err %r" % (code, out, err))
        # Nothing listens on port 9: every title fails at once, and the list
        # stops after a few instead of asking all 50.
        with open(listed, "wb") as f:
            f.write("".join("t%d\n" % i for i in range(50)).encode())
        code, out, err = run(["--catalogue", "http://127.0.0.1:9", "--search-file",
                              host_path(listed)] + config)
        failed = err.count("\u641c\u7d22\u201c")  # 搜索“…”失败
        check("a catalogue that is down stops a 50-title list: exit 3, the reason and the titles "
              "not searched named",
              code == 3 and out == "" and 5 <= failed <= 9 and
              "\u66f2\u5e93\u4f3c\u4e4e\u65e0\u6cd5\u8bbf\u95ee\uff1a" in err and
              "%d \u9996\u6ca1\u6709\u641c\u7d22" % (50 - failed) in err,
              "exit %s, out %r, err %r" % (code, out, err))
        code, out, err = run(["--catalogue", catalogue.url, "--search-file", "-", "--json"] + config,
                             stdin="\ufeffLive\n".encode("utf-8"))
        check("a list on standard input, as JSON with the query",
              code == 0 and out.startswith('[\n{"query": "Live", "id": '),
              "exit %s, out %r, err %r" % (code, out, err))
        for name, content in (("binary", b"a\0b\n"), ("too many titles",
                              "".join("t%d\n" % i for i in range(1001)).encode())):
            with open(listed, "wb") as f:
                f.write(content)
            code, out, err = run(["--catalogue", "http://127.0.0.1:9", "--search-file",
                                  host_path(listed)] + config)
            check("a list file refused (%s): usage error, nothing searched" % name,
                  code == 2 and out == "" and err.startswith('ktvfinder: "') and '"\uff1a' in err,
                  "exit %s, out %r, err %r" % (code, out, err))
        # A folder and a missing file are told apart.
        code, out, err = run(["--search-file", host_path(folder)] + config)
        check("a folder as the list: usage error that says so",
              code == 2 and "\u6b4c\u5355\u662f\u4e00\u4e2a\u6587\u4ef6\u5939" in err,  # 歌单是一个文件夹
              "exit %s, err %r" % (code, err))
        code, out, err = run(["--search-file", host_path(os.path.join(folder, "none.txt"))] + config)
        check("a missing list file: usage error that says so",
              code == 2 and "\u627e\u4e0d\u5230\u6b4c\u5355\u6587\u4ef6" in err,  # 找不到歌单文件
              "exit %s, err %r" % (code, err))
        code, out, err = run(["--bogus"] + config)
        check("an unknown option is refused in Chinese",
              code == 2 and err.startswith("ktvfinder: \u672a\u77e5\u7684\u9009\u9879\u201c--bogus\u201d"),  # 未知的选项“--bogus”
              "exit %s, err %r" % (code, err))


def planted_dll_not_loaded(catalogue):
    with tempfile.TemporaryDirectory() as folder:
        program = os.path.join(folder, os.path.basename(PROGRAM))
        shutil.copy(PROGRAM, program)
        shutil.copy(PLANTED, os.path.join(folder, "WININET.dll"))
        mark = os.path.join(folder, "ktv-planted-wininet-ran.txt")
        # Wine would take a native DLL of that name from the program's folder first.
        code, out, err = run(search_args(catalogue, folder), program=program,
                             env={"WINEDLLOVERRIDES": "wininet=n,b"})
        check("a WININET.dll beside the program is not loaded; the system's serves the search",
              not os.path.exists(mark) and code == 0 and "\t" in out,
              "mark left: %s, exit %s, out %r, err %r" % (os.path.exists(mark), code, out, err))


def main():
    with Catalogue() as catalogue:
        output_lost(catalogue)
        song_list(catalogue)
        if PLANTED:
            planted_dll_not_loaded(catalogue)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
    return len(FAILURES)


if __name__ == "__main__":
    sys.exit(main())
