#pragma once

#include "app/station_menus.h"
#include "first_activation.h"
#include "hold_gesture.h"
#include "keyboard/keyboard_host.h"
#include "keypad/keypad_host.h"
#include "printing/label_job.h"
#include "sale/sale_line.h"
#include "settings/setting_keys.h"

#include <QPointer>
#include <QThread>
#include <QWidget>
#include <functional>
#include <memory>

class BarcodeView;
class Form2;
class ItemListModel;
class LabelPrinter;
class MainWindowState;
class MiktarFrm;
class PrintService;
class PrinterSystem;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QListView;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class SettingsStore;
class ToggleKey;
class UpdateRun;
struct SharedState;

// What the main window works with; made in main() after the start-up (tests make their
// own the same way).
struct Form1Context {
    SettingsStore &settings;
    SharedState &shared;
    MainWindowState &state;
    PrinterSystem &printers;
    PrintService &printService;
    ToggleKey &capsLock;
    UpdateRun &update;
    QString catalogueFolder;
    std::function<double()> clock; // seconds, steady
    StationDialogs dialogs = {};   // those left empty: the standard ones
    QStringList startupProblems = {};
    // The item list read on a thread of its own while the window is built (the station);
    // otherwise before the constructor returns.
    bool readItemsInBackground = false;
};

// The station's main window, a shell over the sale line and the window's state: the
// item list and the sale line's fields on the right, the printer slots, the update and
// close buttons. It turns touches into calls on the logic and shows what the logic says.
class Form1 : public QWidget, private ActivationHandlers, public KeypadHost, public KeyboardHost
{
    Q_OBJECT
  public:
    explicit Form1(Form1Context context, QWidget *parent = nullptr);
    ~Form1() override;

    // The operator's messages of the start-up (missing or unreadable catalogue).
    QStringList startupProblems() const { return m_problems; }

  signals:
    // The item list holds the catalogue's items (at start-up, and after an update).
    void itemsShown();

  public:
    QStringList skippedActivationSteps() const { return m_skippedSteps; }
    bool lockedAtStart() const { return m_lockedAtStart; }
    const SaleLine &saleLine() const { return m_sale; }
    MiktarFrm *keypad() const;
    Form2 *keyboard() const;
    bool KeyboardOpen() const { return m_keyboardOpen; }

    // KeypadHost
    QString fieldText(int index) const override;
    void setFieldText(int index, const QString &text) override;
    void setFieldBackground(int index, const QColor &colour) override;
    QRect mainWindowFrame() const override { return frameGeometry(); }
    // KeyboardHost
    QWidget *focusSearchField() override;
    void clearSearchField() override;

  protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // ActivationHandlers
    void enableClose() override;
    bool selectSalesperson(int index) override;
    void setMinSalePercent(double percent) override;
    bool selectFirstItem() override;
    void placeWindowTopLeft() override;
    bool chooseBarcodeSize(int index) override;
    QString slotCaption(int slot) const override;
    void setSlotCaption(int slot, const QString &caption) override;
    bool chooseSlot(int slot) override;
    bool loadLogo(const QString &path) override;
    void setPackageName(const QString &name) override;

    void buildControls();
    void connectUpdate();
    void startUpdate();
    void AddLogLine(const QString &line);
    void updateFinished(bool renewed, const QStringList &problems);
    void restorePointer();
    QPushButton *addButton(const char *name, const char *caption, const QRectF &place,
                           double points);
    void loadItems();
    void readItemsInBackground();
    void showItems(SaleLine::ListedItems items);
    void loadStaff();
    void salespersonChosen();
    void showLine();
    void showItem();
    void showSlot(int slot);
    void printLabel();
    void labelPrinted(const LabelJob::Request &request, const LabelJob::Result &result);
    void tellOperator(const QString &text);
    void showLogo(const QPixmap &picture);
    void holdTick();
    void endHoldPointer();
    bool adjustWithKeys(QKeyEvent *event);
    void fieldTouched();
    void searchFieldTouched();
    void showKeyboard();
    void searchItem();
    bool filterFieldEvent(int index, QEvent *event);
    void filterSearchFieldEvent(QEvent *event);
    int px(double twips) const;

    Form1Context m_ctx;
    SaleLine m_sale;
    StationMenus *m_menus = nullptr;
    LabelPrinter *m_labels = nullptr;
    QStringList m_problems;
    QStringList m_skippedSteps;
    HoldGesture m_hold;
    bool m_pointerChanged = false;
    bool m_waitPointer = false;
    bool m_lockedAtStart = false;
    bool m_keyboardOpen = false;
    bool m_inDoubleTap = false;
    bool m_selectFirstWhenListed = false;
    QThread *m_itemsReader = nullptr;
    int m_itemsGeneration = 0;
    QPointer<MiktarFrm> m_keypad;
    QPointer<Form2> m_keyboard;
    QPointer<QMessageBox> m_message; // the print path's message to the operator

    QComboBox *m_salespersonBox = nullptr;
    QLineEdit *m_searchField = nullptr;
    QListView *m_itemList = nullptr;
    ItemListModel *m_itemModel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLineEdit *m_fields[2] = {}; // quantity, unit price
    QLabel *m_amountLabel = nullptr;
    QPushButton *m_printButton = nullptr;
    BarcodeView *m_barcodeView = nullptr;
    QPushButton *m_slotButtons[SettingKeys::kSlotCount] = {};
    QPushButton *m_updateButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPlainTextEdit *m_transferLog = nullptr;
    QLabel *m_logoPicture = nullptr;
    QTimer *m_holdTimer = nullptr;
};
