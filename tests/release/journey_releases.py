#!/usr/bin/env python3
"""The two releases the release journey installs and updates, made by
tools/release.py before the journey runs, so that their build holds no lock
the programs' tests wait for.

Both are made with a key pair made for the run, for the update server
https://127.0.0.1:<port>, a port chosen now outside the range the system
hands out by itself, which the journey's nginx then listens on. Their
programs are those this host's Wine runs: the shipped i686 ones where it
runs 32-bit code, else x86-64 ones (release.py --programs).

Usage: journey_releases.py SOURCE_DIR WORK_FOLDER
Environment: LUMORA_RELEASE_TEST_JOURNEY_BUILD (the tree), LUMORA_RELEASE_TEST_WINE,
LUMORA_RELEASE_TEST_HOST_ARCH, LUMORA_RELEASE_TEST_PROGRAMS_DEPS, WINEPREFIX.
WORK_FOLDER then holds releases.json (what the journey reads), the file
"port" (what its server listens on), the key pair, the state file and the
two update folders.
"""
import json
import os
import random
import shutil
import socket
import subprocess
import sys
import tempfile

EARLIER, NEWER = "7.0.0.1", "7.0.0.2"
PORTAL = ["http://127.0.0.1:8790/home.html", "http://127.0.0.1:8790/tv.html", "http://127.0.0.1:8790/playing.html"]
# A release is built from nothing: a whole tree and its installer.
RELEASE_LIMIT_S = 900
DESCRIPTION = "releases.json"


def run_to_end(args, what: str, limit_s: int, **kwargs):
    """(exit code, output) of a command run with its output in a file.
    Never a pipe: a Wine program can start the prefix's wineserver and its
    service processes, which keep every descriptor they were given, so a
    reader of the pipe would wait as long as they live. The command runs in
    a session of its own, ended whole when it overruns `limit_s`."""
    with tempfile.TemporaryFile() as output:
        process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                                   start_new_session=True, **kwargs)
        try:
            code = process.wait(timeout=limit_s)
        except subprocess.TimeoutExpired:
            end_session(process)
            code = None
        output.seek(0)
        text = output.read().decode("utf-8", "replace")
    if code is None:
        raise AssertionError(f"{what} had not ended after {limit_s} s; its output ends: {text[-3000:]}")
    return code, text


def end_session(process):
    try:
        os.killpg(process.pid, 9)
    except OSError:
        pass
    process.wait()


def programs_of_this_host() -> str:
    return os.environ.get("LUMORA_RELEASE_TEST_HOST_ARCH", "i686")


def lowest_system_port() -> int:
    """The start of the range the system picks a port from when bound to 0."""
    try:
        with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return 32768


def server_port() -> int:
    """A loopback port free now and below the system's own range: the other
    tests' servers, which bind to port 0, are never given it while the
    releases are built for it."""
    ceiling = lowest_system_port()
    for _ in range(200):
        port = random.randrange(20000, ceiling)
        with socket.socket() as probe:
            try:
                probe.bind(("127.0.0.1", port))
            except OSError:
                continue
        return port
    raise AssertionError(f"no free loopback port between 20000 and {ceiling}")


def make_key_pair(source: str, folder: str):
    private = os.path.join(folder, "deployment.pem")
    public = subprocess.run([sys.executable, os.path.join(source, "tools", "sign_update.py"), "genkey", private],
                            capture_output=True, text=True, check=True, timeout=60).stdout.strip()
    return private, public


def make_release(source: str, work: str, described: dict, version: str, out: str, *extra):
    args = [sys.executable, os.path.join(source, "tools", "release.py"), "--public-key", described["public"],
            "--private-key", described["private"], "--server", f"https://127.0.0.1:{described['port']}",
            "--version", version, "--expires-in", "30", "--state", os.path.join(work, "released.json"),
            "--out", out, "--build", os.environ["LUMORA_RELEASE_TEST_JOURNEY_BUILD"],
            "--wine", os.environ.get("LUMORA_RELEASE_TEST_WINE", "wine"), "--host-arch", programs_of_this_host(),
            "--programs", described["programs"], "--deps", os.environ["LUMORA_RELEASE_TEST_PROGRAMS_DEPS"],
            # The two releases differ in their version alone.
            "--compiler-cache", os.path.join(work, "compiler-cache")]
    args += list(extra)
    for address in PORTAL:
        args += ["--portal", address]
    code, output = run_to_end(args, f"the release of {version}", RELEASE_LIMIT_S)
    if code != 0:
        raise SystemExit(f"the release of {version} failed (exit {code}):\n{output[-6000:]}")


def make_releases(source: str, work: str) -> dict:
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    private, public = make_key_pair(source, work)
    described = {"programs": programs_of_this_host(), "port": server_port(), "private": private, "public": public,
                 "earlier": {"version": EARLIER, "folder": os.path.join(work, "earlier")},
                 "newer": {"version": NEWER, "folder": os.path.join(work, "newer")}}
    print(f"making the journey's releases of {described['programs']} programs "
          f"for https://127.0.0.1:{described['port']}", flush=True)
    make_release(source, work, described, EARLIER, described["earlier"]["folder"])
    make_release(source, work, described, NEWER, described["newer"]["folder"], "--setup-arguments", "/S")
    # The port for the journey's server, read before it starts.
    with open(os.path.join(work, "port"), "w", encoding="ascii") as f:
        f.write(str(described["port"]))
    with open(os.path.join(work, DESCRIPTION), "w", encoding="utf-8") as f:
        json.dump(described, f, indent=1)
    return described


def read_releases(work: str) -> dict:
    """What make_releases described; refused when it did not end."""
    path = os.path.join(work, DESCRIPTION)
    if not os.path.exists(path):
        raise AssertionError(f"no journey releases in {work}: the test release_journey_releases did not make them")
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def setup_package(release: dict) -> str:
    return os.path.join(release["folder"], "lumo", "2014", f"LumoraSetup_{release['version']}.exe")


if __name__ == "__main__":
    make_releases(sys.argv[1], sys.argv[2])
    print("made", EARLIER, "and", NEWER)
