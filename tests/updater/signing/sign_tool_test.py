#!/usr/bin/env python3
"""The publisher's tool (tools/sign_update.py) as the build and a publisher
use it: the build tree's own key pair, the check of a public key the
configure step makes, and signing with the local key of a build tree.

Usage: sign_tool_test.py SOURCE_DIR
"""
import os
import stat
import subprocess
import sys
import tempfile
import unittest

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.dirname(os.path.abspath(__file__)))))
TOOL = os.path.join(SOURCE, "tools", "sign_update.py")
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import sign_update  # noqa: E402



def run(*args):
    return subprocess.run([sys.executable, TOOL] + list(args), capture_output=True, text=True)


def verifies(manifest: bytes, public_hex: str) -> bool:
    return sign_update.manifest_verifies(manifest, public_hex)


class SignToolTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.tree = self.folder.name
        os.makedirs(os.path.join(self.tree, "update_key"))
        self.private = os.path.join(self.tree, "update_key", "update_private.pem")

    def tearDown(self):
        self.folder.cleanup()

    def test_a_tree_key_is_made_once_readable_by_its_owner_alone(self):
        made = run("genkey", self.private)
        self.assertEqual(0, made.returncode, made.stderr)
        self.assertEqual(0o600, stat.S_IMODE(os.stat(self.private).st_mode))
        public = made.stdout.strip()
        self.assertEqual(public, run("pubkey", self.private).stdout.strip())
        with open(self.private, "rb") as f:
            first = f.read()
        again = run("genkey", self.private)
        self.assertNotEqual(0, again.returncode)
        with open(self.private, "rb") as f:
            self.assertEqual(first, f.read(), "a key is never overwritten")

    def test_only_a_point_of_the_curve_is_a_public_key(self):
        public = run("genkey", self.private).stdout.strip()
        self.assertEqual(0, run("checkkey", public).returncode)
        with open(os.path.join(SOURCE, "tests", "keys", "update_test_public.hex")) as f:
            self.assertEqual(0, run("checkkey", f.read().strip()).returncode)
        off_curve = public[:127] + ("0" if public[127] != "0" else "1")
        for key, message in ((off_curve, "not on the P-256 curve"), ("11" * 64, "not on the P-256 curve"),
                             (public[:126], "128 hex digits"), ("zz" * 64, "128 hex digits")):
            with self.subTest(key=key):
                checked = run("checkkey", key)
                self.assertNotEqual(0, checked.returncode)
                self.assertIn(message, checked.stderr)

    def test_local_signing_uses_the_tree_key_and_writes_the_freshness(self):
        public = run("genkey", self.private).stdout.strip()
        manifest = os.path.join(self.tree, "newupdate.ini")
        with open(manifest, "wb") as f:
            f.write(b"[SETUP]\r\nVERSION=0.0\r\n")
        signed = run("sign", "--local", "--build", self.tree, "--serial", "now", "--expires-in", "30", manifest)
        self.assertEqual(0, signed.returncode, signed.stderr)
        with open(manifest, "rb") as f:
            data = f.read()
        self.assertTrue(data.startswith(b"[MANIFEST]\r\nSERIAL="))
        self.assertIn(b"\r\nEXPIRES=", data)
        self.assertTrue(verifies(data, public))
        with open(os.path.join(SOURCE, "tests", "keys", "update_test_public.hex")) as f:
            self.assertFalse(verifies(data, f.read().strip()))
        # No tree key: no signature, and no other key stands in.
        other = os.path.join(self.tree, "other")
        os.makedirs(other)
        refused = run("sign", "--local", "--build", other, manifest)
        self.assertNotEqual(0, refused.returncode)
        self.assertIn("no key of this build tree", refused.stderr)

    def test_a_manifest_without_its_freshness_is_not_signed(self):
        run("genkey", self.private)
        manifest = os.path.join(self.tree, "newupdate.ini")
        with open(manifest, "wb") as f:
            f.write(b"[SETUP]\r\nVERSION=0.0\r\n")
        refused = run("sign", "--local", "--build", self.tree, manifest)
        self.assertNotEqual(0, refused.returncode)
        self.assertIn("SERIAL", refused.stderr)

    def test_an_expiry_further_ahead_than_the_updater_accepts_is_not_signed(self):
        run("genkey", self.private)
        manifest = os.path.join(self.tree, "newupdate.ini")
        with open(manifest, "wb") as f:
            f.write(b"[SETUP]\r\nVERSION=0.0\r\n")
        refused = run("sign", "--local", "--build", self.tree, "--serial", "now", "--expires-in", "367", manifest)
        self.assertNotEqual(0, refused.returncode)
        self.assertIn("366 days", refused.stderr)
        accepted = run("sign", "--local", "--build", self.tree, "--serial", "now", "--expires-in", "366", manifest)
        self.assertEqual(0, accepted.returncode, accepted.stderr)


if __name__ == "__main__":
    unittest.main()
