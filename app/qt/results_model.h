// The rows of the results list: one column of GBK titles.
//
// Rows appended at the end are buffered and handed to the view in one batch
// (Flush: a reset when the list was empty), so filling a 10,000-row page
// costs a string move per row instead of a view update per row. Titles stay
// GBK and are converted only when the view asks for a visible row.
#pragma once

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "text/text.h"

namespace ktv::qt {

class ResultsModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ResultsModel(QString header, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Inserts at a 0-based position; a position past the end appends, one
  // below zero goes first.
  void InsertRow(int position, const Text& title);
  void Clear();
  // Replaces every row in one reset.
  void SetRows(std::vector<std::string> titles);
  // The GBK title of a row (buffered ones included); empty past the end.
  Text RowTitle(int row) const;
  // Hands buffered rows to the view. Cheap when nothing is pending.
  void Flush();

  // Row count including buffered rows.
  int TotalRows() const { return static_cast<int>(rows_.size() + pending_.size()); }

 private:
  QString header_;
  std::vector<std::string> rows_;
  std::vector<std::string> pending_;
};

}  // namespace ktv::qt
