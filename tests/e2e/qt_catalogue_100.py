#!/usr/bin/env python3
"""The sample catalogue with 100 titles (an empty search lists them all), or as
many as --titles N asks, for measuring the Linux program's footprint and the
list's benchmarks. Otherwise the same options as sample_catalogue.py."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "catalogue"))
import sample_catalogue  # noqa: E402

count = 100
if "--titles" in sys.argv:
    at = sys.argv.index("--titles")
    count = int(sys.argv[at + 1])
    del sys.argv[at:at + 2]

base = list(sample_catalogue.SONGS)
sample_catalogue.SONGS[:] = [f"{base[i % len(base)]} {i + 1}" for i in range(count)]

if __name__ == "__main__":
    sample_catalogue.main()
