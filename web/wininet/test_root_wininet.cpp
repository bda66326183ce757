// The tests' root certificate on Windows: added to the user's root store and
// taken out again. Its own file, so the exe, which never calls it, does not
// link the certificate store.
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "web/inet.h"

namespace ktv::inet {
namespace {

std::mutex testRootMutex;
HCERTSTORE testRootStore = nullptr;
PCCERT_CONTEXT testRoot = nullptr;  // in testRootStore while set

}  // namespace

// The user's root store: registry-backed, so a change reaches the chain
// engine (which opens the store anew) once it is committed.
bool SetCaFileForTesting(const char* pemPath) {
  std::lock_guard<std::mutex> lock(testRootMutex);
  if (testRoot) {
    ::CertDeleteCertificateFromStore(testRoot);  // frees the context too
    ::CertControlStore(testRootStore, 0, CERT_STORE_CTRL_COMMIT, nullptr);
    ::CertCloseStore(testRootStore, 0);
    testRoot = nullptr;
    testRootStore = nullptr;
  }
  if (!pemPath || !*pemPath) return true;

  // C stdio, not a file stream: streams would pull the whole locale library
  // into the exe for a test hook.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(pemPath, "rb"),
                                                             &std::fclose);
  if (!file) return false;
  std::string text;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file.get())) > 0;) {
    text.append(block, got);
  }
  const auto begin = text.find("-----BEGIN CERTIFICATE-----");
  if (begin == std::string::npos) return false;
  const std::string pem = text.substr(begin);
  DWORD size = 0;
  if (!::CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()),
                              CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
    return false;
  }
  std::string der(size, '\0');
  if (!::CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()),
                              CRYPT_STRING_BASE64HEADER, reinterpret_cast<BYTE*>(der.data()),
                              &size, nullptr, nullptr)) {
    return false;
  }
  HCERTSTORE store =
      ::CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, "Root");
  if (!store) return false;
  if (!::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
                                          reinterpret_cast<const BYTE*>(der.data()), size,
                                          CERT_STORE_ADD_REPLACE_EXISTING, &testRoot) ||
      !::CertControlStore(store, 0, CERT_STORE_CTRL_COMMIT, nullptr)) {
    if (testRoot) ::CertDeleteCertificateFromStore(testRoot);
    testRoot = nullptr;
    ::CertCloseStore(store, 0);
    return false;
  }
  testRootStore = store;
  return true;
}

}  // namespace ktv::inet
