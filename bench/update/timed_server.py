#!/usr/bin/env python3
"""The tests' loopback server (tests/updater/httpserver.py) with the wall-clock
time of each log line, so that the update benchmark can place a request's
arrival and its answer's end among the events it sees under Wine (both read
the host's clock). Same arguments as httpserver.py."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "updater"))
import httpserver  # noqa: E402

_append_line = httpserver.Server.append_line


def append_line_with_time(self, path, entry):
    entry["t"] = time.time()
    _append_line(self, path, entry)


httpserver.Server.append_line = append_line_with_time

if __name__ == "__main__":
    httpserver.main()
