#include "form1.h"

#include "barcode_view.h"
#include "common/turkish_number.h"
#include "common/twips.h"
#include "common/window_adjust.h"
#include "item_list_model.h"
#include "keyboard/form2.h"
#include "keypad/miktar_frm.h"
#include "platform/desktop_launcher.h"
#include "printing/label_job.h"
#include "printing/printer_system.h"
#include "sale/sale_line.h"
#include "settings/settings_store.h"
#include "station.h"
#include "wrapping_button.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <iterator>

using namespace SettingKeys;

namespace
{

const QColor kBlue(0, 0, 192);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);

constexpr double kClientWidth = 19320;
constexpr double kClientHeight = 10455;

QFont designFont(const char *family, double points, bool bold = false)
{
    QFont font(QString::fromUtf8(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont timesFont(double points)
{
    return designFont("Times New Roman", points);
}

QString indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(index);
}

void paintBackground(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QString buttonStyle()
{
    return QStringLiteral("QPushButton { background: rgb(255,255,0); color: black;"
                          " border: 2px outset rgb(200,200,0); }"
                          "QPushButton:checked { background: rgb(220,220,0);"
                          " border: 3px inset rgb(150,150,0); }"
                          "QPushButton:disabled { color: rgb(128,128,128); }");
}

// The design names fonts of another system; these free fonts have the same metrics, and
// for Agency FB (none has) the narrow sans serif comes closest.
void useFreeFontsForDesignFonts()
{
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Agency FB"),
                              QStringLiteral("Liberation Sans Narrow"));
}

} // namespace

Form1::Form1(Form1Context context, QWidget *parent)
    : QWidget(parent), m_ctx(std::move(context)), m_catalogue(m_ctx.programFolder),
      m_labelJob(std::make_unique<LabelJob>(m_ctx.settings, m_ctx.printers))
{
    setObjectName(QStringLiteral("Form1"));
    useFreeFontsForDesignFonts();
    setWindowTitle(QStringLiteral(" Velmora Satış Takip"));
    paintBackground(this, kBlue);
    buildControls();
    buildMenus();
    startUp();
}

Form1::~Form1()
{
    qApp->removeEventFilter(this);
    endHoldPointer();
}

int Form1::px(double twips) const
{
    return Twips::toPixels(twips, logicalDpiX());
}

void Form1::placeTwips(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

void Form1::buildControls()
{
    resize(px(kClientWidth), px(kClientHeight));
    setStyleSheet(buttonStyle());

    auto heading = [this](const char *name, const char *caption, double l, double t, double w,
                          double h) {
        auto *label = new QLabel(QString::fromUtf8(caption), this);
        label->setObjectName(QString::fromUtf8(name));
        label->setFont(timesFont(36));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(p);
        placeTwips(label, l, t, w, h);
        return label;
    };
    heading("Label1(4)", "Satış Sorumlusu", 210, 180, 4650, 825);
    heading("Label1(0)", "Miktar", 12720, 300, 1920, 825);
    heading("Label1(1)", "Fiyat", 12750, 1410, 1425, 825);
    heading("Label1(2)", "Tutar", 12750, 2460, 1545, 825);

    m_combo1 = new QComboBox(this);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setFont(timesFont(27.75));
    m_combo1->setGeometry(px(5010), px(300), px(6465), m_combo1->sizeHint().height());
    connect(m_combo1, &QComboBox::activated, this, [this] { salespersonChosen(); });

    m_text2 = new QLineEdit(this);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setFont(timesFont(36));
    placeTwips(m_text2, 180, 1290, 11295, 990);

    m_items = new ItemListModel(this);
    m_list1 = new QListView(this);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setModel(m_items);
    m_list1->setUniformItemSizes(true); // stays fast with 200,000 rows
    m_list1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list1->setFont(timesFont(48));
    m_list1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list1->setStyleSheet(
        QStringLiteral("QListView { background: rgb(255,255,0); color: black; }"));
    placeTwips(m_list1, 180, 2430, 11295, 7710);
    connect(m_list1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { itemSelected(current.row()); });

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    placeTwips(m_progress, 180, 10230, 11295, 165);

    const double fieldTops[2] = {300, 1410};
    const double fieldHeights[2] = {990, 885};
    for (int i = 0; i < 2; ++i) {
        m_text1[i] = new QLineEdit(QStringLiteral("0"), this);
        m_text1[i]->setObjectName(indexed("Text1", i));
        m_text1[i]->setFont(designFont("Agency FB", 36));
        m_text1[i]->setStyleSheet(i == 0 ? QStringLiteral("background: rgb(255,255,0);")
                                         : QStringLiteral("background: white;"));
        placeTwips(m_text1[i], 14880, fieldTops[i], 3825, fieldHeights[i]);
        connect(m_text1[i], &QLineEdit::textChanged, this, [this, i] { fieldChanged(i); });
    }

    m_amount = new QLabel(QStringLiteral("0"), this);
    m_amount->setObjectName(QStringLiteral("Label1(3)"));
    m_amount->setFont(designFont("Agency FB", 36));
    m_amount->setAutoFillBackground(true);
    m_amount->setPalette(QApplication::palette());
    m_amount->setBackgroundRole(QPalette::Base);
    m_amount->setForegroundRole(QPalette::Text);
    placeTwips(m_amount, 14880, 2460, 3825, 885);

    auto button = [this](const char *name, const char *caption, double l, double t, double w,
                         double h, double points) {
        auto *b = new WrappingButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setFont(timesFont(points));
        b->setFocusPolicy(Qt::NoFocus);
        placeTwips(b, l, t, w, h);
        return b;
    };
    m_command1 = button("Command1", "Yazdır", 14910, 3690, 3825, 1365, 36);
    connect(m_command1, &QPushButton::clicked, this, &Form1::printLabel);
    m_command3 = button("Command3", "Bilgileri Güncelle", 14910, 7170, 3825, 1635, 36);
    m_command2 = button("Command2", "Kapat", 14910, 8880, 3825, 1245, 36);
    m_command2->setEnabled(false); // the first activation enables it
    connect(m_command2, &QPushButton::clicked, this, &QWidget::close);

    m_barcode = new BarcodeView(this);
    m_barcode->setObjectName(QStringLiteral("BarCode1"));
    placeTwips(m_barcode, 14880, 5340, 3795, 1245);

    const double slotTops[5] = {3690, 5010, 6300, 7590, 8880};
    for (int i = 0; i < 5; ++i) {
        m_option1[i] = button("", "", 12000, slotTops[i], 2265, 1245, 18);
        m_option1[i]->setObjectName(indexed("Option1", i));
        m_option1[i]->setText(defaultSlotName(i));
        m_option1[i]->setCheckable(true);
        m_option1[i]->setAutoExclusive(true);
        connect(m_option1[i], &QPushButton::clicked, this, [this, i] { chooseSlot(i); });
    }
    m_option1[0]->setChecked(true);

    m_txtResults = new QPlainTextEdit(this);
    m_txtResults->setObjectName(QStringLiteral("txtResults"));
    m_txtResults->setReadOnly(true);
    m_txtResults->setStyleSheet(QStringLiteral("background: rgb(192,192,192);"));
    placeTwips(m_txtResults, 12000, 300, 6735, 9825);
    m_txtResults->hide();

    m_resim = new QLabel(this);
    m_resim->setObjectName(QStringLiteral("Resim"));
    placeTwips(m_resim, 20100, 5070, 525, 345);
    m_resim->hide();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1000);
    connect(m_timer1, &QTimer::timeout, this, &Form1::holdTick);
}

void Form1::buildMenus()
{
    auto menu = [this](const char *name, const char *title) {
        auto *m = new QMenu(QString::fromUtf8(title), this);
        m->setObjectName(QString::fromUtf8(name));
        return m;
    };
    auto item = [](QMenu *m, const char *name, const char *caption) {
        QAction *a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        return a;
    };
    m_dosya = menu("Dosya", "Dosya");
    item(m_dosya, "Yazıcı", "Yazıcı Seçimi");
    item(m_dosya, "PrnSize", "Kağıt Ölçüsü");
    m_prnOpt = item(m_dosya, "PrnOpt", "Printer Optimize");
    m_prnOpt->setCheckable(true);
    item(m_dosya, "LogoEk", "Logo Ekle");
    m_barBoy = menu("BarBoy", "Barkod Boyut");
    m_dosya->addMenu(m_barBoy);
    const char *sizes[3] = {"Küçük", "Orta", "Büyük"};
    for (int i = 0; i < 3; ++i) {
        m_barZum[i] = m_barBoy->addAction(QString::fromUtf8(sizes[i]));
        m_barZum[i]->setObjectName(indexed("BarZum", i));
        m_barZum[i]->setCheckable(true);
        connect(m_barZum[i], &QAction::triggered, this, [this, i] { chooseBarcodeSize(i); });
    }

    m_veri = menu("Veri", "Veri");
    item(m_veri, "Server", "Server İp");
    item(m_veri, "DosyaAd", "Dosya Adı");

    m_yazNo = menu("YazNo", "YazNo");
    item(m_yazNo, "YazAd", "Yazıcı Adı");

    m_minYuz = menu("MinYüz", "Min Satış Yüzdesi");
    connect(item(m_minYuz, "MinYüzde", "MinYüzde"), &QAction::triggered, this,
            &Form1::askMinSalePercent);
}

void Form1::startUp()
{
    const QFileInfo exe(m_ctx.executablePath);
    const QString launcherProblem = DesktopLauncher::Create_ShortCut(
        m_ctx.executablePath, m_ctx.desktopFolder, exe.completeBaseName());
    if (!launcherProblem.isEmpty())
        qInfo("Desktop launcher not written: %s", qPrintable(launcherProblem));

    m_printerDeviceName = m_ctx.settings.ReadSetting(Prnn);
    m_prnOpt->setChecked(
        SettingsStore::toBoolean(m_ctx.settings.ReadSetting(PrnOpt)).value_or(false));
    m_serverPath = m_ctx.settings.ReadSetting(Ip);
    m_ctx.shared.LayoutUnlocked =
        SettingsStore::toBoolean(m_ctx.settings.ReadSetting(Sabit)).value_or(false);
    if (!m_ctx.shared.LayoutUnlocked)
        lockWindow();

    SelectPrinterByName(m_ctx.printers, m_printerDeviceName);

    m_problems = m_ctx.installProblems ? *m_ctx.installProblems
                                       : m_catalogue.installMissing(m_ctx.jetReader);
    // A file that was there but could not be read has said so above.
    bool absent = false;
    for (LocalCatalogue::File file : {LocalCatalogue::File::Stock, LocalCatalogue::File::Accounts})
        absent = absent || (!m_catalogue.hasLocal(file) &&
                            LocalCatalogue::findJetFile(m_catalogue.folder(), file).isEmpty());
    if (absent)
        m_problems << QStringLiteral("Katalog bulunamadı. Stok.Mdb ve Cari.Mdb dosyaları şu "
                                     "klasörde olmalı: %1")
                          .arg(QDir::toNativeSeparators(m_catalogue.folder()));
    loadItems();
    loadStaff();
    // One filter on the whole application: the adjusting keys see every key before the
    // focused control, and the controls' touches and right presses come here too.
    qApp->installEventFilter(this);
}

void Form1::lockWindow()
{
    m_lockedAtStart = true;
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
}

void Form1::loadItems()
{
    if (!m_catalogue.hasLocal(LocalCatalogue::File::Stock))
        return;
    m_data1.setDatabaseName(m_catalogue.localPath(LocalCatalogue::File::Stock));
    m_data1.setRecordSource(StationQueries::listedItems);
    QString error;
    if (!RefreshDataSource(m_data1, &error)) {
        m_problems << QStringLiteral("Stok listesi okunamadı: %1").arg(error);
        return;
    }
    m_items->setNames(m_data1.Recordset()->texts(1));
}

void Form1::loadStaff()
{
    m_combo1->clear();
    if (m_catalogue.hasLocal(LocalCatalogue::File::Accounts)) {
        m_dataTmp.setDatabaseName(m_catalogue.localPath(LocalCatalogue::File::Accounts));
        m_dataTmp.setRecordSource(StationQueries::staff);
        QString error;
        if (RefreshDataSource(m_dataTmp, &error)) {
            RecordSet *rs = m_dataTmp.Recordset();
            // The bar's range follows the staff count, however many there are.
            m_progress->setRange(0, std::max(1, rs->RecordCount()));
            const int unvan = rs->fieldPosition(QStringLiteral("Unvan"));
            for (int n = 1; !rs->isEOF(); rs->MoveNext(), ++n) {
                m_progress->setValue(n);
                m_combo1->addItem(rs->value(unvan).toString());
            }
            rs->Close();
        } else {
            m_problems << QStringLiteral("Eleman listesi okunamadı: %1").arg(error);
        }
    }
    if (m_combo1->count() == 0)
        m_combo1->addItem(QStringLiteral("Eleman Yok"));
}

void Form1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_command2->isEnabled())
        m_skippedSteps = runFirstActivation(m_ctx.settings, *this);
}

void Form1::enableClose()
{
    m_command2->setEnabled(true);
}

bool Form1::selectSalesperson(int index)
{
    if (index < 0 || index >= m_combo1->count()) {
        m_combo1->setCurrentIndex(-1);
        return false;
    }
    m_combo1->setCurrentIndex(index);
    salespersonChosen();
    return true;
}

void Form1::salespersonChosen()
{
    m_list1->setFocus();
    m_ctx.settings.WriteSetting(Eleman, QString::number(m_combo1->currentIndex()));
}

void Form1::setMinSalePercent(double percent)
{
    m_ctx.shared.MinSalePercent = percent;
}

bool Form1::selectFirstItem()
{
    if (m_items->rowCount() == 0)
        return true;
    // The list may have made its first row current by itself when it got the focus.
    if (m_list1->currentIndex().row() == 0)
        itemSelected(0);
    else
        m_list1->setCurrentIndex(m_items->index(0));
    return true;
}

// The touched (or found) entry becomes the current item: its record current, its
// minimum price worked out, quantity 0, its price and name in the fields.
void Form1::itemSelected(int row)
{
    RecordSet *rs = m_data1.Recordset();
    if (!rs || row < 0 || row >= m_items->rowCount())
        return;
    // Row n of the list is record n of the set. Going by position, not by the name, keeps
    // two items of the same name apart (each has its own barcode and price).
    const QString name = m_items->names().at(row);
    bool found = rs->moveTo(row) && rs->value(QStringLiteral("StokAdi")).toString() == name;
    if (!found) {
        rs->FindFirst(SearchCondition::equals(QStringLiteral("StokAdi"), name));
        found = !rs->NoMatch();
    }
    if (!found) {
        // The catalogue changed under the list: nothing to sell from this entry.
        m_barcode->setData(QString());
        setFieldText(0, QStringLiteral("0"));
        setFieldText(1, QStringLiteral("0"));
        return;
    }
    m_ctx.shared.MinSalePrice =
        SaleLine::minSalePrice(m_ctx.shared.MinSalePercent, rs->value(QStringLiteral("gFiyat")));
    m_barcode->setData(rs->value(QStringLiteral("Barkod")).toString());
    setFieldText(0, QStringLiteral("0"));
    setFieldText(1, SaleLine::priceText(rs->value(QStringLiteral("Fiyat"))));
    m_text2->setText(rs->value(QStringLiteral("StokAdi")).toString());
    m_text1[0]->setFocus();
}

// Every change of a field: reformat it (which comes back here once), then the amount.
void Form1::fieldChanged(int index)
{
    const QString text = m_text1[index]->text();
    const QString formatted = SaleLine::reformatField(text);
    if (formatted != text) {
        m_text1[index]->setText(formatted);
        return;
    }
    showAmount(SaleLine::amountText(m_text1[0]->text(), m_text1[1]->text()));
    refreshBarcode();
}

void Form1::showAmount(const QString &amount)
{
    if (m_amount->text() == amount)
        return;
    m_amount->setText(amount);
    m_command1->setEnabled(SaleLine::printEnabled(amount));
}

// The on-screen barcode follows every change of the line, not only of the amount, so it
// never shows a quantity or price the fields no longer hold.
void Form1::refreshBarcode()
{
    RecordSet *rs = m_data1.Recordset();
    if (!rs || rs->AbsolutePosition() < 0) {
        m_barcode->setData(QString());
        return;
    }
    const std::optional<QString> data = SaleLine::barcodeData(
        rs->value(QStringLiteral("Barkod")), m_text1[0]->text(), m_text1[1]->text());
    m_barcode->setData(data.value_or(QString()));
}

// "Yazdır": one label of the line as it stands, on the current slot's printer.
void Form1::printLabel()
{
    RecordSet *rs = m_data1.Recordset();
    Label::Inputs in;
    in.salesperson = m_combo1->currentIndex() >= 0 ? m_combo1->currentText() : QString();
    in.salespersonIndex = m_combo1->currentIndex();
    in.quantity = m_text1[0]->text();
    in.price = m_text1[1]->text();
    in.item = m_text2->text();
    in.hasRecord = rs && rs->AbsolutePosition() >= 0;
    if (in.hasRecord)
        in.barkod = rs->value(QStringLiteral("Barkod"));
    const LabelJob::Outcome outcome = m_labelJob->print(in, m_currentSlot, m_barcodeSize);
    if (outcome == LabelJob::Outcome::NoPrinter || outcome == LabelJob::Outcome::Busy)
        return;
    if (const std::optional<QImage> logo = m_labelJob->loadedLogo()) {
        m_resim->setPixmap(QPixmap::fromImage(*logo));
        m_resim->resize(logo->size());
    }
    if (const std::optional<QString> data = Label::data(in))
        m_barcode->setData(*data); // with the salesperson, until the line changes
}

void Form1::askMinSalePercent()
{
    const QString prompt = QStringLiteral("Lütfen En Az Satış Yüzdesi Girin.\nSatış Yüzdesi");
    const QString proposed = TurkishNumber::plain(m_ctx.shared.MinSalePercent);
    std::optional<QString> answer;
    if (m_ctx.inputBox) {
        answer = m_ctx.inputBox(prompt, QStringLiteral("Velmora Vovarid"), proposed);
    } else {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("Velmora Vovarid"), prompt,
                                                   QLineEdit::Normal, proposed, &ok);
        if (ok)
            answer = text;
    }
    double percent = 0;
    if (answer && !answer->isEmpty()) {
        const std::optional<double> value = TurkishNumber::read(*answer);
        if (!value)
            return; // not a number: the percentage stays as it was
        percent = *value;
    }
    m_ctx.shared.MinSalePercent = percent;
    m_ctx.settings.WriteSetting(MinYuzde, SettingsStore::fromReal(percent));
}

void Form1::placeWindowTopLeft()
{
    setWindowState(Qt::WindowNoState);
    move(0, 0);
}

bool Form1::chooseBarcodeSize(int index)
{
    if (index < 0 || index > 2)
        return false;
    m_barZum[m_barcodeSize]->setChecked(false);
    m_barZum[index]->setChecked(true);
    m_barcodeSize = index;
    m_barBoy->setTitle(m_barZum[index]->text());
    m_ctx.settings.WriteSetting(BarZum, QString::number(index));
    return true;
}

QString Form1::slotCaption(int slot) const
{
    return m_option1[slot]->text();
}

void Form1::setSlotCaption(int slot, const QString &caption)
{
    m_option1[slot]->setText(caption);
}

bool Form1::chooseSlot(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    m_currentSlot = slot;
    for (int j = 0; j < kSlotCount; ++j) {
        QFont f = m_option1[j]->font();
        f.setUnderline(j == slot);
        m_option1[j]->setFont(f);
    }
    m_option1[slot]->setChecked(true);
    m_ctx.settings.WriteSetting(YazNo, QString::number(slot));
    return true;
}

bool Form1::loadLogo(const QString &path)
{
    m_resim->clear();
    if (path.isEmpty())
        return true;
    QPixmap picture;
    if (!picture.load(path))
        return false;
    m_resim->setPixmap(picture);
    m_resim->resize(picture.size());
    m_resim->show();
    return true;
}

void Form1::setPackageName(const QString &name)
{
    m_packageName = name;
}

void Form1::mousePressEvent(QMouseEvent *event)
{
    if (childAt(event->position().toPoint())) {
        QWidget::mousePressEvent(event); // a label: not the background
        return;
    }
    if (event->button() == Qt::RightButton) {
        m_minYuz->popup(event->globalPosition().toPoint());
        return;
    }
    m_hold.press(m_ctx.clock());
    if (!m_pointerChanged) {
        QApplication::setOverrideCursor(Qt::SizeAllCursor);
        m_pointerChanged = true;
    }
    m_timer1->start();
}

void Form1::mouseReleaseEvent(QMouseEvent *event)
{
    if (childAt(event->position().toPoint()) && !m_hold.isPending()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_timer1->stop();
    m_hold.release();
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
    if (!m_hold.tick(m_ctx.clock()))
        return;
    m_timer1->stop();
    paintBackground(this, kRed);
    endHoldPointer();
    m_ctx.shared.LayoutUnlocked = !m_ctx.shared.LayoutUnlocked;
    m_ctx.settings.WriteSetting(Sabit, SettingsStore::fromBoolean(m_ctx.shared.LayoutUnlocked));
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
    return m_text1[index]->text();
}

void Form1::setFieldText(int index, const QString &text)
{
    m_text1[index]->setText(text);
}

void Form1::setFieldBackground(int index, const QColor &colour)
{
    m_text1[index]->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
}

QWidget *Form1::focusSearchField()
{
    activateWindow();
    m_text2->setFocus();
    return m_text2;
}

void Form1::clearSearchField()
{
    m_text2->clear();
}

// Touching a quantity or price field: the quantity field lights up and the keypad opens
// for the field the focus rule chose, pulled fully onto the screen.
void Form1::fieldTouched(int)
{
    setFieldBackground(0, kYellow);
    if (!m_keypad || !m_keypad->isVisible()) // a closed keypad is on its way out
        m_keypad = new MiktarFrm(m_ctx.shared, *this, this);
    m_keypad->show();
    m_keypad->raise();
    m_keypad->activateWindow();
    const QRect screenArea = screen() ? screen()->geometry() : QRect(0, 0, 1366, 768);
    QRect g = m_keypad->frameGeometry();
    g.moveLeft(std::max(0, g.left()));
    g.moveTop(std::max(0, g.top()));
    if (g.right() > screenArea.right())
        g.moveLeft(screenArea.width() - g.width());
    if (g.bottom() > screenArea.bottom())
        g.moveTop(screenArea.height() - g.height());
    m_keypad->move(g.topLeft());
}

void Form1::showKeyboard()
{
    if (!m_keyboard || !m_keyboard->isVisible()) // a closed keyboard is on its way out
        m_keyboard = new Form2(m_ctx.shared, m_ctx.settings, m_ctx.capsLock, *this, this);
    m_keyboard->show();
    m_keyboard->raise();
    m_keyboard->activateWindow();
}

void Form1::searchFieldTouched()
{
    if (!m_keyboardOpen) {
        m_keyboardOpen = true;
        m_text2->clear();
        showKeyboard();
        return;
    }
    if (m_keyboard)
        m_keyboard->close();
    m_keyboardOpen = false;
    searchItem();
}

// The second touch on the search field: the first name that begins with the typed text.
void Form1::searchItem()
{
    RecordSet *rs = m_data1.Recordset();
    const int position = rs ? SaleLine::findByPrefix(*rs, m_text2->text()) : -1;
    if (position < 0) {
        showKeyboard(); // the text stays for another try
        return;
    }
    m_text2->setText(rs->value(QStringLiteral("StokAdi")).toString());
    const QModelIndex entry = m_items->index(position);
    if (m_list1->currentIndex() == entry)
        itemSelected(position);
    else
        m_list1->setCurrentIndex(entry);
    m_list1->scrollTo(entry, QAbstractItemView::PositionAtTop);
    m_keyboardOpen = false;
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 2; ++i) {
        if (watched != m_text1[i])
            continue;
        if (event->type() == QEvent::FocusIn) {
            m_ctx.shared.EditFieldIndex = i;
            QMetaObject::invokeMethod(m_text1[i], &QLineEdit::selectAll, Qt::QueuedConnection);
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            fieldTouched(i);
        }
    }
    if (watched == m_text2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        searchFieldTouched();
    if (watched == m_list1 && event->type() == QEvent::FocusIn) {
        setFieldBackground(0, Qt::white);
        setFieldBackground(1, Qt::white);
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            QMenu *menu = nullptr;
            if (watched == m_command1)
                menu = m_dosya;
            else if (watched == m_command3)
                menu = m_veri;
            else if (std::find(std::begin(m_option1), std::end(m_option1), watched) !=
                     std::end(m_option1))
                menu = m_yazNo;
            if (menu) {
                menu->popup(mouse->globalPosition().toPoint());
                return true;
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *target = qobject_cast<QWidget *>(watched);
        // Each key press reaches the filter once per receiver on its way up: take it from
        // the widget it was sent to, and let it go on to the focused control.
        if (target && target->window() == this && target == QApplication::focusWidget())
            adjustWithKeys(static_cast<QKeyEvent *>(event));
        else if (target == this && !QApplication::focusWidget())
            adjustWithKeys(static_cast<QKeyEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool Form1::adjustWithKeys(QKeyEvent *event)
{
    const double dpi = logicalDpiX();
    const TwipsGeometry now{Twips::fromPixels(x(), dpi), Twips::fromPixels(y(), dpi),
                            Twips::fromPixels(width(), dpi), Twips::fromPixels(height(), dpi)};
    const QScreen *s = screen();
    const double screenWidth = Twips::fromPixels(s ? s->geometry().width() : 1920, dpi);
    const std::optional<TwipsGeometry> next = adjustWindow(
        now, event->key(), event->modifiers(), screenWidth, m_ctx.shared.LayoutUnlocked);
    if (!next)
        return false;
    move(px(next->left), px(next->top));
    const QSize size(px(next->width), px(next->height));
    if (m_lockedAtStart)
        setFixedSize(size); // the operator still cannot drag it; the keys can
    else
        resize(size);
    return true;
}
