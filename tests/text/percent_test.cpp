// PercentEncode: a table of texts, safe characters, the UTF-8 form.
#include "text/percent.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/text_print.h"

namespace ktv {
namespace {

struct PercentCase {
  std::string text;
  bool keepSafe;
  std::string expected;
};

class PercentEncodeTable : public ::testing::TestWithParam<PercentCase> {};

// The input goes through a string_view and the expected value through a C string, so high bytes
// reach PercentEncode unchanged; the input is streamed after the check so a failing row names its
// text.
TEST_P(PercentEncodeTable, Encodes) {
  const PercentCase& c = GetParam();
  EXPECT_EQ(PercentEncode(Text(std::string_view(c.text)), c.keepSafe), Text(c.expected.c_str()))
      << c.text;
}

// With keepSafe false every byte is escaped, even letters and digits. With it true only letters,
// digits, '-' and '.' pass, so "/ _~" is escaped in full.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentEncodeTable,
    ::testing::Values(
        PercentCase{"", false, ""}, PercentCase{"", true, ""},
        PercentCase{"ab", false, "%61%62"}, PercentCase{"09", false, "%30%39"},
        PercentCase{"aZ09-.", true, "aZ09-."},
        PercentCase{"/ _~", true, "%2F%20%5F%7E"},
        PercentCase{"+*!'()@:=&?#%", true, "%2B%2A%21%27%28%29%40%3A%3D%26%3F%23%25"},
        PercentCase{"\t\x01\x7F", true, "%09%01%7F"},
        PercentCase{"\xD6\xD0", false, "%D6%D0"}, PercentCase{"\xD6\xD0", true, "%D6%D0"},
        PercentCase{"\x80\xFF", true, "%80%FF"},
        PercentCase{"a b", false, "%61%20%62"}));

TEST(PercentEncode, EverySafeByteAndNoOther) {
  std::string all;
  for (int v = 1; v < 256; ++v) all.push_back(static_cast<char>(v));
  const std::string out = PercentEncode(Text(std::string_view(all)), true).str();
  std::string kept;
  // Each '%' starts a three-character escape: i += 2 plus the loop's ++i steps past it. Other
  // characters passed through unchanged.
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '%') {
      i += 2;
    } else {
      kept.push_back(out[i]);
    }
  }
  EXPECT_EQ(kept,
            "-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The 64 kept bytes stay one character each, and the other 255 - 64 = 191 become three, so the
  // output is 64 + 3 * 191 = 637 long.
  EXPECT_EQ(out.size(), kept.size() + 3 * (255 - kept.size()));
}

TEST(PercentEncode, Utf8FormOfTheText) {
  // With the third argument true the UTF-8 form is escaped: the two GBK bytes D6 D0 become three
  // escaped bytes.
  EXPECT_EQ(PercentEncode(Text("\xD6\xD0"), false, true), Text("%E4%B8%AD"));
  EXPECT_EQ(PercentEncode(Text("a\xD6\xD0-"), true, true), Text("a%E4%B8%AD-"));
  EXPECT_EQ(PercentEncode(Text(), true, true), Text());
}

}  // namespace
}  // namespace ktv
