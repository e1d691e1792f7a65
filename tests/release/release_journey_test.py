#!/usr/bin/env python3
"""A release made by tools/release.py updates an installation of the release
before it, over TLS, as a user meets it.

Two releases are made with a key pair made for the test, both for the update
server https://127.0.0.1:<port> that run_with_tls_nginx.sh started: the
earlier one is installed silently by its installer; the newer one's update
folder becomes the server's root. The installed updater is started for a
manual check, its "update" button clicked; the update is installed when the
installed lumora.exe is the newer version and runs.

Usage (under run_with_tls_nginx.sh, in the Wine prefix and display of the
test run): release_journey_test.py SOURCE_DIR WORK_FOLDER
Environment: LUMORA_RELEASE_TEST_BUILD, LUMORA_RELEASE_TEST_WINE,
LUMORA_RELEASE_TEST_HOST_ARCH, LUMORA_RELEASE_TEST_DEPS, WINEPREFIX.
"""
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE = sys.argv.pop(1)
WORK = sys.argv.pop(1)
TOOL = os.path.join(SOURCE, "tools", "release.py")
WINE = os.environ.get("LUMORA_RELEASE_TEST_WINE", "wine")
PREFIX = os.environ["WINEPREFIX"]
INSTALL_NAME = "lumora_release_journey"
INSTALL_WINDOWS = "C:\\" + INSTALL_NAME
INSTALL = os.path.join(PREFIX, "drive_c", INSTALL_NAME)
WIZARD_TITLE = "Lumora升级程序"
# The wizard's "update" button in its client area (skins/update: a 450 x 360 window).
UPDATE_BUTTON = (253, 292)
EARLIER, NEWER = "7.0.0.1", "7.0.0.2"
PORTAL = ["http://127.0.0.1:8790/home.html", "http://127.0.0.1:8790/tv.html", "http://127.0.0.1:8790/playing.html"]
LIMIT_S = 180


def wait_for(what, probe, limit_s=LIMIT_S):
    """Polls `probe` (returning (done, seen)) until done; fails naming what
    it waited for and what it last saw."""
    deadline = time.monotonic() + limit_s
    seen = None
    while time.monotonic() < deadline:
        done, seen = probe()
        if done:
            return seen
        time.sleep(0.2)
    raise AssertionError(f"waited {limit_s} s for {what}; last saw: {seen}")


def file_version(path: str):
    """The fixed file version of a PE's version resource, or None."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        return None
    ms, ls = struct.unpack_from("<II", data, at + 8)
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"


def processes_of_this_prefix():
    """(pid, command line) of every process running in this Wine prefix."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                line = f.read().replace(b"\0", b" ").decode("utf-8", "replace")
            with open(f"/proc/{pid}/environ", "rb") as f:
                environment = f.read().split(b"\0")
        except OSError:
            continue
        if b"WINEPREFIX=" + PREFIX.encode() in environment:
            found.append((int(pid), line))
    return found


def processes_of_the_installation():
    """Those started from the installation."""
    return [(pid, line) for pid, line in processes_of_this_prefix() if INSTALL_NAME in line.lower()]


def processes_of_the_update():
    """The installation's programs, and the update's, wherever they run from."""
    names = ("lumora.exe", "lumoraupd.exe", "uprelay.exe", "lumorasetup")
    return [(pid, line) for pid, line in processes_of_this_prefix()
            if INSTALL_NAME in line.lower() or any(name in line.lower() for name in names)]


def screen_is_blue_at(x: int, y: int):
    """(the point shows the wizard's blue button colour, the colour seen)."""
    text = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "txt:-"],
                          capture_output=True, text=True).stdout
    found = re.search(r"srgb\((\d+),(\d+),(\d+)\)", text)
    if not found:
        return False, text.strip()
    red, green, blue = (int(v) for v in found.groups())
    return blue > 200 and red < 100 and green < 180, (red, green, blue)


def wine(*args, **kwargs):
    return subprocess.run([WINE] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)


class TestAuthority:
    """The test authority among the Wine user's trusted roots, written where
    the "Root" store reads it: a key named after its SHA-1 holding the
    certificate as a serialized element."""

    def __init__(self, der_path: str):
        with open(der_path, "rb") as f:
            der = f.read()
        self.key = ("HKCU\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\" +
                    hashlib.sha1(der).hexdigest().upper())
        blob = struct.pack("<III", 32, 1, len(der)) + der  # CERT_CERT_PROP_ID, X509_ASN_ENCODING
        result = wine("reg", "add", self.key, "/v", "Blob", "/t", "REG_BINARY", "/d", blob.hex(), "/f")
        if result.returncode != 0:
            raise AssertionError("the test authority could not be trusted: " + result.stderr.decode(errors="replace"))

    def remove(self):
        wine("reg", "delete", self.key, "/f")


class ReleaseJourneyTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.mkdtemp(prefix="lumora_journey_keys_")
        self.private = os.path.join(self.temp, "deployment.pem")
        self.public = subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "sign_update.py"), "genkey",
                                      self.private], capture_output=True, text=True, check=True).stdout.strip()
        self.port = os.environ["LUMORA_TEST_TLS_PORT"]
        self.authority = TestAuthority(os.path.join(WORK, "certs", "trusted-ca.der"))
        self.end_installation_processes()
        shutil.rmtree(INSTALL, ignore_errors=True)

    def tearDown(self):
        self.end_installation_processes()
        self.authority.remove()
        shutil.rmtree(INSTALL, ignore_errors=True)
        shutil.rmtree(self.temp, ignore_errors=True)

    def end_installation_processes(self):
        for pid, _ in processes_of_the_update():
            try:
                os.kill(pid, 9)
            except OSError:
                pass

    def release(self, version: str, out: str, *extra):
        args = [sys.executable, TOOL, "--public-key", self.public, "--private-key", self.private,
                "--server", f"https://127.0.0.1:{self.port}", "--version", version, "--expires-in", "30",
                "--state", os.path.join(self.temp, "released.json"), "--out", out,
                "--build", os.environ["LUMORA_RELEASE_TEST_BUILD"], "--wine", WINE,
                "--host-arch", os.environ.get("LUMORA_RELEASE_TEST_HOST_ARCH", "i686"),
                "--deps", os.environ["LUMORA_RELEASE_TEST_DEPS"]] + list(extra)
        for address in PORTAL:
            args += ["--portal", address]
        result = subprocess.run(args, capture_output=True, text=True)
        self.assertEqual(0, result.returncode, result.stdout[-3000:] + result.stderr[-3000:])
        return os.path.join(out, "lumo", "2014", f"LumoraSetup_{version}.exe")

    def wizard_geometry(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", WIZARD_TITLE],
                               capture_output=True, text=True).stdout.split()
        for window in found:
            geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                      capture_output=True, text=True).stdout
            values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
            if values.get("WIDTH") == "450":
                return True, (int(values["X"]), int(values["Y"]))
        return False, found

    def test_the_newer_release_served_over_tls_updates_the_earlier_installation(self):
        earlier = self.release(EARLIER, os.path.join(self.temp, "earlier"))
        self.release(NEWER, os.path.join(WORK, "root"), "--setup-arguments", "/S")

        install = wine(earlier, "/S", "/D=" + INSTALL_WINDOWS, timeout=LIMIT_S)
        self.assertEqual(0, install.returncode, install.stderr.decode(errors="replace")[-2000:])
        lumora = os.path.join(INSTALL, "lumora.exe")
        wait_for(f"lumora.exe {EARLIER} installed",
                 lambda: (file_version(lumora) == EARLIER, file_version(lumora)))
        self.end_installation_processes()

        # As the user asks for an update: the wizard offers the newer version.
        updater = subprocess.Popen([WINE, os.path.join(INSTALL, "lumoraupd.exe")], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            x, y = wait_for("the update wizard", self.wizard_geometry)
            button = (x + UPDATE_BUTTON[0], y + UPDATE_BUTTON[1])
            # The wizard shows its checking page first: the button is there
            # once the new-version page is.
            wait_for("the new-version page's update button", lambda: screen_is_blue_at(*button))
            subprocess.run(["xdotool", "mousemove", str(x + UPDATE_BUTTON[0]), str(y + UPDATE_BUTTON[1]),
                            "click", "1"], check=True)
            wait_for(f"lumora.exe {NEWER} installed and running",
                     lambda: (file_version(lumora) == NEWER and any(
                         "lumora.exe" in line.lower() for _, line in processes_of_the_installation()),
                              (file_version(lumora), processes_of_the_installation(),
                               sorted(os.listdir(INSTALL)) if os.path.isdir(INSTALL) else None)))
        finally:
            updater.kill()
            updater.wait()
        record = os.path.join(INSTALL, "Log", "update.log")
        self.assertFalse(os.path.exists(record), open(record, encoding="utf-8", errors="replace").read()
                         if os.path.exists(record) else "")


if __name__ == "__main__":
    unittest.main()
