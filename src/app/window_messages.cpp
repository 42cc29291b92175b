/*
 * Opens the operator's boxes over the main window and turns the answers into calls on the session.
 * The session's signals lead here: messages, held labels and a printer of unknown language each
 * have a box of their own. The boxes delete themselves when closed, which empties their QPointer,
 * so a set pointer means a box is still there and no second one is made. The window asks
 * mayClose() before it closes; a refusal opens the closing box, and closeAnyway() later repeats
 * the close with a flag that lets it pass.
 */
#include "window_messages.h"

#include "common/design.h"
#include "station/station_session.h"

#include <QHash>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace
{

// Keeps the keys away from a box whose answer sends, keeps or drops labels, or closes the
// station: a scanner's Enter, or a key pressed by chance, must not answer it for the
// operator. Every answer is a touch on its button.
class TouchOnlyAnswers : public QObject
{
  public:
    // Covers the buttons the box has at this moment, so it must be made after the last
    // addButton(). The box is its parent and deletes it.
    explicit TouchOnlyAnswers(QMessageBox *box) : QObject(box)
    {
        box->installEventFilter(this);
        for (QAbstractButton *button : box->buttons()) {
            if (auto *push = qobject_cast<QPushButton *>(button)) {
                // A QDialog presses its default button on Enter and can pick an auto-default one
                // by itself, so both marks are taken off.
                push->setAutoDefault(false);
                push->setDefault(false);
            }
            button->setFocusPolicy(Qt::NoFocus);
            button->installEventFilter(this);
        }
    }

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // ShortcutOverride reaches a widget ahead of the key press itself, so the same keys are
        // swallowed in both. Everything else, touches included, passes.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Escape:
        case Qt::Key_Select:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

WindowMessages::WindowMessages(QWidget *window, StationSession &session)
    : QObject(window), m_window(window), m_session(session)
{
    connect(&m_session, &StationSession::operatorMessage, this, &WindowMessages::tell);
    connect(&m_session, &StationSession::labelHeld, this, &WindowMessages::askAboutHeldLabels);
    connect(&m_session, &StationSession::languageAsked, this, &WindowMessages::askPrinterLanguage);
    connect(&m_session, &StationSession::workEnded, this, [this] {
        // The closing box stands for a close still wanted. After "Açık Kalsın" it is gone, and the
        // end of the work leaves the window open.
        if (m_closingBox)
            closeAnyway();
    });
}

void WindowMessages::tell(const QString &text)
{
    // The newer text is dropped, not queued.
    if (m_message)
        return;
    m_message =
        new QMessageBox(QMessageBox::Warning, Design::kTitle, text, QMessageBox::Ok, m_window);
    m_message->setAttribute(Qt::WA_DeleteOnClose);
    m_message->open();
}

void WindowMessages::askAboutHeldLabels(const QString &text)
{
    const int held = m_session.heldLabels();
    // The count is added from two labels on: with three held, the text gains the line "(3 etiket
    // bekliyor.)".
    const QString said =
        held > 1 ? text + QStringLiteral("\n(%1 etiket bekliyor.)").arg(held) : text;
    if (m_heldBox) {
        // Only the text changes; the buttons stay valid because they act on whatever the session
        // holds when pressed, not on one label.
        m_heldBox->setText(said);
        return;
    }
    m_heldBox = new QMessageBox(QMessageBox::Warning, Design::kTitle, said, QMessageBox::NoButton,
                                m_window);
    m_heldBox->setObjectName(QStringLiteral("EtiketBekliyor"));
    m_heldBox->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *print = m_heldBox->addButton(QStringLiteral("Bas"), QMessageBox::AcceptRole);
    print->setObjectName(QStringLiteral("Bas"));
    m_heldBox->addButton(QStringLiteral("Vazgeç"), QMessageBox::RejectRole)
        ->setObjectName(QStringLiteral("Vazgec"));
    new TouchOnlyAnswers(m_heldBox);
    connect(m_heldBox, &QMessageBox::buttonClicked, this, [this, print](QAbstractButton *button) {
        if (button == print)
            m_session.printHeldLabels();
        else
            m_session.dropHeldLabels();
    });
    m_heldBox->open();
}

void WindowMessages::askPrinterLanguage(int slot, const QString &device)
{
    if (m_languageBox)
        return; // asked already; the labels wait with the first
    m_languageBox = new QMessageBox(
        QMessageBox::Question, Design::kTitle,
        QStringLiteral("%1 sürücüsüz bir kuyruk; yazıcının dili bilinmiyor, etiket bekliyor.\n"
                       "Yazıcı hangi dili konuşuyor? (Bir kez sorulur; sonra Yazıcı Seçimi'nden "
                       "değiştirilebilir.)")
            .arg(device),
        QMessageBox::NoButton, m_window);
    m_languageBox->setObjectName(QStringLiteral("YaziciDili"));
    m_languageBox->setAttribute(Qt::WA_DeleteOnClose);
    // Tells the answer by the button, not by its text. The handler below keeps a copy, as it runs
    // after this function has returned.
    QHash<QAbstractButton *, PrinterLanguage> languages;
    for (const PrinterLanguage &language : PrinterLanguages::all()) {
        if (language.isAutomatic())
            continue;
        // The short names: six buttons in a row fit an 800 × 600 screen.
        QPushButton *b = m_languageBox->addButton(language.settingText(), QMessageBox::AcceptRole);
        b->setObjectName(QStringLiteral("Dil ") + language.settingText());
        languages.insert(b, language);
    }
    m_languageBox->addButton(QStringLiteral("Vazgeç"), QMessageBox::RejectRole)
        ->setObjectName(QStringLiteral("Vazgec"));
    new TouchOnlyAnswers(m_languageBox);
    // The slot is the one the box was opened for, even if another slot's question came meanwhile.
    // "Vazgeç" is not in the hash, so it drops the labels.
    connect(m_languageBox, &QMessageBox::buttonClicked, this,
            [this, slot, languages](QAbstractButton *button) {
                if (languages.contains(button))
                    m_session.chooseSlotLanguage(slot, languages.value(button));
                else
                    m_session.dropHeldLabels();
            });
    m_languageBox->open();
}

void WindowMessages::comeForward()
{
    // Raising alone does not bring back a minimized window, so it is restored first.
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    tell(QStringLiteral("Velmora Vovarid zaten açık; ikinci kez başlatılmadı."));
}

bool WindowMessages::mayClose()
{
    const QStringList underWay = m_session.workUnderWay();
    // The flag overrides the list: after "Hemen Kapat" the work may still be listed, and the
    // window must close all the same.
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
    // A repeated close while the question is open only renews the list of what is running.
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
    new TouchOnlyAnswers(m_closingBox);
    connect(m_closingBox, &QMessageBox::buttonClicked, this, [this, now](QAbstractButton *button) {
        // Staying open needs no call: the box goes away, and with it the wish to close when the
        // work ends.
        if (button != now)
            return;
        m_session.stopWork();
        closeAnyway();
    });
    m_closingBox->open();
}

void WindowMessages::closeAnyway()
{
    // Set before close(), since that leads back to mayClose(), which would otherwise ask again.
    // Nothing clears it.
    m_closingAnyway = true;
    m_window->close();
}
