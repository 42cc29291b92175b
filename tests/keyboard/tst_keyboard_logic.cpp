/*
 * Checks the keyboard's key table, the actions behind selected keys, and how SetCapsLock drives a
 * toggle key, all without opening a window. Table and actions are addressed by the same key index,
 * so the tests pin captions, positions and actions to fixed numbers. The Caps Lock test puts a
 * counting key behind the ToggleKey interface, which lets it tell a needed switch from a redundant
 * one.
 */
#include "keyboard/keyboard_layout.h"
#include "platform/toggle_key.h"

#include <QSet>
#include <QTest>

namespace
{
// Counts the switches a toggle key receives.
class CountingKey : public ToggleKey
{
  public:
    bool on = false;
    int changes = 0;
    bool isOn() const override { return on; }
    // Counts every call, even one that asks for the state already held, so a redundant switch
    // shows up in the count.
    void change(bool value) override
    {
        on = value;
        ++changes;
    }
};
} // namespace

class TstKeyboardLogic : public QObject
{
    Q_OBJECT
  private slots:
    void fortyNineKeysInFourRows()
    {
        const auto &keys = KeyboardLayout::keys();
        QCOMPARE(keys.size(), 49);
        QSet<QString> captions;
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(keys[i].index, i);
            QVERIFY(!keys[i].caption.isEmpty());
            captions << keys[i].caption;
        }
        // A set drops duplicates, so 49 entries after 49 insertions mean that no two keys share a
        // caption.
        QCOMPARE(captions.size(), 49);
        // The position in this string is the key index: A is 0, İ is 11, Q is 30 and X is 31.
        const QString byIndex = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZWQX");
        for (int i = 0; i < byIndex.size(); ++i)
            QCOMPARE(keys[i].caption, QString(byIndex[i]));
        QCOMPARE(keys[33].caption, QStringLiteral("Geri Al"));
        QCOMPARE(keys[33].width, 3450.0);
        QCOMPARE(keys[34].caption, QStringLiteral(" Boşluk"));
        QCOMPARE(QRectF(keys[34].left, keys[34].top, keys[34].width, keys[34].height),
                 QRectF(75, 3900, 13950, 1155));
        QCOMPARE(QPointF(keys[47].left, keys[47].top), QPointF(17580, 1380));
        QCOMPARE(keys[47].width, 1230.0);
        QCOMPARE(QPointF(keys[30].left, keys[30].top), QPointF(75, 150));     // Q
        QCOMPARE(QPointF(keys[32].left, keys[32].top), QPointF(16410, 3900)); // ,
        // No two keys overlap.
        for (int a = 0; a < 49; ++a)
            for (int b = a + 1; b < 49; ++b)
                QVERIFY(!QRectF(keys[a].left, keys[a].top, keys[a].width, keys[a].height)
                             .intersects(
                                 QRectF(keys[b].left, keys[b].top, keys[b].width, keys[b].height)));
    }

    void keyActions()
    {
        using A = KeyboardLayout::Action;
        QCOMPARE(KeyboardLayout::actionOf(46).kind, A::Clear);
        QCOMPARE(KeyboardLayout::actionOf(47).kind, A::ToggleCase);
        QCOMPARE(KeyboardLayout::actionOf(33).kind, A::Backspace);
        // Caption and entered text differ here: the key shows " Boşluk" but enters a single blank.
        QCOMPARE(KeyboardLayout::actionOf(34).text, QStringLiteral(" "));
        QCOMPARE(KeyboardLayout::actionOf(11).text, QStringLiteral("İ"));
        QCOMPARE(KeyboardLayout::actionOf(48).text, QStringLiteral("*"));
        QCOMPARE(KeyboardLayout::caseCaption(true), QStringLiteral("AB"));
    }

    void capsLockSwitchesOnlyWhenNeeded()
    {
        CountingKey key;
        SetCapsLock(key, false);
        QCOMPARE(key.changes, 0);
        SetCapsLock(key, true);
        // The key is already on, so this second request must not reach change(): the count stays
        // at 1.
        SetCapsLock(key, true);
        QCOMPARE(key.changes, 1);
        QVERIFY(key.isOn());
        SetCapsLock(key, false);
        QCOMPARE(key.changes, 2);
        QVERIFY(!key.isOn());
    }
};

QTEST_APPLESS_MAIN(TstKeyboardLogic)
#include "tst_keyboard_logic.moc"
