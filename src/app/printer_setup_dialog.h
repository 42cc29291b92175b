#pragma once

#include "platform/printer_system.h"
#include "printing/printer_language.h"

#include <QDialog>

class QButtonGroup;
class QListWidget;
class QPushButton;

// What the operator chose in the printer set-up: a printer, one of its papers and the
// orientation.
struct PrinterChoice {
    QString device;
    PaperSize paper;
    bool landscape = false;
    std::optional<PrinterLanguage> language; // the language the slot's printer is spoken to in
};

// The printer set-up, large enough to use by touch: the installed printers, the papers of
// the one chosen (its own and its named sizes), the orientation and the language the
// printer is spoken to in. It starts on `startDevice` (when installed) with that printer's
// default paper, and on `startLanguage`.
class DesignScale;

class PrinterSetupDialog : public QDialog
{
    Q_OBJECT
  public:
    PrinterSetupDialog(PrinterSystem &printers, const QString &startDevice,
                       PrinterLanguage startLanguage, const DesignScale &scale, QWidget *owner);

    PrinterChoice choice() const;

  private:
    void showPapers();

    PrinterSystem &m_printers;
    QListWidget *m_printerList = nullptr;
    QListWidget *m_paperList = nullptr;
    QPushButton *m_portrait = nullptr;
    QPushButton *m_landscape = nullptr;
    QList<PaperSize> m_papers;
    QButtonGroup *m_languages = nullptr;
};
