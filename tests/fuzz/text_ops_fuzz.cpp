// The text operations and marker slicing against the plain references.
// Input: a flags byte, a start byte, a count byte, then t, s and r cut at
// zero bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "reference_text.h"
#include "text/slicing.h"
#include "text/text_ops.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ktv;
  using fuzz::Expect;
  // The input needs three header bytes before t, s and r can be cut from the rest, so shorter
  // input is skipped rather than read past its end.
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const int start = fuzz::IntFromByte(data[1]);
  const int count = fuzz::IntFromByte(data[2]);
  // Each of the four low flag bits sets one option independently; for example flags 0x05 turns on
  // ignoreCase and a reverse start, while the replace stays case-insensitive and has no count.
  const bool ignoreCase = flags & 1;
  const bool caseSensitive = flags & 2;
  // Without bit 4, FindTextReverse gets no start, so its default-start path is fuzzed as well.
  const std::optional<int> reverseStart = flags & 4 ? std::optional<int>(start) : std::nullopt;
  const std::optional<int> replaceCount = flags & 8 ? std::optional<int>(count) : std::nullopt;
  const auto [t, s, r] = fuzz::SplitInput<3>(data + 3, size - 3);
  const std::string& T = t.str();
  const std::string& S = s.str();
  const std::string& R = r.str();

  const int found = FindText(t, s, start, ignoreCase);
  const int want = fuzz::ref::Find(T, S, start, ignoreCase);
  Expect(found == want, "FindText", std::to_string(found), std::to_string(want));
  // ViewFinder takes a 0-based offset and is only checked for a non-empty needle and start of at
  // least 1; start 1 becomes offset 0, a hit at offset 4 reads back as 5 like FindText's 1-based
  // answer, and npos becomes -1.
  if (!S.empty() && start >= 1) {
    const std::size_t at = ViewFinder(S).Find(T, static_cast<std::size_t>(start - 1));
    const int viewFound = at == std::string::npos ? -1 : static_cast<int>(at + 1);
    // ViewFinder has no case option, so its answer is compared with the exact-case reference
    // whatever the flags say.
    const int wantExact = fuzz::ref::Find(T, S, start, false);
    Expect(viewFound == wantExact, "ViewFinder", std::to_string(viewFound), std::to_string(wantExact));
  }

  // The optional int is widened to the reference's optional long long, keeping "no start" as
  // nullopt rather than a number.
  const int back = FindTextReverse(t, s, reverseStart, ignoreCase);
  const int wantBack = fuzz::ref::FindReverse(
      T, S, reverseStart ? std::optional<long long>(*reverseStart) : std::nullopt, ignoreCase);
  Expect(back == wantBack, "FindTextReverse", std::to_string(back), std::to_string(wantBack));

  const Text replaced = ReplaceText(t, s, r, start, replaceCount, caseSensitive);
  const std::string wantReplaced = fuzz::ref::Replace(
      T, S, R, start, replaceCount ? std::optional<long long>(*replaceCount) : std::nullopt, caseSensitive);
  Expect(replaced.str() == wantReplaced, "ReplaceText", replaced.str(), wantReplaced);

  const TextArray pieces = SplitText(t, s);
  const std::vector<std::string> wantPieces = fuzz::ref::Split(T, S);
  // Sizes are compared first so that the piece loop below can index both vectors with the same i.
  Expect(pieces.size() == wantPieces.size(), "SplitText: number of pieces", std::to_string(pieces.size()),
         std::to_string(wantPieces.size()));
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Expect(pieces[i].str() == wantPieces[i], "SplitText: piece", pieces[i].str(), wantPieces[i]);
  }

  // Each operation is called a second time only to print the failing value in the message.
  Expect(TrimSpaces(t).str() == fuzz::ref::Trim(T), "TrimSpaces", TrimSpaces(t).str(), fuzz::ref::Trim(T));
  Expect(ToUpper(t).str() == fuzz::ref::MapCase(T, true), "ToUpper", ToUpper(t).str(), fuzz::ref::MapCase(T, true));
  Expect(ToLower(t).str() == fuzz::ref::MapCase(T, false), "ToLower", ToLower(t).str(),
         fuzz::ref::MapCase(T, false));

  const Text between = TextBetween(t, s, r, start, ignoreCase);
  const std::string wantBetween = fuzz::ref::Between(T, S, R, start, ignoreCase);
  Expect(between.str() == wantBetween, "TextBetween", between.str(), wantBetween);
  const Text before = TextBefore(t, s, start, ignoreCase);
  const std::string wantBefore = fuzz::ref::Before(T, S, start, ignoreCase);
  Expect(before.str() == wantBefore, "TextBefore", before.str(), wantBefore);
  const Text after = TextAfter(t, s, start, ignoreCase);
  const std::string wantAfter = fuzz::ref::After(T, S, start, ignoreCase);
  Expect(after.str() == wantAfter, "TextAfter", after.str(), wantAfter);
  return 0;
}
