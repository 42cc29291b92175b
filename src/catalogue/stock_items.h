#pragma once

#include "text_column.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class Database;

// An item of the stock as a sale takes it.
struct StockItem {
    QString name;
    QVariant barcode;     // as the file holds it (null: none)
    QVariant price;       // the sale price (null: none)
    QVariant minimumBase; // gFiyat, what the minimum price is worked out from
};

// The stock data source ("Data1"): the listed items of a stock catalogue file (every
// item that is not hidden, in Turkish alphabetical order of its name), read in one pass
// with their names. Row n of the item list is the n-th of them; an item's own values are
// read from the file when asked for, by its row, never by its name.
class StockItems
{
  public:
    StockItems();
    ~StockItems();
    StockItems(StockItems &&) noexcept;
    StockItems &operator=(StockItems &&) noexcept;

    // Reads the listed items anew from `stockFile`, on a connection of its own (any thread
    // may read them). With `firstRows`, only the list's first rows: the same rows at the
    // same places as the whole list's. False with `error` when the file, its table or a
    // field it needs is bad; there are then no items.
    bool RefreshDataSource(const QString &stockFile, int firstRows = 0, QString *error = nullptr);

    int count() const { return static_cast<int>(m_rowIds.size()); }
    const TextColumn &names() const { return m_names; }

    // The item at list row `row`, read from the file now. Nothing, with `error`, when the
    // file cannot be read (busy, damaged) or the item is gone from it.
    std::optional<StockItem> itemAt(int row, QString *error = nullptr) const;
    // The first listed row whose barcode is `code`, exactly as written; -1 when none is.
    int rowOfBarcode(const QString &code) const;
    // The first listed row whose name matches `pattern`: "*" stands for any run of
    // characters (none included), letter case is ignored by the station's Turkish rules,
    // and every other character, quotes included, stands for itself. -1 when none does.
    int firstRowMatching(const QString &pattern) const;

    // How long a read waits for another program's write before it fails (ms).
    void setBusyWait(int ms);

  private:
    struct Field {
        QString name; // as the file spells it
        QString type; // its declared type
    };
    bool findFields(QString *error);
    int rowOf(qint64 rowId) const;

    std::shared_ptr<Database> m_db;
    QString m_table;
    Field m_name, m_barcode, m_price, m_minimumBase, m_hidden;
    QString m_order; // the list's ORDER BY
    std::vector<qint64> m_rowIds;
    TextColumn m_names;
};

// The salespeople ("DataTmp"): the titles of the accounts of the staff group, in Turkish
// alphabetical order; nothing, with `error`, when the file cannot be read.
std::optional<QStringList> readStaff(const QString &accountsFile, QString *error);
