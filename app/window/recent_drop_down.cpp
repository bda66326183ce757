// The recent-searches drop-down's rules; see recent_drop_down.h.
#include "app/window/recent_drop_down.h"

#include <algorithm>

namespace ktv {

const std::vector<Text>& RecentDropDown::Offer(const Text& typed) {
  titles_ = typed.empty() ? std::vector<Text>() : recent_.Matching(typed);
  return titles_;
}

RecentDropDown::Step RecentDropDown::OnKey(DropDownKey key, int current, const Text& typed) {
  const int count = static_cast<int>(titles_.size());
  switch (key) {
    case DropDownKey::Down:
      return {Then::Choose, std::min(current + 1, count - 1), {}};
    case DropDownKey::Up:  // above the first entry: none chosen, the typed text stands
      return {Then::Choose, current > 0 ? current - 1 : -1, {}};
    case DropDownKey::Escape:  // closes the drop-down only, never stops a search
      return {Then::Close, current, {}};
    case DropDownKey::Enter:
      if (current < 0 || current >= count) return {Then::Close, -1, {}};
      return OnClick(current);
    case DropDownKey::Delete:
      if (current < 0 || current >= count) return {};  // the box deletes a character
      recent_.Remove(titles_[static_cast<std::size_t>(current)]);
      Offer(typed);
      return {Then::Redraw, -1, {}};
  }
  return {};
}

RecentDropDown::Step RecentDropDown::OnClick(int row) const {
  if (row < 0 || row >= static_cast<int>(titles_.size())) return {};
  return {Then::Search, row, titles_[static_cast<std::size_t>(row)]};
}

}  // namespace ktv
