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
    // The whole list after its first rows, which it begins with: the rows come after them,
    // and the current row and the view's place stay.
    void extendNames(TextColumn whole)
    {
        const int shown = static_cast<int>(m_names.size());
        if (whole.size() < shown) {
            setNames(std::move(whole));
            return;
        }
        if (whole.size() == shown) { // nothing past the rows shown
            m_names = std::move(whole);
            return;
        }
        beginInsertRows(QModelIndex(), shown, static_cast<int>(whole.size()) - 1);
        m_names = std::move(whole);
        endInsertRows();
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
