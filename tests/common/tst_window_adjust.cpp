/*
 * Two table-driven checks of window geometry: what an arrow key held with a modifier makes of a
 * window's rectangle, and where a pad opens on a given screen. Qt Test runs each `_data` slot
 * first and then calls the slot of the same name once for each row, which fetches its columns by
 * name. The functions under test get plain numbers and rectangles, the screen included, so no
 * window or real screen takes part.
 */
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
        // Far enough from the left and top edges that a step of 30 twips is not cut short: 300 +
        // 30 = 330, 300 - 30 = 270.
        const QRectF g(300, 300, 10000, 6000);
        const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
        QTest::newRow("ctrl right moves") << true << int(Qt::Key_Right) << ctrl << g << QRectF(330, 300, 10000, 6000);
        QTest::newRow("ctrl up moves") << true << int(Qt::Key_Up) << ctrl << g << QRectF(300, 270, 10000, 6000);
        QTest::newRow("alt right widens") << true << int(Qt::Key_Right) << alt << g << QRectF(300, 300, 10030, 6000);
        QTest::newRow("alt up shortens") << true << int(Qt::Key_Up) << alt << g << QRectF(300, 300, 10000, 5970);
        QTest::newRow("locked") << false << int(Qt::Key_Right) << ctrl << g << QRectF();
        // At the edge the step is swallowed, not refused: the same rectangle comes back instead of
        // nothing, and left stays 0 rather than -30.
        QTest::newRow("ctrl left at 0") << true << int(Qt::Key_Left) << ctrl << QRectF(0, 0, 100, 100) << QRectF(0, 0, 100, 100);
        QTest::newRow("ctrl up at 0") << true << int(Qt::Key_Up) << ctrl << QRectF(10, 0, 100, 100) << QRectF(10, 0, 100, 100);
        // The width already equals the 20000 passed as the limit, so it stays there instead of
        // growing to 20030, and left goes from 500 to 0 so that the whole width fits.
        QTest::newRow("alt right at screen width") << true << int(Qt::Key_Right) << alt << QRectF(500, 0, 20000, 100) << QRectF(0, 0, 20000, 100);
        QTest::newRow("ctrl shift") << true << int(Qt::Key_Right) << int(ctrl | Qt::ShiftModifier) << g << QRectF();
        QTest::newRow("alt ctrl") << true << int(Qt::Key_Right) << (ctrl | alt) << g << QRectF();
        QTest::newRow("no modifier") << true << int(Qt::Key_Right) << 0 << g << QRectF();
        QTest::newRow("other key") << true << int(Qt::Key_A) << ctrl << g << QRectF();
        // The keypad flag is ignored, unlike Shift or a second modifier: top goes from 300 to 330
        // as with a plain arrow.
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
        // A default QRectF is null because its width and height are both 0, so it can stand for
        // "no answer" in the table.
        QCOMPARE(got.has_value(), !after.isNull());
        if (got)
            QCOMPARE(QRectF(got->left, got->top, got->width, got->height), after);
    }

    // Where a pad opens: its stored place when that is on the screen and clear of the
    // field; else under the main window or as low as the screen allows, else beside the
    // field; never off the screen.
    void padPlaces_data()
    {
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("placed");
        const QSize keyboard(1262, 380);
        QTest::addColumn<QSize>("pad");
        // The main window 1290 x 720 at 0,0; the search field 12,86 753 x 66.
        QTest::newRow("stored place clear")
            << QPoint(40, 300) << QSize(1366, 768) << QPoint(40, 300) << keyboard;
        // Under the window the pad would end at 720 + 380 = 1100, past 768. The lowest top that
        // fits is 768 - 380 = 388, below the field's foot at 86 + 66 = 152.
        QTest::newRow("over the field: at the screen's foot")
            << QPoint(0, 0) << QSize(1366, 768) << QPoint(0, 388) << keyboard;
        QTest::newRow("portrait: under the window")
            << QPoint(0, 0) << QSize(1080, 1920) << QPoint(0, 720) << QSize(1056, 318);
        // Each axis is pulled in by itself: 1366 - 1262 = 104 and 768 - 380 = 388.
        QTest::newRow("another screen: pulled onto this one")
            << QPoint(2500, 1400) << QSize(1366, 768) << QPoint(104, 388) << keyboard;
        // The lowest top is 200 - 190 = 10, still over the field, and beside it 765 + 700 passes
        // 800; staying on the screen wins over keeping the field clear.
        QTest::newRow("no room but over the field")
            << QPoint(0, 0) << QSize(800, 200) << QPoint(0, 0) << QSize(700, 190);
    }
    void padPlaces()
    {
        QFETCH(QPoint, wanted);
        QFETCH(QSize, screen);
        QFETCH(QPoint, placed);
        QFETCH(QSize, pad);
        QCOMPARE(padPlace(wanted, pad, QRect(QPoint(0, 0), screen), QRect(12, 86, 753, 66),
                          QRect(0, 0, 1290, 720)),
                 placed);
    }
};

QTEST_GUILESS_MAIN(TstWindowAdjust)
#include "tst_window_adjust.moc"
