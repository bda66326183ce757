// ResultsModel: GBK rows, converted for the view only when shown.
#include "app/qt/results_model.h"

#include <utility>

#include "app/qt/qt_text.h"

namespace ktv::qt {

ResultsModel::ResultsModel(QString header, QObject* parent)
    : QAbstractTableModel(parent), header_(std::move(header)) {}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent means a row asking for children, and the list is flat, so only the root has
  // rows: one per stored title.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  // Only display text in column 0 is given; every other role gets an empty variant, so the view
  // keeps its defaults.
  if (role != Qt::DisplayRole || !index.isValid() || index.column() != 0) return {};
  const auto row = static_cast<std::size_t>(index.row());
  if (row >= rows_.size()) return {};
  // Each title is converted here, one visible cell at a time, so a reset of thousands of rows
  // converts nothing up front.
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

void ResultsModel::Clear() {
  // An empty model skips the reset, so the view does no layout for nothing; shrink_to_fit releases
  // what a large result held.
  if (rows_.empty()) return;
  beginResetModel();
  rows_.clear();
  rows_.shrink_to_fit();
  endResetModel();
}

Text ResultsModel::RowTitle(int row) const {
  // Negative rows and rows past the end give an empty Text instead of failing.
  if (row < 0) return Text();
  const auto r = static_cast<std::size_t>(row);
  return r < rows_.size() ? Text(std::string_view(rows_[r])) : Text();
}

void ResultsModel::SetRowTitle(int row, std::string title) {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
  rows_[static_cast<std::size_t>(row)] = std::move(title);
  const QModelIndex cell = index(row, 0);
  emit dataChanged(cell, cell, {Qt::DisplayRole});
}

// The toolkit's batch path: the view lays its rows out once.
void ResultsModel::SetRows(std::vector<std::string> titles) {
  // A reset replaces all rows at once, so the view lays out the new rows a single time.
  beginResetModel();
  rows_ = std::move(titles);
  endResetModel();
}

}  // namespace ktv::qt
