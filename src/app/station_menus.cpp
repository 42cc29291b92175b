/*
 * Runs the station's right-click menus and carries out what their items ask for. A press on a
 * control attached beforehand picks the menu, an item's action puts its question through one of
 * the functions in m_dialogs, and the answer goes to StationChoices, the shared state or the
 * printer system. Dialog functions the caller left empty are filled with Qt dialogs in the
 * constructor, so the handlers call them without a test. Logo changes, reprints and the label
 * history are passed on as signals. Printer and slot name questions concern the slot that is
 * current when the handler starts.
 */
#include "station_menus.h"

#include "common/design.h"
#include "common/logging.h"
#include "common/shared_state.h"
#include "common/turkish_number.h"
#include "common/twips.h"
#include "platform/printer_system.h"
#include "printing/paper_choice.h"
#include "settings/setting_keys.h"
#include "station/station_choices.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QImageReader>
#include <QInputDialog>
#include <QMenu>
#include <QWidget>

#include <cerrno>

using namespace SettingKeys;

namespace
{

// The object name is separate from the visible title, so the menu can be found by name even after
// its title changes, as showBarcodeSize() does with the size menu. Names and titles are UTF-8
// because they hold Turkish letters.
QMenu *makeMenu(QWidget *parent, const char *name, const char *title)
{
    auto *m = new QMenu(QString::fromUtf8(title), parent);
    m->setObjectName(QString::fromUtf8(name));
    return m;
}

QAction *addItem(QMenu *m, const char *name, const char *caption)
{
    QAction *a = m->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(name));
    return a;
}

} // namespace

StationMenus::StationMenus(QWidget *window, SharedState &shared, StationChoices &state,
                           PrinterSystem &printers, StationDialogs dialogs, DesignScale scale)
    : QObject(window), m_window(window), m_shared(shared), m_state(state), m_printers(printers),
      m_dialogs(std::move(dialogs)), m_scale(scale)
{
    // Comes first, so that no action can reach a handler while a dialog function is still empty.
    useStandardDialogs();
    m_fileMenu = makeMenu(window, "Dosya", "Dosya");
    connect(addItem(m_fileMenu, "Yazıcı", "Yazıcı Seçimi"), &QAction::triggered, this,
            &StationMenus::choosePrinter);
    connect(addItem(m_fileMenu, "PrnSize", "Kağıt Ölçüsü"), &QAction::triggered, this,
            &StationMenus::addPaperSize);
    QAction *printerOptimize = addItem(m_fileMenu, "PrnOpt", "Printer Optimize");
    printerOptimize->setCheckable(true);
    // Set before the connection below, so that showing the stored value is not reported back to
    // the state as a change.
    printerOptimize->setChecked(state.printerOptimize());
    connect(printerOptimize, &QAction::toggled, &state, &StationChoices::setPrinterOptimize);
    connect(addItem(m_fileMenu, "LogoEk", "Logo Ekle"), &QAction::triggered, this,
            &StationMenus::chooseLogo);

    // The labels on record: the last one printed again at once (a torn or jammed label),
    // and the day's page.
    m_fileMenu->addSeparator();
    connect(addItem(m_fileMenu, "SonEtiket", "Son Etiketi Tekrar Bas"), &QAction::triggered, this,
            &StationMenus::reprintLastAsked);
    connect(addItem(m_fileMenu, "EtiketGecmisi", "Etiket Geçmişi"), &QAction::triggered, this,
            &StationMenus::historyAsked);

    m_barcodeSizeMenu = makeMenu(window, "BarBoy", "Barkod Boyut");
    m_fileMenu->addMenu(m_barcodeSizeMenu);
    const char *sizes[3] = {"Küçük", "Orta", "Büyük"};
    for (int i = 0; i < 3; ++i) {
        m_barcodeSizeItems[i] = m_barcodeSizeMenu->addAction(QString::fromUtf8(sizes[i]));
        m_barcodeSizeItems[i]->setObjectName(QStringLiteral("BarZum(%1)").arg(i));
        m_barcodeSizeItems[i]->setCheckable(true);
        // The connection is to triggered, which fires on the operator's click but not on
        // setChecked(). showBarcodeSize() can therefore set the check marks without choosing a
        // size again. No size is checked here; the first barcodeSizeChosen signal does that.
        connect(m_barcodeSizeItems[i], &QAction::triggered, &state,
                [&state, i] { state.chooseBarcodeSize(i); });
    }
    connect(&state, &StationChoices::barcodeSizeChosen, this, &StationMenus::showBarcodeSize);

    m_dataMenu = makeMenu(window, "Veri", "Veri");
    connect(addItem(m_dataMenu, "Server", "Server İp"), &QAction::triggered, this,
            &StationMenus::askServerPath);
    connect(addItem(m_dataMenu, "DosyaAd", "Dosya Adı"), &QAction::triggered, this,
            &StationMenus::askPackageName);

    m_slotMenu = makeMenu(window, "YazNo", "YazNo");
    connect(addItem(m_slotMenu, "YazAd", "Yazıcı Adı"), &QAction::triggered, this,
            &StationMenus::nameSlot);

    m_minPercentMenu = makeMenu(window, "MinYüz", "Min Satış Yüzdesi");
    connect(addItem(m_minPercentMenu, "MinYüzde", "MinYüzde"), &QAction::triggered, this,
            &StationMenus::askMinSalePercent);
}

// The slot buttons must come in slot order, since nameSlot() uses the slot number as the index.
// The price field may be null; it only gives the height at which the naming box opens.
void StationMenus::attach(QWidget *printButton, QWidget *updateButton,
                          QVector<QAbstractButton *> slotButtons, QWidget *priceField)
{
    m_printButton = printButton;
    m_updateButton = updateButton;
    m_slotButtons = std::move(slotButtons);
    m_priceField = priceField;
}

// Returns true when a menu was opened, so the caller can tell a handled press from one that is
// still free. Controls are recognised by identity, and a target that is no widget, or not an
// attached one, gives false. popup() returns at once; the chosen item reports later through its
// action.
bool StationMenus::rightPress(QObject *target, const QPoint &globalPos)
{
    QMenu *menu = nullptr;
    auto *widget = qobject_cast<QWidget *>(target);
    if (!widget)
        return false;
    if (widget == m_printButton)
        menu = m_fileMenu;
    else if (widget == m_updateButton && widget->isEnabled()) // off while an update runs
        menu = m_dataMenu;
    else if (std::find(m_slotButtons.begin(), m_slotButtons.end(), widget) != m_slotButtons.end())
        menu = m_slotMenu;
    if (!menu)
        return false;
    menu->popup(globalPos);
    return true;
}

void StationMenus::backgroundRightPress(const QPoint &globalPos)
{
    m_minPercentMenu->popup(globalPos);
}

// The chosen size is the one checked, and the submenu's caption names it.
void StationMenus::showBarcodeSize(int previous, int index)
{
    // The old item is unchecked before the new one is checked. A click on the size already in use
    // toggles its check mark off, and with previous and index equal this order leaves it checked
    // again.
    m_barcodeSizeItems[previous]->setChecked(false);
    m_barcodeSizeItems[index]->setChecked(true);
    m_barcodeSizeMenu->setTitle(m_barcodeSizeItems[index]->text());
}

void StationMenus::askMinSalePercent()
{
    const QString prompt = QStringLiteral("Lütfen En Az Satış Yüzdesi Girin.\nSatış Yüzdesi");
    const std::optional<QString> answer = m_dialogs.inputBox(
        prompt, Design::kTitle, TurkishNumber::plain(m_shared.MinSalePercent()), std::nullopt);
    // A cancelled box and an empty answer both leave this at 0, which is then set and stored; only
    // text that cannot be read as a number changes nothing.
    double percent = 0;
    if (answer && !answer->isEmpty()) {
        const std::optional<double> value = TurkishNumber::read(*answer);
        if (!value)
            return; // not a number: the percentage stays as it was
        percent = *value;
    }
    // The shared value serves the running program and the stored one the settings, so both are
    // written together.
    m_shared.setMinSalePercent(percent);
    m_state.storeMinSalePercent(percent);
}

// "Yazıcı Adı": the current slot gets a new name, whichever slot button opened the menu.
// The box stands at the slot button's left edge and the price field's top.
void StationMenus::nameSlot()
{
    const int slot = m_state.CurrentSlot();
    // value() gives null for a slot without a button, which is also the case before attach();
    // nothing is asked then.
    QAbstractButton *button = m_slotButtons.value(slot);
    if (!button)
        return;
    const QPoint at(button->mapToGlobal(QPoint(0, 0)).x(),
                    m_priceField ? m_priceField->mapToGlobal(QPoint(0, 0)).y() : 0);
    // Slots count from 0 and the operator's from 1: slot 0 is asked for as "1.Yazıcı". Without a
    // price field the box opens at the top of the screen coordinates.
    const std::optional<QString> answer =
        m_dialogs.inputBox(QStringLiteral("%1.Yazıcı Adını Girin...").arg(slot + 1),
                           QStringLiteral("Yazıcı Adı"), button->text(), at);
    if (!answer || answer->isEmpty())
        return;
    m_state.storeSlotName(slot, *answer);
    button->setText(*answer);
}

// "Yazıcı Seçimi": the current slot's printer, its paper and orientation. The chosen
// paper and orientation become the printer's defaults for this user, so the next label
// comes out on them.
void StationMenus::choosePrinter()
{
    const int slot = m_state.CurrentSlot();
    // The slot's own printer is made the current one first, because the set-up dialog starts on
    // the current device. This happens before the question, so cancelling does not undo it.
    SelectPrinterByName(m_printers, m_state.printerChoiceStart(slot));
    const std::optional<PrinterChoice> choice = m_dialogs.printerSetup(m_printers.currentDevice());
    if (!choice)
        return;
    // Names are compared in upper case on both sides, so a difference in letter case does not hide
    // the device, and makeCurrent() receives the name as the printer system lists it.
    const QString upper = choice->device.toUpper();
    if (m_printers.currentDevice() != upper)
        for (const QString &device : m_printers.deviceNames())
            if (device.toUpper() == upper)
                m_printers.makeCurrent(device);
    m_state.storeSlotPrinter(
        slot, choice->device, PaperChoice::sizeCode(choice->paper.millimetres),
        PaperChoice::orientationCode(choice->landscape),
        choice->language ? std::optional<QString>(choice->language->settingText()) : std::nullopt);
    // The slot's choice is already stored at this point, so a failure here is only logged and the
    // choice stands. A choice without a paper has an empty media name and leaves the printer's
    // default alone.
    QString error;
    if (!choice->paper.media.isEmpty() &&
        !m_printers.setDefaultPaper(choice->device, choice->paper.media, choice->landscape, &error))
        qCWarning(lcPrinting, "The paper of %s could not be made its default: %s",
                  qPrintable(choice->device), qPrintable(error));
}

// "Logo Ekle": a cancelled choice or a file that is no picture removes the logo.
void StationMenus::chooseLogo()
{
    // An empty path takes the shown logo away before the file dialog opens. The new one is
    // announced only after its path has been stored.
    emit logoChosen(QString());
    QString chosen;
    const std::optional<QString> file =
        m_dialogs.openFile(QDir::rootPath(), {QStringLiteral("Bütün Dosyalar (*.jpg *.bmp)"),
                                              QStringLiteral("Jpg Dosyaları (*.jpg)"),
                                              QStringLiteral("Bmp Dosyaları (*.bmp)")});
    // The file is decoded in full, so a text file renamed to .jpg is turned down in spite of its
    // extension.
    if (file && !QImageReader(*file).read().isNull())
        chosen = *file;
    m_state.storeLogoPath(chosen);
    if (!chosen.isEmpty())
        emit logoChosen(chosen);
}

// "Kağıt Ölçüsü": a named size "Prnn" of the asked height and width for the current
// printer, unless it has one already.
void StationMenus::addPaperSize()
{
    const QString device = m_printers.currentDevice();
    const QString form = QStringLiteral("Prnn");
    // Anything but 0 means the form exists, and the operator is not asked at all.
    if (m_printers.FindPaperForm(device, form) != 0)
        return;
    const std::optional<QString> answer = m_dialogs.inputBox(
        QStringLiteral("Lütfen Kağıt Ölçülerini Girin\nYükseklik 30 mm x Gelişlik 50 mm\n 30x50"),
        Design::kTitle, QString(), std::nullopt);
    if (!answer || answer->isEmpty())
        return;
    const std::optional<PaperChoice::FormSize> size = PaperChoice::readFormSize(*answer);
    if (!size) {
        m_dialogs.message(QMessageBox::Warning,
                          QStringLiteral("Kağıt ölçüsü anlaşılamadı: \"%1\".\nÖrnek: 30x50 "
                                         "(yükseklik x genişlik, milimetre).")
                              .arg(*answer),
                          Design::kTitle);
        return;
    }
    int error = 0;
    // The prompt asks for the height first while AddPaperForm() takes the width first, so the two
    // fields change places here. A failure that leaves the error at 0 has nothing to report and
    // ends quietly.
    if (m_printers.AddPaperForm(device, size->width, size->height, form, &error) || error == 0)
        return;
    // The error is an errno value; the two that mean missing rights get their own text, the others
    // are shown by number.
    if (error == EACCES || error == EPERM)
        m_dialogs.message(QMessageBox::Warning,
                          QStringLiteral("You do not have permissions to add a form to ") + device,
                          QStringLiteral("Access Denied!"));
    else
        m_dialogs.message(QMessageBox::NoIcon, QStringLiteral("Error: %1").arg(error),
                          QStringLiteral("Error Adding Form"));
}

// "Server İp": the main machine's path, typed with the system's on-screen keyboard.
void StationMenus::askServerPath()
{
    const QString designed = QString::fromUtf8(ServerAddress.defaultValue);
    m_dialogs.onScreenKeyboard();
    // The input box below proposes ServerPath(), so an empty path is filled with the default
    // before the box opens.
    if (m_state.ServerPath().isEmpty())
        m_state.setServerPath(designed); // proposed, not stored: the stored one stays
    const std::optional<QString> answer = m_dialogs.inputBox(
        QStringLiteral("Ip Numarası Giriniz..\n\n( %1 ) Gibi").arg(designed),
        QStringLiteral("Ana Makina İp Numarası"), m_state.ServerPath(), std::nullopt);
    // A cancelled box becomes an empty path and goes on to changeServerPath() just like an empty
    // answer.
    QString path = answer.value_or(QString()).trimmed();
    // Every comma is turned into a dot, for keypads whose decimal key types a comma: "1,2" becomes
    // "1.2".
    path.replace(QLatin1Char(','), QLatin1Char('.'));
    m_state.changeServerPath(path);
}

// "Dosya Adı": the update package's name, taken exactly as typed.
void StationMenus::askPackageName()
{
    const std::optional<QString> answer =
        m_dialogs.inputBox(QStringLiteral("Lütfen Dasya Adı Yazın.\nDosya"), Design::kTitle,
                           m_state.PackageName(), std::nullopt);
    // Cancelling passes an empty name on. Unlike the server path, the text is not trimmed.
    m_state.changePackageName(answer.value_or(QString()));
}

// Fills only the functions that are empty, so those handed to the constructor are kept and a
// caller can answer the questions without any window. Calling an empty std::function throws, so a
// function added to StationDialogs and used by a handler needs its default here too.
void StationMenus::useStandardDialogs()
{
    if (!m_dialogs.onScreenKeyboard)
        m_dialogs.onScreenKeyboard = [] {
            // The station's own keyboard comes up with the input box (DialogKeyboard): no
            // program outside the station is asked for.
        };
    if (!m_dialogs.inputBox)
        m_dialogs.inputBox = [this](const QString &prompt, const QString &title,
                                    const QString &proposed,
                                    std::optional<QPoint> at) -> std::optional<QString> {
            QInputDialog box(m_window);
            box.setWindowTitle(title);
            box.setLabelText(prompt);
            box.setTextValue(proposed);
            // An explicit move before exec() keeps Qt from centring the box over its parent.
            if (at)
                box.move(*at);
            // No value means cancelled, while an empty string means accepted with nothing typed;
            // nameSlot() and addPaperSize() treat both alike.
            if (box.exec() != QDialog::Accepted)
                return std::nullopt;
            return box.textValue();
        };
    if (!m_dialogs.openFile)
        m_dialogs.openFile = [this](const QString &folder,
                                    const QStringList &filters) -> std::optional<QString> {
            QFileDialog dialog(m_window, QString(), folder);
            dialog.setFileMode(QFileDialog::ExistingFile);
            // The bracket patterns below are Qt wildcards, which a platform's own file dialog need
            // not understand, so Qt's dialog is used.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            // The extensions in any letter case (a camera writes .JPG); the operator
            // sees the choices' names.
            QStringList anyCase;
            // Each filter is taken by value because replace() changes it in place and the list is
            // const. "Jpg Dosyaları (*.jpg)" becomes "Jpg Dosyaları (*.[Jj][Pp][Gg])", which also
            // matches logo.JPG.
            for (QString filter : filters) {
                filter.replace(QStringLiteral("*.jpg"), QStringLiteral("*.[Jj][Pp][Gg]"));
                filter.replace(QStringLiteral("*.bmp"), QStringLiteral("*.[Bb][Mm][Pp]"));
                anyCase << filter;
            }
            dialog.setNameFilters(anyCase);
            dialog.setOption(QFileDialog::HideNameFilterDetails);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return std::nullopt;
            return dialog.selectedFiles().first();
        };
    if (!m_dialogs.printerSetup)
        m_dialogs.printerSetup = [this](const QString &device) -> std::optional<PrinterChoice> {
            // Read each time the dialog opens, so the language offered is that of the slot current
            // at that moment.
            const QString language = m_state.slotLanguage(m_state.CurrentSlot());
            PrinterSetupDialog dialog(m_printers, device, PrinterLanguages::fromSetting(language),
                                      m_scale, m_window);
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            return dialog.choice();
        };
    if (!m_dialogs.message)
        m_dialogs.message = [this](QMessageBox::Icon icon, const QString &text,
                                   const QString &title) {
            QMessageBox box(icon, title, text, QMessageBox::Ok, m_window);
            box.exec();
        };
}
