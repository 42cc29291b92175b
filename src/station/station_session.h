#pragma once

#include "printing/label_job.h"
#include "sale/sale_line.h"
#include "station/first_activation.h"
#include "station/hold_gesture.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class JournalSender;
class ItemListReader;
class StationLabels;
class StationChoices;
class PrintService;
class PrinterSystem;
class SettingsStore;
class UpdateRun;
class SharedState;

// What the first activation does on the window itself (the rest the session does).
class ActivationView
{
  public:
    virtual ~ActivationView() = default;
    virtual void enableClose() = 0;
    virtual void placeWindowTopLeft() = 0;
    virtual QString slotCaption(int slot) const = 0;
    virtual void setSlotCaption(int slot, const QString &caption) = 0;
    virtual bool loadLogo(const QString &path) = 0;
};

// The session behind the main window, without a widget: the catalogue's lists (read off
// the window thread), the sale line, the salesperson, the search field's keyboard, the
// field the keypad writes, the layout lock, the first activation's steps, the update run
// and the reset after it, and the labels. It says by signals what changed; the main
// window builds the controls, forwards the operator's touches here and shows the rest.
class StationSession : public QObject, private ActivationHandlers
{
    Q_OBJECT
  public:
    struct Parts {
        const SettingsStore &settings; // read only: the choices write it
        SharedState &shared;
        StationChoices &choices;
        PrinterSystem &printers;
        PrintService &printService;
        UpdateRun &update;
        QString catalogueFolder;
    };

    explicit StationSession(Parts parts, QObject *parent = nullptr);
    ~StationSession() override; // waits for a list being read

    // The line, to show; it changes only through the session's calls.
    const SaleLine &sale() const { return m_sale; }
    // Where the catalogue and the labels' journal are kept.
    const QString &catalogueFolder() const { return m_parts.catalogueFolder; }

    // The catalogue's lists: the items (on a thread of their own when `aside`) and the
    // staff. Their problems are told to the operator.
    void loadLists(bool aside);
    bool listsPending() const;
    const QStringList &staff() const { return m_staff; }

    // The first activation, in the station's order; the steps that need the lists wait
    // for them. The names of the steps that failed.
    QStringList activateFirstTime(ActivationView &view);

    // The operator touched (or the search found) the item at list row `row`; a record
    // that cannot be read is told, and the line then has no item.
    bool selectItem(int row);

    // The operator chose salesperson `index` in the list (-1: nobody).
    void chooseSalesperson(int index);
    // The list shows salesperson `index`, whoever put it there: the line's salesperson,
    // not stored.
    void salespersonShown(int index);
    // A quantity (0) or price (1) field's text as typed or keyed.
    void fieldEdited(int field, const QString &text);
    // A field got the focus: the keypad writes it from now on.
    void fieldFocused(int field);

    // A touch on the search field: the first opens the keyboard (and empties the field),
    // the second searches for `typed`.
    void searchFieldTouched(const QString &typed);
    // The keyboard closed by its own key: no search; the field names the current item
    // again, and the next touch opens the keyboard.
    void searchGivenUp();
    bool KeyboardOpen() const { return m_keyboardOpen; }

    // A code read by the barcode scanner: an item's own barcode selects the item as a
    // touch would; one of the station's labels brings its sale back (item, quantity, unit
    // price, salesperson), ready to print again. Either is said by screenNote; a code that
    // is neither is said and changes nothing.
    void takeScan(const QString &code);

    // The press held on the window's background (times on a steady clock in seconds).
    void holdPressed(double now) { m_hold.press(now); }
    void holdReleased() { m_hold.release(); }
    bool holdPending() const { return m_hold.isPending(); }
    // True when this tick completed the hold: the layout lock was turned over (in memory;
    // storeLayoutLock stores it).
    bool holdTick(double now);
    void storeLayoutLock();

    // The labels' journal and what catalogue the station runs, to the shop's server (done
    // after each update by itself).
    void sendJournal();

    // "Bilgileri Güncelle"; "Yazdır".
    void startUpdate();
    void printLabel();
    // The labels a printer would not take (labelHeld): printed now, each once, in their
    // order; or given up.
    void printHeldLabels();
    void dropHeldLabels();
    // A label of the journal printed again with the same code, on the current slot's
    // printer, as a copy of it; `entry` 0 is the last label. False, told, when the journal
    // has no such label.
    bool reprint(qint64 entry);
    // The language of the printer of `slot`, as the operator answered: stored for the
    // slot, and the labels kept for it printed in it.
    void chooseSlotLanguage(int slot, PrinterLanguage language);
    int heldLabels() const;

    // What is under way that closing now would cut short, in the operator's words (one
    // line each); empty when the station may close at once.
    QStringList workUnderWay() const;
    // Ends it all as soon as it can, the catalogue left whole: the update stopped (its
    // new catalogue never put in place), labels not yet begun dropped, the one being
    // printed cancelled unless its printer has taken it.
    void stopWork();

  signals:
    void itemsChanged();               // the list holds other names
    void itemsGrew();                  // the whole list after its first rows
    void staffChanged();               // the salesperson list too
    void salespersonChosen(int index); // shown in the list; the item list next
    void firstItemSelected();          // the list's first row is current
    void keyboardShown();              // the search field's keyboard, over its text
    void keyboardClosed();
    void searchFieldText(const QString &text);
    void itemFound(int row); // the search made the item at `row` current
    void operatorMessage(const QString &text);
    // A word on the screen that needs no answer: about the last scan (`problem` when it
    // changed nothing), or a labels' record that cannot be written (`problem`).
    void screenNote(const QString &text, bool problem);
    void labelPrinted(const LabelJob::Request &request, const LabelJob::Result &result);
    // A printer said it cannot print now (paper out, head open, paused): the label was not
    // sent and is kept until the operator says the fault is cleared (printHeldLabels).
    void labelHeld(const QString &text);
    // A raw queue's printer says nothing of its language: the operator is asked once
    // (chooseSlotLanguage); its label is kept meanwhile.
    void languageAsked(int slot, const QString &device);
    void updateReset(); // an update renewed the catalogue: lists, salesperson, line anew
    void workEnded();   // nothing is under way any more (see workUnderWay)

  private:
    // ActivationHandlers
    void enableClose() override { m_view->enableClose(); }
    bool selectSalesperson(int index) override;
    void setMinSalePercent(double percent) override;
    bool selectFirstItem() override;
    void placeWindowTopLeft() override { m_view->placeWindowTopLeft(); }
    bool chooseBarcodeSize(int index) override;
    QString slotCaption(int slot) const override { return m_view->slotCaption(slot); }
    void setSlotCaption(int slot, const QString &caption) override
    {
        m_view->setSlotCaption(slot, caption);
    }
    bool chooseSlot(int slot) override;
    bool loadLogo(const QString &path) override { return m_view->loadLogo(path); }
    void setPackageName(const QString &name) override;

    void readItemsAside();
    void moveToRenewedCatalogue();
    void adoptFirstRows(SaleLine::ListedItems rows, int generation);
    void adoptWholeList(SaleLine::ListedItems items, int generation);
    void adoptItems(SaleLine::ListedItems items);
    void search(const QString &typed);
    bool recallLabel(const QString &code);
    QString recordedSalesperson(const QString &code) const;
    bool bringBack(int row, int salesperson, const QString &recorded, const QString &quantity,
                   const QString &price);
    void readStaff();
    void updateFinished(bool renewed, const QStringList &problems);

    void tellWhenWorkEnded();

    Parts m_parts;
    SaleLine m_sale;
    ItemListReader *m_itemReader;
    StationLabels *m_labels;
    JournalSender *m_journalSender;
    QStringList m_staff;
    HoldGesture m_hold;
    ActivationView *m_view = nullptr;
    bool m_moveAfterUpdate = false; // the update's reset comes with its lists
    int m_readGeneration = 0;
    int m_firstRowsGeneration = -1; // the read whose first rows the list shows
    bool m_selectWhenListed = false;
    bool m_keyboardOpen = false;
    std::optional<QString> m_pendingSearch; // typed before the whole list was there
};
