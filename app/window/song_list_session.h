// The song list of a window: the list pasted, opened or dropped into the
// search box, and the list searched last, each title with its state and what
// its search gave, so that the rows can be shown again (first result only,
// or all), the titles not found copied and the failed ones searched again.
// No window here: the commands hand it answers and take texts and rows.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <vector>

#include "app/catalogue/catalogue_client.h"
#include "app/catalogue/song_list.h"
#include "app/catalogue/search_results.h"
#include "app/window/list_rows.h"
#include "text/text.h"
#include "web/request_status.h"

namespace ktv {

// One title of the song list searched last.
struct ListTitle {
  enum class State {
    Unsearched,  // not asked yet, or its search was cancelled
    Found,       // rows listed
    NotFound,    // the catalogue had none
    Failed,      // the search failed (why says how)
  };
  Text title;
  Utf8 typed;  // the title as the list writes it, UTF-8: what is searched
  State state = State::Unsearched;
  RequestStatus why;
  SearchResults results;  // Found: its rows, the titles kept
  Utf8 searched;          // Found: the forgiving form that found them, if one did
};

class SongListSession {
 public:
  using State = ListTitle::State;

  // A list read into the box: the text the box then shows, 〔歌单：N 首歌名〕.
  const Text& Hold(SongList list);
  // Whether the box's text is still the list held: a search then searches it.
  bool Holds(const Text& boxText) const;
  // The box was typed over: one title again.
  void Drop() { pasted_.clear(); }
  std::size_t HeldCount() const { return pasted_.size(); }

  // The list held becomes the list searched, every title unsearched; their indices.
  std::vector<std::size_t> StartHeld();
  // A plain search: no list is shown any more.
  void Forget();
  // The titles `which` made unsearched again, and what their searches send.
  std::vector<Utf8> Reset(const std::vector<std::size_t>& which);
  // What the searches of `which` answered (answered[k] false: never asked).
  void Record(const std::vector<std::size_t>& which, std::vector<SearchAnswer> answers,
              const std::vector<bool>& answered, std::optional<RequestStatus> down);

  bool FirstOnly() const { return firstOnly_; }
  void SetFirstOnly(bool on) { firstOnly_ = on; }
  bool Empty() const { return titles_.empty(); }
  // The titles whose state is one of `states`, by index.
  std::vector<std::size_t> TitlesIn(std::initializer_list<State> states) const;
  // The titles 重试失败的歌名 searches again.
  std::vector<std::size_t> ToRetry() const { return TitlesIn({State::Failed, State::Unsearched}); }
  // The titles that found nothing, one a line, each ended by "\n".
  Text NotFoundText() const;
  const ListTitle& Title(std::size_t i) const { return titles_[i]; }

  // The rows: grouped by title in the list's order, each title's rows in the
  // catalogue's order (its first alone when first-only), each led by the
  // title searched.
  void FillRows(ListRows& rows) const;
  // The status line's sum of the list searched last.
  Text Sum() const;

 private:
  // The list in the box, until the box's text changes.
  std::vector<Text> pasted_;
  std::vector<Utf8> pastedTyped_;  // the same titles as the list writes them
  Text pastedText_;
  // The last list searched, in the list's order.
  std::vector<ListTitle> titles_;
  // Set when the list's last search stopped because the catalogue seemed
  // down: the failure that said so.
  std::optional<RequestStatus> down_;
  bool firstOnly_ = false;
};

}  // namespace ktv
