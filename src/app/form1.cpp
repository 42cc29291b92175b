#include "form1.h"

#include "app/form1_layout.h"
#include "app/main_window_state.h"
#include "common/design.h"
#include "common/shared_state.h"
#include "keyboard/form2.h"
#include "keypad/miktar_frm.h"
#include "platform/window_band.h"
#include "update/update_run.h"
#include "widgets/barcode_view.h"
#include "widgets/item_list_model.h"
#include "widgets/twips_place.h"
#include "widgets/wrapping_button.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace Layout = Form1Layout;

namespace
{

QString indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(index);
}

QString buttonStyle()
{
    return QStringLiteral("QPushButton { background: %1; color: black;"
                          " border: 2px outset rgb(200,200,0); }"
                          "QPushButton:checked { background: rgb(220,220,0);"
                          " border: 3px inset rgb(150,150,0); }"
                          "QPushButton:disabled { color: rgb(128,128,128); }")
        .arg(Design::kYellow.name());
}

// A focus the operator or the station gave a field (a touch, a key, the item selection),
// not the one Qt hands back to the focused field when the window becomes active again
// or a menu closes: only the former chooses the field the keypad writes.
bool isGivenFocus(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

bool isLeftRelease(QEvent *event)
{
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
}

} // namespace

Form1::Form1(Form1Context context, QWidget *parent)
    : QWidget(parent), m_ctx(std::move(context)), m_session(m_ctx.session)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Design::kMainCaption);
    TwipsPlace::paintBackground(this, Design::kBlue);
    buildControls();
    m_menus = new StationMenus(this, m_session.settings(), m_session.shared(), m_session.state(),
                               m_session.printers(), m_ctx.dialogs);
    m_menus->attach(m_printButton, m_updateButton,
                    {std::begin(m_slotButtons), std::end(m_slotButtons)},
                    m_fields[SaleLine::Price]);
    connect(m_menus, &StationMenus::logoChosen, this, [this](const QString &path) {
        loadLogo(path);
        m_logoPicture->setVisible(!path.isEmpty());
    });
    bindSession();
    bindUpdate();
    if (!m_session.shared().LayoutUnlocked) {
        m_lockedAtStart = true;
        lockWindowFrame(this, [this] { return !m_session.shared().LayoutUnlocked; });
    }
    showStaff();
    if (!m_session.listsPending())
        showItems();
    // One filter on the whole application: the adjusting keys see every key before the
    // focused control, and the controls' touches and right presses come here too.
    qApp->installEventFilter(this);
}

Form1::~Form1()
{
    qApp->removeEventFilter(this);
    endHoldPointer();
    restorePointer();
}

void Form1::bindSession()
{
    SaleLine &sale = m_session.sale();
    connect(&sale, &SaleLine::lineChanged, this, &Form1::showLine);
    connect(&sale, &SaleLine::itemChanged, this, &Form1::showItem);
    connect(&m_session.state(), &MainWindowState::slotChosen, this, &Form1::showSlot);
    connect(&m_session, &StationSession::itemsChanged, this, &Form1::showItems);
    connect(&m_session, &StationSession::staffChanged, this, &Form1::showStaff);
    connect(&m_session, &StationSession::salespersonChosen, this, [this](int index) {
        m_salespersonBox->setCurrentIndex(index);
        m_itemList->setFocus();
    });
    connect(&m_session, &StationSession::firstItemSelected, this, [this] { showCurrentRow(0); });
    connect(&m_session, &StationSession::itemFound, this, [this](int row) {
        showCurrentRow(row);
        m_itemList->scrollTo(m_itemModel->index(row), QAbstractItemView::PositionAtTop);
    });
    connect(&m_session, &StationSession::searchFieldText, m_searchField, &QLineEdit::setText);
    connect(&m_session, &StationSession::keyboardShown, this, &Form1::showKeyboard);
    connect(&m_session, &StationSession::keyboardClosed, this, [this] {
        if (m_keyboard)
            m_keyboard->close();
    });
    connect(&m_session, &StationSession::operatorMessage, this, &Form1::tellOperator);
    connect(&m_session, &StationSession::labelPrinted, this, &Form1::labelPrinted);
    connect(&m_session, &StationSession::updateReset, this, &Form1::showLine);
}

// "Bilgileri Güncelle": the window shows the run as the update reports it.
void Form1::bindUpdate()
{
    UpdateRun &run = m_session.update();
    connect(m_updateButton, &QPushButton::clicked, this, [this] {
        m_updateButton->setEnabled(false);
        m_session.startUpdate();
    });
    connect(&run, &UpdateRun::started, this, [this] {
        setEnabled(false);
        if (!m_waitPointer) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_waitPointer = true;
        }
        m_transferLog->clear();
        m_transferLog->raise();
        m_transferLog->show();
        m_transferLog->setPlainText(QStringLiteral("Working"));
        m_transferLog->moveCursor(QTextCursor::End);
    });
    connect(&run, &UpdateRun::logLine, this, &Form1::AddLogLine);
    connect(&run, &UpdateRun::transferReport, this, [this] {
        setEnabled(true);
        restorePointer();
    });
    connect(&run, &UpdateRun::transferComplete, m_transferLog, &QWidget::hide);
    connect(&run, &UpdateRun::progress, this, [this](qint64 value, qint64 maximum) {
        // The package's bytes, then each file's rows copied; in thousandths so that any
        // count fits the bar.
        m_progressBar->setRange(0, 1000);
        m_progressBar->setValue(maximum > 0 ? int(value * 1000 / maximum) : 0);
    });
    connect(&run, &UpdateRun::failureMessage, this, [this, &run](const QString &text) {
        auto *box =
            new QMessageBox(QMessageBox::NoIcon, Design::kTitle, text, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        connect(box, &QMessageBox::finished, &run, &UpdateRun::acknowledge);
        box->open();
    });
    connect(&run, &UpdateRun::finished, this,
            [this](bool, const QStringList &problems) { updateFinished(problems); });
}

void Form1::AddLogLine(const QString &line)
{
    QString text = line;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_transferLog->appendPlainText(text);
    m_transferLog->moveCursor(QTextCursor::End);
}

void Form1::updateFinished(const QStringList &problems)
{
    setEnabled(true);
    restorePointer();
    m_updateButton->setEnabled(true);
    if (problems.isEmpty())
        return;
    for (const QString &problem : problems)
        AddLogLine(problem);
    auto *box = new QMessageBox(QMessageBox::Warning, Design::kTitle,
                                problems.join(QLatin1Char('\n')), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The log stays readable beside the message; once the operator has seen it, it goes,
    // and the buttons under it work again.
    connect(box, &QMessageBox::finished, m_transferLog, &QWidget::hide);
    box->open();
}

void Form1::restorePointer()
{
    if (m_waitPointer) {
        QApplication::restoreOverrideCursor();
        m_waitPointer = false;
    }
}

int Form1::px(double twips) const
{
    return TwipsPlace::px(this, twips);
}

QPushButton *Form1::addButton(const char *name, const char *caption, const QRectF &place,
                              double points)
{
    auto *b = new WrappingButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromUtf8(name));
    b->setFont(Design::font(Design::kTimesNewRoman, points));
    b->setFocusPolicy(Qt::NoFocus);
    TwipsPlace::place(b, place);
    return b;
}

void Form1::buildControls()
{
    resize(px(Layout::kClientWidth), px(Layout::kClientHeight));
    setStyleSheet(buttonStyle());
    for (const Layout::Heading &h : Layout::kHeadings) {
        auto *label = new QLabel(QString::fromUtf8(h.caption), this);
        label->setObjectName(QString::fromUtf8(h.name));
        label->setFont(Design::font(Design::kTimesNewRoman, 36));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(p);
        TwipsPlace::place(label, h.place);
    }

    m_salespersonBox = new QComboBox(this);
    m_salespersonBox->setObjectName(QStringLiteral("Combo1"));
    m_salespersonBox->setFont(Design::font(Design::kTimesNewRoman, 27.75));
    m_salespersonBox->setGeometry(px(Layout::kSalespersonLeft), px(Layout::kSalespersonTop),
                                  px(Layout::kSalespersonWidth),
                                  m_salespersonBox->sizeHint().height());
    connect(m_salespersonBox, &QComboBox::activated, &m_session,
            &StationSession::chooseSalesperson);

    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("Text2"));
    m_searchField->setFont(Design::font(Design::kTimesNewRoman, 36));
    TwipsPlace::place(m_searchField, Layout::kSearchField);
    connect(m_searchField, &QLineEdit::textChanged, &m_session.sale(), &SaleLine::setItemText);

    m_itemModel = new ItemListModel(this);
    m_itemList = new QListView(this);
    m_itemList->setObjectName(QStringLiteral("List1"));
    m_itemList->setModel(m_itemModel);
    m_itemList->setUniformItemSizes(true); // stays fast with 200,000 rows
    m_itemList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_itemList->setFont(Design::font(Design::kTimesNewRoman, 48));
    m_itemList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itemList->setStyleSheet(
        QStringLiteral("QListView { background: %1; color: black; }").arg(Design::kYellow.name()));
    TwipsPlace::place(m_itemList, Layout::kItemList);
    connect(m_itemList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { m_session.sale().selectRow(current.row()); });

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setTextVisible(false);
    TwipsPlace::place(m_progressBar, Layout::kProgressBar);

    buildFields();
    buildButtons();

    m_barcodeView = new BarcodeView(this);
    m_barcodeView->setObjectName(QStringLiteral("BarCode1"));
    TwipsPlace::place(m_barcodeView, Layout::kBarcode);

    m_transferLog = new QPlainTextEdit(this);
    m_transferLog->setObjectName(QStringLiteral("txtResults"));
    m_transferLog->setReadOnly(true);
    m_transferLog->setStyleSheet(QStringLiteral("background: %1;").arg(Design::kSilver.name()));
    TwipsPlace::place(m_transferLog, Layout::kTransferLog);
    m_transferLog->hide();

    m_logoPicture = new QLabel(this);
    m_logoPicture->setObjectName(QStringLiteral("Resim"));
    TwipsPlace::place(m_logoPicture, Layout::kLogoPicture);
    m_logoPicture->hide();

    m_holdTimer = new QTimer(this);
    m_holdTimer->setObjectName(QStringLiteral("Timer1"));
    m_holdTimer->setInterval(1000);
    connect(m_holdTimer, &QTimer::timeout, this, &Form1::holdTick);
}

void Form1::buildFields()
{
    const SaleLine &sale = m_session.sale();
    for (int i = 0; i < 2; ++i) {
        m_fields[i] = new QLineEdit(sale.field(i), this);
        m_fields[i]->setObjectName(indexed("Text1", i));
        m_fields[i]->setFont(Design::font(Design::kAgencyFb, 36));
        setFieldBackground(i, i == 0 ? Design::kYellow : QColor(Qt::white));
        TwipsPlace::place(m_fields[i], Layout::kFields[i]);
        connect(m_fields[i], &QLineEdit::textChanged, this, [this, i](const QString &text) {
            m_session.sale().setField(i, text);
            showLine(); // a reformatted text goes back into the field
        });
    }
    m_amountLabel = new QLabel(sale.amount(), this);
    m_amountLabel->setObjectName(QStringLiteral("Label1(3)"));
    m_amountLabel->setFont(Design::font(Design::kAgencyFb, 36));
    m_amountLabel->setAutoFillBackground(true);
    m_amountLabel->setPalette(QApplication::palette());
    m_amountLabel->setBackgroundRole(QPalette::Base);
    m_amountLabel->setForegroundRole(QPalette::Text);
    TwipsPlace::place(m_amountLabel, Layout::kAmount);
}

void Form1::buildButtons()
{
    m_printButton = addButton("Command1", "Yazdır", Layout::kPrintButton, 36);
    connect(m_printButton, &QPushButton::clicked, &m_session, &StationSession::printLabel);
    m_updateButton = addButton("Command3", "Bilgileri Güncelle", Layout::kUpdateButton, 36);
    m_closeButton = addButton("Command2", "Kapat", Layout::kCloseButton, 36);
    m_closeButton->setEnabled(false); // the first activation enables it
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    for (int i = 0; i < SettingKeys::kSlotCount; ++i) {
        m_slotButtons[i] = addButton("", "", Layout::kSlots[i], 18);
        m_slotButtons[i]->setObjectName(indexed("Option1", i));
        m_slotButtons[i]->setText(SettingKeys::defaultSlotName(i));
        m_slotButtons[i]->setCheckable(true);
        m_slotButtons[i]->setAutoExclusive(true);
        connect(m_slotButtons[i], &QPushButton::clicked, this,
                [this, i] { m_session.state().chooseSlot(i); });
    }
    m_slotButtons[0]->setChecked(true);
}

void Form1::showItems()
{
    m_itemModel->setNames(m_session.sale().itemNames());
    emit itemsShown();
}

void Form1::showStaff()
{
    const QStringList &staff = m_session.staff();
    m_salespersonBox->clear();
    m_salespersonBox->addItems(staff);
    m_salespersonBox->setCurrentIndex(-1);
    // The bar's range follows the staff count, however many there are.
    m_progressBar->setRange(0, std::max(1, int(staff.size())));
    m_progressBar->setValue(int(staff.size()));
}

// The list follows the current item without choosing it again.
void Form1::showCurrentRow(int row)
{
    const QSignalBlocker quiet(m_itemList->selectionModel());
    m_itemList->setCurrentIndex(m_itemModel->index(row));
    m_itemList->viewport()->update();
}

void Form1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() &&
        !m_closeButton->isEnabled())
        m_skippedSteps = m_session.activateFirstTime(*this);
}

void Form1::enableClose()
{
    m_closeButton->setEnabled(true);
}

// A new current item: its name in the search field, the quantity field next.
void Form1::showItem()
{
    m_searchField->setText(m_session.sale().itemName());
    m_fields[SaleLine::Quantity]->setFocus();
}

// The fields, the amount, the print button and the on-screen barcode as the line says.
void Form1::showLine()
{
    const SaleLine &sale = m_session.sale();
    for (int i = 0; i < 2; ++i)
        if (m_fields[i]->text() != sale.field(i))
            m_fields[i]->setText(sale.field(i));
    if (m_amountLabel->text() != sale.amount()) {
        m_amountLabel->setText(sale.amount());
        m_printButton->setEnabled(sale.canPrint());
    }
    // The barcode follows every change of the line, not only of the amount, so it never
    // shows a quantity or price the fields no longer hold.
    m_barcodeView->setData(sale.lineBarcodeData().value_or(QString()));
}

void Form1::labelPrinted(const LabelJob::Request &request, const LabelJob::Result &result)
{
    if (result.outcome == LabelJob::Outcome::NoAnswer ||
        result.outcome == LabelJob::Outcome::NoPrinter)
        return;
    if (result.logo)
        showLogo(QPixmap::fromImage(*result.logo));
    // The barcode with the salesperson, until the line changes (unless it already has).
    const std::optional<QString> data = Label::data(request.inputs);
    if (data && Label::data(m_session.sale().labelInputs()) == data)
        m_barcodeView->setData(*data);
}

// One message at a time: a second one while the first is open adds nothing.
void Form1::tellOperator(const QString &text)
{
    if (m_message)
        return;
    m_message = new QMessageBox(QMessageBox::Warning, Design::kTitle, text, QMessageBox::Ok, this);
    m_message->setAttribute(Qt::WA_DeleteOnClose);
    m_message->open();
}

void Form1::placeWindowTopLeft()
{
    setWindowState(Qt::WindowNoState);
    move(0, 0);
}

QString Form1::slotCaption(int slot) const
{
    return m_slotButtons[slot]->text();
}

void Form1::setSlotCaption(int slot, const QString &caption)
{
    m_slotButtons[slot]->setText(caption);
}

// The current slot's caption is underlined and its button pressed.
void Form1::showSlot(int slot)
{
    for (int j = 0; j < SettingKeys::kSlotCount; ++j) {
        QFont f = m_slotButtons[j]->font();
        f.setUnderline(j == slot);
        m_slotButtons[j]->setFont(f);
    }
    m_slotButtons[slot]->setChecked(true);
}

bool Form1::loadLogo(const QString &path)
{
    m_logoPicture->clear();
    if (path.isEmpty())
        return true;
    QPixmap picture;
    if (!picture.load(path))
        return false;
    showLogo(picture);
    m_logoPicture->show();
    return true;
}

void Form1::showLogo(const QPixmap &picture)
{
    m_logoPicture->setPixmap(picture);
    m_logoPicture->resize(picture.size());
}

void Form1::mousePressEvent(QMouseEvent *event)
{
    if (childAt(event->position().toPoint())) {
        QWidget::mousePressEvent(event); // a label: not the background
        return;
    }
    if (event->button() == Qt::RightButton) {
        m_menus->backgroundRightPress(event->globalPosition().toPoint());
        return;
    }
    m_session.holdPressed(m_ctx.clock());
    if (!m_pointerChanged) {
        QApplication::setOverrideCursor(Qt::SizeAllCursor);
        m_pointerChanged = true;
    }
    m_holdTimer->start();
}

void Form1::mouseReleaseEvent(QMouseEvent *event)
{
    if (childAt(event->position().toPoint()) && !m_session.holdPending()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_holdTimer->stop();
    m_session.holdReleased();
    endHoldPointer();
    if (x() < 0)
        move(0, y());
}

// The keypad and the keyboard belong to the main window and go with it.
void Form1::closeEvent(QCloseEvent *event)
{
    if (m_keypad)
        m_keypad->close();
    if (m_keyboard)
        m_keyboard->close();
    QWidget::closeEvent(event);
}

void Form1::holdTick()
{
    if (!m_session.holdTick(m_ctx.clock()))
        return;
    m_holdTimer->stop();
    TwipsPlace::paintBackground(this, Design::kRed);
    endHoldPointer();
}

void Form1::endHoldPointer()
{
    if (m_pointerChanged) {
        QApplication::restoreOverrideCursor();
        m_pointerChanged = false;
    }
}

MiktarFrm *Form1::keypad() const
{
    return m_keypad;
}

Form2 *Form1::keyboard() const
{
    return m_keyboard;
}

QString Form1::fieldText(int index) const
{
    return m_session.sale().field(index);
}

void Form1::setFieldText(int index, const QString &text)
{
    m_session.sale().setField(index, text);
    showLine();
}

void Form1::setFieldBackground(int index, const QColor &colour)
{
    m_fields[index]->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
}

QWidget *Form1::focusSearchField()
{
    activateWindow();
    m_searchField->setFocus();
    return m_searchField;
}

void Form1::clearSearchField()
{
    m_searchField->clear();
}

// Touching a quantity or price field: the quantity field lights up and the keypad opens
// for the field the focus rule chose, pulled fully onto the screen.
void Form1::fieldTouched()
{
    setFieldBackground(SaleLine::Quantity, Design::kYellow);
    if (!m_keypad || !m_keypad->isVisible()) // a closed keypad is on its way out
        m_keypad = new MiktarFrm(m_session.shared(), *this, this);
    m_keypad->show();
    m_keypad->raise();
    m_keypad->activateWindow();
    m_keypad->pullFullyOnScreen();
}

void Form1::showKeyboard()
{
    if (!m_keyboard || !m_keyboard->isVisible()) // a closed keyboard is on its way out
        m_keyboard =
            new Form2(m_session.shared(), m_session.settings(), m_ctx.capsLock, *this, this);
    m_keyboard->show();
    m_keyboard->raise();
    m_keyboard->activateWindow();
}

// The focus rule: the field that gets the focus is the one the keypad writes; a touch
// on it opens the keypad.
void Form1::filterFieldEvent(int index, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && isGivenFocus(static_cast<QFocusEvent *>(event))) {
        m_session.fieldFocused(index);
        QMetaObject::invokeMethod(m_fields[index], &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (isLeftRelease(event)) {
        fieldTouched();
    }
}

// A tap on the search field opens the keyboard, or searches when it is open. A double
// tap is one tap: the release that ends it does nothing.
void Form1::filterSearchFieldEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_inDoubleTap = true;
    } else if (isLeftRelease(event)) {
        if (m_inDoubleTap)
            m_inDoubleTap = false;
        else
            m_session.searchFieldTouched(m_searchField->text());
    }
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 2; ++i)
        if (watched == m_fields[i])
            filterFieldEvent(i, event);
    if (watched == m_searchField)
        filterSearchFieldEvent(event);
    // A touch on a log left on the screen after a run puts it away.
    if (watched == m_transferLog->viewport() && isLeftRelease(event) &&
        !m_session.update().isRunning())
        m_transferLog->hide();
    if (watched == m_itemList && event->type() == QEvent::FocusIn) {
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

bool Form1::adjustWithKeys(QKeyEvent *event)
{
    const double screenWidth = TwipsPlace::twips(this, TwipsPlace::screenArea(this).width());
    const std::optional<TwipsGeometry> next =
        adjustWindow(TwipsPlace::geometry(this), event->key(), event->modifiers(), screenWidth,
                     m_session.shared().LayoutUnlocked);
    if (!next)
        return false;
    if (m_lockedAtStart)
        setFixedSize(size()); // the operator still cannot drag it; the keys can
    TwipsPlace::setGeometry(this, *next);
    return true;
}
