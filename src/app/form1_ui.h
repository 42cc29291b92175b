#pragma once

#include "settings/setting_keys.h"

class BarcodeView;
class ItemListModel;
class QColor;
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
struct Form1Ui {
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
    QTimer *holdTimer = nullptr;                            // Timer1

    void setupUi(QWidget *form);
    void setFieldBackground(int field, const QColor &colour);
};
