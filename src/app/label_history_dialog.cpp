/*
 * Shows one day of the label journal with its totals, offers a reprint of a selected label and
 * exports spans of days as CSV. showDay is the centre: it reads the day from the journal, fills
 * the table model, fits the columns, and refreshes the totals and the buttons. The day shown,
 * m_day, is shared by the navigation, the export buttons and the rule that only today's labels can
 * be printed again. Reprinting is passed to a callback from the caller, while exporting reads the
 * journal afresh and writes the file here.
 */
#include "label_history_dialog.h"

#include "common/design.h"
#include "common/turkish_number.h"
#include "journal/day_totals.h"
#include "journal/journal_csv.h"
#include "widgets/design_scale.h"
#include "widgets/finger_scroll.h"
#include "widgets/touch_screen.h"

#include <QAbstractTableModel>
#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>

namespace
{

// Amounts stay whole cents until they are shown; 12345 goes to the formatter as 123.45.
QString money(qint64 cents)
{
    return TurkishNumber::formatAmount(double(cents) / 100);
}

QPushButton *touchButton(const QString &caption, const char *name, const DesignScale &scale,
                         QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setMinimumSize(120, 60);
    b->setFont(scale.font(Design::kArial, 16, true));
    // A press on the button leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// The day's labels, newest first, as the table shows them.
class JournalTableModel : public QAbstractTableModel
{
  public:
    using QAbstractTableModel::QAbstractTableModel;
    // Count has to stay last, as it is the number of columns. The header captions follow this
    // order, and Quantity, Price and Amount must stay side by side because data() aligns them as a
    // range.
    enum Column { Time, Salesperson, Item, Quantity, Price, Amount, Printer, End, Copies, Count };

    // Takes the entries in the journal's order and turns them round, so row 0 is the last entry.
    // The reset makes the view drop its selection, but the selection model sends no
    // selectionChanged for it, so the caller has to refresh whatever depends on the selection.
    void setEntries(QVector<JournalEntry> entries)
    {
        beginResetModel();
        m_entries = std::move(entries);
        std::reverse(m_entries.begin(), m_entries.end());
        endResetModel();
    }
    // The row is not checked; it must come from a current index of this model, as the selected
    // rows do.
    const JournalEntry &entry(int row) const { return m_entries[row]; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A valid parent is a cell, and cells of a flat table have no children.
        return parent.isValid() ? 0 : int(m_entries.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : Count;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char *const captions[Count] = {"Saat",  "Satıcı", "Ürün",  "Miktar", "Fiyat",
                                                    "Tutar", "Yazıcı", "Sonuç", "Kopya"};
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return QString::fromUtf8(captions[section]);
    }
    // Called by the view for every visible cell and role, so it only picks from the entry in
    // memory. Roles other than alignment, colour and text get an empty answer and leave the view
    // its defaults.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const JournalEntry &e = m_entries[index.row()];
        if (role == Qt::TextAlignmentRole && index.column() >= Quantity && index.column() <= Amount)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // Only the result cell turns red for a label that wasn't printed; the rest of the row
        // keeps its colour.
        if (role == Qt::ForegroundRole && index.column() == End && !LabelEnds::printed(e.end))
            return QColor(Qt::darkRed);
        if (role != Qt::DisplayRole)
            return {};
        switch (Column(index.column())) {
        case Time:
            return e.time.toString(QStringLiteral("HH:mm:ss"));
        case Salesperson:
            return e.salesperson;
        case Item:
            return e.itemName;
        case Quantity:
            return e.quantity;
        case Price:
            return e.price;
        case Amount:
            return money(e.amountCents);
        case Printer:
            return e.printer;
        case End:
            // The detail is added only when there is one and the label wasn't printed; a printed
            // label shows the plain result even if a detail was recorded.
            return e.detail.isEmpty() || LabelEnds::printed(e.end)
                       ? LabelEnds::text(e.end)
                       : QStringLiteral("%1: %2").arg(LabelEnds::text(e.end), e.detail);
        case Copies:
            // A reprint says "kopya" whatever its count; otherwise the number is shown, and 0
            // leaves the cell empty.
            return e.isCopy() ? QStringLiteral("kopya")
                   : e.copies ? QString::number(e.copies)
                              : QString();
        case Count:
            break;
        }
        return {};
    }

  private:
    QVector<JournalEntry> m_entries;
};

LabelHistoryDialog::LabelHistoryDialog(QString journalFolder, Actions actions,
                                       const DesignScale &scale, QWidget *owner)
    : QDialog(owner), m_folder(std::move(journalFolder)), m_actions(std::move(actions)),
      m_model(new JournalTableModel(this))
{
    setObjectName(QStringLiteral("EtiketGecmisi"));
    setWindowTitle(QStringLiteral("Etiket Geçmişi"));
    setFont(scale.font(Design::kArial, 14));

    QPushButton *previous = touchButton(QStringLiteral("◀ Önceki Gün"), "OncekiGun", scale, this);
    m_next = touchButton(QStringLiteral("Sonraki Gün ▶"), "SonrakiGun", scale, this);
    m_dayCaption = new QLabel(this);
    m_dayCaption->setObjectName(QStringLiteral("Gun"));
    m_dayCaption->setAlignment(Qt::AlignCenter);
    m_dayCaption->setFont(scale.font(Design::kArial, 18, true));
    // The lambdas read m_day when pressed, so each press moves on from the day then shown.
    connect(previous, &QPushButton::clicked, this, [this] { showDay(m_day.addDays(-1)); });
    connect(m_next, &QPushButton::clicked, this, [this] { showDay(m_day.addDays(1)); });

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("Toplam"));
    m_total->setFont(scale.font(Design::kArial, 16, true));
    m_total->setWordWrap(true);
    m_people = new QTableWidget(0, 3, this);
    m_people->setObjectName(QStringLiteral("Saticilar"));
    m_people->setHorizontalHeaderLabels(
        {QStringLiteral("Satıcı"), QStringLiteral("Etiket"), QStringLiteral("Tutar")});
    m_people->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_people->setSelectionMode(QAbstractItemView::NoSelection);
    m_people->setFocusPolicy(Qt::NoFocus);
    m_people->verticalHeader()->hide();
    m_people->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("Etiketler"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide(); // rows of one height (below): ten thousand open at once
    m_table->horizontalHeader()->setStretchLastSection(false);
    // The columns fit what they show (the first thousand rows measured), the item's name
    // takes the rest.
    m_table->horizontalHeader()->setResizeContentsPrecision(1000);
    FingerScroll::attach(m_table);
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would hang on the old one.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LabelHistoryDialog::updateButtons);

    m_reprint = touchButton(QStringLiteral("Tekrar Bas"), "TekrarBas", scale, this);
    connect(m_reprint, &QPushButton::clicked, this, &LabelHistoryDialog::reprintSelected);
    QPushButton *exportDay = touchButton(QStringLiteral("Günü Aktar"), "GunuAktar", scale, this);
    QPushButton *exportWeek =
        touchButton(QStringLiteral("7 Günü Aktar"), "HaftayiAktar", scale, this);
    QPushButton *exportMonth = touchButton(QStringLiteral("Ayı Aktar"), "AyiAktar", scale, this);
    QPushButton *close = touchButton(QStringLiteral("Kapat"), "Kapat", scale, this);
    connect(exportDay, &QPushButton::clicked, this, [this] { exportDays(m_day, m_day); });
    // Both ends count, so six days back makes seven: from the 9th to the 15th when the 15th is
    // shown.
    connect(exportWeek, &QPushButton::clicked, this,
            [this] { exportDays(m_day.addDays(-6), m_day); });
    // The month runs from its first day to the day shown, not to the month's end: with the 15th
    // shown, the 1st to the 15th.
    connect(exportMonth, &QPushButton::clicked, this,
            [this] { exportDays(QDate(m_day.year(), m_day.month(), 1), m_day); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *dayRow = new QHBoxLayout;
    dayRow->addWidget(previous);
    dayRow->addWidget(m_dayCaption, 1);
    dayRow->addWidget(m_next);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_reprint, exportDay, exportWeek, exportMonth, close})
        buttons->addWidget(b);
    auto *side = new QVBoxLayout;
    side->addWidget(m_total);
    side->addWidget(m_people, 1);
    // A plain QBoxLayout rather than a horizontal one, because its direction is switched below for
    // narrow screens.
    m_body = new QBoxLayout(QBoxLayout::LeftToRight);
    m_body->addWidget(m_table, 3);
    m_body->addLayout(side, 1);
    auto *page = new QVBoxLayout(this);
    page->addLayout(dayRow);
    page->addLayout(m_body, 1);
    page->addLayout(buttons);

    // Every row, head and button a finger's size on this screen.
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // At least 44 pixels, even where the screen's own measure gives less.
    const int finger = std::max(44, TouchScreen::fingerPixels(screen));
    for (QTableView *view :
         {static_cast<QTableView *>(m_table), static_cast<QTableView *>(m_people)}) {
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(finger);
        view->horizontalHeader()->setMinimumHeight(finger);
    }
    // Finds the buttons through their parent, so one added to the dialog above is covered without
    // being listed here.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setMinimumHeight(std::max(60, finger));
    // As large as suits a finger, never past the screen's work area.
    const QSize room = screen->availableGeometry().size() - QSize(8, 40);
    // A work area of 800 x 600 leaves 792 x 560, which becomes the size and also falls under the
    // 1000 pixels tested next, so the totals go below.
    resize(QSize(1200, 700).boundedTo(room));
    // A narrow screen has the totals below the labels, their columns the whole width.
    if (width() < 1000) {
        m_body->setDirection(QBoxLayout::TopToBottom);
        // Room for the head and about three salespeople; further ones are reached by scrolling,
        // and the labels keep the remaining height.
        m_people->setMaximumHeight(4 * finger);
    }
    // Last, because it fills the model, the totals and the buttons, all of which must exist by
    // now.
    showDay(QDate::currentDate());
}

LabelHistoryDialog::~LabelHistoryDialog() = default;

// A later day than today is brought back to today. The journal is opened for this call alone, so
// going to a day always reads its present state; if it can't be opened, the day appears with no
// labels. The model comes first, since the columns are measured from it, and updateButtons is
// called directly because the model's reset announces no change of selection.
void LabelHistoryDialog::showDay(QDate day)
{
    m_day = std::min(day, QDate::currentDate());
    QString error;
    const std::unique_ptr<LabelJournal> journal =
        LabelJournal::open(m_folder, LabelJournal::Mode::Read, &error);
    const QVector<JournalEntry> entries =
        journal ? journal->between(m_day, m_day) : QVector<JournalEntry>{};
    m_model->setEntries(entries);
    fitColumns();
    // Fixes month and weekday names to Turkish whatever the system's language is.
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    m_dayCaption->setText(turkish.toString(m_day, QStringLiteral("d MMMM yyyy dddd")));
    showTotals(entries);
    updateButtons();
}

// The columns as wide as what they show, the item's name taking the rest; measured again
// once the page is on the screen with its fonts.
void LabelHistoryDialog::fitColumns()
{
    QHeaderView *head = m_table->horizontalHeader();
    // Takes the item column out of the stretching left by an earlier call, so that all columns are
    // measured alike before it gets the remaining width again.
    head->setSectionResizeMode(QHeaderView::Interactive);
    m_table->resizeColumnsToContents();
    head->setSectionResizeMode(JournalTableModel::Item, QHeaderView::Stretch);
    m_people->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // After the line above, which sets every column; in the other order the name column would lose
    // its stretching.
    m_people->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void LabelHistoryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fitColumns();
}

// Works from the journal's entries, not from the table. The copies and the labels not printed get
// a line of their own only when there are some, so an ordinary day shows a single line.
void LabelHistoryDialog::showTotals(const QVector<JournalEntry> &entries)
{
    const DayTotals totals = DayTotals::of(entries);
    QString text = QStringLiteral("%1 etiket, %2 TL")
                       .arg(totals.all.labels)
                       .arg(money(totals.all.amountCents));
    if (totals.all.copies)
        text += QStringLiteral("\n%1 kopya").arg(totals.all.copies);
    if (totals.all.notPrinted)
        text += QStringLiteral("\n%1 etiket basılmadı").arg(totals.all.notPrinted);
    m_total->setText(text);
    const QStringList people = totals.salespeople();
    // Drops surplus rows of the day shown before; the rows that remain get new items below, and
    // the table deletes those they replace.
    m_people->setRowCount(int(people.size()));
    for (int row = 0; row < people.size(); ++row) {
        const LabelTotals &t = totals.bySalesperson[people[row]];
        // Labels recorded without a salesperson are gathered under the empty name, which is shown
        // as "(seçilmedi)".
        const QStringList cells = {people[row].isEmpty() ? QStringLiteral("(seçilmedi)")
                                                         : people[row],
                                   QString::number(t.labels), money(t.amountCents)};
        for (int column = 0; column < 3; ++column)
            m_people->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

// Runs at each change of selection and at the end of showDay. A reprint needs three things: a
// selected row, today's date, and an entry with a code.
void LabelHistoryDialog::updateButtons()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // A label of another day may carry another day's price: only today's are printed
    // again.
    m_reprint->setEnabled(!rows.isEmpty() && m_day == QDate::currentDate() &&
                          !m_model->entry(rows.front().row()).code.isEmpty());
    // Says what it does: a label that never came out is printed now, not again.
    const bool printed =
        rows.isEmpty() || LabelEnds::printed(m_model->entry(rows.front().row()).end);
    m_reprint->setText(printed ? QStringLiteral("Tekrar Bas")
                               : QStringLiteral("Basılmamıştı: Şimdi Bas"));
    // showDay never goes past today, so on today's page there is no next day to offer.
    m_next->setEnabled(m_day < QDate::currentDate());
}

void LabelHistoryDialog::reprintSelected()
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // The callback may be left unset by the caller; the press then does nothing and the dialog
    // stays open.
    if (rows.isEmpty() || !m_actions.reprint)
        return;
    // Only the journal id is handed over, and it is read from the model before accept() closes the
    // dialog.
    m_actions.reprint(m_model->entry(rows.front().row()).id);
    accept();
}

// Used when the caller names no export folder: the documents folder, or the home folder if the
// system reports none.
QString LabelHistoryDialog::defaultExportFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// Writes the entries from `from` to `to`, both included, and returns the file's path, or an empty
// string if it couldn't be written. It reads the journal again, so a span may reach beyond the day
// in the table and the rows keep the journal's order instead of newest first.
QString LabelHistoryDialog::exportDays(QDate from, QDate to)
{
    QString error;
    const std::unique_ptr<LabelJournal> journal =
        LabelJournal::open(m_folder, LabelJournal::Mode::Read, &error);
    const QVector<JournalEntry> entries =
        journal ? journal->between(from, to) : QVector<JournalEntry>{};
    // One day gives a name with one date, a span one with both. On the first of a month the
    // month's export is a single day and so shares the day export's name and content.
    const QString name =
        from == to
            ? QStringLiteral("etiketler-%1.csv").arg(from.toString(QStringLiteral("yyyy-MM-dd")))
            : QStringLiteral("etiketler-%1-%2.csv")
                  .arg(from.toString(QStringLiteral("yyyy-MM-dd")),
                       to.toString(QStringLiteral("yyyy-MM-dd")));
    const QString folder =
        m_actions.exportFolder.isEmpty() ? defaultExportFolder() : m_actions.exportFolder;
    // The result isn't looked at here: if the folder can't be made, opening the file fails and the
    // message below tells of it.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QSaveFile file(path);
    const QByteArray bytes = JournalCsv::write(entries);
    // QSaveFile writes to a temporary file and puts it in place only at commit(). A failed open or
    // a short write stops before that, so an earlier export of the same name stays whole.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    auto *box = new QMessageBox(
        written ? QMessageBox::Information : QMessageBox::Warning, windowTitle(),
        written ? QStringLiteral("%1 etiket yazıldı:\n%2").arg(entries.size()).arg(path)
                : QStringLiteral("Dosya yazılamadı: %1\n%2").arg(path, file.errorString()),
        QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("AktarmaSonucu"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the caller has the path while the message is still showing; the
    // box therefore lives on the heap and deletes itself when closed.
    box->open();
    return written ? path : QString();
}
