// ResultsModel: buffered GBK rows, converted for the view only when shown.
#include "app/qt/results_model.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/qt/qt_text.h"

namespace ktv::qt {

ResultsModel::ResultsModel(QString header, QObject* parent)
    : QAbstractTableModel(parent), header_(std::move(header)) {}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.column() != 0) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= rows_.size()) return {};
  return ToQString(std::string_view(rows_[row]));
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && section == 0) {
    if (role == Qt::DisplayRole) return header_;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  }
  return {};
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ResultsModel::InsertRow(int position, const Text& title) {
  if (position >= TotalRows()) {
    pending_.push_back(title.str());
    return;
  }
  Flush();
  const int at = std::max(position, 0);
  beginInsertRows(QModelIndex(), at, at);
  rows_.insert(rows_.begin() + at, title.str());
  endInsertRows();
}

void ResultsModel::Clear() {
  pending_.clear();
  if (rows_.empty()) return;
  beginResetModel();
  rows_.clear();
  rows_.shrink_to_fit();
  endResetModel();
}

void ResultsModel::Flush() {
  if (pending_.empty()) return;
  if (rows_.empty()) {
    // A fresh list (the usual case after a search) takes the reset path:
    // the view then lays out its rows once instead of per inserted range.
    SetRows(std::exchange(pending_, {}));
    return;
  }
  const int first = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(pending_.size()) - 1);
  rows_.insert(rows_.end(), std::make_move_iterator(pending_.begin()),
               std::make_move_iterator(pending_.end()));
  pending_.clear();
  endInsertRows();
}

Text ResultsModel::RowTitle(int row) const {
  if (row < 0) return Text();
  const auto r = static_cast<std::size_t>(row);
  if (r < rows_.size()) return Text(std::string_view(rows_[r]));
  if (r - rows_.size() < pending_.size()) return Text(std::string_view(pending_[r - rows_.size()]));
  return Text();
}

// The toolkit's batch path: the view lays its rows out once.
void ResultsModel::SetRows(std::vector<std::string> titles) {
  beginResetModel();
  pending_.clear();
  rows_ = std::move(titles);
  endResetModel();
}

}  // namespace ktv::qt
