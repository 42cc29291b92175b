#pragma once

#include <QObject>
#include <QPoint>
#include <QVector>
#include <functional>
#include <optional>

class MainWindowState;
class QAction;
class QMenu;
class QWidget;
class SettingsStore;
struct SharedState;

// The standard input box: prompt, title, proposed answer; nothing when cancelled.
using InputBox =
    std::function<std::optional<QString>(const QString &, const QString &, const QString &)>;

// The main window's hidden pop-up menus, opened by right presses: "Dosya" on the print
// button (printer, paper, optimize mark, logo, barcode size), "Veri" on the update
// button, "YazNo" on the slot buttons and "Min Satış Yüzdesi" on the background. Builds
// them, routes right presses to them, keeps their check marks in step with the window's
// state and handles their items.
class StationMenus : public QObject
{
    Q_OBJECT
  public:
    StationMenus(QWidget *window, SettingsStore &settings, SharedState &shared,
                 MainWindowState &state, InputBox inputBox);

    // The controls whose right press opens a menu.
    void attach(QWidget *printButton, QWidget *updateButton, QVector<QWidget *> slotButtons);

    // A right press on `target` at `globalPos`: opens its menu. False when `target` has
    // none.
    bool rightPress(QObject *target, const QPoint &globalPos);
    // A right press on the window's background.
    void backgroundRightPress(const QPoint &globalPos);

  private:
    void showBarcodeSize(int previous, int index);
    void askMinSalePercent();

    QWidget *m_window;
    SettingsStore &m_settings;
    SharedState &m_shared;
    MainWindowState &m_state;
    InputBox m_inputBox;

    QWidget *m_printButton = nullptr;
    QWidget *m_updateButton = nullptr;
    QVector<QWidget *> m_slotButtons;

    QMenu *m_dosya = nullptr;
    QMenu *m_barBoy = nullptr;
    QMenu *m_veri = nullptr;
    QMenu *m_yazNo = nullptr;
    QMenu *m_minYuz = nullptr;
    QAction *m_barZum[3] = {};
};
