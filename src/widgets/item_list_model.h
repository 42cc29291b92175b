#pragma once

#include "catalogue/text_column.h"
#include <QAbstractListModel>

// The item list's rows: the names of the stock data source's record set, in its order,
// so that row n is the record at absolute position n.
class ItemListModel : public QAbstractListModel
{
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    void setNames(TextColumn names)
    {
        beginResetModel();
        m_names = std::move(names);
        endResetModel();
    }
    const TextColumn &names() const { return m_names; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_names.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_names.size())
            return {};
        return m_names.at(index.row());
    }

  private:
    TextColumn m_names;
};
