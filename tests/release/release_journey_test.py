#!/usr/bin/env python3
"""A release made by tools/release.py updates an installation of the release
before it, over TLS, as a user meets it.

Two releases made with a key pair made for the test (journey_releases.py,
run before this as a test of its own), both for the update server
https://127.0.0.1:<port> that run_with_tls_nginx.sh started on the port they
were made for: the earlier one is installed silently by its installer; the
newer one's update folder becomes the server's root. The installed updater is
started for a manual check, its "update" button clicked; the update is
installed when the installed lumora.exe is the newer version and runs. The
releases' programs are those this host's Wine runs.

Usage (under run_with_tls_nginx.sh, in the Wine prefix and display of the
test run): release_journey_test.py WORK_FOLDER RELEASES_FOLDER
Environment: LUMORA_RELEASE_TEST_WINE, WINEPREFIX.
"""
import faulthandler
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import unittest

WORK = sys.argv.pop(1)
RELEASES = sys.argv.pop(1)
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey_releases import end_session, read_releases, run_to_end, setup_package  # noqa: E402
WINE = os.environ.get("LUMORA_RELEASE_TEST_WINE", "wine")
PREFIX = os.environ["WINEPREFIX"]
INSTALL_NAME = "lumora_release_journey"
INSTALL_WINDOWS = "C:\\" + INSTALL_NAME
INSTALL = os.path.join(PREFIX, "drive_c", INSTALL_NAME)
WIZARD_TITLE = "Lumora升级程序"
# Points of the wizard's client area (skins/update: a 450 x 360 window): its
# "update" button, and its title bar between the title and the buttons.
UPDATE_BUTTON = (253, 292)
TITLE_BAR = (300, 8)
LIMIT_S = 180
# Under the test run's own limit for the test (tests/release/CMakeLists.txt).
WHOLE_TEST_LIMIT_S = 800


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


def output_of(args, limit_s: int = 30) -> str:
    """The output of a quick X or process tool; when it cannot start or
    overruns, a line saying so in angle brackets (an X server that stopped
    answering is then what the wait reports)."""
    try:
        return subprocess.run(args, capture_output=True, text=True, timeout=limit_s).stdout
    except (subprocess.TimeoutExpired, OSError) as error:
        return f"<{args[0]}: {error}>"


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


def program_of(arguments):
    """The program a process of the prefix runs, lower case: the Windows
    program Wine's loader was given while it starts it, else the process's
    own first argument."""
    if arguments and os.path.basename(arguments[0]).startswith("wine") and len(arguments) > 1:
        arguments = arguments[1:]
    return arguments[0].lower() if arguments else ""


def processes_of_this_prefix():
    """(pid, command line, program) of every process running in this Wine
    prefix."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                arguments = f.read().decode("utf-8", "replace").split("\0")
            with open(f"/proc/{pid}/environ", "rb") as f:
                environment = f.read().split(b"\0")
        except OSError:
            continue
        if b"WINEPREFIX=" + PREFIX.encode() in environment:
            found.append((int(pid), " ".join(arguments).strip(), program_of(arguments)))
    return found


def processes_of_the_installation():
    """(pid, command line) of those started from the installation."""
    return [(pid, line) for pid, line, program in processes_of_this_prefix() if INSTALL_NAME in program]


def processes_of_the_update():
    """The installation's programs, and the update's, wherever they run from.
    By the program each runs, not by its arguments: a release built beside
    this test names the setup package on makensis's command line."""
    names = ("lumora.exe", "lumoraupd.exe", "uprelay.exe")
    found = []
    for pid, line, program in processes_of_this_prefix():
        name = re.split(r"[\\/]", program)[-1]
        if INSTALL_NAME in program or name in names or name.startswith("lumorasetup"):
            found.append((pid, line))
    return found


def shown_windows(name_pattern: str):
    """The X windows shown whose name matches the pattern."""
    return output_of(["xdotool", "search", "--onlyvisible", "--name", name_pattern]).split()


def window_geometry(window: str) -> dict:
    """X, Y, WIDTH and HEIGHT of a window, as xdotool gives them."""
    text = output_of(["xdotool", "getwindowgeometry", "--shell", window])
    return dict(line.split("=", 1) for line in text.split() if "=" in line)


def window_pid(window: str) -> str:
    return output_of(["xdotool", "getwindowpid", window]).strip()


def screen_colour_at(x: int, y: int):
    """(red, green, blue) of the screen at a point, or the tool's answer."""
    text = output_of(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "txt:-"])
    found = re.search(r"srgb\((\d+),(\d+),(\d+)\)", text)
    return tuple(int(v) for v in found.groups()) if found else text.strip()


def is_wizard_blue(colour) -> bool:
    """The blue of the wizard's title bar and "update" button."""
    return isinstance(colour, tuple) and colour[2] > 200 and colour[0] < 100 and colour[1] < 180


def wine(*args, limit_s=60, what=None):
    return run_to_end([WINE] + list(args), what or " ".join(("wine",) + args), limit_s)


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
        code, output = wine("reg", "add", self.key, "/v", "Blob", "/t", "REG_BINARY", "/d", blob.hex(), "/f",
                            what="trusting the test authority")
        if code != 0:
            raise AssertionError("the test authority could not be trusted: " + output)

    def remove(self):
        wine("reg", "delete", self.key, "/f", what="removing the test authority")


class ReleaseJourneyTest(unittest.TestCase):
    def setUp(self):
        self.releases = read_releases(RELEASES)
        print(f"the journey of the releases of {self.releases['programs']} programs", flush=True)
        self.assertEqual(str(self.releases["port"]), os.environ["LUMORA_TEST_TLS_PORT"],
                         "the server listens on the port the releases were made for")
        self.authority = TestAuthority(os.path.join(WORK, "certs", "trusted-ca.der"))
        self.end_update_processes()
        shutil.rmtree(INSTALL, ignore_errors=True)

    def tearDown(self):
        self.end_update_processes()
        self.authority.remove()
        shutil.rmtree(INSTALL, ignore_errors=True)

    def end_update_processes(self):
        """Ends the installation's programs and the update's until none has
        been seen for a second: one being started while the others end (the
        copy a first run of the updater starts in TEMP) is ended too."""
        def none_for_a_second():
            deadline = time.monotonic() + 1
            while time.monotonic() < deadline:
                found = processes_of_the_update()
                for pid, _ in found:
                    try:
                        os.kill(pid, 9)
                    except OSError:
                        pass
                if found:
                    return False, found
                time.sleep(0.1)
            return True, []
        wait_for("the installation's and the update's programs to end", none_for_a_second, limit_s=60)

    def wizard(self):
        """(found, (x, y, pid)) of the shown wizard window: asked afresh each
        time, as the wizard is shown before it is centred."""
        found = shown_windows(WIZARD_TITLE)
        for window in found:
            geometry = window_geometry(window)
            if geometry.get("WIDTH") == "450" and geometry.get("HEIGHT") == "360":
                return True, (int(geometry["X"]), int(geometry["Y"]), window_pid(window))
        return False, found

    def wizard_colour_at(self, point):
        """(the wizard's point is blue, what was seen there)."""
        shown, where = self.wizard()
        if not shown:
            return False, f"no wizard shown ({where})"
        colour = screen_colour_at(where[0] + point[0], where[1] + point[1])
        return is_wizard_blue(colour), {"wizard at": where, "colour": colour}

    def situation(self) -> str:
        """What a reader of a failure needs: the screen (saved), the windows,
        the processes, what the server was asked and what the updater
        recorded."""
        lines = []
        shot = os.path.join(WORK, "failure_screen.png")
        output_of(["import", "-window", "root", shot])
        lines.append(f"screen: {shot}" if os.path.exists(shot) else "screen: not saved")
        for window in shown_windows("."):
            name = output_of(["xdotool", "getwindowname", window]).strip()
            lines.append(f"window {window} {name!r} pid {window_pid(window)}: {window_geometry(window)}")
        lines += [f"process {pid}: {line}" for pid, line, _ in processes_of_this_prefix()]
        log = os.path.join(WORK, "prefix", "logs", "access.log")
        if os.path.exists(log):
            with open(log, encoding="utf-8", errors="replace") as f:
                lines += ["server: " + line.rstrip() for line in f.readlines()[-30:]]
        if os.path.isdir(INSTALL):
            lines.append("installation: " + " ".join(sorted(os.listdir(INSTALL))))
        record = os.path.join(INSTALL, "Log", "update.log")
        if os.path.exists(record):
            with open(record, encoding="utf-8", errors="replace") as f:
                lines.append("update.log: " + f.read()[-3000:])
        return "\n".join(lines)

    def serve_the_newer_release(self):
        """The newer release's update folder as the server's root."""
        root = os.path.join(WORK, "root")
        shutil.rmtree(root, ignore_errors=True)
        shutil.copytree(self.releases["newer"]["folder"], root)

    def test_the_newer_release_served_over_tls_updates_the_earlier_installation(self):
        earlier, newer = self.releases["earlier"]["version"], self.releases["newer"]["version"]
        self.serve_the_newer_release()

        code, output = wine(setup_package(self.releases["earlier"]), "/S", "/D=" + INSTALL_WINDOWS, limit_s=LIMIT_S,
                            what=f"the silent installation of {earlier}")
        self.assertEqual(0, code, output[-2000:])
        lumora = os.path.join(INSTALL, "lumora.exe")
        wait_for(f"lumora.exe {earlier} installed",
                 lambda: (file_version(lumora) == earlier, file_version(lumora)))
        # The installed program's own check at its start is not this journey.
        self.end_update_processes()

        # As the user asks for an update: the wizard offers the newer version.
        updater = subprocess.Popen([WINE, os.path.join(INSTALL, "lumoraupd.exe")], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            self.take_the_offered_update(lumora, newer)
        except Exception as failure:
            raise AssertionError(f"{type(failure).__name__}: {failure}\n{self.situation()}") from None
        finally:
            end_session(updater)
        record = os.path.join(INSTALL, "Log", "update.log")
        self.assertFalse(os.path.exists(record), open(record, encoding="utf-8", errors="replace").read()
                         if os.path.exists(record) else "")

    def take_the_offered_update(self, lumora: str, newer: str):
        wait_for("the update wizard, painted", lambda: self.wizard_colour_at(TITLE_BAR))
        # The wizard shows its checking page first: the button is there once
        # the new-version page is.
        seen = wait_for("the new-version page's update button", lambda: self.wizard_colour_at(UPDATE_BUTTON))
        x, y, _ = seen["wizard at"]
        subprocess.run(["xdotool", "mousemove", str(x + UPDATE_BUTTON[0]), str(y + UPDATE_BUTTON[1]),
                        "click", "1"], check=True, timeout=30)
        wait_for(f"lumora.exe {newer} installed and running",
                 lambda: (file_version(lumora) == newer and any(
                     "lumora.exe" in line.lower() for _, line in processes_of_the_installation()),
                          (file_version(lumora), processes_of_the_installation(),
                           sorted(os.listdir(INSTALL)) if os.path.isdir(INSTALL) else None)))


if __name__ == "__main__":
    # Every step has its own limit; should one still hang, where it hangs is
    # printed before the test run's own limit would end it without a word.
    faulthandler.dump_traceback_later(WHOLE_TEST_LIMIT_S, exit=True)
    unittest.main()
