#include "window_messages.h"

#include "app/station_session.h"
#include "common/design.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

WindowMessages::WindowMessages(QWidget *window, StationSession &session)
    : QObject(window), m_window(window), m_session(session)
{
    connect(&m_session, &StationSession::operatorMessage, this, &WindowMessages::tell);
    connect(&m_session, &StationSession::workEnded, this, [this] {
        if (m_closingBox)
            closeAnyway();
    });
}

void WindowMessages::tell(const QString &text)
{
    if (m_message)
        return;
    m_message =
        new QMessageBox(QMessageBox::Warning, Design::kTitle, text, QMessageBox::Ok, m_window);
    m_message->setAttribute(Qt::WA_DeleteOnClose);
    m_message->open();
}

void WindowMessages::comeForward()
{
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    tell(QStringLiteral("Velmora Vovarid zaten açık; ikinci kez başlatılmadı."));
}

bool WindowMessages::mayClose()
{
    const QStringList underWay = m_session.workUnderWay();
    if (!underWay.isEmpty() && !m_closingAnyway) {
        askBeforeClosing(underWay);
        return false;
    }
    if (m_closingBox)
        m_closingBox->close();
    return true;
}

void WindowMessages::askBeforeClosing(const QStringList &underWay)
{
    const QString text = underWay.join(QLatin1Char('\n')) +
                         QStringLiteral("\nİstasyon bunlar bitince kendiliğinden kapanacak.");
    if (m_closingBox) {
        m_closingBox->setText(text);
        return;
    }
    m_closingBox = new QMessageBox(QMessageBox::Information, Design::kTitle, text,
                                   QMessageBox::NoButton, m_window);
    m_closingBox->setObjectName(QStringLiteral("KapanisBekle"));
    m_closingBox->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *now =
        m_closingBox->addButton(QStringLiteral("Hemen Kapat"), QMessageBox::DestructiveRole);
    now->setObjectName(QStringLiteral("HemenKapat"));
    m_closingBox->addButton(QStringLiteral("Açık Kalsın"), QMessageBox::RejectRole)
        ->setObjectName(QStringLiteral("AcikKalsin"));
    connect(m_closingBox, &QMessageBox::buttonClicked, this, [this, now](QAbstractButton *button) {
        if (button != now)
            return;
        m_session.stopWork();
        closeAnyway();
    });
    m_closingBox->open();
}

void WindowMessages::closeAnyway()
{
    m_closingAnyway = true;
    m_window->close();
}
