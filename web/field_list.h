// Name/value pairs in insertion order, turned into header text, form data or
// a one-level JSON object.
#pragma once

#include <optional>

#include "text/text.h"

namespace ktv {

// The operations are virtual and declared in their slot order; SetValue and
// AddPairs reach Add, and ToJson reaches JsonEscape and StripEnds, through
// the object's own slots.
class FieldList {
 public:
  FieldList() = default;
  FieldList(const FieldList&) = delete;
  FieldList& operator=(const FieldList&) = delete;
  virtual ~FieldList() = default;

  virtual void Release();                                              // 0
  virtual FieldList* Clone() const;                                    // 1
  virtual void Add(const Text& name, const Text& value, bool toUtf8 = false);  // 2
  virtual void AddPairs(const Text& text, bool toUtf8 = false);        // 3
  virtual Text GetValue(const Text& name) const;                       // 4
  virtual void SetValue(const Text& name, const Text& value);          // 5
  virtual Text ToFormData(bool encode = false) const;                  // 6
  virtual Text ToHeaderText(bool encode = false) const;                // 7
  virtual void GetNames(TextArray& out) const;                         // 8
  virtual void GetValues(TextArray& out) const;                        // 9
  virtual void Clear();                                                // 10
  virtual void Remove(const Text& name);                               // 11
  virtual Text ToJson() const;                                         // 12
  virtual Text JsonEscape(const Text& value) const;                    // 13
  virtual Text StripEnds(Text& text, const Text& affix) const;         // 14

 private:
  TextArray names_;
  TextArray values_;
};

// Up to five search/replacement passes of ReplaceText, each over the result
// of the one before. An empty search text leaves the text as it is.
struct Replacement {
  Text search;
  Text replacement;
};
Text ReplaceMany(const Text& text, std::optional<int> count, int start, bool caseSensitive,
                 const Replacement& pair1, const Replacement& pair2 = {},
                 const Replacement& pair3 = {}, const Replacement& pair4 = {},
                 const Replacement& pair5 = {});

}  // namespace ktv
