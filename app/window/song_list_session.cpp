// The song list held in the box and the list searched last: states, rows,
// sums and the texts the 歌单 menu copies.
#include "app/window/song_list_session.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/words/status_texts.h"
#include "app/words/ui_texts.h"
#include "text/charset.h"

namespace ktv {

// Takes over both vectors of `list`, and fills the box text with the title count: three titles
// give kListInBox filled with "3". The returned reference is the member, so it changes at the next
// Hold.
const Text& SongListSession::Hold(SongList list) {
  pasted_ = std::move(list.titles);
  pastedTyped_ = std::move(list.typed);
  pastedText_ = ui::Fill(ui::kListInBox, Text(std::to_string(pasted_.size()).c_str()));
  return pastedText_;
}

bool SongListSession::Holds(const Text& boxText) const {
  // An empty held list never matches. After Drop, the stale pastedText_ therefore cannot make a
  // typed text count as the list.
  return !pasted_.empty() && boxText == pastedText_;
}

std::vector<std::size_t> SongListSession::StartHeld() {
  titles_.clear();
  std::vector<std::size_t> every;
  for (std::size_t i = 0; i < pasted_.size(); ++i) {
    // The index is pushed before the entry, so the indices run 0 to n-1 over the rebuilt titles_.
    // A title with no typed form, where pastedTyped_ is shorter, keeps an empty typed.
    every.push_back(titles_.size());
    ListTitle entry{pasted_[i]};
    if (i < pastedTyped_.size()) entry.typed = pastedTyped_[i];
    titles_.push_back(std::move(entry));
  }
  return every;
}

// Only the list searched and its down failure go; the list held in the box stays.
void SongListSession::Forget() {
  titles_.clear();
  down_.reset();
}

std::vector<Utf8> SongListSession::Reset(const std::vector<std::size_t>& which) {
  down_.reset();
  std::vector<Utf8> sent;
  sent.reserve(which.size());
  for (const std::size_t i : which) {
    // Rebuilding from the title drops state, why, results and searched, and `typed` is moved back
    // in. An index out of range is not checked.
    ListTitle fresh{titles_[i].title};
    fresh.typed = std::move(titles_[i].typed);
    titles_[i] = std::move(fresh);
    // A title whose typed form is empty sends its Text converted by Utf8Of instead.
    sent.push_back(titles_[i].typed.empty() ? Utf8Of(titles_[i].title) : titles_[i].typed);
  }
  return sent;
}

// Answers that came in are kept, a cancel or not; the others stay unsearched.
void SongListSession::Record(const std::vector<std::size_t>& which, std::vector<SearchAnswer> answers,
                             const std::vector<bool>& answered, std::optional<RequestStatus> down) {
  down_ = std::move(down);
  // The loop is bounded by the answers too, so titles past a shorter answers vector keep the state
  // they had.
  for (std::size_t k = 0; k < which.size() && k < answers.size(); ++k) {
    if (!answered[k]) continue;
    ListTitle& entry = titles_[which[k]];
    // A status that is not Usable (not answered, or HTTP 400 and up) marks the title Failed with
    // its reason, whatever results came. A usable answer with no rows is NotFound and keeps no
    // results.
    if (!status::Usable(answers[k].status)) {
      entry.state = State::Failed;
      entry.why = answers[k].status;
    } else if (answers[k].results.RowCount() == 0) {
      entry.state = State::NotFound;
    } else {
      entry.state = State::Found;
      entry.results = std::move(answers[k].results);
      entry.searched = std::move(answers[k].searched);
    }
  }
}

std::vector<std::size_t> SongListSession::TitlesIn(std::initializer_list<State> states) const {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < titles_.size(); ++i) {
    if (std::find(states.begin(), states.end(), titles_[i].state) != states.end()) {
      found.push_back(i);
    }
  }
  return found;
}

Text SongListSession::NotFoundText() const {
  Text lines;
  for (const std::size_t i : TitlesIn({State::NotFound})) lines += titles_[i].title + "\n";
  return lines;
}

void SongListSession::FillRows(ListRows& rows) const {
  rows.Clear();
  for (std::size_t i = 0; i < titles_.size(); ++i) {
    const ListTitle& entry = titles_[i];
    if (entry.state != State::Found) continue;
    const Text query = entry.searched.empty()
                           ? ui::Fill(ui::kListRowQuery, entry.title)
                           : ui::Fill(ui::kListRowQueryAs, entry.title, Utf8ToAnsi(entry.searched));
    // A Found entry always has at least one row, as Record shows, so first-only gives exactly one
    // row per title.
    const int count = firstOnly_ ? std::min(1, entry.results.RowCount()) : entry.results.RowCount();
    for (int r = 0; r < count; ++r) {
      ListRows::Row row;
      // The row holds the title's index in titles_, not its place among the rows, so a row leads
      // back to its title through Title().
      row.title = static_cast<int>(i);
      row.id = entry.results.Id(r);
      row.plain = entry.results.Titles()[static_cast<std::size_t>(r)];
      row.query = query;
      rows.Add(std::move(row));
    }
  }
}

Text SongListSession::Sum() const {
  const auto count = [this](State state) { return static_cast<int>(TitlesIn({state}).size()); };
  const int all = static_cast<int>(titles_.size());
  // When the catalogue seemed down, the unsearched titles are reported as not asked, and titles
  // found through a forgiving form are not counted.
  if (down_) {
    return status::ListSumDown(*down_, all, count(State::Found), count(State::NotFound),
                               count(State::Failed), count(State::Unsearched));
  }
  // Rewritten means found through a forgiving form, that is, Found with `searched` non-empty.
  const auto rewritten = std::count_if(titles_.begin(), titles_.end(), [](const ListTitle& entry) {
    return entry.state == State::Found && !entry.searched.empty();
  });
  return status::ListSum(all, count(State::Found), count(State::NotFound), count(State::Failed),
                         count(State::Unsearched), static_cast<int>(rewritten));
}

}  // namespace ktv
