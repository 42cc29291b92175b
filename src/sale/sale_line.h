#pragma once

#include "catalogue/stock_items.h"
#include "common/shared_state.h"
#include "sale/name_search.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <future>
#include <optional>

namespace Label
{
struct Inputs;
}

// The line being labelled: the current item of the listed stock, the quantity and price
// fields, the salesperson, and what follows from them (the amount, whether a label can
// be printed, the barcode data, the item's minimum price). The main window forwards the
// operator's touches and edits here and shows what the line says.
class SaleLine : public QObject
{
    Q_OBJECT
  public:
    enum Field { Quantity = 0, Price = 1 };

    explicit SaleLine(SharedState &shared, QObject *parent = nullptr);

    // The listed items (not hidden, by name) of a stock catalogue file, read in one pass
    // on a connection of their own: any thread may read them.
    struct ListedItems {
        StockItems items;
        bool ok = false;
        QString error;
    };
    // With `firstRows`, only the list's first rows: enough to show and sell from while
    // the whole list is read.
    static ListedItems readItems(const QString &stockFile, int firstRows = 0);
    // Takes items read by readItems: the list's row n is the record at position n. The
    // search's structure is made on a helper thread meanwhile; a search waits for it.
    void adoptItems(ListedItems items);
    // The list's first rows, for a start on a large catalogue: items can be selected
    // from them; a search waits for the whole list. No search structure is made.
    void adoptFirstRows(ListedItems firstRows);
    // The whole list after its first rows: the current item, the fields and the
    // salesperson stay (row n is the same record in both).
    void adoptWholeList(ListedItems items);
    // False while only the first rows are listed.
    bool wholeListed() const { return m_wholeListed; }
    // Both in one. False with `error` when the file cannot be read; the line then has no
    // items.
    bool openItems(const QString &stockFile, QString *error);
    const TextColumn &itemNames() const { return m_listed.names(); }
    const NameSearch &nameSearch();
    const StockItems &listedItems() const { return m_listed; }

    // The touched (or found) list row becomes the current item: its minimum price worked
    // out, quantity 0, its price in the price field. Row n is record n of the catalogue
    // the list was read from, found by its own row, never by its name. When that record
    // cannot be read now, or no longer carries the row's name, the line has no item and
    // nothing can be printed from it; `problem` then says why (for the log).
    bool selectRow(int row, QString *problem = nullptr);

    // The first listed item whose name begins with `typed`, as findByPrefix finds it but
    // from the names kept when the list was opened; its row, or -1. Selects nothing.
    int find(const QString &typed);

    // The first listed item whose Barkod is `code` exactly; its row, or -1. Selects
    // nothing.
    int findBarcode(const QString &code);

    // No item, quantity and price "0": nothing printable until an item is selected.
    void clearLine();

    bool hasItem() const { return m_position >= 0; }
    int itemPosition() const { return m_position; }
    QString itemName() const { return m_itemName; }
    QVariant barkod() const { return m_barkod; }

    // A field as typed or keyed: reformatted by the field rule, then the amount follows.
    void setField(int field, const QString &text);
    QString field(int field) const { return m_fields[field]; }
    QString amount() const { return m_amount; }
    bool canPrint() const;
    // The line's barcode data without the salesperson; nothing without an item or when a
    // number does not fit.
    std::optional<QString> lineBarcodeData() const;

    void setSalesperson(int index, const QString &name);
    int salespersonIndex() const { return m_salespersonIndex; }

    // What a label of this line is made of.
    Label::Inputs labelInputs() const;

    // --- The rules, each on its own ---

    // A field's text as the operator sees it after a change: empty becomes "0"; with a
    // comma "#,##0.##", else "#####0". A text that is not a number stays as it is.
    static QString reformatField(const QString &text);
    // quantity × unit price as "#,##0.00"; "0" when either field is not a number, so that
    // nothing can be printed from it.
    static QString amountText(const QString &quantity, const QString &price);
    // The print button is off only while the amount reads as 0.
    static bool printEnabled(const QString &amount);
    // Barkod + six(quantity) + six(price); nothing when a field does not fit six digits.
    static std::optional<QString> barcodeData(const QVariant &barkod, const QString &quantity,
                                              const QString &price);
    // Whether a field's text is a number the code's six digits carry (up to 9.999,99),
    // read as the field holds it; a text that is not a number is not refused here.
    static bool fitsTheCode(const QString &text);
    // The operator's words for a quantity (field 0) or price (1) above 9.999,99.
    static QString tooLargeText(int field);
    // Whether a price text is at or below gFiyat raised by the percentage (above 0), read
    // as the price field holds it and the label prints it (two decimals: 11,004 is 11,00,
    // the minimum itself), in exact decimals. A text that is not a number is not.
    static bool belowMinimum(const QString &price, double percent, double gFiyat);
    // Why a label of this line may not be printed now, in the operator's words: a price at
    // or below the current minimum, a number the code cannot carry. Empty where it may.
    QString refusal() const;
    // gFiyat raised by the percentage; 0 when the percentage is 0 or less or gFiyat is 0.
    static double minSalePrice(double percent, const QVariant &gFiyat);

    // The current item's minimum unit price: its gFiyat raised by the percentage as it
    // stands now (a new percentage holds for the item already chosen); 0 without an item.
    double MinSalePrice() const;
    // Whether a price, as typed, is at or below that minimum: the one check of a price,
    // whatever brings it in (the keypad, a keyboard, a recalled label).
    bool priceBelowMinimum(const QString &price) const;
    // An item's price for the price field; "0" when it has none.
    static QString priceText(const QVariant &fiyat);
    // The first listed item whose name begins with `typed` ("*" inside it stands for any
    // run of characters), as the catalogue finds it; when none does, once more with "İ" as
    // "i" and "I" as "ı". Returns its row, or -1.
    static int findByPrefix(const StockItems &items, const QString &typed);
    // The second try of a search: "İ" as "i" and "I" as "ı".
    static QString dottedIRetry(const QString &typed);

  signals:
    // The fields, the amount or the barcode data changed.
    void lineChanged();
    // A new current item (or none): its name is the search field's text.
    void itemChanged();

  private:
    void clearItem();
    void recompute();

    SharedState &m_shared;
    StockItems m_listed;
    NameSearch m_search;
    std::future<NameSearch> m_searchBuild;
    bool m_wholeListed = true;
    int m_position = -1;
    double m_minSaleBase = 0; // the current item's gFiyat
    QString m_itemName;
    QVariant m_barkod;
    QString m_fields[2] = {QStringLiteral("0"), QStringLiteral("0")};
    QString m_amount = QStringLiteral("0");
    int m_salespersonIndex = -1;
    QString m_salesperson;
};
