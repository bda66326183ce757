// The list's rows kept in app/, and the texts made from them.
#include "app/window/list_rows.h"

#include <utility>

#include "app/words/ui_texts.h"

namespace ktv {

// Ids are read from the results by index after the titles are released; each row keeps kNoTitle,
// an empty query and opened false until MarkOpened.
void ListRows::ShowPlain(SearchResults results) {
  rows_.clear();
  std::vector<Text> titles = results.ReleaseTitles();
  rows_.reserve(titles.size());
  for (std::size_t r = 0; r < titles.size(); ++r) {
    Row row;
    row.id = results.Id(static_cast<int>(r));
    row.plain = std::move(titles[r]);
    rows_.push_back(std::move(row));
  }
}

std::vector<int> ListRows::MarkOpened(const OpenedSongs& opened) {
  std::vector<int> marked;
  // An empty opened set returns at once; rows already marked or without an id are skipped, so a
  // second call returns no rows.
  if (opened.Count() == 0) return marked;
  for (int r = 0; r < Count(); ++r) {
    Row& row = rows_[static_cast<std::size_t>(r)];
    if (!row.opened && !row.id.empty() && opened.Contains(row.id)) {
      row.opened = true;
      marked.push_back(r);
    }
  }
  return marked;
}

const ListRows::Row& ListRows::At(int row) const {
  // One shared empty row answers any index out of range (-1, Count()), so Id and Plain give empty
  // text there.
  static const Row kNone;
  return row >= 0 && row < Count() ? rows_[static_cast<std::size_t>(row)] : kNone;
}

Text ListRows::Shown(int row) const {
  const Row& at = At(row);
  return (at.opened ? Text(ui::kOpenedMark) : Text()) + at.query + at.plain;
}

std::vector<Text> ListRows::Shown() const {
  std::vector<Text> shown;
  shown.reserve(rows_.size());
  for (int r = 0; r < Count(); ++r) shown.push_back(Shown(r));
  return shown;
}

Text ListRows::TitlesText(const std::vector<int>& rows) const {
  Text text;
  // The last line also ends with "\n"; an out-of-range row adds a bare "\n", and no rows give
  // empty text.
  for (const int row : rows) text += Plain(row) + "\n";
  return text;
}

std::vector<int> ListRows::NotOpened() const {
  std::vector<int> rows;
  for (int r = 0; r < Count(); ++r) {
    if (!rows_[static_cast<std::size_t>(r)].opened) rows.push_back(r);
  }
  return rows;
}

}  // namespace ktv
