#include "main_window.h"

#include "app/background_hold.h"
#include "app/dialog_keyboard.h"
#include "app/field_touches.h"
#include "app/label_history_dialog.h"
#include "app/pad_windows.h"
#include "app/update_display.h"
#include "app/window_messages.h"
#include "common/design.h"
#include "common/shared_state.h"
#include "platform/window_system.h"
#include "station/station_assembly.h"
#include "widgets/barcode_view.h"
#include "widgets/item_list_model.h"
#include "widgets/scanner_keys.h"
#include "widgets/touch_hold.h"
#include "widgets/touch_screen.h"
#include "widgets/twips_place.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

MainWindow::MainWindow(MainWindowContext context, QWidget *parent)
    : QWidget(parent), m_ctx(std::move(context)), m_session(m_ctx.session)
{
    TouchScreen::prepare(*qApp);
    TouchScreen::setKeyboardForDialogs(
        [scale = m_ctx.scale](QDialog *dialog) { DialogKeyboard::attach(dialog, scale); });
    m_ui.setupUi(this, m_ctx.scale);
    m_menus = new StationMenus(this, m_ctx.station.shared, m_ctx.station.choices,
                               m_ctx.station.printers, m_ctx.dialogs, m_ctx.scale);
    m_menus->attach(m_ui.printButton, m_ui.updateButton,
                    {std::begin(m_ui.slotButtons), std::end(m_ui.slotButtons)},
                    m_ui.fields[SaleLine::Price]);
    connect(m_menus, &StationMenus::logoChosen, this, &MainWindow::loadLogo);
    connect(m_menus, &StationMenus::reprintLastAsked, this, [this] { m_session.reprint(0); });
    connect(m_menus, &StationMenus::historyAsked, this, &MainWindow::showLabelHistory);
    // A finger held on a control, or lifted after a hold on the background, opens what
    // a right press opens there.
    m_touchHold = new TouchHold(
        [this](QWidget *control, const QPoint &at) {
            if (control != this)
                return m_menus->rightPress(control, at);
            m_menus->backgroundRightPress(at);
            return true;
        },
        this);
    for (QWidget *control :
         {static_cast<QWidget *>(m_ui.printButton), static_cast<QWidget *>(m_ui.updateButton)})
        m_touchHold->watch(control);
    for (QWidget *slot : m_ui.slotButtons)
        m_touchHold->watch(slot);
    m_pads = std::make_unique<PadWindows>(*this, *this, *this, m_ctx);
    m_messages = new WindowMessages(this, m_session);
    m_scanner = new ScannerKeys(this);
    m_scanNoteTimer = new QTimer(this);
    m_scanNoteTimer->setSingleShot(true);
    m_scanNoteTimer->setInterval(6000);
    connect(m_scanNoteTimer, &QTimer::timeout, m_ui.scanNote, &QWidget::hide);
    bindControls();
    bindSession();
    new UpdateDisplay(this, m_ctx.station.update, m_ui.transferLog, m_ui.progressBar,
                      m_ui.updateButton);
    if (!m_ctx.station.shared.LayoutUnlocked()) {
        m_lockedAtStart = true;
        m_ctx.windowSystem.lockFrame(this,
                                     [this] { return !m_ctx.station.shared.LayoutUnlocked(); });
    }
    m_ui.showStaff(m_session.staff());
    if (!m_session.listsPending())
        showItems();
    // One filter on the whole application: the adjusting keys see every key before the
    // focused control, and the controls' touches and right presses come here too.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
}

// The operator's touches and edits on the controls go to the session.
void MainWindow::bindControls()
{
    connect(m_ui.salespersonBox, &QComboBox::activated, &m_session,
            &StationSession::chooseSalesperson);
    connect(m_ui.salespersonBox, &QComboBox::currentIndexChanged, &m_session,
            &StationSession::salespersonShown);
    connect(m_ui.itemList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { m_session.selectItem(current.row()); });
    for (int i = 0; i < 2; ++i)
        connect(m_ui.fields[i], &QLineEdit::textChanged, this, [this, i](const QString &text) {
            m_session.fieldEdited(i, text);
            showLine(); // a reformatted text goes back into the field
        });
    connect(m_ui.printButton, &QPushButton::clicked, &m_session, &StationSession::printLabel);
    connect(m_ui.updateButton, &QPushButton::clicked, &m_session, &StationSession::startUpdate);
    connect(m_ui.closeButton, &QPushButton::clicked, this, &QWidget::close);
    for (int i = 0; i < SettingKeys::kSlotCount; ++i)
        connect(m_ui.slotButtons[i], &QPushButton::clicked, this,
                [this, i] { m_ctx.station.choices.chooseSlot(i); });
    new FieldTouches(m_ui.fields, m_ui.searchField,
                     {[this](int field) { m_session.fieldFocused(field); },
                      [this] { fieldTouched(); },
                      [this] { m_session.searchFieldTouched(m_ui.searchField->text()); }},
                     this);
    m_hold = new BackgroundHold(
        m_ui.holdTimer, m_session, m_ctx.clock,
        [this] {
            TwipsPlace::paintBackground(this, Design::kRed);
            repaint(); // now, not after the lock is stored
        },
        this);
}

void MainWindow::bindSession()
{
    const SaleLine &sale = m_session.sale();
    connect(&sale, &SaleLine::lineChanged, this, &MainWindow::showLine);
    connect(&sale, &SaleLine::itemChanged, this, &MainWindow::showItem);
    connect(&m_ctx.station.choices, &StationChoices::slotChosen, this,
            [this](int slot) { m_ui.showSlot(slot); });
    connect(&m_session, &StationSession::itemsChanged, this, &MainWindow::showItems);
    connect(&m_session, &StationSession::itemsGrew, this, [this] {
        m_ui.itemModel->extendNames(m_session.sale().itemNames());
        emit itemsShown();
    });
    connect(&m_session, &StationSession::staffChanged, this,
            [this] { m_ui.showStaff(m_session.staff()); });
    connect(&m_session, &StationSession::salespersonChosen, this, [this](int index) {
        m_ui.salespersonBox->setCurrentIndex(index);
        m_ui.itemList->setFocus();
    });
    connect(&m_session, &StationSession::firstItemSelected, this, [this] { showCurrentRow(0); });
    connect(&m_session, &StationSession::itemFound, this, [this](int row) {
        showCurrentRow(row);
        m_ui.itemList->scrollTo(m_ui.itemModel->index(row), QAbstractItemView::PositionAtTop);
    });
    connect(&m_session, &StationSession::searchFieldText, m_ui.searchField, &QLineEdit::setText);
    connect(&m_session, &StationSession::keyboardShown, this, [this] { m_pads->openKeyboard(); });
    connect(&m_session, &StationSession::keyboardClosed, this, [this] { m_pads->closeKeyboard(); });
    connect(&m_session, &StationSession::labelPrinted, this, &MainWindow::labelPrinted);
    connect(m_scanner, &ScannerKeys::scanned, this, [this](const QString &code) {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            showNote(QStringLiteral("Okutulan kod (%1) bir soru açıkken geldi; alınmadı. Soruyu "
                                    "yanıtlayıp yeniden okutun.")
                         .arg(code),
                     true);
        else
            m_session.takeScan(code);
    });
    connect(&m_session, &StationSession::screenNote, this, &MainWindow::showNote);
    connect(&m_session, &StationSession::updateReset, this, &MainWindow::showLine);
}

void MainWindow::showItems()
{
    m_ui.itemModel->setNames(m_session.sale().itemNames());
    emit itemsShown();
}

// The list follows the current item without choosing it again.
void MainWindow::showCurrentRow(int row)
{
    const QSignalBlocker quiet(m_ui.itemList->selectionModel());
    m_ui.itemList->setCurrentIndex(m_ui.itemModel->index(row));
    m_ui.itemList->viewport()->update();
}

void MainWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() &&
        !m_ui.closeButton->isEnabled())
        m_skippedSteps = m_session.activateFirstTime(*this);
}

void MainWindow::enableClose()
{
    m_ui.closeButton->setEnabled(true);
}

// A new current item: its name in the search field, the quantity field next.
void MainWindow::showItem()
{
    m_ui.searchField->setText(m_session.sale().itemName());
    m_ui.fields[SaleLine::Quantity]->setFocus();
}

// The fields, the amount, the print button and the on-screen barcode as the line says.
void MainWindow::showLine()
{
    const SaleLine &sale = m_session.sale();
    for (int i = 0; i < 2; ++i)
        if (m_ui.fields[i]->text() != sale.field(i))
            m_ui.fields[i]->setText(sale.field(i));
    if (m_ui.amountLabel->text() != sale.amount()) {
        m_ui.amountLabel->setText(sale.amount());
        m_ui.printButton->setEnabled(sale.canPrint());
    }
    // The barcode follows every change of the line, not only of the amount, so it never
    // shows a quantity or price the fields no longer hold.
    m_ui.barcodeView->setData(sale.lineBarcodeData().value_or(QString()));
}

void MainWindow::labelPrinted(const LabelJob::Request &request, const LabelJob::Result &result)
{
    if (!LabelJob::pageComposed(result.outcome))
        return;
    if (result.logo)
        m_ui.showLogo(QPixmap::fromImage(*result.logo));
    // The barcode with the salesperson, until the line changes (unless it already has).
    const std::optional<QString> data = Label::data(request.inputs);
    if (data && Label::data(m_session.sale().labelInputs()) == data)
        m_ui.barcodeView->setData(*data);
}

void MainWindow::comeForward()
{
    m_messages->comeForward();
}

void MainWindow::placeWindowTopLeft()
{
    setWindowState(Qt::WindowNoState);
    move(0, 0);
}

QString MainWindow::slotCaption(int slot) const
{
    return m_ui.slotButtons[slot]->text();
}

void MainWindow::setSlotCaption(int slot, const QString &caption)
{
    m_ui.slotButtons[slot]->setText(caption);
}

bool MainWindow::loadLogo(const QString &path)
{
    return m_ui.loadLogo(path);
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (childAt(event->position().toPoint())) {
        QWidget::mousePressEvent(event); // a label: not the background
        return;
    }
    if (event->button() == Qt::RightButton) {
        m_menus->backgroundRightPress(event->globalPosition().toPoint());
        return;
    }
    m_hold->press();
    m_touchHold->pressOnSurface(this, event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (childAt(event->position().toPoint()) && !m_session.holdPending()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Lifted after the ring filled and before the four seconds that unlock the layout:
    // the background's menu. Past them the hold has done its own work.
    m_touchHold->liftFromSurface(event, [this] { return m_session.holdPending(); });
    m_hold->release();
    if (x() < 0)
        move(0, y());
}

// The keypad and the keyboard belong to the main window and go with it.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_messages->mayClose()) {
        event->ignore();
        return;
    }
    m_pads->closeAll();
    m_ctx.station.choices.retryStoring(); // what the disk would not take before, one more time
    QWidget::closeEvent(event);
}

KeypadWindow *MainWindow::keypad() const
{
    return m_pads->keypad();
}

KeyboardWindow *MainWindow::keyboard() const
{
    return m_pads->keyboard();
}

const SaleLine &MainWindow::sale() const
{
    return m_session.sale();
}

void MainWindow::setFieldText(int index, const QString &text)
{
    m_session.fieldEdited(index, text);
    showLine();
}

void MainWindow::setFieldBackground(int index, const QColor &colour)
{
    m_ui.setFieldBackground(index, colour);
}

QWidget *MainWindow::focusSearchField()
{
    activateWindow();
    m_ui.searchField->setFocus();
    return m_ui.searchField;
}

void MainWindow::clearSearchField()
{
    m_ui.searchField->clear();
}

const QWidget *MainWindow::searchField() const
{
    return m_ui.searchField;
}

void MainWindow::closeKeyTouched()
{
    m_session.searchGivenUp();
}

// Touching a quantity or price field: the quantity field lights up and the keypad opens
// for the field the focus rule chose, pulled fully onto the screen.
void MainWindow::fieldTouched()
{
    setFieldBackground(SaleLine::Quantity, Design::kYellow);
    m_pads->openKeypad();
}

void MainWindow::showNote(const QString &text, bool problem)
{
    m_ui.showScanNote(text, problem);
    m_scanNoteTimer->start();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui.itemList && event->type() == QEvent::FocusIn) {
        setFieldBackground(SaleLine::Quantity, Qt::white);
        setFieldBackground(SaleLine::Price, Qt::white);
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton &&
            m_menus->rightPress(watched, mouse->globalPosition().toPoint()))
            return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *target = qobject_cast<QWidget *>(watched);
        // Each key press reaches the filter once per receiver on its way up: take it from
        // the widget it was sent to, and let it go on to the focused control.
        if ((target && target->window() == this && target == QApplication::focusWidget()) ||
            (target == this && !QApplication::focusWidget()))
            adjustWithKeys(static_cast<QKeyEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::adjustWithKeys(QKeyEvent *event)
{
    if (m_lockedAtStart)
        setFixedSize(size()); // the operator still cannot drag it; the keys can
    return TwipsPlace::adjustWithKeys(this, m_ctx.scale, event->key(), event->modifiers(),
                                      m_ctx.station.shared.LayoutUnlocked());
}

// The labels on record, over the window; a label printed again from it goes to the
// current slot's printer.
void MainWindow::showLabelHistory()
{
    auto *history = new LabelHistoryDialog(
        m_session.catalogueFolder(),
        {[this](qint64 entry) { m_session.reprint(entry); }, m_ctx.exportFolder}, m_ctx.scale,
        this);
    history->setAttribute(Qt::WA_DeleteOnClose);
    history->open();
}
