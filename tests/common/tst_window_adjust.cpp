#include "common/window_adjust.h"

#include <QRectF>
#include <QTest>

class TstWindowAdjust : public QObject
{
    Q_OBJECT
  private slots:
    // clang-format off
    void adjustingKeys_data()
    {
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QRectF>("before"); // left, top, width, height in twips
        QTest::addColumn<QRectF>("after");  // null: the key does nothing
        const QRectF g(300, 300, 10000, 6000);
        const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
        QTest::newRow("ctrl right moves") << true << int(Qt::Key_Right) << ctrl << g << QRectF(330, 300, 10000, 6000);
        QTest::newRow("ctrl up moves") << true << int(Qt::Key_Up) << ctrl << g << QRectF(300, 270, 10000, 6000);
        QTest::newRow("alt right widens") << true << int(Qt::Key_Right) << alt << g << QRectF(300, 300, 10030, 6000);
        QTest::newRow("alt up shortens") << true << int(Qt::Key_Up) << alt << g << QRectF(300, 300, 10000, 5970);
        QTest::newRow("locked") << false << int(Qt::Key_Right) << ctrl << g << QRectF();
        QTest::newRow("ctrl left at 0") << true << int(Qt::Key_Left) << ctrl << QRectF(0, 0, 100, 100) << QRectF(0, 0, 100, 100);
        QTest::newRow("ctrl up at 0") << true << int(Qt::Key_Up) << ctrl << QRectF(10, 0, 100, 100) << QRectF(10, 0, 100, 100);
        QTest::newRow("alt right at screen width") << true << int(Qt::Key_Right) << alt << QRectF(500, 0, 20000, 100) << QRectF(0, 0, 20000, 100);
        QTest::newRow("ctrl shift") << true << int(Qt::Key_Right) << int(ctrl | Qt::ShiftModifier) << g << QRectF();
        QTest::newRow("alt ctrl") << true << int(Qt::Key_Right) << (ctrl | alt) << g << QRectF();
        QTest::newRow("no modifier") << true << int(Qt::Key_Right) << 0 << g << QRectF();
        QTest::newRow("other key") << true << int(Qt::Key_A) << ctrl << g << QRectF();
        QTest::newRow("keypad arrow") << true << int(Qt::Key_Down) << int(ctrl | Qt::KeypadModifier) << g << QRectF(300, 330, 10000, 6000);
    }
    // clang-format on
    void adjustingKeys()
    {
        QFETCH(bool, unlocked);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QRectF, before);
        QFETCH(QRectF, after);
        const std::optional<TwipsGeometry> got =
            adjustWindow({before.x(), before.y(), before.width(), before.height()}, key,
                         Qt::KeyboardModifiers(modifiers), 20000, unlocked);
        QCOMPARE(got.has_value(), !after.isNull());
        if (got)
            QCOMPARE(QRectF(got->left, got->top, got->width, got->height), after);
    }
};

QTEST_GUILESS_MAIN(TstWindowAdjust)
#include "tst_window_adjust.moc"
