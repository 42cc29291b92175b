#include "station_menus.h"

#include "app/main_window_state.h"
#include "common/design.h"
#include "common/shared_state.h"
#include "common/turkish_number.h"
#include "settings/settings_store.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QWidget>

namespace
{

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

StationMenus::StationMenus(QWidget *window, SettingsStore &settings, SharedState &shared,
                           MainWindowState &state, InputBox inputBox)
    : QObject(window), m_window(window), m_settings(settings), m_shared(shared), m_state(state),
      m_inputBox(std::move(inputBox))
{
    m_dosya = makeMenu(window, "Dosya", "Dosya");
    addItem(m_dosya, "Yazıcı", "Yazıcı Seçimi");
    addItem(m_dosya, "PrnSize", "Kağıt Ölçüsü");
    QAction *printerOptimize = addItem(m_dosya, "PrnOpt", "Printer Optimize");
    printerOptimize->setCheckable(true);
    printerOptimize->setChecked(state.printerOptimize());
    connect(printerOptimize, &QAction::toggled, &state, &MainWindowState::setPrinterOptimize);
    addItem(m_dosya, "LogoEk", "Logo Ekle");

    m_barBoy = makeMenu(window, "BarBoy", "Barkod Boyut");
    m_dosya->addMenu(m_barBoy);
    const char *sizes[3] = {"Küçük", "Orta", "Büyük"};
    for (int i = 0; i < 3; ++i) {
        m_barZum[i] = m_barBoy->addAction(QString::fromUtf8(sizes[i]));
        m_barZum[i]->setObjectName(QStringLiteral("BarZum(%1)").arg(i));
        m_barZum[i]->setCheckable(true);
        connect(m_barZum[i], &QAction::triggered, &state,
                [&state, i] { state.chooseBarcodeSize(i); });
    }
    connect(&state, &MainWindowState::barcodeSizeChosen, this, &StationMenus::showBarcodeSize);

    m_veri = makeMenu(window, "Veri", "Veri");
    addItem(m_veri, "Server", "Server İp");
    addItem(m_veri, "DosyaAd", "Dosya Adı");

    m_yazNo = makeMenu(window, "YazNo", "YazNo");
    addItem(m_yazNo, "YazAd", "Yazıcı Adı");

    m_minYuz = makeMenu(window, "MinYüz", "Min Satış Yüzdesi");
    connect(addItem(m_minYuz, "MinYüzde", "MinYüzde"), &QAction::triggered, this,
            &StationMenus::askMinSalePercent);
}

void StationMenus::attach(QWidget *printButton, QWidget *updateButton,
                          QVector<QWidget *> slotButtons)
{
    m_printButton = printButton;
    m_updateButton = updateButton;
    m_slotButtons = std::move(slotButtons);
}

bool StationMenus::rightPress(QObject *target, const QPoint &globalPos)
{
    QMenu *menu = nullptr;
    auto *widget = qobject_cast<QWidget *>(target);
    if (!widget)
        return false;
    if (widget == m_printButton)
        menu = m_dosya;
    else if (widget == m_updateButton)
        menu = m_veri;
    else if (m_slotButtons.contains(widget))
        menu = m_yazNo;
    if (!menu)
        return false;
    menu->popup(globalPos);
    return true;
}

void StationMenus::backgroundRightPress(const QPoint &globalPos)
{
    m_minYuz->popup(globalPos);
}

// The chosen size is the one checked, and the submenu's caption names it.
void StationMenus::showBarcodeSize(int previous, int index)
{
    m_barZum[previous]->setChecked(false);
    m_barZum[index]->setChecked(true);
    m_barBoy->setTitle(m_barZum[index]->text());
}

void StationMenus::askMinSalePercent()
{
    const QString prompt = QStringLiteral("Lütfen En Az Satış Yüzdesi Girin.\nSatış Yüzdesi");
    const QString proposed = TurkishNumber::plain(m_shared.MinSalePercent);
    std::optional<QString> answer;
    if (m_inputBox) {
        answer = m_inputBox(prompt, Design::kTitle, proposed);
    } else {
        bool ok = false;
        const QString text = QInputDialog::getText(m_window, Design::kTitle, prompt,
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
    m_shared.MinSalePercent = percent;
    m_settings.WriteSetting(SettingKeys::MinYuzde, SettingsStore::fromReal(percent));
}
