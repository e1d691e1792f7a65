#include "TrustedTestAuthority.h"

#include "UpdaterTestSupport.h"

#include <wincrypt.h>

#include <cstdio>
#include <vector>

TrustedTestAuthority::TrustedTestAuthority()
{
    const std::string der = ReadWholeFile(Env(L"LUMORA_TEST_TLS_AUTHORITY"));
    PCCERT_CONTEXT authority = CertCreateCertificateContext(
        X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), static_cast<DWORD>(der.size()));
    if (!authority) return;
    BYTE sha1[20];
    DWORD sha1Size = sizeof(sha1);
    DWORD blobSize = 0;
    if (CertGetCertificateContextProperty(authority, CERT_SHA1_HASH_PROP_ID, sha1, &sha1Size) &&
        CertSerializeCertificateStoreElement(authority, 0, nullptr, &blobSize)) {
        std::vector<BYTE> blob(blobSize);
        char hex[3];
        std::string key = "Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\";
        for (DWORD i = 0; i < sha1Size; ++i) {
            snprintf(hex, sizeof(hex), "%02X", sha1[i]);
            key += hex;
        }
        HKEY entry = nullptr;
        if (CertSerializeCertificateStoreElement(authority, 0, blob.data(), &blobSize) &&
            RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &entry, nullptr) ==
                ERROR_SUCCESS) {
            m_key = key;
            m_added = RegSetValueExA(entry, "Blob", 0, REG_BINARY, blob.data(), blobSize) == ERROR_SUCCESS;
            RegCloseKey(entry);
        }
    }
    CertFreeCertificateContext(authority);
}

TrustedTestAuthority::~TrustedTestAuthority()
{
    if (!m_key.empty()) RegDeleteKeyA(HKEY_CURRENT_USER, m_key.c_str());
}
