#include "dialog_keyboard.h"

#include "common/design.h"
#include "keyboard/keyboard_layout.h"
#include "platform/keys/key_injection.h"

#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace
{

bool typesText(const QLineEdit *edit)
{
    return edit->isVisible() && edit->isEnabled() && !edit->isReadOnly();
}

} // namespace

void DialogKeyboard::attach(QDialog *dialog, const DesignScale &scale)
{
    const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
    if (std::none_of(edits.begin(), edits.end(), typesText))
        return;
    // A completion list would open over the keyboard and take the next key's touch for a
    // touch outside it.
    for (QLineEdit *edit : edits)
        edit->setCompleter(nullptr);
    auto *keyboard = dialog->findChild<DialogKeyboard *>(QString(), Qt::FindDirectChildrenOnly);
    if (!keyboard)
        keyboard = new DialogKeyboard(dialog, scale);
    // Once the dialog is on the screen where it will stand: then the keyboard comes after
    // it, above it, and the dialog can be moved clear of it.
    QMetaObject::invokeMethod(
        keyboard,
        [keyboard, dialog] {
            if (!dialog->isVisible())
                return;
            keyboard->placeBelow(dialog);
            keyboard->show();
            keyboard->raise();
        },
        Qt::QueuedConnection);
}

DialogKeyboard::DialogKeyboard(QDialog *dialog, const DesignScale &designScale)
    : QWidget(dialog, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      m_dialog(dialog)
{
    setObjectName(QStringLiteral("DialogKeyboard"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    // The station's keyboard without its close key (the dialog's buttons close it), at the
    // design's scale, narrowed further when the screen is narrower than that.
    const QRect screen = dialog->screen()->availableGeometry();
    const double designed = designScale.px(this, KeyboardLayout::kClientWidth);
    const double narrowing = std::min(1.0, (screen.width() - 8) / designed);
    const DesignScale fit(designScale.factor() * narrowing);
    const auto px = [this, &fit](double twips) { return fit.px(this, twips); };
    resize(px(KeyboardLayout::kClientWidth), px(KeyboardLayout::kClientHeight));
    for (const KeyboardLayout::Key &k : KeyboardLayout::keys()) {
        auto *key = new QPushButton(k.caption, this);
        key->setObjectName(QStringLiteral("Tus(%1)").arg(k.index));
        key->setFocusPolicy(Qt::NoFocus);
        key->setFont(designScale.font(Design::kTimesNewRoman, 20 * narrowing + 4, true));
        key->setStyleSheet(QStringLiteral("background: %1; color: black; border: none;")
                               .arg(Design::kCyan.name()));
        key->setGeometry(px(k.left), px(k.top), px(k.width), px(k.height));
        connect(key, &QPushButton::clicked, this, [this, index = k.index] { touchKey(index); });
        m_keys.push_back(key);
    }
    showCase();
}

QLineEdit *DialogKeyboard::target() const
{
    if (auto *focused = qobject_cast<QLineEdit *>(m_dialog->focusWidget());
        focused && typesText(focused))
        return focused;
    for (QLineEdit *edit : m_dialog->findChildren<QLineEdit *>())
        if (typesText(edit))
            return edit;
    return nullptr;
}

void DialogKeyboard::touchKey(int index)
{
    const KeyboardLayout::Action action = KeyboardLayout::actionOf(index);
    QLineEdit *edit = target();
    if (!edit && action.kind != KeyboardLayout::Action::ToggleCase)
        return;
    switch (action.kind) {
    case KeyboardLayout::Action::Clear:
        edit->clear();
        break;
    case KeyboardLayout::Action::ToggleCase:
        m_upperCaseOn = !m_upperCaseOn;
        showCase();
        break;
    case KeyboardLayout::Action::Backspace:
        sendKeys(edit, QStringLiteral("{Backspace}"));
        break;
    case KeyboardLayout::Action::Type: {
        const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
        sendKeys(edit, m_upperCaseOn ? turkish.toUpper(action.text) : turkish.toLower(action.text));
        break;
    }
    }
}

// The letters as they will be typed; the case key says which case that is.
void DialogKeyboard::showCase()
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    for (const KeyboardLayout::Key &k : KeyboardLayout::keys()) {
        QString caption = k.caption;
        if (k.index == KeyboardLayout::kCaseKey)
            caption = KeyboardLayout::caseCaption(m_upperCaseOn);
        else if (caption.size() == 1 && caption.at(0).isLetter())
            caption = m_upperCaseOn ? turkish.toUpper(caption) : turkish.toLower(caption);
        m_keys[k.index]->setText(caption);
    }
}

// At the foot of the screen, the dialog moved up clear of it when they would overlap, and
// made shorter when it is taller than the room above it (its buttons stay in reach).
void DialogKeyboard::placeBelow(QDialog *dialog)
{
    const QRect screen = dialog->screen()->availableGeometry();
    move(screen.left() + (screen.width() - width()) / 2, screen.bottom() + 1 - height());
    const int room = y() - screen.top();
    // The window manager's title bar, when it has not told its size yet.
    constexpr int kTitleBar = 32;
    const int told = dialog->frameGeometry().height() - dialog->height();
    const int frameExtra = told > 0 ? told : kTitleBar;
    if (dialog->frameGeometry().height() > room)
        dialog->resize(dialog->width(),
                       std::max(dialog->minimumSizeHint().height(), room - frameExtra));
    const int bottom = dialog->y() + dialog->height() + frameExtra; // of its frame
    if (bottom > y())
        dialog->move(dialog->x(), std::max(screen.top(), dialog->y() - (bottom - y())));
}
