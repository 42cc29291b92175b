#include "touch_screen.h"

#include "common/design.h"
#include "common/logging.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QWindow>

#include <cmath>

namespace TouchScreen
{
namespace
{

constexpr double kFingerMm = 9.0;

std::function<void(QDialog *)> &keyboardForDialogs()
{
    static std::function<void(QDialog *)> attach;
    return attach;
}

// Sizes for one screen: the target, and type that fills it as a dialog's text should.
struct Sizes {
    int target;
    int text;
};

Sizes sizesFor(const QWidget *widget)
{
    const int target = fingerPixels(widget->screen());
    return {target, std::max(14, int(std::lround(target * 0.42)))};
}

QString dialogStyle(Sizes s)
{
    return QStringLiteral(
               "QLabel, QCheckBox, QRadioButton { font-size: %2px; }"
               "QPushButton { font-size: %2px; min-height: %1px; min-width: %3px;"
               " padding: 0 %4px; }"
               "QToolButton { min-height: %1px; min-width: %1px; }"
               "QLineEdit, QComboBox, QSpinBox { font-size: %2px; min-height: %1px; }"
               "QComboBox QAbstractItemView::item { min-height: %1px; }"
               "QAbstractItemView { font-size: %2px; }"
               "QAbstractItemView::item { min-height: %1px; }"
               "QHeaderView::section { font-size: %2px; min-height: %1px; }"
               "QScrollBar:vertical { width: %1px; } QScrollBar:horizontal { height: %1px; }")
        .arg(s.target)
        .arg(s.text)
        .arg(s.target * 2)
        .arg(s.target / 3);
}

QString menuStyle(Sizes s)
{
    // The line of type is a little taller than its size: the padding makes up the rest.
    const int padding = std::max(4, (s.target - s.text) / 2 + 1);
    return QStringLiteral("QMenu { font-size: %1px; }"
                          "QMenu::item { padding: %2px %3px %2px %3px; }")
        .arg(s.text)
        .arg(padding)
        .arg(s.target / 2);
}

// Dresses each dialog and menu once, as it is first polished (before it is shown), and
// puts each dialog above the floating windows as it is shown.
class Dresser : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QDialog *>(watched);
            keepAbove(dialog);
            if (dialog && dialog->isWindow() && keyboardForDialogs())
                keyboardForDialogs()(dialog);
        }
        if (event->type() != QEvent::Polish)
            return false;
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            if (!menu->property(kDressed).toBool()) {
                menu->setProperty(kDressed, true);
                menu->setStyleSheet(menuStyle(sizesFor(menu)) + menu->styleSheet());
            }
        } else if (auto *dialog = qobject_cast<QDialog *>(watched)) {
            if (dialog->isWindow() && !dialog->property(kDressed).toBool()) {
                dialog->setProperty(kDressed, true);
                dialog->setStyleSheet(dialogStyle(sizesFor(dialog)) + dialog->styleSheet());
            }
        }
        return false;
    }

  private:
    // A dialog kept with the floating windows above the others, and shown last, so on top
    // of them; asked of the system window (the widget's own flags would hide it again).
    static void keepAbove(QDialog *dialog)
    {
        if (!dialog || !dialog->isWindow() || !dialog->windowHandle())
            return;
        dialog->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, true);
        dialog->raise();
    }

    static constexpr const char *kDressed = "velmoraTouchDressed";
};

} // namespace

int fingerPixels(const QScreen *screen)
{
    const double dpi = screen ? screen->physicalDotsPerInch() : 96.0;
    return int(std::ceil(kFingerMm / 25.4 * (dpi > 0 ? dpi : 96.0)));
}

bool loadQtTurkish(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        qCWarning(lcApp,
                  "Qt's Turkish (qtbase_tr.qm) is not in %s: standard buttons stay "
                  "in English; install qt6-translations-l10n",
                  qPrintable(folder));
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
}

void setKeyboardForDialogs(std::function<void(QDialog *)> attach)
{
    keyboardForDialogs() = std::move(attach);
}

void prepare(QApplication &app)
{
    if (app.property("velmoraTouchPrepared").toBool())
        return;
    app.setProperty("velmoraTouchPrepared", true);
    loadQtTurkish(app);
    // The design's look on any desktop: Qt's own style and the design's colours, not
    // those of the desktop's theme (GNOME's dark one reaches Qt through its platform
    // theme and would paint the boxes dark, or their text white on white).
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(style);
    app.setPalette(Design::palette());
    app.installEventFilter(new Dresser(&app));
}

} // namespace TouchScreen
