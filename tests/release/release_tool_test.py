#!/usr/bin/env python3
"""The release tool (tools/release.py) as a publisher runs it.

ReleaseRefusalTest: each input the tool must refuse is refused before
anything is built, with its reason. ReleaseFolderTest: a release made with a
key pair made for the test, in a tree of its own, and the update folder it
lays out, read back as the updater reads it.

Usage: release_tool_test.py SOURCE_DIR [unittest arguments]
"""
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = sys.argv.pop(1)
TOOL = os.path.join(SOURCE, "tools", "release.py")
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import release  # noqa: E402
import sign_update  # noqa: E402

TEST_KEYS = os.path.join(SOURCE, "tests", "keys")
PORTAL = ["http://127.0.0.1:8790/home.html", "https://portal.example.test/tv.html",
          "http://127.0.0.1:8790/playing.html?from=release"]


def make_key_pair(folder: str, name: str):
    path = os.path.join(folder, name + ".pem")
    public = subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "sign_update.py"), "genkey", path],
                            capture_output=True, text=True, check=True).stdout.strip()
    return path, public


def sections(manifest: bytes) -> dict:
    found = {}
    current = None
    for line in manifest.decode("gbk").splitlines():
        header = re.fullmatch(r"\[([A-Z0-9]+)\]", line)
        if header:
            current = found.setdefault(header.group(1), {})
        elif "=" in line and current is not None:
            key, _, value = line.partition("=")
            current[key] = value
    return found


class ReleaseTestBase(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.mkdtemp(prefix="lumora_release_test_")
        self.private, self.public = make_key_pair(self.temp, "deployment")
        self.other_private, _ = make_key_pair(self.temp, "other")
        self.state = os.path.join(self.temp, "released.json")

    def tearDown(self):
        shutil.rmtree(self.temp, ignore_errors=True)

    def arguments(self, **changed):
        portal = changed.pop("portal_list", PORTAL)
        given = {"public-key": self.public, "private-key": self.private, "server": "https://127.0.0.1:8443",
                 "version": "3.1.0.7", "expires-in": "30", "state": self.state,
                 "build": os.path.join(self.temp, "tree"), "out": os.path.join(self.temp, "folder")}
        given.update(changed)
        args = []
        for name, value in given.items():
            args += [f"--{name}", value]
        for address in portal:
            args += ["--portal", address]
        return args

    def run_tool(self, args, **extra):
        return subprocess.run([sys.executable, TOOL] + args, capture_output=True, text=True, **extra)


class ReleaseRefusalTest(ReleaseTestBase):
    def test_each_refusal_names_its_reason_before_anything_is_built(self):
        with open(self.state, "w") as f:
            json.dump({"version": "3.1.0.7", "serial": 5}, f)
        with open(os.path.join(TEST_KEYS, "update_test_public.hex")) as f:
            tests_public = f.read().strip()
        cases = [
            ("the tests' public key", dict(**{"public-key": tests_public}), "one of the tests' keys"),
            ("the tests' private key", dict(**{"private-key": os.path.join(TEST_KEYS, "update_test_private.pem")}),
             "one of the tests' keys"),
            ("the tests' other private key",
             dict(**{"private-key": os.path.join(TEST_KEYS, "update_other_test_private.pem")}), "one of the tests' keys"),
            ("a private key of another pair", dict(**{"private-key": self.other_private}),
             "the private key does not match the public key"),
            ("the version released last", dict(version="3.1.0.7"), "is not above 3.1.0.7, the last one released"),
            ("a lower version", dict(version="3.0.99.99"), "is not above 3.1.0.7"),
            ("a version of three numbers", dict(version="3.1.8"), "is not four numbers"),
            ("a server that is no web address", dict(server="ftp://127.0.0.1:21"), "is not a web address"),
            ("a server without a scheme", dict(server="127.0.0.1:8443"), "is not a web address"),
            ("a server without a host", dict(server="https://"), "is not a web address"),
            ("a server with a path", dict(server="https://127.0.0.1:8443/updates"), "a scheme, a host and a port only"),
            ("a server with a bad port", dict(server="https://127.0.0.1:99999"), "is not a web address"),
            ("a portal page that is no web address",
             dict(portal_list=[PORTAL[0], "javascript:alert(1)", PORTAL[2]]), "tv address"),
            ("two portal pages", dict(portal_list=PORTAL[:2]), "give --portal 3 times"),
            ("a rotation from the tests' key",
             dict(**{"rotate-from": os.path.join(TEST_KEYS, "update_test_private.pem")}), "one of the tests' keys"),
            ("a rotation from the new key itself", dict(**{"rotate-from": self.private}), "is the new key itself"),
        ]
        for what, changed, reason in cases:
            with self.subTest(what):
                result = self.run_tool(self.arguments(**changed))
                self.assertNotEqual(0, result.returncode, result.stdout)
                self.assertIn("release refused: ", result.stderr)
                self.assertIn(reason, result.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.temp, "tree")), "nothing is built")
                self.assertFalse(os.path.exists(os.path.join(self.temp, "folder")), "no folder is made")
                with open(self.state) as f:
                    self.assertEqual({"version": "3.1.0.7", "serial": 5}, json.load(f))


class ReleaseFolderTest(ReleaseTestBase):
    """One release, built for real; its folder read back."""

    def setUp(self):
        super().setUp()
        self.wine = os.environ.get("LUMORA_RELEASE_TEST_WINE", "wine")
        self.tree = os.environ["LUMORA_RELEASE_TEST_BUILD"]
        self.extra = os.path.join(self.temp, "readme.txt")
        with open(self.extra, "w") as f:
            f.write("a file the update installs\n")

    def decipher(self, text: str, key: bytes) -> str:
        return release.Cipher(self.wine, self.cipher_program()).run("decode", key, text)

    def cipher_program(self) -> str:
        if os.environ.get("LUMORA_RELEASE_TEST_HOST_ARCH", "i686") == "i686":
            return os.path.join(self.tree, "bin", "strcipher.exe")
        return os.path.join(SOURCE, "build", "out", "bin", "strcipher.exe")

    def test_a_release_lays_out_a_signed_folder_that_names_its_package_exactly(self):
        version = "3.1.0.7"
        args = self.arguments(build=self.tree, version=version) + [
            "--file", self.extra, "--setup-arguments", "/S", "--wine", self.wine,
            "--host-arch", os.environ.get("LUMORA_RELEASE_TEST_HOST_ARCH", "i686"),
            "--deps", os.environ.get("LUMORA_RELEASE_TEST_DEPS", "")]
        started = datetime.datetime.now(datetime.timezone.utc)
        result = self.run_tool(args)
        self.assertEqual(0, result.returncode, result.stdout[-3000:] + result.stderr[-3000:])
        folder = os.path.join(self.temp, "folder", "lumo", "2014")
        setup_name = f"LumoraSetup_{version}.exe"
        self.assertEqual(sorted([setup_name, "newupdate.ini", "readme.txt"]), sorted(os.listdir(folder)))
        with open(os.path.join(folder, "newupdate.ini"), "rb") as f:
            manifest = f.read()
        self.assertTrue(sign_update.manifest_verifies(manifest, self.public), "signed with the deployment's key")
        found = sections(manifest)

        setup = found["SETUP"]
        size, sha = sign_update.file_digest(os.path.join(folder, setup_name))
        self.assertEqual((str(size), sha), (setup["SIZE"], setup["SHA256"]))
        self.assertEqual(setup_name, setup["NAME"])
        self.assertEqual(version, setup["VERSION"])
        self.assertEqual(f"https://127.0.0.1:8443/lumo/2014/{setup_name}",
                         self.decipher(setup["URL"], release.UPDATER_CIPHER_KEY))
        self.assertEqual(f"{setup_name} /S", found["RUN"]["NAME"])
        # The package is the installer the tree made.
        size_built, sha_built = sign_update.file_digest(os.path.join(self.tree, "installer", "LumoraSetup.exe"))
        self.assertEqual((size_built, sha_built), (size, sha))

        files = found["FILE"]
        size, sha = sign_update.file_digest(self.extra)
        self.assertEqual({"NUMBER": "1", "NAME1": "readme.txt", "VERSION1": version, "SIZE1": str(size),
                          "SHA2561": sha}, files)

        serial = int(found["MANIFEST"]["SERIAL"])
        expires = datetime.datetime.strptime(found["MANIFEST"]["EXPIRES"], "%Y-%m-%dT%H:%M:%SZ").replace(
            tzinfo=datetime.timezone.utc)
        self.assertLessEqual(abs((expires - started - datetime.timedelta(days=30)).total_seconds()), 3600)
        with open(self.state) as f:
            self.assertEqual({"version": version, "serial": serial}, json.load(f))

        # The programs carry the deployment's portal, enciphered.
        with open(os.path.join(self.tree, "bin", "lumora.exe"), "rb") as f:
            image = f.read()
        candidates = set(m.decode() for m in re.findall(rb"[0-9a-f]{7}[0-9A-Za-z+/]{40,}", image))
        portal = set()
        for text in candidates:
            try:
                portal.add(self.decipher(text, release.VIEW_CIPHER_KEY))
            except SystemExit:
                pass  # another text of the image that has the cipher's look
        self.assertTrue(set(PORTAL) <= portal, portal)
        self.assertIn("upload", result.stdout.lower())

        # The same version again is refused by the state this release left.
        again = self.run_tool(self.arguments(build=self.tree, version=version))
        self.assertIn(f"is not above {version}", again.stderr)


if __name__ == "__main__":
    unittest.main()
