// The rows of the results list: one column of GBK titles, replaced all at
// once (the view lays them out once) and converted only when the view asks
// for a visible row.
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

  void Clear();
  // Replaces every row in one reset.
  void SetRows(std::vector<std::string> titles);
  // The GBK title of a row; empty past the end.
  Text RowTitle(int row) const;
  // Changes one row in place: the view repaints it and keeps its selection
  // and scroll. Nothing happens past the end.
  void SetRowTitle(int row, std::string title);

 private:
  QString header_;
  std::vector<std::string> rows_;
};

}  // namespace ktv::qt
