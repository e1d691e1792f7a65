#!/usr/bin/env python3
"""Makes the certificates of the HTTPS download tests, all for 127.0.0.1:

  trusted-ca.pem             a test authority the test puts among the trusted roots
  good.pem, good.key         a server certificate of that authority for 127.0.0.1
                             and localhost
  other-name.pem, .key       one of the same authority for another name
  untrusted.pem, .key        one of an authority nobody trusts
  untrusted-chain.pem        that one followed by its authority: the client
                             then finds the whole chain, and the only fault
                             left is that nobody trusts its root (served alone,
                             the missing issuer also fails the revocation check)
  trusted-ca.der             the authority in DER, as the test program adds it

usage: tls_certs.py <folder>
"""
import datetime
import ipaddress
import os
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import rsa
from cryptography.x509.oid import NameOID


def name(common):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, common)])


def make_authority(common):
    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    now = datetime.datetime.now(datetime.timezone.utc)
    cert = (x509.CertificateBuilder().subject_name(name(common)).issuer_name(name(common))
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=30))
            .add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
            .add_extension(x509.KeyUsage(digital_signature=True, key_cert_sign=True, crl_sign=True,
                                         content_commitment=False, key_encipherment=False,
                                         data_encipherment=False, key_agreement=False,
                                         encipher_only=False, decipher_only=False), critical=True)
            .sign(key, hashes.SHA256()))
    return key, cert


def make_server(authority_key, authority, host, *more_hosts):
    key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
    now = datetime.datetime.now(datetime.timezone.utc)
    names = []
    for each in (host,) + more_hosts:
        names.append(x509.DNSName(each))
        try:
            names.append(x509.IPAddress(ipaddress.ip_address(each)))
        except ValueError:
            pass
    cert = (x509.CertificateBuilder().subject_name(name(host)).issuer_name(authority.subject)
            .public_key(key.public_key()).serial_number(x509.random_serial_number())
            .not_valid_before(now - datetime.timedelta(days=1))
            .not_valid_after(now + datetime.timedelta(days=30))
            .add_extension(x509.SubjectAlternativeName(names), critical=False)
            .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
            .add_extension(x509.ExtendedKeyUsage([x509.oid.ExtendedKeyUsageOID.SERVER_AUTH]), critical=False)
            .sign(authority_key, hashes.SHA256()))
    return key, cert


def write(folder, stem, key, cert):
    with open(os.path.join(folder, stem + ".pem"), "wb") as f:
        f.write(cert.public_bytes(serialization.Encoding.PEM))
    if key is not None:
        with open(os.path.join(folder, stem + ".key"), "wb") as f:
            f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                      serialization.NoEncryption()))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    ca_key, ca = make_authority("Lumora Test Authority")
    stranger_key, stranger = make_authority("Lumora Untrusted Authority")
    write(folder, "trusted-ca", None, ca)
    with open(os.path.join(folder, "trusted-ca.der"), "wb") as f:
        f.write(ca.public_bytes(serialization.Encoding.DER))
    write(folder, "good", *make_server(ca_key, ca, "127.0.0.1", "localhost"))
    write(folder, "other-name", *make_server(ca_key, ca, "other.invalid"))
    untrusted_key, untrusted = make_server(stranger_key, stranger, "127.0.0.1")
    write(folder, "untrusted", untrusted_key, untrusted)
    with open(os.path.join(folder, "untrusted-chain.pem"), "wb") as f:
        f.write(untrusted.public_bytes(serialization.Encoding.PEM) + stranger.public_bytes(serialization.Encoding.PEM))


if __name__ == "__main__":
    main()
