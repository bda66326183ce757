#!/usr/bin/env python3
"""The sample catalogue with 100 titles (an empty search lists them all), for
measuring the Linux program's footprint. Same options as sample_catalogue.py."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "catalogue"))
import sample_catalogue  # noqa: E402

base = list(sample_catalogue.SONGS)
sample_catalogue.SONGS[:] = [f"{base[i % len(base)]} {i + 1}" for i in range(100)]

if __name__ == "__main__":
    sample_catalogue.main()
