// The status line's reason for a failed secure connection: a refused
// certificate is named as such, any other TLS failure is not.
#include "app/words/status_texts.h"

#include <gtest/gtest.h>

#include "tests/support/text_print.h"
#include "web/inet.h"

namespace ktv {
namespace {

TEST(StatusTexts, TlsFailureSaysWhenTheCertificateWasRefused) {
  const Text plain = "\xCB\xD1\xCB\xF7\xCA\xA7\xB0\xDC\xA3\xBA"   // 搜索失败：
                     "\xB0\xB2\xC8\xAB\xC1\xAC\xBD\xD3\xCA\xA7\xB0\xDC";  // 安全连接失败
  const Text certificate = plain + "\xA3\xA8\xD6\xA4\xCA\xE9\xCE\xDE\xD0\xA7\xA3\xA9";  // （证书无效）
  struct Case {
    std::uint32_t error;
    bool refused;
  };
  const Case cases[] = {
      {inet::kErrorInternetSecCertDateInvalid, true}, {inet::kErrorInternetSecCertCnInvalid, true},
      {inet::kErrorInternetInvalidCa, true},          {inet::kErrorInternetSecCertError, true},
      {inet::kErrorInternetSecCertRevoked, true},     {inet::kErrorInternetSecurityChannelError, false},
      {0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const RequestStatus why{RequestOutcome::TlsFailed, 0, c.error};
    EXPECT_EQ(status::SearchFailed(why), c.refused ? certificate : plain);
  }
  // The same error code with another outcome says nothing of certificates.
  EXPECT_FALSE(CertificateRefused({RequestOutcome::Failed, 0, inet::kErrorInternetInvalidCa}));
}

}  // namespace
}  // namespace ktv
