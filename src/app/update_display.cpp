#include "update_display.h"

#include "common/design.h"
#include "update/update_run.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

UpdateDisplay::UpdateDisplay(QWidget *window, UpdateRun &run, QPlainTextEdit *log,
                             QProgressBar *progress, QPushButton *button)
    : QObject(window), m_window(window), m_run(run), m_log(log), m_progress(progress),
      m_button(button)
{
    connect(&run, &UpdateRun::started, this, &UpdateDisplay::started);
    connect(&run, &UpdateRun::logLine, this, &UpdateDisplay::AddLogLine);
    connect(&run, &UpdateRun::transferReport, this, [this] {
        m_window->setEnabled(true);
        restorePointer();
    });
    connect(&run, &UpdateRun::transferComplete, log, &QWidget::hide);
    connect(&run, &UpdateRun::progress, this, [this](qint64 value, qint64 maximum) {
        // The package's bytes, then each file's rows copied; in thousandths so that any
        // count fits the bar.
        m_progress->setRange(0, 1000);
        m_progress->setValue(maximum > 0 ? int(value * 1000 / maximum) : 0);
    });
    connect(&run, &UpdateRun::failureMessage, this, &UpdateDisplay::message);
    connect(&run, &UpdateRun::finished, this,
            [this](bool renewed, const QStringList &problems) { finished(renewed, problems); });
    log->viewport()->installEventFilter(this);
}

UpdateDisplay::~UpdateDisplay()
{
    restorePointer();
}

void UpdateDisplay::started()
{
    m_button->setEnabled(false);
    m_window->setEnabled(false);
    if (!m_waitPointer) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_waitPointer = true;
    }
    m_idleProgress = {m_progress->maximum(), m_progress->value()};
    m_log->clear();
    m_log->raise();
    m_log->show();
    m_log->setPlainText(QStringLiteral("Working"));
    m_log->moveCursor(QTextCursor::End);
}

void UpdateDisplay::AddLogLine(const QString &line)
{
    QString text = line;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_log->appendPlainText(text);
    m_log->moveCursor(QTextCursor::End);
}

// An unpacking that failed: said, and the run goes on once the message is closed.
void UpdateDisplay::message(const QString &text)
{
    auto *box =
        new QMessageBox(QMessageBox::NoIcon, Design::kTitle, text, QMessageBox::Ok, m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, &m_run, &UpdateRun::acknowledge);
    box->open();
}

void UpdateDisplay::finished(bool renewed, const QStringList &problems)
{
    m_window->setEnabled(true);
    restorePointer();
    m_button->setEnabled(true);
    // The bar tells of a run under way only. A renewed catalogue's staff fill it anew;
    // else it shows what it showed before the run (the staff read), not where the run
    // stopped.
    if (!renewed) {
        m_progress->setRange(0, m_idleProgress.first);
        m_progress->setValue(m_idleProgress.second);
    }
    if (problems.isEmpty())
        return;
    for (const QString &problem : problems)
        AddLogLine(problem);
    auto *box = new QMessageBox(QMessageBox::Warning, Design::kTitle,
                                problems.join(QLatin1Char('\n')), QMessageBox::Ok, m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The log stays readable beside the message; once the operator has seen it, it goes,
    // and the buttons under it work again.
    connect(box, &QMessageBox::finished, m_log, &QWidget::hide);
    box->open();
}

// A touch on a log left on the screen after a run puts it away.
bool UpdateDisplay::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_run.isRunning())
        m_log->hide();
    return QObject::eventFilter(watched, event);
}

void UpdateDisplay::restorePointer()
{
    if (m_waitPointer) {
        QApplication::restoreOverrideCursor();
        m_waitPointer = false;
    }
}
