// The status line's reasons: a refused certificate is named as such, any
// other TLS failure is not; a proxy's login and a refused https-to-http move
// are not passed off as the catalogue's errors; a busy catalogue says the wait
// it asked for.
#include "app/words/status_texts.h"

#include <gtest/gtest.h>

#include <string_view>

#include "app/words/ui_texts.h"
#include "tests/support/text_print.h"
#include "text/charset.h"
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

// A proxy's 407 and a refused move from https to http are named for what they
// are, not as the catalogue's error, and neither answer is used.
TEST(StatusTexts, ProxyLoginAndInsecureRedirectAreNotTheCataloguesErrors) {
  const Text failed = "\xCB\xD1\xCB\xF7\xCA\xA7\xB0\xDC\xA3\xBA";  // 搜索失败：
  const Text proxyLogin =  // 代理服务器要求登录（407）
      "\xB4\xFA\xC0\xED\xB7\xFE\xCE\xF1\xC6\xF7\xD2\xAA\xC7\xF3\xB5\xC7\xC2\xBC"
      "\xA3\xA8\x34\x30\x37\xA3\xA9";
  const RequestStatus login{RequestOutcome::ProxyLogin, 407, 0};
  EXPECT_EQ(status::SearchFailed(login), failed + proxyLogin);
  EXPECT_FALSE(status::Usable(login));
  const RequestStatus downgrade{RequestOutcome::InsecureRedirect, 302, 0};
  EXPECT_EQ(status::SearchFailed(downgrade), failed + ui::kInsecureRedirect.Gbk());
  EXPECT_FALSE(status::Usable(downgrade));
}

TEST(StatusTexts, BusyCatalogueSaysTheCodeAndTheWait) {
  struct Case {
    const char* name;
    Text text;
    const char* utf8;
  };
  RequestStatus asked{RequestOutcome::Busy, 503};
  asked.retryAfter = 120;
  const RequestStatus unnamed{RequestOutcome::Busy, 429};
  const Case cases[] = {
      {"a wait asked", status::SearchFailed(asked), "搜索失败：曲库繁忙 503，要求等待 120 秒"},
      {"no wait named", status::OpenFailed(unnamed), "打开下载页失败：曲库繁忙 429"},
      {"the countdown", status::BusyRetrying(3), "曲库繁忙，3 秒后重试…  按 Esc 或点“取消”停止"},
      {"the command line's note", status::BusyRetryNote(2), "曲库繁忙，2 秒后重试…"},
      {"a row that failed", status::RowFailed("1009", asked),
       "取得下载页失败（id 1009）：曲库繁忙 503，要求等待 120 秒"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnsiToUtf8(c.text).view(), std::string_view(c.utf8));
  }
}

}  // namespace
}  // namespace ktv
