// The recent-searches drop-down's rules: what it offers for the typed text
// and what each key does with the entry chosen.
#include <gtest/gtest.h>

#include <vector>

#include "app/window/recent_drop_down.h"
#include "tests/support/text_print.h"

namespace ktv {
namespace {

using Then = RecentDropDown::Then;

// Newest first: "abc", then GBK "晴天 ab", then "xab".
RecentSearches Kept() {
  RecentSearches recent;
  // The list is filled oldest first, so the last title added ends up first.
  for (const char* title : {"xab", "\xC7\xE7\xCC\xEC ab", "abc"}) recent.Add(Text(title));
  return recent;
}

TEST(RecentDropDown, OffersMatchesNewestFirstAndNothingForAnEmptyBox) {
  RecentSearches recent = Kept();
  RecentDropDown dropDown(recent);
  EXPECT_TRUE(dropDown.Offer(Text("")).empty());
  // "AB" finds all three, so the match ignores letter case, and the offer keeps the newest-first
  // order.
  EXPECT_EQ(dropDown.Offer(Text("AB")),
            (std::vector<Text>{"abc", "\xC7\xE7\xCC\xEC ab", "xab"}));
  // The two GBK bytes match only the title that starts with that character.
  EXPECT_EQ(dropDown.Offer(Text("\xC7\xE7")), (std::vector<Text>{"\xC7\xE7\xCC\xEC ab"}));
  EXPECT_TRUE(dropDown.Offer(Text("zz")).empty());

  // A history that is off keeps nothing from Add, so the drop-down has nothing to offer.
  RecentSearches off = RecentSearches::Off();
  off.Add(Text("abc"));
  RecentDropDown none(off);
  EXPECT_TRUE(none.Offer(Text("a")).empty());
}

TEST(RecentDropDown, KeysWithTheEntryChosen) {
  // current is the chosen entry before the key and next is the one after, with -1 for none. title
  // is empty except when the step searches an entry.
  struct Case {
    const char* name;
    DropDownKey key;
    int current;
    Then then;
    int next;
    Text title;
  };
  // Offering "ab" gives three entries, indexes 0 to 2, so Down from 2 stays at 2.
  const Case cases[] = {
      {"Down from none chooses the first", DropDownKey::Down, -1, Then::Choose, 0, Text()},
      {"Down stops at the last", DropDownKey::Down, 2, Then::Choose, 2, Text()},
      {"Up from the first chooses none", DropDownKey::Up, 0, Then::Choose, -1, Text()},
      {"Up from none stays on none", DropDownKey::Up, -1, Then::Choose, -1, Text()},
      {"Esc closes only", DropDownKey::Escape, 1, Then::Close, 1, Text()},
      {"Enter with none searches the typed text", DropDownKey::Enter, -1, Then::Close, -1, Text()},
      {"Enter on an entry searches it", DropDownKey::Enter, 1, Then::Search, 1,
       Text("\xC7\xE7\xCC\xEC ab")},
      {"Delete with none is the box's", DropDownKey::Delete, -1, Then::Pass, -1, Text()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecentSearches recent = Kept();
    RecentDropDown dropDown(recent);
    // OnKey steps through the entries the last Offer produced, so Offer must run first.
    dropDown.Offer(Text("ab"));
    const RecentDropDown::Step step = dropDown.OnKey(c.key, c.current, Text("ab"));
    EXPECT_EQ(step.then, c.then);
    EXPECT_EQ(step.current, c.next);
    EXPECT_EQ(step.title, c.title);
    // Each case builds a fresh history, so a forgotten entry cannot carry into the next case.
    EXPECT_EQ(recent.Titles().size(), 3u);  // only Delete forgets
  }
}

TEST(RecentDropDown, DeleteForgetsTheChosenEntryAndOffersTheRest) {
  RecentSearches recent = Kept();
  RecentDropDown dropDown(recent);
  dropDown.Offer(Text("ab"));
  // Deleting entry 0 ("abc") removes it both from the drop-down's entries and from the
  // RecentSearches it was built on.
  EXPECT_EQ(dropDown.OnKey(DropDownKey::Delete, 0, Text("ab")).then, Then::Redraw);
  EXPECT_EQ(dropDown.Titles(), (std::vector<Text>{"\xC7\xE7\xCC\xEC ab", "xab"}));
  EXPECT_EQ(recent.Titles(), (std::vector<Text>{"\xC7\xE7\xCC\xEC ab", "xab"}));

  // A click searches the entry under it; a click past the entries does nothing.
  EXPECT_EQ(dropDown.OnClick(1).title, Text("xab"));
  EXPECT_EQ(dropDown.OnClick(1).then, Then::Search);
  // Two entries are left after the delete, so index 2 is already past the end, just like -1.
  EXPECT_EQ(dropDown.OnClick(2).then, Then::Pass);
  EXPECT_EQ(dropDown.OnClick(-1).then, Then::Pass);
}

}  // namespace
}  // namespace ktv
