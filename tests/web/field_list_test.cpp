// FieldList: building, looking up, encoding and replacing name/value pairs.
#include "web/field_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "tests/support/text_print.h"

namespace ktv {
namespace {

const Text kAgent("Mozilla/5.0 (Windows NT 10.0; Win64; x64)");

struct NameValue {
  Text name;
  Text value;
  bool operator==(const NameValue&) const = default;
};

std::vector<NameValue> Pairs(const FieldList& list) {
  TextArray names;
  TextArray values;
  list.GetNames(names);
  list.GetValues(values);
  EXPECT_EQ(names.size(), values.size());
  std::vector<NameValue> pairs;
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
    pairs.push_back({names[i], values[i]});
  }
  return pairs;
}

void PrintTo(const NameValue& p, std::ostream* os) {
  *os << ::testing::PrintToString(p.name) << "=" << ::testing::PrintToString(p.value);
}

TEST(FieldListTest, NewListIsEmpty) {
  FieldList list;
  EXPECT_EQ(list.GetValue("User-Agent"), Text());
  EXPECT_EQ(list.GetValue(""), Text());
  EXPECT_EQ(list.ToFormData(), Text());
  EXPECT_EQ(list.ToFormData(true), Text());
  EXPECT_EQ(list.ToHeaderText(), Text());
  EXPECT_EQ(list.ToJson(), Text("{}"));
  list.Remove("a");
  EXPECT_TRUE(Pairs(list).empty());
}

TEST(FieldListTest, OneAgentGivesOneHeaderLine) {
  FieldList list;
  list.Add("User-Agent", kAgent);
  EXPECT_EQ(list.ToHeaderText(), Text("User-Agent: ") + kAgent);
  EXPECT_EQ(list.GetValue("User-Agent"), kAgent);
}

TEST(FieldListTest, BuildersJoinPairsInOrder) {
  FieldList list;
  list.Add("a", "1");
  list.Add("b", "2");
  EXPECT_EQ(list.ToHeaderText(), Text("a: 1\r\nb: 2"));
  EXPECT_EQ(list.ToFormData(), Text("a=1&b=2"));
  EXPECT_EQ(list.ToJson(), Text("{\"a\":\"1\",\"b\":\"2\"}"));
}

TEST(FieldListTest, EmptyNamesAndValuesStillMakeEntries) {
  FieldList list;
  list.Add("", "");
  list.Add("k", "");
  EXPECT_EQ(list.ToFormData(), Text("=&k="));
  EXPECT_EQ(list.ToHeaderText(), Text(": \r\nk: "));
  EXPECT_EQ(list.ToJson(), Text("{\"\":\"\",\"k\":\"\"}"));
}

TEST(FieldListTest, RepeatedNameAffectsOnlyTheFirstPair) {
  FieldList list;
  list.Add("a", "1");
  list.Add("b", "x");
  list.Add("a", "2");
  EXPECT_EQ(list.GetValue("a"), Text("1"));
  EXPECT_EQ(list.ToFormData(), Text("a=1&b=x&a=2"));

  list.SetValue("a", "3");
  EXPECT_EQ(Pairs(list), (std::vector<NameValue>{{"a", "3"}, {"b", "x"}, {"a", "2"}}));

  list.Remove("a");
  EXPECT_EQ(Pairs(list), (std::vector<NameValue>{{"b", "x"}, {"a", "2"}}));
  EXPECT_EQ(list.GetValue("a"), Text("2"));
  list.Remove("a");
  list.Remove("a");
  EXPECT_EQ(Pairs(list), (std::vector<NameValue>{{"b", "x"}}));
}

TEST(FieldListTest, LookupsMatchExactBytes) {
  FieldList list;
  list.Add("User-Agent", kAgent);
  list.Add("\x81\x61", "gbk");  // second byte is the letter "a"
  EXPECT_EQ(list.GetValue("user-agent"), Text());
  EXPECT_EQ(list.GetValue(" User-Agent"), Text());
  EXPECT_EQ(list.GetValue("\x81\x41"), Text());
  EXPECT_EQ(list.GetValue("\x81\x61"), Text("gbk"));

  list.SetValue("user-agent", "other");
  EXPECT_EQ(Pairs(list), (std::vector<NameValue>{
                             {"User-Agent", kAgent}, {"\x81\x61", "gbk"}, {"user-agent", "other"}}));
  list.Remove("USER-AGENT");
  EXPECT_EQ(Pairs(list).size(), 3u);
}

TEST(FieldListTest, SetValueOnEmptyValueAndMissingName) {
  FieldList list;
  list.Add("a", "");
  EXPECT_EQ(list.GetValue("a"), Text());
  EXPECT_EQ(list.GetValue("b"), Text());
  list.SetValue("a", "1");
  list.SetValue("b", "2");
  EXPECT_EQ(list.ToFormData(), Text("a=1&b=2"));
}

struct AddPairsCase {
  const char* text;
  std::vector<NameValue> pairs;
};

TEST(FieldListTest, AddPairs) {
  const AddPairsCase cases[] = {
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"x=1=2", {{"x", "2"}}},
      {"flag", {{"", ""}}},
      {"a=1&", {{"a", "1"}}},
      {"a=1&&b=2", {{"a", "1"}, {"", ""}, {"b", "2"}}},
      {"", {}},
      {"&", {{"", ""}}},
      {"=v", {{"", "v"}}},
      {"k=", {{"k", ""}}},
      {"\xD6\xD0=\xCE\xC4&\x81\x61=\x81\x41", {{"\xD6\xD0", "\xCE\xC4"}, {"\x81\x61", "\x81\x41"}}},
      // A lone lead byte takes the "&" after it as its second byte.
      {"a=\xB0&b=2", {{"a", "2"}}},
  };
  for (const AddPairsCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.text)));
    FieldList list;
    list.AddPairs(c.text);
    EXPECT_EQ(Pairs(list), c.pairs);
  }
}

TEST(FieldListTest, AddPairsAppendsToExistingPairs) {
  FieldList list;
  list.Add("z", "0");
  list.AddPairs("a=1");
  EXPECT_EQ(list.ToFormData(), Text("z=0&a=1"));
}

TEST(FieldListTest, AddConvertsToUtf8OnRequest) {
  FieldList list;
  list.Add("\xC3\xFB", "\xD6\xD0\xCE\xC4", true);  // 名, 中文
  list.Add("\xC3\xFB", "\xD6\xD0", false);
  list.AddPairs("k=\xD6\xB5", true);  // 值
  EXPECT_EQ(Pairs(list), (std::vector<NameValue>{
                             {"\xE5\x90\x8D", "\xE4\xB8\xAD\xE6\x96\x87"},
                             {"\xC3\xFB", "\xD6\xD0"},
                             {"k", "\xE5\x80\xBC"}}));
}

TEST(FieldListTest, EncodeSwitch) {
  FieldList list;
  list.Add("n m", "a-b.c_d \xD6\xD0");
  list.Add("x", "1&2=3");
  EXPECT_EQ(list.ToFormData(true), Text("n%20m=a-b.c%5Fd%20%D6%D0&x=1%262%3D3"));
  EXPECT_EQ(list.ToHeaderText(true), Text("n m: a-b.c%5Fd%20%D6%D0\r\nx: 1%262%3D3"));
  EXPECT_EQ(list.ToFormData(), Text("n m=a-b.c_d \xD6\xD0&x=1&2=3"));
  EXPECT_EQ(list.ToHeaderText(), Text("n m: a-b.c_d \xD6\xD0\r\nx: 1&2=3"));
}

TEST(FieldListTest, JsonEscapesOnlyQuotesInValues) {
  FieldList list;
  list.Add("q", "say \"hi\"");
  list.Add("b\"s", "c:\\dir\t\xD6\xD0\x81\x5C");  // "\x81\x5C": second byte is a backslash
  EXPECT_EQ(list.ToJson(),
            Text("{\"q\":\"say \\\"hi\\\"\",\"b\"s\":\"c:\\dir\t\xD6\xD0\x81\x5C\"}"));
  EXPECT_EQ(list.JsonEscape("\"\""), Text("\\\"\\\""));
  EXPECT_EQ(list.JsonEscape(""), Text());
}

TEST(FieldListTest, JsonKeepsACommaValue) {
  FieldList list;
  list.Add("a", ",");
  list.Add(",", "b,");
  EXPECT_EQ(list.ToJson(), Text("{\"a\":\",\",\",\":\"b,\"}"));
}

struct StripCase {
  const char* text;
  const char* affix;
  const char* expected;
};

TEST(FieldListTest, StripEnds) {
  const StripCase cases[] = {
      {",a,", ",", "a"},  {",", ",", ""},        {"a,,", ",", "a,"},    {",,a", ",", ",a"},
      {"a", ",", "a"},    {"", ",", ""},         {"abc", "", "abc"},    {"xyx", "xy", "x"},
      {"ab", "abc", "ab"}, {"abab", "ab", ""},   {"aba", "ab", "a"},    {"\xD6\xD0,", ",", "\xD6\xD0"},
  };
  FieldList list;
  for (const StripCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.text)) + " / " +
                 ::testing::PrintToString(Text(c.affix)));
    Text text(c.text);
    const Text result = list.StripEnds(text, c.affix);
    EXPECT_EQ(result, Text(c.expected));
    EXPECT_EQ(text, Text(c.expected));
  }
}

TEST(FieldListTest, StripEndsWithTheSameVariableTwice) {
  FieldList list;
  Text text(",");
  EXPECT_EQ(list.StripEnds(text, text), Text());
  EXPECT_EQ(text, Text());
}

TEST(FieldListTest, CloneSharesNothing) {
  FieldList list;
  list.Add("a", "1");
  list.Add("b", "2");
  std::unique_ptr<FieldList> copy(list.Clone());
  ASSERT_NE(copy, nullptr);
  list.Clear();
  EXPECT_TRUE(Pairs(list).empty());
  EXPECT_EQ(copy->ToFormData(), Text("a=1&b=2"));
  copy->SetValue("a", "9");
  copy->Add("c", "3");
  EXPECT_TRUE(Pairs(list).empty());
  list.Add("z", "0");
  EXPECT_EQ(copy->ToFormData(), Text("a=9&b=2&c=3"));
}

TEST(FieldListTest, ClearAndReleaseEmptyTheList) {
  FieldList list;
  list.Add("a", "1");
  list.Clear();
  EXPECT_EQ(list.ToJson(), Text("{}"));
  list.Add("b", "2");
  EXPECT_EQ(list.ToFormData(), Text("b=2"));
  list.Release();
  EXPECT_TRUE(Pairs(list).empty());
  EXPECT_EQ(list.ToHeaderText(), Text());
}

TEST(FieldListTest, GetNamesAndValuesReplaceTheCallersArray) {
  FieldList list;
  list.Add("a", "1");
  list.Add("b", "2");
  TextArray out = {"old", "older", "oldest"};
  list.GetNames(out);
  EXPECT_EQ(out, (TextArray{"a", "b"}));
  list.GetValues(out);
  EXPECT_EQ(out, (TextArray{"1", "2"}));
  out[0] = "changed";
  EXPECT_EQ(list.GetValue("a"), Text("1"));
  FieldList empty;
  empty.GetNames(out);
  EXPECT_TRUE(out.empty());
}

// Overrides the slots that the other operations must reach virtually.
class RecordingList : public FieldList {
 public:
  void Add(const Text& name, const Text& value, bool toUtf8 = false) override {
    adds.push_back({name, value});
    utf8Flags.push_back(toUtf8);
    FieldList::Add(Text("[") + name + Text("]"), value, false);
  }
  Text JsonEscape(const Text& value) const override { return Text("<") + value + Text(">"); }
  Text StripEnds(Text& text, const Text& affix) const override {
    ++stripCalls;
    return FieldList::StripEnds(text, affix);
  }

  std::vector<NameValue> adds;
  std::vector<bool> utf8Flags;
  mutable int stripCalls = 0;
};

TEST(FieldListTest, OperationsReachOverriddenSlots) {
  RecordingList list;
  FieldList& base = list;
  base.AddPairs("a=1&b=2", true);
  base.AddPairs("c=3");
  base.SetValue("d", "4");       // missing: appended through Add, unconverted
  base.SetValue("[a]", "one");   // present: no Add
  EXPECT_EQ(list.adds, (std::vector<NameValue>{{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}));
  EXPECT_EQ(list.utf8Flags, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(base.ToJson(), Text("{\"[a]\":\"<one>\",\"[b]\":\"<2>\",\"[c]\":\"<3>\",\"[d]\":\"<4>\"}"));
  EXPECT_EQ(list.stripCalls, 1);
}

struct ReplaceCase {
  const char* text;
  std::optional<int> count;
  int start;
  bool caseSensitive;
  std::vector<Replacement> pairs;
  const char* expected;
};

TEST(FieldListTest, ReplaceMany) {
  const ReplaceCase cases[] = {
      {"a\"b\"", std::nullopt, 0, false, {{"\"", "\\\""}}, "a\\\"b\\\""},
      {"abc", std::nullopt, 0, false, {{"a", "b"}, {"b", "c"}}, "ccc"},
      {"abc", std::nullopt, 0, false, {{"a", "x"}, {"", "y"}, {"c", "z"}}, "xbz"},
      {"aaa", 1, 0, false, {{"a", "b"}}, "baa"},
      {"aaa", 1, 0, false, {{"a", "b"}, {"a", "c"}}, "bca"},
      {"aaa", 0, 0, false, {{"a", "b"}}, "aaa"},
      {"aaa", std::nullopt, 2, false, {{"a", "b"}}, "abb"},
      {"aaa", std::nullopt, 1, false, {{"a", "b"}}, "bbb"},
      {"aA", std::nullopt, 0, false, {{"a", "x"}}, "xx"},
      {"aA", std::nullopt, 0, true, {{"a", "x"}}, "xA"},
      {"abcde", std::nullopt, 0, false, {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}},
       "12345"},
      {"", std::nullopt, 0, false, {{"a", "b"}}, ""},
      {"abc", std::nullopt, 0, false, {{"", "x"}}, "abc"},
      {"abc", std::nullopt, 0, false, {{"b", ""}}, "ac"},
      // Second bytes of double-byte characters never match, in either case.
      {"\x81\x61\x81\x41" "aA", std::nullopt, 0, false, {{"a", "x"}}, "\x81\x61\x81\x41xx"},
      {"\xD6\x41\xD6\x61", std::nullopt, 0, false, {{"A", "?"}}, "\xD6\x41\xD6\x61"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(Text(c.text)));
    Replacement pairs[5];
    for (std::size_t i = 0; i < c.pairs.size() && i < 5; ++i) pairs[i] = c.pairs[i];
    EXPECT_EQ(ReplaceMany(c.text, c.count, c.start, c.caseSensitive, pairs[0], pairs[1], pairs[2],
                          pairs[3], pairs[4]),
              Text(c.expected));
  }
}

}  // namespace
}  // namespace ktv
