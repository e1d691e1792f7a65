#!/usr/bin/env python3
"""Signs update manifests for the updater and describes the files they list.

The updater accepts a manifest only when its last section is

    [SIGNATURE]
    ECDSA=<r||s as 128 lowercase hex digits>

and the ECDSA P-256 / SHA-256 signature verifies over every byte before the
[SIGNATURE] line, with the public key built into lumoraupd.exe. Each FILE and
SETUP entry of the manifest carries the SIZE and SHA256 that `digest` prints,
and each manifest carries its freshness:

    [MANIFEST]
    SERIAL=<decimal, 1 to 18 digits, higher than in any manifest before>
    EXPIRES=<YYYY-MM-DDTHH:MM:SSZ, UTC; the updater refuses it from then on>

`sign --serial N|now --expires-in DAYS` writes them (now: the Unix time in
seconds, which only grows); `sign` refuses a manifest without them.

    sign_update.py sign (--key PRIVATE.pem | --local [--build DIR]) [--serial N|now --expires-in DAYS]
                        MANIFEST_IN [-o MANIFEST_OUT]
    sign_update.py digest FILE
    sign_update.py genkey PRIVATE.pem
    sign_update.py pubkey PRIVATE.pem
    sign_update.py checkkey PUBLIC_HEX

The private key stays with whoever publishes updates; never commit it. The
public key (X||Y hex printed by genkey) goes into the build as
-DLUMORA_UPDATE_PUBLIC_KEY=<hex>. A build given no key makes a pair of its
own once per build tree (<build>/update_key/update_private.pem), and its
shipped updater trusts that key: `sign --local` signs with it, for a server
of one's own (build/out unless --build names another build tree).
"""

import argparse
import datetime
import hashlib
import os
import re
import sys
import time

from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec, utils

SIGNATURE_HEADER = b"[SIGNATURE]"
COORD_BYTES = 32

_HEADER_LINE = re.compile(rb"^\[SIGNATURE\]\r?$", re.MULTILINE)


def strip_signature(data: bytes) -> bytes:
    """The manifest without its signature section, which is always the last one."""
    headers = list(_HEADER_LINE.finditer(data))
    return data[: headers[-1].start()] if headers else data


def ensure_line_end(body: bytes) -> bytes:
    if not body or body.endswith(b"\n"):
        return body
    return body + (b"\r\n" if b"\r\n" in body else b"\n")


_SECTION_LINE = re.compile(rb"^[ \t]*\[([^\]\r\n]*)\][^\r\n]*\r?$", re.MULTILINE)
_SERIAL = re.compile(rb"^[0-9]{1,18}$")
# How far ahead of a check the updater accepts an EXPIRES (ManifestFreshness.h).
MAX_LIFETIME_DAYS = 366
_EXPIRES = re.compile(rb"^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$")


def release_section(body: bytes):
    """(start, end) of the first [MANIFEST] section's lines, or None."""
    headers = list(_SECTION_LINE.finditer(body))
    for i, header in enumerate(headers):
        if header.group(1).strip().upper() == b"MANIFEST":
            start = header.end() + 1 if header.end() < len(body) else header.end()
            end = headers[i + 1].start() if i + 1 < len(headers) else len(body)
            return start, end
    return None


def release_values(body: bytes) -> dict:
    span = release_section(body)
    values = {}
    if span is None:
        return values
    for line in body[span[0]:span[1]].splitlines():
        key, sep, value = line.partition(b"=")
        key = key.strip().upper()
        if sep and key not in values:
            values[key] = value.strip()
    return values


def with_release(body: bytes, serial: int, expires: str) -> bytes:
    """The manifest with its [MANIFEST] section saying SERIAL and EXPIRES."""
    newline = b"\r\n" if b"\r\n" in body or not body else b"\n"
    lines = b"SERIAL=%d" % serial + newline + b"EXPIRES=" + expires.encode("ascii") + newline
    span = release_section(body)
    if span is None:
        return b"[MANIFEST]" + newline + lines + body
    kept = [line for line in body[span[0]:span[1]].splitlines(keepends=True)
            if line.partition(b"=")[0].strip().upper() not in (b"SERIAL", b"EXPIRES")]
    return body[:span[0]] + lines + b"".join(kept) + body[span[1]:]


def check_release(body: bytes):
    values = release_values(body)
    if not _SERIAL.match(values.get(b"SERIAL", b"")) or not _EXPIRES.match(values.get(b"EXPIRES", b"")):
        raise SystemExit("each manifest carries [MANIFEST] SERIAL=<1 to 18 digits, higher than before> and "
                         "EXPIRES=<YYYY-MM-DDTHH:MM:SSZ>; give them, or --serial and --expires-in")


def sign_bytes(private_key, body: bytes) -> bytes:
    der = private_key.sign(body, ec.ECDSA(hashes.SHA256()))
    r, s = utils.decode_dss_signature(der)
    return r.to_bytes(COORD_BYTES, "big") + s.to_bytes(COORD_BYTES, "big")


def signed_manifest(private_key, data: bytes, release=None) -> bytes:
    """The manifest with a fresh signature as its last section; `release`:
    (serial, expires) to write into it first."""
    body = ensure_line_end(strip_signature(data))
    if release:
        body = with_release(body, *release)
    check_release(body)
    if _HEADER_LINE.search(body):
        # The updater refuses a manifest with two signature sections.
        raise SystemExit("the manifest has more than one [SIGNATURE] section")
    newline = b"\r\n" if b"\r\n" in body or not body else b"\n"
    signature = sign_bytes(private_key, body).hex().encode("ascii")
    return body + SIGNATURE_HEADER + newline + b"ECDSA=" + signature + newline


def manifest_verifies(data: bytes, public_hex: str) -> bool:
    """The manifest's signature section holds a signature of its body by the
    key X||Y, as the updater checks it."""
    body = strip_signature(data)
    try:
        raw = bytes.fromhex(data.split(b"ECDSA=")[-1].strip().decode("ascii"))
        signature = utils.encode_dss_signature(int.from_bytes(raw[:COORD_BYTES], "big"),
                                               int.from_bytes(raw[COORD_BYTES:], "big"))
        public_key_from_hex(public_hex).verify(signature, body, ec.ECDSA(hashes.SHA256()))
        return True
    except Exception:
        return False


def load_private_key(path: str):
    with open(path, "rb") as f:
        key = serialization.load_pem_private_key(f.read(), password=None)
    if not isinstance(key, ec.EllipticCurvePrivateKey) or key.curve.name != "secp256r1":
        raise SystemExit(f"{path}: not an ECDSA P-256 private key")
    return key


def public_key_hex(private_key) -> str:
    numbers = private_key.public_key().public_numbers()
    return (numbers.x.to_bytes(COORD_BYTES, "big") + numbers.y.to_bytes(COORD_BYTES, "big")).hex()


LOCAL_KEY = os.path.join("update_key", "update_private.pem")


def local_key_path(build_dir) -> str:
    """The private key a build tree made for itself (cmake/LumoraUpdateKey.cmake)."""
    if not build_dir:
        build_dir = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "build", "out")
    path = os.path.join(build_dir, LOCAL_KEY)
    if not os.path.exists(path):
        raise SystemExit(f"{path}: no key of this build tree; build first, or give --key")
    return path


def public_key_from_hex(text: str):
    """The P-256 public key of an X||Y hex text; SystemExit when it is none."""
    text = text.strip()
    if len(text) != 4 * COORD_BYTES or not re.fullmatch(r"[0-9a-fA-F]+", text):
        raise SystemExit("a public key is 128 hex digits (X||Y)")
    raw = bytes.fromhex(text)
    x = int.from_bytes(raw[:COORD_BYTES], "big")
    y = int.from_bytes(raw[COORD_BYTES:], "big")
    try:
        return ec.EllipticCurvePublicNumbers(x, y, ec.SECP256R1()).public_key()
    except ValueError:
        raise SystemExit("the point X||Y is not on the P-256 curve")


def file_digest(path: str):
    sha = hashlib.sha256()
    size = 0
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            sha.update(block)
            size += len(block)
    return size, sha.hexdigest()


def command_sign(args) -> int:
    if bool(args.key) == bool(args.local):
        raise SystemExit("give either --key PRIVATE.pem or --local")
    key = load_private_key(args.key or local_key_path(args.build))
    with open(args.manifest, "rb") as f:
        data = f.read()
    release = None
    if (args.serial is None) != (args.expires_in is None):
        raise SystemExit("give --serial and --expires-in together")
    if args.serial is not None:
        serial = int(time.time()) if args.serial == "now" else int(args.serial)
        if args.expires_in > MAX_LIFETIME_DAYS:
            raise SystemExit("--expires-in may be %d days at the most: the updater refuses a manifest whose "
                             "EXPIRES lies further ahead" % MAX_LIFETIME_DAYS)
        expires = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(days=args.expires_in)
        release = (serial, expires.strftime("%Y-%m-%dT%H:%M:%SZ"))
    out = signed_manifest(key, data, release)
    target = args.output or args.manifest
    temp = target + ".signing"
    with open(temp, "wb") as f:
        f.write(out)
    os.replace(temp, target)
    return 0


def command_digest(args) -> int:
    size, sha = file_digest(args.file)
    print(f"SIZE={size}")
    print(f"SHA256={sha}")
    return 0


def command_genkey(args) -> int:
    if os.path.exists(args.private):
        raise SystemExit(f"{args.private} exists; not overwriting a key")
    key = ec.generate_private_key(ec.SECP256R1())
    pem = key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                            serialization.NoEncryption())
    fd = os.open(args.private, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
    with os.fdopen(fd, "wb") as f:
        f.write(pem)
    print(public_key_hex(key))
    return 0


def command_pubkey(args) -> int:
    print(public_key_hex(load_private_key(args.private)))
    return 0


def command_checkkey(args) -> int:
    public_key_from_hex(args.public)
    return 0


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description="Sign update manifests and describe update files.")
    sub = parser.add_subparsers(dest="command", required=True)
    sign = sub.add_parser("sign", help="replace the manifest's signature with a fresh one")
    sign.add_argument("--key", help="PEM file of the ECDSA P-256 private key")
    sign.add_argument("--local", action="store_true", help="sign with the key this build tree made for itself")
    sign.add_argument("--build", help="the build tree for --local (default build/out)")
    sign.add_argument("--serial", help="SERIAL to write: a number, or now for the Unix time")
    sign.add_argument("--expires-in", type=float, help="EXPIRES to write: this many days from now")
    sign.add_argument("manifest")
    sign.add_argument("-o", "--output", help="write here instead of in place")
    sign.set_defaults(run=command_sign)
    for name, help_text, argument, run in (
            ("digest", "print SIZE= and SHA256= of a file", "file", command_digest),
            ("genkey", "make a key pair; prints the public X||Y hex", "private", command_genkey),
            ("pubkey", "print the public X||Y hex of a private key", "private", command_pubkey),
            ("checkkey", "fail unless X||Y hex is a point of P-256", "public", command_checkkey)):
        command = sub.add_parser(name, help=help_text)
        command.add_argument(argument)
        command.set_defaults(run=run)
    args = parser.parse_args(argv)
    return args.run(args)


if __name__ == "__main__":
    sys.exit(main())
