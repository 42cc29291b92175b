#pragma once

#include <QObject>
#include <QPair>
#include <QStringList>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;
class UpdateRun;

// "Bilgileri Güncelle" as the main window shows it: the transfer log txtResults (shown
// for a run, an entry per report, gone after the transfer or, after a failure, once the
// operator has answered the message), the progress bar, the window disabled with the
// hourglass until the first report, the button off for the whole run.
class UpdateDisplay : public QObject
{
    Q_OBJECT
  public:
    UpdateDisplay(QWidget *window, UpdateRun &run, QPlainTextEdit *log, QProgressBar *progress,
                  QPushButton *button);
    ~UpdateDisplay() override;

    // Adds a line to the log and scrolls it to its end.
    void AddLogLine(const QString &line);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void started();
    void finished(bool renewed, const QStringList &problems);
    void message(const QString &text);
    void restorePointer();

    QWidget *m_window;
    UpdateRun &m_run;
    QPlainTextEdit *m_log;
    QProgressBar *m_progress;
    QPushButton *m_button;
    bool m_waitPointer = false;
    QPair<int, int> m_idleProgress{100, 0}; // the bar's maximum and value before a run
};
