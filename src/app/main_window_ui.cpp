/*
 * Builds the main window's controls from the twips layout and keeps the look of those that change
 * later. The controls are children of the form, which destroys them; the struct holds plain
 * pointers to them. setupUi has to run first, since the other methods use those pointers
 * unchecked. After that, the window passes in staff, slots, logos and scan notes, and each method
 * sets every property that such a change touches. No signals are connected here.
 */
#include "main_window_ui.h"

#include "app/main_window_layout.h"
#include "common/design.h"
#include "widgets/barcode_view.h"
#include "widgets/design_scale.h"
#include "widgets/finger_scroll.h"
#include "widgets/item_list_model.h"
#include "widgets/twips_place.h"
#include "widgets/wrapping_button.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

namespace Layout = MainWindowLayout;

namespace
{

// Builds a control array name: "Text1" with index 1 gives "Text1(1)".
QString indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(index);
}

// The form carries this sheet and it cascades to its children; a type selector matches subclasses
// too, so the wrapping buttons follow it. The disabled rule sets only the text colour, so a
// disabled button keeps its ground and border.
QString buttonStyle()
{
    return QStringLiteral("QPushButton { background: %1; color: black;"
                          " border: 2px outset rgb(200,200,0); }"
                          "QPushButton:checked { background: rgb(220,220,0);"
                          " border: 3px inset rgb(150,150,0); }"
                          "QPushButton:disabled { color: rgb(128,128,128); }")
        .arg(Design::kYellow.name());
}

QPushButton *addButton(QWidget *form, const DesignScale &scale, const QString &name,
                       const QString &caption, const QRectF &place, double points)
{
    auto *b = new WrappingButton(caption, form);
    b->setObjectName(name);
    b->setFont(scale.font(Design::kTimesNewRoman, points));
    // A touch on a button leaves the keyboard focus where it was, for example in the field being
    // edited.
    b->setFocusPolicy(Qt::NoFocus);
    scale.place(b, place);
    return b;
}

// The substitute type is a little wider than the design's, and at small scales glyphs
// rounded to whole pixels are wider still: a caption that would run past its box (into
// the control beside it) steps its type down until it fits.
void keepToBox(QLabel *caption)
{
    QFont font = caption->font();
    // Each step takes 3% off: 36 points become 34.92, then about 33.87. The loop ends at the first
    // size that fits or that is no longer above 6, so even an overlong caption ends it. The text
    // and the width must be set beforehand, because both are measured here.
    while (font.pointSizeF() > 6 &&
           QFontMetricsF(font).horizontalAdvance(caption->text()) > caption->width())
        font.setPointSizeF(font.pointSizeF() * 0.97);
    caption->setFont(font);
}

// Control must be constructible from its parent alone. Unlike addButton, this leaves the focus
// policy at the type's default.
template <typename Control>
Control *add(QWidget *form, const DesignScale &scale, const QString &name, const QRectF &place,
             const QFont &font)
{
    auto *control = new Control(form);
    control->setObjectName(name);
    control->setFont(font);
    scale.place(control, place);
    return control;
}

} // namespace

void MainWindowUi::setupUi(QWidget *form, const DesignScale &scale)
{
    form->setObjectName(QStringLiteral("Form1"));
    form->setWindowTitle(Design::kMainCaption);
    TwipsPlace::paintBackground(form, Design::kBlue);
    form->resize(scale.px(form, Layout::kClientWidth), scale.px(form, Layout::kClientHeight));
    form->setStyleSheet(buttonStyle());
    for (const Layout::Heading &h : Layout::kHeadings) {
        auto *label = add<QLabel>(form, scale, QString::fromUtf8(h.name), h.place,
                                  scale.font(Design::kTimesNewRoman, 36));
        label->setText(QString::fromUtf8(h.caption));
        keepToBox(label);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(p);
    }

    salespersonBox = add<QComboBox>(
        form, scale, QStringLiteral("Combo1"),
        {Layout::kSalespersonLeft, Layout::kSalespersonTop, Layout::kSalespersonWidth, 0},
        scale.font(Design::kTimesNewRoman, 27.75));
    // The layout gives no height for this box (0 above), so it takes the one its font asks for.
    // This has to follow the font.
    salespersonBox->resize(salespersonBox->width(), salespersonBox->sizeHint().height());
    searchField = add<QLineEdit>(form, scale, QStringLiteral("Text2"), Layout::kSearchField,
                                 scale.font(Design::kTimesNewRoman, 36));

    itemModel = new ItemListModel(form);
    itemList = add<QListView>(form, scale, QStringLiteral("List1"), Layout::kItemList,
                              scale.font(Design::kTimesNewRoman, 48));
    itemList->setModel(itemModel);
    itemList->setUniformItemSizes(true); // stays fast with 200,000 rows
    itemList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    itemList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FingerScroll::attach(itemList);
    itemList->setStyleSheet(
        QStringLiteral("QListView { background: %1; color: black; }").arg(Design::kYellow.name()));

    progressBar = add<QProgressBar>(form, scale, QStringLiteral("ProgressBar1"),
                                    Layout::kProgressBar, form->font());
    progressBar->setTextVisible(false);

    for (int i = 0; i < 2; ++i) {
        fields[i] = add<QLineEdit>(form, scale, indexed("Text1", i), Layout::kFields[i],
                                   scale.font(Design::kAgencyFb, 36));
        // MainWindow connects textChanged only after setupUi, so this starting text does not reach
        // the sale line.
        fields[i]->setText(QStringLiteral("0"));
        setFieldBackground(i, i == 0 ? Design::kYellow : QColor(Qt::white));
    }
    amountLabel = add<QLabel>(form, scale, QStringLiteral("Label1(3)"), Layout::kAmount,
                              scale.font(Design::kAgencyFb, 36));
    amountLabel->setText(QStringLiteral("0"));
    amountLabel->setAutoFillBackground(true);
    // A label paints no ground by default. The application's own palette with the Base and Text
    // roles gives the amount the colours of an input field.
    amountLabel->setPalette(QApplication::palette());
    amountLabel->setBackgroundRole(QPalette::Base);
    amountLabel->setForegroundRole(QPalette::Text);

    printButton = addButton(form, scale, QStringLiteral("Command1"), QStringLiteral("Yazdır"),
                            Layout::kPrintButton, 36);
    updateButton = addButton(form, scale, QStringLiteral("Command3"),
                             QStringLiteral("Bilgileri Güncelle"), Layout::kUpdateButton, 36);
    closeButton = addButton(form, scale, QStringLiteral("Command2"), QStringLiteral("Kapat"),
                            Layout::kCloseButton, 36);
    // The disabled state also marks that the first activation is still to come:
    // MainWindow::changeEvent tests it before calling activateFirstTime, so enabling the button
    // earlier would skip that call.
    closeButton->setEnabled(false); // the first activation enables it
    for (int i = 0; i < SettingKeys::kSlotCount; ++i) {
        slotButtons[i] = addButton(form, scale, indexed("Option1", i),
                                   SettingKeys::defaultSlotName(i), Layout::kSlots[i], 18);
        slotButtons[i]->setCheckable(true);
        // Exclusive among siblings of the same parent that also have this set, so the slots
        // release one another and the other buttons stay out of it.
        slotButtons[i]->setAutoExclusive(true);
    }
    slotButtons[0]->setChecked(true);

    barcodeView =
        add<BarcodeView>(form, scale, QStringLiteral("BarCode1"), Layout::kBarcode, form->font());
    // Made after the fields, slots and buttons, so it stacks above them. When shown it covers
    // their column, from 12000 to 18735 twips across.
    transferLog = add<QPlainTextEdit>(form, scale, QStringLiteral("txtResults"),
                                      Layout::kTransferLog, form->font());
    transferLog->setReadOnly(true);
    transferLog->setStyleSheet(QStringLiteral("background: %1;").arg(Design::kSilver.name()));
    transferLog->hide();
    logoPicture =
        add<QLabel>(form, scale, QStringLiteral("Resim"), Layout::kLogoPicture, form->font());
    logoPicture->hide();
    // Its foot meets the list's: 9150 + 990 and 2430 + 7710 both give 10140.
    scanNote = add<QLabel>(form, scale, QStringLiteral("ScanNote"), Layout::kScanNote,
                           scale.font(Design::kArial, 14, true));
    scanNote->setWordWrap(true);
    scanNote->setAlignment(Qt::AlignCenter);
    scanNote->hide();

    holdTimer = new QTimer(form);
    holdTimer->setObjectName(QStringLiteral("Timer1"));
    holdTimer->setInterval(1000);
}

void MainWindowUi::setFieldBackground(int field, const QColor &colour)
{
    // This replaces the field's whole style sheet, so any other rule set on the field would be
    // lost here.
    fields[field]->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
}

bool MainWindowUi::loadLogo(const QString &path)
{
    // Clearing comes first, so a file that fails to load leaves no old picture behind. An empty
    // path means no logo and counts as success.
    logoPicture->clear();
    if (path.isEmpty()) {
        logoPicture->hide();
        return true;
    }
    QPixmap picture;
    if (!picture.load(path))
        return false;
    showLogo(picture);
    logoPicture->show();
    return true;
}

// Changes the picture and the box size but not the visibility; loadLogo shows the box itself.
void MainWindowUi::showLogo(const QPixmap &picture)
{
    logoPicture->setPixmap(picture);
    logoPicture->resize(picture.size());
}

void MainWindowUi::showStaff(const QStringList &staff)
{
    salespersonBox->clear();
    salespersonBox->addItems(staff);
    // Filling an empty combo box selects its first entry, so the choice is taken back after
    // addItems.
    salespersonBox->setCurrentIndex(-1);
    // A range of 0 to 0 would turn the bar into a busy indicator. With no staff it runs 0 to 1 and
    // stands at 0; with five it runs 0 to 5 and is full.
    progressBar->setRange(0, std::max(1, int(staff.size())));
    progressBar->setValue(int(staff.size()));
}

void MainWindowUi::showSlot(int slot)
{
    for (int j = 0; j < SettingKeys::kSlotCount; ++j) {
        QFont f = slotButtons[j]->font();
        f.setUnderline(j == slot);
        slotButtons[j]->setFont(f);
    }
    // setChecked does not emit clicked, so showing a slot does not choose it again through the
    // window's handler. The slot must be a valid index.
    slotButtons[slot]->setChecked(true);
}

void MainWindowUi::showScanNote(const QString &text, bool problem)
{
    scanNote->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 2px solid black;")
                                .arg(problem ? Design::kRed.name() : Design::kLightCyan.name(),
                                     problem ? QStringLiteral("white") : QStringLiteral("black")));
    scanNote->setText(text);
    scanNote->show();
    // Raised each time so that it lies above the list and any sibling. Hiding it is left to the
    // caller, which runs a timer for that.
    scanNote->raise();
}
