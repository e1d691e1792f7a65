#!/usr/bin/env python3
"""Which key the shipped updater trusts, read from lumoraupd.exe itself.

The tests' key pair is in the repository (tests/keys), so a shipped updater
that trusts its public half accepts manifests anyone can sign. The key is
built in as its 128 hex digits (X||Y).

Usage: check_update_key.py --updater lumoraupd.exe --forbid TEST_KEY.hex
                           [--expect HEX | --expect-cache CMakeCache.txt]

--expect-cache reads the key from the cache of the build tree that made the
updater (LUMORA_UPDATE_RELEASE_KEY), for a tree other than the checking one.
Prints one line per failed check and exits 1 when any failed.
"""
import argparse
import sys


def carries(data: bytes, key_hex: str) -> bool:
    key_hex = key_hex.strip()
    forms = {key_hex.lower().encode("ascii"), key_hex.upper().encode("ascii"), bytes.fromhex(key_hex)}
    for form in list(forms):
        forms.add(form.decode("latin-1").encode("utf-16-le"))
    return any(form in data for form in forms)


def cached_release_key(cache_path: str) -> str:
    try:
        with open(cache_path, encoding="utf-8", errors="replace") as f:
            for line in f:
                name, _, value = line.strip().partition("=")
                if name.split(":")[0] == "LUMORA_UPDATE_RELEASE_KEY":
                    return value.strip()
    except OSError:
        pass
    return ""


def main(argv=None) -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--updater", required=True)
    parser.add_argument("--forbid", required=True, help="file with the tests' public key hex")
    parser.add_argument("--expect", help="the key hex the build was to build in")
    parser.add_argument("--expect-cache", help="CMakeCache.txt of the build tree that made the updater")
    args = parser.parse_args(argv)
    failures = []
    if args.expect_cache:
        args.expect = cached_release_key(args.expect_cache)
        if not args.expect:
            failures.append("%s: names no LUMORA_UPDATE_RELEASE_KEY" % args.expect_cache)
    with open(args.updater, "rb") as f:
        data = f.read()
    with open(args.forbid) as f:
        test_key = f.read().strip()
    if carries(data, test_key):
        failures.append("%s: trusts the tests' update key (%s), whose private half anyone can read"
                        % (args.updater, args.forbid))
    if args.expect and not carries(data, args.expect):
        failures.append("%s: does not carry the update key the build was given (%s...)"
                        % (args.updater, args.expect[:16]))
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
