// FieldList: name/value pairs kept in order and turned into form data,
// header text or JSON; ReplaceMany beside it.
#include "web/field_list.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "text/charset.h"
#include "text/percent.h"
#include "text/slicing.h"
#include "text/text_ops.h"

namespace ktv {

namespace {

// First pair whose name holds exactly these bytes; names_.size() when none.
std::size_t FindName(const TextArray& names, const Text& name) {
  // The comparison is exact bytes, so names are case-sensitive, and with duplicate names the first
  // one wins.
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// Letters, digits, "-" and "." stay; every other code-page byte is escaped.
Text EncodeField(const Text& text) { return PercentEncode(text, true, false); }

}  // namespace

// Unlike Clear, this also gives back the arrays' capacity.
void FieldList::Release() {
  // Swapping with empty arrays frees their storage, not only the texts.
  TextArray().swap(names_);
  TextArray().swap(values_);
}

// The caller owns the returned object. It copies both arrays, so later changes to either list do
// not reach the other.
FieldList* FieldList::Clone() const {
  auto* copy = new FieldList;
  copy->names_ = names_;
  copy->values_ = values_;
  return copy;
}

void FieldList::Add(const Text& name, const Text& value, bool toUtf8) {
  // Converted (or copied) before either array grows, so they never differ in
  // length.
  Text storedName = toUtf8 ? AnsiToUtf8(name) : name;
  Text storedValue = toUtf8 ? AnsiToUtf8(value) : value;
  // With both arrays reserved first, the pushes below need no memory, so a failed allocation
  // leaves both arrays unchanged.
  names_.reserve(names_.size() + 1);
  values_.reserve(values_.size() + 1);
  names_.push_back(std::move(storedName));
  values_.push_back(std::move(storedValue));
}

void FieldList::AddPairs(const Text& text, bool toUtf8) {
  // Example: "a=1&b=2" adds (a,1) and then (b,2), in that order.
  for (const Text& piece : SplitText(text, "&")) {
    Add(TextBefore(piece, "="), TextAfter(piece, "="), toUtf8);
  }
}

Text FieldList::GetValue(const Text& name) const {
  const std::size_t i = FindName(names_, name);
  // A missing name and an empty value both give an empty Text.
  return i < values_.size() ? values_[i] : Text();
}

void FieldList::SetValue(const Text& name, const Text& value) {
  const std::size_t i = FindName(names_, name);
  if (i < values_.size()) {
    values_[i] = value;
  } else {
    // New names go through Add without UTF-8 conversion, and an existing name only has its value
    // replaced.
    Add(name, value);
  }
}

Text FieldList::ToFormData(bool encode) const {
  Text result;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    result += encode ? EncodeField(names_[i]) : names_[i];
    result.append("=");
    result += encode ? EncodeField(values_[i]) : values_[i];
    result.append("&");
  }
  // Each pair ends with "&" and the last one is cut off: (a,1),(b,2) gives "a=1&b=2&", then
  // "a=1&b=2".
  return TextLeft(result, TextLength(result) - 1);
}

Text FieldList::ToHeaderText(bool encode) const {
  Text result;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (i > 0) result.append("\r\n");
    result += names_[i];
    result.append(": ");
    // Only values are encoded; names are written as stored.
    result += encode ? EncodeField(values_[i]) : values_[i];
  }
  return result;
}

// The copy replaces whatever `out` held before.
void FieldList::GetNames(TextArray& out) const { out = names_; }

void FieldList::GetValues(TextArray& out) const { out = values_; }

void FieldList::Clear() {
  names_.clear();
  values_.clear();
}

void FieldList::Remove(const Text& name) {
  const std::size_t i = FindName(names_, name);
  if (i >= names_.size()) return;
  // Erasing the same index in both arrays keeps each name paired with its value.
  names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(i));
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i));
}

Text FieldList::ToJson() const {
  Text json("{");
  for (std::size_t i = 0; i < names_.size(); ++i) {
    json.append("\"");
    json += names_[i];
    json.append("\":\"");
    json += JsonEscape(values_[i]);
    json.append("\",");
  }
  // Only the trailing comma goes. The object starts with "{", so no leading comma can be cut:
  // (a,1) gives {"a":"1"}, and an empty list gives {}.
  StripEnds(json, ",");
  json.append("}");
  return json;
}

Text FieldList::JsonEscape(const Text& value) const {
  // Only `"` gains a backslash; backslashes and control bytes pass through unchanged.
  return ReplaceMany(value, std::nullopt, 0, false, {"\"", "\\\""});
}

Text FieldList::StripEnds(Text& text, const Text& affix) const {
  // A copy, in case the caller passes the same variable twice.
  const Text a = affix;
  const int n = TextLength(a);
  if (n == 0) return text;
  // At most one affix is removed from each end, end first: ",a," with "," gives "a".
  if (TextRight(text, n) == a) text = TextLeft(text, TextLength(text) - n);
  if (TextLeft(text, n) == a) text = TextRight(text, TextLength(text) - n);
  return text;
}

Text ReplaceMany(const Text& text, std::optional<int> count, int start, bool caseSensitive,
                 const Replacement& pair1, const Replacement& pair2, const Replacement& pair3,
                 const Replacement& pair4, const Replacement& pair5) {
  // Positions count from 1, and 0 is read as the first one.
  const int from = start == 0 ? 1 : start;
  Text result = text;
  for (const Replacement* pair : {&pair1, &pair2, &pair3, &pair4, &pair5}) {
    if (pair->search.empty()) continue;
    result = ReplaceText(result, pair->search, pair->replacement, from, count, caseSensitive);
  }
  return result;
}

}  // namespace ktv
