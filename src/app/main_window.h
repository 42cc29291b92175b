#pragma once

#include "app/keyboard_host.h"
#include "app/keypad_host.h"
#include "app/main_window_ui.h"
#include "app/station_menus.h"
#include "station/station_session.h"
#include "widgets/design_scale.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class BackgroundHold;
struct StationAssembly;
class KeyboardWindow;
class TouchHold;
class KeypadWindow;
class PadWindows;
class ScannerKeys;
class ToggleKey;
class WindowMessages;
class WindowSystem;

// What the main window works with; made by the start sequence.
struct MainWindowContext {
    StationSession &session;
    StationAssembly &station;   // its shared values, stored choices and printers
    WindowSystem &windowSystem; // the desktop's, chosen at start
    ToggleKey &capsLock;
    std::function<double()> clock; // seconds, steady
    StationDialogs dialogs = {};   // those left empty: the standard ones
    DesignScale scale = {};        // beyond the toolkit's, decided at start
    QString exportFolder = {};     // where label files are written ("": the documents folder)
};

// The station's main window, a shell over the session: the item list and the sale
// line's fields on the right, the printer slots, the update and close buttons. It builds
// the controls, forwards touches to the session and shows what the session says.
class MainWindow : public QWidget, private ActivationView, public KeypadHost, public KeyboardHost
{
    Q_OBJECT
  public:
    explicit MainWindow(MainWindowContext context, QWidget *parent = nullptr);
    ~MainWindow() override;

    QStringList skippedActivationSteps() const { return m_skippedSteps; }
    bool lockedAtStart() const { return m_lockedAtStart; }
    const SaleLine &saleLine() const { return m_session.sale(); }
    bool KeyboardOpen() const { return m_session.KeyboardOpen(); }
    KeypadWindow *keypad() const;
    KeyboardWindow *keyboard() const;
    // Another start of the station on this catalogue: the window comes forward and says
    // that the station is already open.
    void comeForward();
    // "Etiket Geçmişi".
    void showLabelHistory();

    // KeypadHost
    const SaleLine &sale() const override;
    void setFieldText(int index, const QString &text) override;
    void setFieldBackground(int index, const QColor &colour) override;
    void editField(int index) override { m_session.fieldFocused(index); }
    QRect mainWindowFrame() const override { return frameGeometry(); }
    void tell(const QString &text) override { showNote(text, true); }
    // KeyboardHost
    QWidget *focusSearchField() override;
    void clearSearchField() override;
    const QWidget *searchField() const override;
    void closeKeyTouched() override;

  signals:
    // The item list holds the catalogue's items (at start-up, and after an update).
    void itemsShown();

  protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  public:
    ScannerKeys *scanner() const { return m_scanner; }

  private:
    // ActivationView
    void enableClose() override;
    void placeWindowTopLeft() override;
    QString slotCaption(int slot) const override;
    void setSlotCaption(int slot, const QString &caption) override;
    bool loadLogo(const QString &path) override;

    void bindControls();
    void bindSession();
    void showItems();
    void showCurrentRow(int row);
    void showLine();
    void showNote(const QString &text, bool problem); // over the list's foot, for a while
    void showItem();
    void labelPrinted(const LabelJob::Request &request, const LabelJob::Result &result);
    bool adjustWithKeys(QKeyEvent *event);
    void fieldTouched();

    MainWindowContext m_ctx;
    StationSession &m_session;
    StationMenus *m_menus = nullptr;
    QStringList m_skippedSteps;
    BackgroundHold *m_hold = nullptr;
    TouchHold *m_touchHold = nullptr;
    bool m_lockedAtStart = false;
    std::unique_ptr<PadWindows> m_pads;
    WindowMessages *m_messages = nullptr;
    ScannerKeys *m_scanner = nullptr;
    QTimer *m_scanNoteTimer = nullptr;

    MainWindowUi m_ui;
};
