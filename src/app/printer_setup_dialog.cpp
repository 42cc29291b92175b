/*
 * Builds the touch dialog for choosing a printer, its paper, the orientation and the printer's
 * language, and reads the choice back from the controls. A change of row in the printer list runs
 * showPapers(), which refills the paper list and sets the orientation from that printer's default.
 * The rows of the paper list and the entries of m_papers run in the same order, and choice()
 * relies on that to turn a row into a paper. Nothing is stored or changed at the printer here; the
 * caller does that with the result.
 */
#include "printer_setup_dialog.h"

#include "common/design.h"
#include "widgets/design_scale.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace
{

// The 'g' format with six digits drops needless zeros: 100.0 is shown as 100 and 101.6 as 101.6.
// The three texts go in through one arg() call, so a percent sign in a media name is not taken for
// a placeholder.
QString paperCaption(const PaperSize &paper)
{
    return QStringLiteral("%1 × %2 mm  (%3)")
        .arg(QString::number(paper.millimetres.width(), 'g', 6),
             QString::number(paper.millimetres.height(), 'g', 6), paper.media);
}

QLabel *heading(const char *text, const DesignScale &scale, QWidget *parent)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setFont(scale.font(Design::kArial, 16, true));
    return label;
}

} // namespace

PrinterSetupDialog::PrinterSetupDialog(PrinterSystem &printers, const QString &startDevice,
                                       PrinterLanguage startLanguage, const DesignScale &scale,
                                       QWidget *owner)
    : QDialog(owner), m_printers(printers)
{
    setObjectName(QStringLiteral("PrinterSetupDialog"));
    setWindowTitle(QStringLiteral("Yazıcı Seçimi"));
    setFont(scale.font(Design::kArial, 16));

    m_printerList = new QListWidget(this);
    m_printerList->setObjectName(QStringLiteral("Printers"));
    m_printerList->addItems(printers.deviceNames());
    m_paperList = new QListWidget(this);
    m_paperList->setObjectName(QStringLiteral("Papers"));
    m_portrait = new QPushButton(QStringLiteral("Dikey"), this);
    m_portrait->setObjectName(QStringLiteral("Portrait"));
    m_landscape = new QPushButton(QStringLiteral("Yatay"), this);
    m_landscape->setObjectName(QStringLiteral("Landscape"));
    // A QButtonGroup is exclusive unless told otherwise, so checking one orientation unchecks the
    // other. That is why choice() need only ask the landscape button.
    auto *orientation = new QButtonGroup(this);
    for (QPushButton *b : {m_portrait, m_landscape}) {
        b->setCheckable(true);
        b->setMinimumHeight(60);
        orientation->addButton(b);
    }
    m_portrait->setChecked(true);

    // The printer's language: a driver's PDF page, or the label printer's own language
    // for a raw queue.
    auto *languageRow = new QHBoxLayout;
    m_languages = new QButtonGroup(this);
    const QList<PrinterLanguage> languages = PrinterLanguages::all();
    for (int i = 0; i < languages.size(); ++i) {
        const PrinterLanguage &language = languages[i];
        auto *b = new QPushButton(language.caption(), this);
        b->setObjectName(QStringLiteral("Dil ") + language.settingText());
        b->setCheckable(true);
        b->setMinimumHeight(60);
        b->setFont(scale.font(Design::kArial, 16, true));
        b->setChecked(language == startLanguage);
        // choice() looks this id up in PrinterLanguages::all() again, so the list must come in the
        // same order on both calls.
        m_languages->addButton(b, i); // the choice's place in the list
        languageRow->addWidget(b);
    }

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Tamam"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Iptal"));
    for (QPushButton *b : {ok, cancel})
        b->setMinimumSize(160, 60);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Large enough to touch.
    for (QListWidget *list : {m_printerList, m_paperList}) {
        list->setFont(scale.font(Design::kArial, 20));
        list->setSpacing(4);
    }
    for (QPushButton *b : {m_portrait, m_landscape, ok, cancel})
        b->setFont(scale.font(Design::kArial, 18, true));

    auto *grid = new QGridLayout(this);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 3);
    grid->addWidget(heading("Yazıcı", scale, this), 0, 0);
    grid->addWidget(heading("Kağıt", scale, this), 0, 1, 1, 2);
    grid->addWidget(m_printerList, 1, 0, 2, 1);
    grid->addWidget(m_paperList, 1, 1, 1, 2);
    grid->addWidget(m_portrait, 2, 1);
    grid->addWidget(m_landscape, 2, 2);
    grid->addWidget(heading("Yazıcı Dili", scale, this), 3, 0);
    grid->addLayout(languageRow, 4, 0, 1, 3); // the whole width: six captions side by side
    grid->addWidget(buttons, 5, 0, 1, 3);

    // As large as suits a finger, and never past the screen's work area (its frame
    // counted): an 800 x 600 counter must reach "Tamam" too.
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // The 8 and 40 pixels are left for the window frame. On an 800 x 600 work area the room is 792
    // x 560, and boundedTo() takes the smaller of each side, so the dialog becomes 792 x 560
    // instead of 1100 x 650.
    const QSize room = screen->availableGeometry().size() - QSize(8, 40);
    resize(QSize(1100, 650).boundedTo(room));

    // Connected before the first row is chosen, so that choosing it already fills the paper list.
    connect(m_printerList, &QListWidget::currentRowChanged, this, &PrinterSetupDialog::showPapers);
    const QList<QListWidgetItem *> start = m_printerList->findItems(startDevice, Qt::MatchExactly);
    // A start device that is not installed falls back to the first printer. With no printers there
    // is no row to choose, the paper list stays empty and "Tamam" is disabled below.
    m_printerList->setCurrentRow(start.isEmpty() ? 0 : m_printerList->row(start.first()));
    ok->setEnabled(m_printerList->count() > 0);
}

// The chosen printer's papers, its default one chosen, with its orientation.
void PrinterSetupDialog::showPapers()
{
    m_paperList->clear();
    const QListWidgetItem *printer = m_printerList->currentItem();
    if (!printer)
        return;
    m_papers = m_printers.paperSizes(printer->text());
    for (const PaperSize &paper : m_papers)
        m_paperList->addItem(paperCaption(paper));
    const std::optional<PaperSize> current = m_printers.defaultPaper(printer->text());
    int row = 0;
    // A paper counts as the default when its media name is the same or both sides differ by less
    // than half a millimetre, since one size may be given with different rounding: 101.6 x 152.4
    // matches 102 x 152. Without a default the loop does not run and row 0 stays chosen.
    for (int i = 0; current && i < m_papers.size(); ++i)
        if (m_papers[i].media == current->media ||
            (qAbs(m_papers[i].millimetres.width() - current->millimetres.width()) < 0.5 &&
             qAbs(m_papers[i].millimetres.height() - current->millimetres.height()) < 0.5))
            row = i;
    m_paperList->setCurrentRow(m_papers.isEmpty() ? -1 : row);
    (current && current->landscape ? m_landscape : m_portrait)->setChecked(true);
}

PrinterChoice PrinterSetupDialog::choice() const
{
    PrinterChoice c;
    if (const QListWidgetItem *printer = m_printerList->currentItem())
        c.device = printer->text();
    // The row is -1 when the printer has no papers; the paper then stays default-constructed,
    // which callers must expect.
    const int paper = m_paperList->currentRow();
    if (paper >= 0 && paper < m_papers.size())
        c.paper = m_papers[paper];
    c.landscape = m_landscape->isChecked();
    // checkedId() is -1 when no language is checked, and value() answers an index outside the list
    // with a default-constructed language.
    c.language = PrinterLanguages::all().value(m_languages->checkedId());
    return c;
}
