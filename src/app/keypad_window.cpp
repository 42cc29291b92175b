/*
 * Runs the touch keypad that fills the main window's quantity and price fields. Each key press
 * computes a new text through KeypadEntry and puts it into the entry field. The field's
 * textChanged signal then leads to entryChanged, which enables "Tamam" or closes the window. Typed
 * keys reach the same field through the event filter, so both ways of input share that check.
 * Confirming hands the number to the KeypadHost and either moves on to the price or closes. Places
 * and font sizes are kept in design units in m_design, from which scaleToSize lays out the window
 * again at each resize.
 */
#include "keypad_window.h"

#include "common/design.h"
#include "keypad/keypad_entry.h"
#include "keypad_host.h"
#include "platform/window_system.h"
#include "widgets/touch_hold.h"
#include "widgets/twips_place.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace
{

constexpr double kClientWidth = 3810, kClientHeight = 5670;
constexpr double kSnapWidth = 3945, kSnapHeight = 6030;
constexpr double kKeyHeight = 885;

// The keys' places: three digit columns and the zeros' column, four rows, and the two
// wide keys below.
constexpr double kColumns[4] = {75, 1005, 1935, 2865};
// The rows step by 930 for a key 885 high, which leaves a gap of 45. The last row stands at 4710,
// 75 below the end of the fourth (3750 + 885 = 4635), and ends 75 above the client's lower edge
// (4710 + 885 + 75 = 5670).
constexpr double kRows[5] = {960, 1890, 2820, 3750, 4710};
// A wide key covers two columns and the gap between them: 885 + 45 + 885 = 1815.
constexpr double kKeyWidth = 885, kWideKeyWidth = 1815;

} // namespace

KeypadWindow::KeypadWindow(const SharedState &shared, WindowSystem &windowSystem, DesignScale scale,
                           KeypadHost &host, QWidget *owner)
    : FloatingWindow(shared, windowSystem, scale, owner), m_host(host)
{
    setObjectName(QStringLiteral("MiktarFrm"));
    setWindowTitle(QStringLiteral(" Miktar Girişi"));
    TwipsPlace::paintBackground(this, Qt::black);
    resize(px(kClientWidth), px(kClientHeight));
    move(px(7890), px(2280));

    m_entry = new QLineEdit(this);
    m_entry->setObjectName(QStringLiteral("Text1"));
    m_entry->setAlignment(Qt::AlignCenter);
    m_entry->setMaxLength(KeypadEntry::kMaxLength);
    m_entry->setToolTip(QStringLiteral(" DblClick veya F8  Miktar / Fiyat Seçimi "));
    m_entry->setStyleSheet(
        QStringLiteral("background: %1; color: blue;").arg(Design::kYellow.name()));
    m_entry->setFont(m_scale.font(Design::kAgencyFb, 27.75, true));
    m_design.insert(m_entry, {QRectF(75, 60, 3645, 780), 27.75});
    m_entry->installEventFilter(this);
    // textChanged also fires for setText and insert, so keys, typing and clearing all pass through
    // entryChanged.
    connect(m_entry, &QLineEdit::textChanged, this, &KeypadWindow::entryChanged);

    buildKeys();
    m_confirmKey->hide(); // shown at the first activation
    // Set by hand because the field starts empty and no textChanged has fired yet.
    m_confirmKey->setEnabled(false);

    m_popup = new QMenu(QStringLiteral("PopUpMenu"), this);
    m_popup->setObjectName(QStringLiteral("Mnpop"));
    m_popup->addAction(QStringLiteral("Tek Tuş"))->setObjectName(QStringLiteral("TekTus"));
    // A finger held on a number key opens the same menu as a right press.
    auto *touchHold = new TouchHold(
        [this](QWidget *, const QPoint &at) {
            m_popup->popup(at);
            return true;
        },
        this);
    // The set holds plain QObject pointers so that the event filter can look up `watched` without
    // a cast; here they are turned back into widgets.
    for (QObject *key : std::as_const(m_numberKeys))
        touchHold->watch(qobject_cast<QWidget *>(key));
    // Has to follow the last addKey: the keys get their geometry from m_design here, not when they
    // are made.
    scaleToSize();
}

void KeypadWindow::buildKeys()
{
    // The caption is captured by value, as the returned action outlives buildKeys.
    const auto typeDigit = [this](const QString &caption) {
        return [this, caption] { setEntry(KeypadEntry::pressDigit(m_entry->text(), caption)); };
    };
    // The digits run from the top left: 5 gives column (5 - 1) % 3 = 1 and row (5 - 1) / 3 = 1,
    // the middle of the block.
    for (int digit = 1; digit <= 9; ++digit)
        m_numberKeys << addKey(QStringLiteral("cmd(%1)").arg(digit), QString::number(digit),
                               {kColumns[(digit - 1) % 3], kRows[(digit - 1) / 3]}, 36,
                               Design::kLightCyan, typeDigit(QString::number(digit)));
    // One press hands over both characters of "10", although the object name says 0.
    m_numberKeys << addKey(QStringLiteral("cmd(0)"), QStringLiteral("10"), {kColumns[0], kRows[3]},
                           36, Design::kLightCyan, typeDigit(QStringLiteral("10")));
    m_numberKeys << addKey(QStringLiteral("cmd(10)"), QStringLiteral("<-"), {kColumns[1], kRows[3]},
                           36, Design::kLightCyan,
                           [this] { setEntry(KeypadEntry::pressBackspace(m_entry->text())); });
    m_numberKeys << addKey(QStringLiteral("cmdpoint"), QStringLiteral("."), {kColumns[2], kRows[3]},
                           36, Design::kLightCyan,
                           [this] { setEntry(KeypadEntry::pressComma(m_entry->text())); });
    // Not added to m_numberKeys, so a right press or a held finger on it opens no menu. The same
    // goes for the two wide keys.
    addKey(QStringLiteral("Cmdc"), QStringLiteral("C"), {kColumns[3], kRows[3]}, 36, Design::kRed,
           [this] { clear(); });
    const char *zeros[3] = {"0", "00", "000"};
    for (int i = 0; i < 3; ++i) {
        const QString caption = QString::fromLatin1(zeros[i]);
        m_numberKeys << addKey(
            QStringLiteral("Comonlu(%1)").arg(i), caption, {kColumns[3], kRows[i]},
            i == 0 ? 36 : 27.75, Design::kLightCyan,
            [this, caption] { setEntry(KeypadEntry::pressZeros(m_entry->text(), caption)); });
    }
    QPushButton *kapat = addKey(QStringLiteral("Command1"), QStringLiteral("Kapat"),
                                {kColumns[0], kRows[4]}, 24, Design::kGreen, [this] { close(); });
    m_confirmKey = addKey(QStringLiteral("Tamam"), QStringLiteral("Tamam"), {kColumns[2], kRows[4]},
                          24, Design::kGreen, [this] {
                              if (m_confirmKey->isEnabled())
                                  confirm();
                          });
    // addKey gave these the common font and width. Both are replaced before the first scaling,
    // which later changes only the point size and so keeps this font family.
    for (QPushButton *wide : {kapat, m_confirmKey}) {
        wide->setFont(m_scale.font(Design::kArialNarrow, 24, true));
        m_design[wide].twips.setWidth(kWideKeyWidth);
    }
}

QPushButton *KeypadWindow::addKey(const QString &name, const QString &caption, QPointF place,
                                  double points, const QColor &colour, std::function<void()> action)
{
    auto *key = new QPushButton(caption, this);
    key->setObjectName(name);
    key->setFocusPolicy(Qt::NoFocus); // the entry field keeps the keyboard focus
    key->setFont(m_scale.font(Design::kAgencyFb, points, true));
    key->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: black; }"
                                      "QPushButton:disabled { color: gray; }")
                           .arg(colour.name()));
    m_design.insert(key, {QRectF(place, QSizeF(kKeyWidth, kKeyHeight)), points});
    key->installEventFilter(this);
    connect(key, &QPushButton::clicked, this, std::move(action));
    return key;
}

QString KeypadWindow::entryText() const
{
    return m_entry->text();
}

void KeypadWindow::setEntry(const QString &text)
{
    m_entry->setText(text);
}

// The close is queued because this runs inside the field's textChanged signal, while the caller
// that set the text may still have work to do on the window.
void KeypadWindow::entryChanged()
{
    m_confirmKey->setEnabled(KeypadEntry::canConfirm(m_entry->text()));
    if (KeypadEntry::isExitText(m_entry->text()))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// Unlike the other keys this one reaches the main window at once: the field being edited becomes
// "0" without a "Tamam".
void KeypadWindow::clear()
{
    setEntry(QString());
    m_host.setFieldText(m_shared.EditFieldIndex(), QStringLiteral("0"));
}

void KeypadWindow::confirm()
{
    const int field = m_shared.EditFieldIndex();
    const KeypadEntry::Confirmation c = KeypadEntry::confirm(m_entry->text(), field, m_host.sale());
    if (c.refused) {
        // A refusal ends here: the main window's field stays as it was and the keypad remains on
        // the same field.
        setEntry(c.entryText);
        if (!c.said.isEmpty())
            m_host.tell(c.said);
        return;
    }
    if (c.writeBack)
        m_host.setFieldText(field, *c.writeBack);
    setEntry(QString());
    if (c.close) {
        m_host.setFieldBackground(1, Qt::white);
        close();
        return;
    }
    // The step from quantity to price: the entry takes the text prepared for the price, the yellow
    // mark moves from field 0 to field 1, and the next "Tamam" is meant for the price.
    setEntry(c.entryText);
    m_host.setFieldBackground(1, Design::kYellow);
    m_host.setFieldBackground(0, Qt::white);
    m_host.editField(1);
}

// The result goes back to Qt as the event filter's answer: true swallows the key, false lets the
// line edit handle it.
bool KeypadWindow::typed(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8) {
        close();
        return true;
    }
    if (handleAdjustingKey(event))
        return false; // the field still sees the key
    // Backspace carries a text of its own and is therefore named; keys without text, such as the
    // arrows, and Ctrl or Alt combinations go to the line edit unfiltered.
    if (event->key() == Qt::Key_Backspace || event->text().isEmpty() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const std::optional<QChar> accepted = KeypadEntry::filterTyped(event->text().at(0));
    if (!accepted) {
        QApplication::beep();
        return true;
    }
    if (*accepted != event->text().at(0)) {
        // insert replaces any selection and keeps to the maximum length, as ordinary typing would.
        m_entry->insert(QString(*accepted)); // "." is the decimal comma here
        return true;
    }
    return false;
}

bool KeypadWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_entry && event->type() == QEvent::KeyPress)
        return typed(static_cast<QKeyEvent *>(event));
    // Queued because the filter sees the event before the line edit does, and a mouse press that
    // brought the focus would still set the cursor and drop the selection.
    if (watched == m_entry && event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(m_entry, &QLineEdit::selectAll, Qt::QueuedConnection);
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        if (m_numberKeys.contains(watched)) {
            m_popup->popup(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            return true;
        }
    }
    return FloatingWindow::eventFilter(watched, event);
}

// Once an opening is on screen; "Tamam" being shown marks it done.
void KeypadWindow::firstActivation()
{
    // isHidden tells of the key's own hide() call, not of whether the window is on screen, so
    // after show() below it stays false even while the window is closed.
    if (!m_confirmKey->isHidden())
        return;
    m_confirmKey->show();
    m_windowSystem.SetTopmost(this, true);
    lockUnlessUnlocked();
    m_entry->setFocus();
}

void KeypadWindow::closeEvent(QCloseEvent *event)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, false); // out of the band as it goes
    event->accept();
}

void KeypadWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (isBackground(event->position().toPoint()))
        snapBesideMainWindow();
}

void KeypadWindow::snapBesideMainWindow()
{
    const QRect main = m_host.mainWindowFrame();
    // x + width is the first pixel right of the main window; QRect::right() would be one less. The
    // resize that follows scales the keys to the snap size.
    setTwipsGeometry({twips(main.x() + main.width()), twips(main.y()), kSnapWidth, kSnapHeight});
}

void KeypadWindow::resizeEvent(QResizeEvent *event)
{
    FloatingWindow::resizeEvent(event);
    scaleToSize();
}

// The keys and the field grow and shrink with the window from its design size.
void KeypadWindow::scaleToSize()
{
    // Both factors start from the design size, never from the present geometry, so rounding
    // doesn't add up over many resizes.
    const double fx = width() / double(px(kClientWidth));
    const double fy = height() / double(px(kClientHeight));
    for (auto it = m_design.cbegin(); it != m_design.cend(); ++it) {
        const QRectF &r = it.value().twips;
        it.key()->setGeometry(qRound(px(r.x()) * fx), qRound(px(r.y()) * fy),
                              qRound(px(r.width()) * fx), qRound(px(r.height()) * fy));
        QFont font = it.key()->font();
        // The smaller factor keeps captions inside their keys: at twice the width and 1.5 times
        // the height a font grows by 1.5. It doesn't fall below 6 points.
        font.setPointSizeF(std::max(6.0, m_scale.points(it.value().points) * std::min(fx, fy)));
        it.key()->setFont(font);
    }
}
