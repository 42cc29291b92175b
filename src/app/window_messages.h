#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QMessageBox;
class QWidget;
class StationSession;

// What the main window says to the operator in boxes of its own: one message at a time,
// and, when it is closed while an update or a label is under way, what is running — it
// then closes by itself once that has ended, or at once when the operator insists.
class WindowMessages : public QObject
{
  public:
    WindowMessages(QWidget *window, StationSession &session);

    // A second message while the first is open adds nothing.
    void tell(const QString &text);
    // Labels a printer would not take: "Bas" prints them once the fault is cleared,
    // "Vazgeç" gives them up. A box already open takes the newest word.
    void askAboutHeldLabels(const QString &text);
    // A raw queue's printer whose language nothing tells: one button a language, and
    // "Vazgeç" (the labels kept for it are given up).
    void askPrinterLanguage(int slot, const QString &device);
    // Another start of the station: the window comes forward and says it is open.
    void comeForward();
    // Asked by the window's close: false when work is under way (the operator is asked
    // and the window closes by itself later).
    bool mayClose();

  private:
    void askBeforeClosing(const QStringList &underWay);
    void closeAnyway();

    QWidget *m_window;
    StationSession &m_session;
    QPointer<QMessageBox> m_message;
    QPointer<QMessageBox> m_closingBox;  // what is under way; closes when it has ended
    QPointer<QMessageBox> m_heldBox;     // labels a printer would not take
    QPointer<QMessageBox> m_languageBox; // which language a raw queue's printer speaks
    bool m_closingAnyway = false;
};
