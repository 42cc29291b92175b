#pragma once

#include "app/printer_setup_dialog.h"
#include "widgets/design_scale.h"

#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QVector>
#include <functional>
#include <optional>

class StationChoices;
class PrinterSystem;
class QAbstractButton;
class QAction;
class QMenu;
class QWidget;
class SharedState;

// The boxes and dialogs the menus ask with. Each one left empty is the standard one;
// tests give scripted ones.
struct StationDialogs {
    // The standard input box: prompt, title, proposed answer, top-left corner on the
    // screen (nothing: centred); nothing when cancelled.
    std::function<std::optional<QString>(const QString &, const QString &, const QString &,
                                         std::optional<QPoint>)>
        inputBox;
    // A file to open: the folder to start in and the filter choices ("Name (*.a *.b)");
    // nothing when cancelled.
    std::function<std::optional<QString>(const QString &, const QStringList &)> openFile;
    // The printer set-up, starting on a device; nothing when cancelled.
    std::function<std::optional<PrinterChoice>(const QString &)> printerSetup;
    // A message box with an OK button: icon, text, title.
    std::function<void(QMessageBox::Icon, const QString &, const QString &)> message;
    // Brings up the on-screen keyboard before the server address is asked (the standard
    // one does nothing: the station's keyboard comes with every input box).
    std::function<void()> onScreenKeyboard;
};

// The main window's hidden pop-up menus, opened by right presses: "Dosya" on the print
// button (printer, paper, optimize mark, logo, the labels on record, barcode size), "Veri" on the
// update button, "YazNo" on the slot buttons and "Min Satış Yüzdesi" on the background. Builds
// them, routes right presses to them, keeps their check marks in step with the window's
// state and handles their items.
class StationMenus : public QObject
{
    Q_OBJECT
  public:
    StationMenus(QWidget *window, SharedState &shared, StationChoices &state,
                 PrinterSystem &printers, StationDialogs dialogs, DesignScale scale);

    // The controls the menus open on and read: the print and update buttons, the slot
    // buttons, and the price field (the slot naming box stands at its top).
    void attach(QWidget *printButton, QWidget *updateButton, QVector<QAbstractButton *> slotButtons,
                QWidget *priceField);

    // A right press on `target` at `globalPos`: opens its menu. False when `target` has
    // none.
    bool rightPress(QObject *target, const QPoint &globalPos);
    // A right press on the window's background.
    void backgroundRightPress(const QPoint &globalPos);

  signals:
    // The logo was chosen anew: its path, "" for none.
    void logoChosen(const QString &path);
    // "Son Etiketi Tekrar Bas", "Etiket Geçmişi".
    void reprintLastAsked();
    void historyAsked();

  private:
    void showBarcodeSize(int previous, int index);
    void askMinSalePercent();
    void nameSlot();
    void choosePrinter();
    void chooseLogo();
    void addPaperSize();
    void askServerPath();
    void askPackageName();
    void useStandardDialogs();

    QWidget *m_window;
    SharedState &m_shared;
    StationChoices &m_state;
    PrinterSystem &m_printers;
    StationDialogs m_dialogs;
    const DesignScale m_scale;

    QWidget *m_printButton = nullptr;
    QWidget *m_updateButton = nullptr;
    QVector<QAbstractButton *> m_slotButtons;
    QWidget *m_priceField = nullptr;

    QMenu *m_fileMenu = nullptr;
    QMenu *m_barcodeSizeMenu = nullptr;
    QMenu *m_dataMenu = nullptr;
    QMenu *m_slotMenu = nullptr;
    QMenu *m_minPercentMenu = nullptr;
    QAction *m_barcodeSizeItems[3] = {};
};
