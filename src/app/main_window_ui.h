#pragma once

#include "settings/setting_keys.h"

#include <QStringList>

class BarcodeView;
class DesignScale;
class ItemListModel;
class QColor;
class QPixmap;

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

// The main window's designed controls: each made with its name, caption, font, colours
// and place, as a form designer would write them. The window binds them.
struct MainWindowUi {
    QComboBox *salespersonBox = nullptr; // Combo1
    QLineEdit *searchField = nullptr;    // Text2
    QListView *itemList = nullptr;       // List1
    ItemListModel *itemModel = nullptr;
    QProgressBar *progressBar = nullptr; // ProgressBar1
    QLineEdit *fields[2] = {};           // Text1(0) quantity, Text1(1) unit price
    QLabel *amountLabel = nullptr;       // Label1(3)
    QPushButton *printButton = nullptr;  // Command1
    BarcodeView *barcodeView = nullptr;  // BarCode1
    QPushButton *slotButtons[SettingKeys::kSlotCount] = {}; // Option1(0…4)
    QPushButton *updateButton = nullptr;                    // Command3
    QPushButton *closeButton = nullptr;                     // Command2
    QPlainTextEdit *transferLog = nullptr;                  // txtResults
    QLabel *logoPicture = nullptr;                          // Resim
    QLabel *scanNote = nullptr;                             // what the last scan did
    QTimer *holdTimer = nullptr;                            // Timer1

    void setupUi(QWidget *form, const DesignScale &scale);
    void setFieldBackground(int field, const QColor &colour);
    // The logo picture box sizes itself to its picture. False for a file that is not one.
    bool loadLogo(const QString &path);
    void showLogo(const QPixmap &picture);
    // The salesperson list, nobody chosen; the bar's range follows the staff count.
    void showStaff(const QStringList &staff);
    // The current slot's caption is underlined and its button pressed.
    void showSlot(int slot);
    // A word about the last scan, on a red ground when it changed nothing.
    void showScanNote(const QString &text, bool problem);
};
