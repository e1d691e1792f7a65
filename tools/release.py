#!/usr/bin/env python3
"""Makes a release of Lumora in one command: the shipped 32-bit programs and
their installer, built for one deployment, checked, and the update folder to
serve, with its signed manifest.

    ./dev release --public-key HEX|FILE --private-key PRIVATE.pem
                  --server http(s)://HOST[:PORT]
                  --portal HOME_URL --portal TV_URL --portal PLAYING_URL
                  --version A.B.C.D --expires-in DAYS
                  [--file PATH ...] [--setup-arguments "/S"] [--notes TEXT]
                  [--rotate-from OLD_PRIVATE.pem]
                  [--out DIR] [--build DIR] [--state FILE] [--deps DIR]
                  [--programs i686|x86_64]

The tree is built in a folder of its own (build/release-i686) from the same
sources as every other build, configured with the deployment's key, update
server, portal and version. The update folder (build/release/<version>)
holds what the server serves under /lumo/2014/: the setup package, the
manifest newupdate.ini (SETUP with the package's size, SHA-256 and
enciphered address, a FILE entry for each --file, SERIAL and EXPIRES) and its
signature. The last version and serial released are kept in the state file
(build/release/released.json): a version not above it is refused.

--programs x86_64 builds the same release with x86-64 programs and their
x86-64 installer (build/release-x86_64): only the tests use it, so that a
host whose Wine runs no 32-bit code can install and update a release.

It refuses, before anything is built: the tests' key (tests/keys), a private
key that does not match the public one, a version not above the last one
released, an address that is not a web address.
"""

import argparse
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from urllib.parse import urlsplit

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sign_update  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEST_KEYS = os.path.join(ROOT, "tests", "keys")
# Where the updater asks for the manifest on its server (updater/UpdateServer.cpp).
SERVER_FOLDER = "lumo/2014"
MANIFEST_NAME = "newupdate.ini"
# The keys of the programs' string cipher: the updater's for the setup's
# address (updater/UpdaterCipherKey.cpp), the views' for the portal
# (shell/PortalAddresses.cpp).
UPDATER_CIPHER_KEY = b"L#u9m!o2R@a7x$V4q%Z8k"
VIEW_CIPHER_KEY = b"m!r+t#v$w%xyz^q&k*n(j"
PORTAL_VIEWS = ("home", "tv", "playing")
MAX_VERSION_PART = 65535
# The architectures a release's programs can be built for: the first is the
# shipped one.
PROGRAMS = ("i686", "x86_64")


def refuse(reason: str):
    raise SystemExit("release refused: " + reason)


# ---- the programs' string cipher -------------------------------------------

# A cipher run is one short Wine program; more than this is a stuck Wine.
CIPHER_LIMIT_S = 120


class Cipher:
    """The programs' own string cipher, through tools/strcipher under Wine.
    Its stream cipher takes a 512-bit key, which no cipher library here
    accepts for it; the programs' own code is what deciphers, so it is also
    what enciphers."""

    def __init__(self, wine: str, program: str):
        self.wine = wine
        self.program = program

    def run(self, mode: str, key: bytes, text: str) -> str:
        # Its answer comes through files, not pipes: the Wine program may
        # start the prefix's wineserver, which keeps every descriptor it was
        # given for as long as it runs, and a pipe's reader would wait as long.
        with tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as answer, \
                tempfile.TemporaryFile() as errors:
            given.write(text.encode("utf-8"))
            given.seek(0)
            try:
                result = subprocess.run([self.wine, self.program, mode, key.decode("ascii")], stdin=given,
                                        stdout=answer, stderr=errors, timeout=CIPHER_LIMIT_S)
            except subprocess.TimeoutExpired:
                raise SystemExit(f"release failed: {self.program} {mode} had not ended after {CIPHER_LIMIT_S} s")
            answer.seek(0)
            errors.seek(0)
            if result.returncode != 0:
                raise SystemExit(f"release failed: {self.program} {mode}: {errors.read().decode(errors='replace')}")
            return answer.read().decode("utf-8").rstrip("\r\n")

    def encipher(self, text: str, key: bytes) -> str:
        enciphered = self.run("encode", key, text)
        # A text that does not come back is never published.
        if not enciphered or self.run("decode", key, enciphered) != text:
            raise SystemExit(f"release failed: {text!r} does not come back from its enciphered form")
        return enciphered


# ---- what the publisher gives ------------------------------------------------

def web_address(text: str, what: str):
    """The parts of an http or https address with a host; refused otherwise."""
    try:
        parts = urlsplit(text)
        port = parts.port
    except ValueError:
        refuse(f"{what} {text!r} is not a web address")
    if parts.scheme not in ("http", "https") or not parts.hostname or re.search(r"[\s\x00-\x1f\x7f]", text):
        refuse(f"{what} {text!r} is not a web address (http:// or https:// and a host)")
    if parts.username is not None or parts.password is not None:
        refuse(f"{what} {text!r} carries a user name or password")
    return parts, port


def update_server(text: str):
    """(secure, host, port) of the update server's address."""
    parts, port = web_address(text, "the update server address")
    if parts.path not in ("", "/") or parts.query or parts.fragment:
        refuse(f"the update server address {text!r} is a scheme, a host and a port only: "
               f"the updater asks for /{SERVER_FOLDER}/{MANIFEST_NAME} there")
    secure = parts.scheme == "https"
    return secure, parts.hostname, port or (443 if secure else 80)


def server_url(secure: bool, host: str, port: int) -> str:
    default = 443 if secure else 80
    return ("https://" if secure else "http://") + host + ("" if port == default else f":{port}")


def parse_version(text: str):
    if not re.fullmatch(r"[0-9]{1,5}(\.[0-9]{1,5}){3}", text or ""):
        refuse(f"the version {text!r} is not four numbers a.b.c.d")
    parts = tuple(int(p) for p in text.split("."))
    if max(parts) > MAX_VERSION_PART:
        refuse(f"the version {text}: each number is at most {MAX_VERSION_PART}")
    return parts


def read_public_key(text: str) -> str:
    if os.path.isfile(text):
        with open(text, encoding="ascii", errors="replace") as f:
            text = f.read()
    text = text.strip().lower()
    try:
        sign_update.public_key_from_hex(text)
    except SystemExit as error:
        refuse(f"the public key: {error}")
    return text


def tests_public_keys():
    keys = set()
    with open(os.path.join(TEST_KEYS, "update_test_public.hex")) as f:
        keys.add(f.read().strip().lower())
    for name in os.listdir(TEST_KEYS):
        if name.endswith(".pem"):
            keys.add(sign_update.public_key_hex(sign_update.load_private_key(os.path.join(TEST_KEYS, name))))
    return keys


def check_keys(public_hex: str, private_path: str):
    """The private key that signs; refused when it or the public key is one
    of the tests' or when the two are not a pair."""
    test_keys = tests_public_keys()
    if public_hex in test_keys:
        refuse("the public key is one of the tests' keys (tests/keys), whose private half anyone can read")
    try:
        private_key = sign_update.load_private_key(private_path)
    except (OSError, ValueError, SystemExit) as error:
        refuse(f"the private key {private_path}: {error}")
    private_public = sign_update.public_key_hex(private_key)
    if private_public in test_keys:
        refuse("the private key is one of the tests' keys (tests/keys), which anyone can read")
    if private_public != public_hex:
        refuse("the private key does not match the public key: manifests signed with it would be refused "
               "by the updater this release builds")
    return private_key


def check_rotation_key(path: str, new_public: str):
    try:
        old = sign_update.load_private_key(path)
    except (OSError, ValueError, SystemExit) as error:
        refuse(f"the key rotated from {path}: {error}")
    old_public = sign_update.public_key_hex(old)
    if old_public in tests_public_keys():
        refuse("the key rotated from is one of the tests' keys (tests/keys), which anyone can read")
    if old_public == new_public:
        refuse("the key rotated from is the new key itself")
    return old


def read_state(path: str) -> dict:
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def check_version_is_new(version: str, state: dict):
    last = state.get("version")
    if last and parse_version(version) <= parse_version(last):
        refuse(f"the version {version} is not above {last}, the last one released")


class Release:
    """What one release is made of, every input checked."""

    def __init__(self, args):
        self.version = args.version
        parse_version(self.version)
        if not args.expires_in or args.expires_in <= 0:
            refuse("the expiry must be a positive number of days")
        self.expires_in = args.expires_in
        self.secure, self.host, self.port = update_server(args.server)
        if len(args.portal) != len(PORTAL_VIEWS):
            refuse(f"give --portal {len(PORTAL_VIEWS)} times: the {', '.join(PORTAL_VIEWS)} pages")
        for view, address in zip(PORTAL_VIEWS, args.portal):
            web_address(address, f"the portal's {view} address")
        self.portal = list(args.portal)
        self.public_key = read_public_key(args.public_key)
        self.private_key = check_keys(self.public_key, args.private_key)
        # A new key pair is brought in by one release that the installed
        # updaters still accept: signed with the key they trust, built
        # with the new one.
        self.signing_key = self.private_key
        if args.rotate_from:
            self.signing_key = check_rotation_key(args.rotate_from, self.public_key)
        self.state_path = args.state
        self.state = read_state(self.state_path)
        check_version_is_new(self.version, self.state)
        self.files = []
        for path in args.file or []:
            name = os.path.basename(path)
            if not os.path.isfile(path) or not re.fullmatch(r"[0-9A-Za-z_.-]+", name) or name.startswith("."):
                refuse(f"the file {path!r} is not a file with a plain name")
            self.files.append(path)
        self.setup_arguments = args.setup_arguments or ""
        self.notes = args.notes or f"Lumora {self.version}"
        self.setup_name = f"LumoraSetup_{self.version}.exe"
        self.server = server_url(self.secure, self.host, self.port)

    def base_url(self) -> str:
        return f"{self.server}/{SERVER_FOLDER}/"


# ---- the build -------------------------------------------------------------

def run(command, what: str):
    print("[release] " + what, flush=True)
    result = subprocess.run(command)
    if result.returncode != 0:
        raise SystemExit(f"release failed: {what} (exit {result.returncode}): {' '.join(command)}")


def host_runs_programs(args) -> bool:
    return args.host_arch == args.programs


def cmake_options(release: Release, args, portal: list):
    # Where this host's Wine runs the tree's programs, it packs the skins too.
    wine = [f"-DLUMORA_WINE={args.wine}"] if host_runs_programs(args) else []
    cache = ["-DCMAKE_C_COMPILER_LAUNCHER=ccache", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"] if args.compiler_cache else []
    return wine + cache + [
        f"-DCMAKE_TOOLCHAIN_FILE={ROOT}/cmake/mingw-{args.programs}.cmake",
        "-DCMAKE_BUILD_TYPE=Release",
        f"-DLUMORA_DEPS={args.deps}",
        "-DLUMORA_BUILD_TESTS=OFF",
        f"-DLUMORA_VERSION={release.version}",
        f"-DLUMORA_UPDATE_PUBLIC_KEY={release.public_key}",
        f"-DLUMORA_UPDATE_HOST={release.host}",
        f"-DLUMORA_UPDATE_PORT={release.port}",
        f"-DLUMORA_UPDATE_SECURE={'ON' if release.secure else 'OFF'}",
        "-DLUMORA_PORTAL_ADDRESSES=" + ";".join(portal),
    ]


def cipher_program(args) -> str:
    """The strcipher.exe this host's Wine runs: the release tree's own where
    its programs run, else the one of the tree ./dev build tests."""
    if host_runs_programs(args):
        run(["cmake", "--build", args.build, "--target", "strcipher"], "building the cipher tool")
        return os.path.join(args.build, "bin", "strcipher.exe")
    tree = os.path.join(ROOT, "build", "out")
    if not os.path.exists(os.path.join(tree, "CMakeCache.txt")):
        raise SystemExit(f"release failed: this host runs no {args.programs} programs; run ./dev build first")
    run(["cmake", "--build", tree, "--target", "strcipher"], "building the cipher tool of build/out")
    return os.path.join(tree, "bin", "strcipher.exe")


TREE_MARK = ".lumora_release_tree"


def fresh_tree(folder: str):
    """An empty build tree. A release is built from nothing, so nothing a
    tree kept from another release (another version, key, server or portal)
    can reach it."""
    if os.path.exists(folder):
        if os.listdir(folder) and not os.path.exists(os.path.join(folder, TREE_MARK)):
            raise SystemExit(f"release failed: {folder} holds files and is no tree of this tool; name another --build")
        shutil.rmtree(folder)
    os.makedirs(folder)
    open(os.path.join(folder, TREE_MARK), "w").close()


def build(release: Release, args):
    """The programs' tree and its installer; the installer's path and the
    cipher."""
    if not os.path.isdir(args.deps):
        raise SystemExit(f"release failed: no {args.programs} dependencies in {args.deps} (./dev build makes them)")
    fresh_tree(args.build)
    if args.compiler_cache:
        # The release's tree is made in the same place each time: the cache
        # needs no rewriting of paths to find what it compiled there before.
        os.environ["CCACHE_DIR"] = os.path.abspath(args.compiler_cache)
    configure = ["cmake", "-S", ROOT, "-B", args.build, "-G", "Ninja"]
    # The portal's addresses are enciphered by the tree's own cipher tool,
    # built before them.
    run(configure + cmake_options(release, args, []), f"configuring the {args.programs} tree in {args.build}")
    cipher = Cipher(args.wine, cipher_program(args))
    portal = [cipher.encipher(address, VIEW_CIPHER_KEY) for address in release.portal]
    run(configure + cmake_options(release, args, portal), "configuring the portal's addresses")
    run(["cmake", "--build", args.build], f"building the {args.programs} programs and their installer")
    setup = os.path.join(args.build, "installer", "LumoraSetup.exe")
    if not os.path.isfile(setup):
        raise SystemExit(f"release failed: the build made no installer ({setup})")
    return setup, cipher


def check_build(release: Release, build_dir: str, programs: str):
    bin_dir = os.path.join(build_dir, "bin")
    pe = os.path.join(ROOT, "tests", "pe")
    run([sys.executable, os.path.join(pe, "check_deliverables.py"), "--objdump", f"{programs}-w64-mingw32-objdump",
         "--arch", programs, "--bin", bin_dir, "--nsi", os.path.join(ROOT, "installer", "lumora.nsi")],
        "checking the deliverables")
    run([sys.executable, os.path.join(pe, "check_version_texts.py"), "--bin", bin_dir],
        "checking the deliverables' version texts")
    run([sys.executable, os.path.join(pe, "check_update_key.py"), "--updater", os.path.join(bin_dir, "lumoraupd.exe"),
         "--forbid", os.path.join(TEST_KEYS, "update_test_public.hex"), "--expect", release.public_key],
        "checking that the updater trusts the release key")


# ---- the update folder ---------------------------------------------------------

def digest_lines(path: str, suffix: str = ""):
    size, sha = sign_update.file_digest(path)
    return [f"SIZE{suffix}={size}", f"SHA256{suffix}={sha}"]


def manifest_text(release: Release, folder: str, cipher: Cipher) -> bytes:
    """The unsigned manifest for the files already in `folder`."""
    lines = []
    if release.files:
        lines += ["[FILE]", f"NUMBER={len(release.files)}"]
        for number, path in enumerate(release.files, 1):
            name = os.path.basename(path)
            lines += [f"NAME{number}={name}", f"VERSION{number}={release.version}"]
            lines += digest_lines(os.path.join(folder, name), str(number))
    lines += ["[RUN]", "NAME=" + " ".join(filter(None, [release.setup_name, release.setup_arguments]))]
    lines += ["[SETUP]", f"VERSION={release.version}", f"FILE={release.version}", f"NEWFEATURES={release.notes}",
              f"NAME={release.setup_name}",
              "URL=" + cipher.encipher(release.base_url() + release.setup_name, UPDATER_CIPHER_KEY)]
    lines += digest_lines(os.path.join(folder, release.setup_name))
    # A file without a byte-order mark is read in the system's code page.
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def next_serial(state: dict) -> int:
    return max(int(time.time()), int(state.get("serial", 0)) + 1)


def make_update_folder(release: Release, setup: str, out_dir: str, cipher: Cipher):
    """Lays out what the server serves; the folder of the manifest."""
    folder = os.path.join(out_dir, *SERVER_FOLDER.split("/"))
    if os.path.exists(out_dir):
        shutil.rmtree(out_dir)
    os.makedirs(folder)
    shutil.copyfile(setup, os.path.join(folder, release.setup_name))
    for path in release.files:
        shutil.copyfile(path, os.path.join(folder, os.path.basename(path)))
    serial = next_serial(release.state)
    expires = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(days=release.expires_in)
    signed = sign_update.signed_manifest(release.signing_key, manifest_text(release, folder, cipher),
                                         (serial, expires.strftime("%Y-%m-%dT%H:%M:%SZ")))
    with open(os.path.join(folder, MANIFEST_NAME), "wb") as f:
        f.write(signed)
    return folder, serial


def record_release(release: Release, serial: int):
    os.makedirs(os.path.dirname(os.path.abspath(release.state_path)), exist_ok=True)
    temp = release.state_path + ".new"
    with open(temp, "w", encoding="utf-8") as f:
        json.dump({"version": release.version, "serial": serial}, f)
    os.replace(temp, release.state_path)


def print_upload(release: Release, out_dir: str, folder: str):
    print(f"\nLumora {release.version} is ready in {out_dir}.")
    print(f"Upload the contents of {out_dir} to the root of {release.server}, so that:")
    for name in sorted(os.listdir(folder)):
        print(f"  {os.path.join(folder, name)}\n    -> {release.base_url()}{name}")
    print(f"Upload {MANIFEST_NAME} last: it offers the update once the rest is there.")
    print(f"New users install with {os.path.join(folder, release.setup_name)}.")


def parse_args(argv):
    parser = argparse.ArgumentParser(description="Build, check and lay out a signed release of Lumora.")
    parser.add_argument("--public-key", required=True, help="the deployment's public key: X||Y hex, or a file of it")
    parser.add_argument("--private-key", required=True, help="PEM file of the matching private key")
    parser.add_argument("--server", required=True, help="the update server: http(s)://host[:port]")
    parser.add_argument("--portal", action="append", default=[], help="the home, tv and playing pages, in order")
    parser.add_argument("--version", required=True, help="the version a.b.c.d, above the last one released")
    parser.add_argument("--expires-in", type=float, required=True, help="days until the manifest expires")
    parser.add_argument("--file", action="append", help="a file the update installs beside the programs (FILE)")
    parser.add_argument("--rotate-from", help="the private key the installed updaters trust, when this release "
                                              "brings in a new key pair: it signs this release's manifest")
    parser.add_argument("--setup-arguments", default="", help="arguments the updater starts the setup with")
    parser.add_argument("--notes", help="what the update brings, as the wizard shows it")
    parser.add_argument("--programs", choices=PROGRAMS, default="i686",
                        help="the programs' architecture: i686, the shipped build (the default); x86_64 only for "
                             "the tests, on a host that runs no 32-bit code")
    parser.add_argument("--build", help="the build tree (build/release-<programs>)")
    parser.add_argument("--compiler-cache", help="only for the tests: compile through ccache with its cache in this "
                                                 "folder, so that a second release of the same sources compiles only "
                                                 "what the release changes")
    parser.add_argument("--out", help="the update folder (build/release/<version>)")
    parser.add_argument("--state", default=os.path.join(ROOT, "build", "release", "released.json"),
                        help="where the last version and serial released are kept")
    parser.add_argument("--wine", default="wine", help="the Wine that runs this host's programs")
    parser.add_argument("--host-arch", default="i686", help="the programs this host's Wine runs: i686 or x86_64")
    parser.add_argument("--deps", help="the cross-built dependencies (build/deps/<programs>/prefix)")
    args = parser.parse_args(argv)
    args.build = args.build or os.path.join(ROOT, "build", f"release-{args.programs}")
    if args.compiler_cache and not shutil.which("ccache"):
        raise SystemExit("release failed: --compiler-cache needs ccache (./dev setup installs it)")
    args.deps = args.deps or os.path.join(ROOT, "build", "deps", args.programs, "prefix")
    return args


def main(argv=None) -> int:
    args = parse_args(argv)
    release = Release(args)
    out_dir = args.out or os.path.join(ROOT, "build", "release", release.version)
    setup, cipher = build(release, args)
    check_build(release, args.build, args.programs)
    folder, serial = make_update_folder(release, setup, out_dir, cipher)
    record_release(release, serial)
    print_upload(release, out_dir, folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
