// The rows the list shows, as app/ keeps them: for every row its song's id,
// its title as the catalogue gave it, the song-list title it answers (if
// any) and whether its song was opened before. The window only gets the
// display strings made from them; copying, the export, the routes and the
// opened marks read the rows here.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "app/catalogue/search_results.h"
#include "app/user_files/opened_songs.h"
#include "text/text.h"

namespace ktv {

class ListRows {
 public:
  // A row of a plain search answers no title of a song list.
  static constexpr int kNoTitle = -1;
  struct Row {
    int title = kNoTitle;  // the song-list title's index
    Text id;               // the song id its piece carries
    Text plain;            // its title as the catalogue gave it
    Text query;            // what stands before it: the title searched, 【…】
    bool opened = false;   // its song was opened before
  };

  void Clear() { rows_.clear(); }
  // A plain search's rows, the titles handed over.
  void ShowPlain(SearchResults results);
  // A song list's row, after those added before.
  void Add(Row row) { rows_.push_back(std::move(row)); }
  // Marks every row whose song `opened` holds; the rows newly marked.
  std::vector<int> MarkOpened(const OpenedSongs& opened);

  int Count() const { return static_cast<int>(rows_.size()); }
  // Row `row`; an empty row past the end.
  const Row& At(int row) const;
  const Text& Id(int row) const { return At(row).id; }
  const Text& Plain(int row) const { return At(row).plain; }
  // What the list shows for a row: the opened mark, the title searched, the title.
  Text Shown(int row) const;
  std::vector<Text> Shown() const;
  // The plain titles of `rows`, one a line, each line ended by "\n".
  Text TitlesText(const std::vector<int>& rows) const;
  // The rows whose song was not opened yet, ascending.
  std::vector<int> NotOpened() const;

 private:
  std::vector<Row> rows_;
};

}  // namespace ktv
