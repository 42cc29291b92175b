#pragma once

#include "catalogue/local_catalogue.h"
#include "catalogue/record_set.h"
#include "common/shared_state.h"
#include "first_activation.h"
#include "hold_gesture.h"
#include "keyboard/keyboard_host.h"
#include "keypad/keypad_host.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class BarcodeView;
class Form2;
class ItemListModel;
class LabelJob;
class MiktarFrm;
class ToggleKey;
class PrinterSystem;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class SettingsStore;

// What the main window works with; made in main() (tests make their own).
struct Form1Context {
    SettingsStore &settings;
    SharedState &shared;
    PrinterSystem &printers;
    JetFileReader &jetReader;
    ToggleKey &capsLock;
    QString programFolder;
    QString executablePath;
    QString desktopFolder;         // "" when the user has none
    std::function<double()> clock; // seconds, steady
    // The standard input box: prompt, title, proposed answer; nothing when cancelled.
    std::function<std::optional<QString>(const QString &, const QString &, const QString &)>
        inputBox = {};
    // Set when the first install already ran (off the window thread): its messages.
    std::optional<QStringList> installProblems = {};
};

// The station's main window: the sale line on the right, the item list on the left, the
// printer slots and the update and close buttons, and the hidden pop-up menus.
class Form1 : public QWidget, private ActivationHandlers, public KeypadHost, public KeyboardHost
{
    Q_OBJECT
  public:
    explicit Form1(Form1Context context, QWidget *parent = nullptr);
    ~Form1() override;

    // The operator's messages of the start-up (missing or unreadable catalogue).
    QStringList startupProblems() const { return m_problems; }
    QString PrinterDeviceName() const { return m_printerDeviceName; }
    QString ServerPath() const { return m_serverPath; }
    QString PackageName() const { return m_packageName; }
    int CurrentSlot() const { return m_currentSlot; }
    int BarcodeSize() const { return m_barcodeSize; }
    bool lockedAtStart() const { return m_lockedAtStart; }
    DataSource &Data1() { return m_data1; }
    QStringList skippedActivationSteps() const { return m_skippedSteps; }
    LabelJob &labelJob() { return *m_labelJob; }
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
    void buildMenus();
    void startUp();
    void lockWindow();
    void loadItems();
    void loadStaff();
    void salespersonChosen();
    void itemSelected(int row);
    void fieldChanged(int index);
    void showAmount(const QString &amount);
    void refreshBarcode();
    void askMinSalePercent();
    void printLabel();
    void holdTick();
    void endHoldPointer();
    bool adjustWithKeys(QKeyEvent *event);
    void placeTwips(QWidget *w, double left, double top, double width, double height);
    void fieldTouched(int index);
    void searchFieldTouched();
    void showKeyboard();
    void searchItem();
    int px(double twips) const;

    Form1Context m_ctx;
    LocalCatalogue m_catalogue;
    DataSource m_data1;
    DataSource m_dataTmp;
    QStringList m_problems;
    QStringList m_skippedSteps;
    HoldGesture m_hold;
    std::unique_ptr<LabelJob> m_labelJob;
    bool m_pointerChanged = false;
    bool m_lockedAtStart = false;
    bool m_keyboardOpen = false;
    QPointer<MiktarFrm> m_keypad;
    QPointer<Form2> m_keyboard;

    QString m_printerDeviceName;
    QString m_serverPath;
    QString m_packageName;
    int m_currentSlot = 0;
    int m_barcodeSize = 0;

    QComboBox *m_combo1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QListView *m_list1 = nullptr;
    ItemListModel *m_items = nullptr;
    QProgressBar *m_progress = nullptr;
    QLineEdit *m_text1[2] = {};
    QLabel *m_amount = nullptr;
    QPushButton *m_command1 = nullptr;
    BarcodeView *m_barcode = nullptr;
    QPushButton *m_option1[5] = {};
    QPushButton *m_command3 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPlainTextEdit *m_txtResults = nullptr;
    QLabel *m_resim = nullptr;
    QTimer *m_timer1 = nullptr;

    QMenu *m_dosya = nullptr;
    QMenu *m_barBoy = nullptr;
    QMenu *m_veri = nullptr;
    QMenu *m_yazNo = nullptr;
    QMenu *m_minYuz = nullptr;
    QAction *m_prnOpt = nullptr;
    QAction *m_barZum[3] = {};
};
