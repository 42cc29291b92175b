#include "station_session.h"

#include "catalogue/local_catalogue.h"
#include "catalogue/stock_items.h"
#include "common/logging.h"
#include "common/shared_state.h"
#include "journal/journal_upload.h"
#include "journal/label_journal.h"
#include "platform/printer_system.h"
#include "sale/scanned_code.h"
#include "settings/settings_store.h"
#include "station/item_list_reader.h"
#include "station/station_choices.h"
#include "station/station_labels.h"
#include "update/update_run.h"

using namespace SettingKeys;

StationSession::StationSession(Parts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)), m_sale(m_parts.shared),
      m_itemReader(new ItemListReader(
          [this](SaleLine::ListedItems rows, int read) { adoptFirstRows(std::move(rows), read); },
          [this](SaleLine::ListedItems items, int read) { adoptWholeList(std::move(items), read); },
          this)),
      m_labels(new StationLabels({m_parts.settings, m_parts.choices, m_parts.printers,
                                  m_parts.printService, m_parts.catalogueFolder},
                                 this)),
      m_journalSender(new JournalSender(
          JournalUpload::Places::of(m_parts.catalogueFolder, m_parts.update.places().workFolder),
          m_parts.update.places().ftpSettingsFile, this))
{
    connect(m_labels, &StationLabels::labelPrinted, this,
            [this](const auto &request, const auto &result) {
                emit labelPrinted(request, result);
                tellWhenWorkEnded();
            });
    connect(m_labels, &StationLabels::labelHeld, this, &StationSession::labelHeld);
    connect(m_labels, &StationLabels::languageAsked, this, &StationSession::languageAsked);
    connect(m_labels, &StationLabels::operatorMessage, this, &StationSession::operatorMessage);
    // Told once, on a note that needs no touch: the labels go on printing.
    connect(m_labels, &StationLabels::recordProblem, this,
            [this](const QString &text) { emit screenNote(text, true); });
    connect(&m_parts.update, &UpdateRun::finished, this, &StationSession::updateFinished);
    // A setting the disk would not take is told at once: the operator knows it holds for
    // this run only until the store can be written again.
    m_parts.choices.setWriteFailureHandler(
        [this](const QString &text) { emit operatorMessage(text); });
}

StationSession::~StationSession()
{
    delete m_itemReader; // waits for the lists being read, before the line goes
    m_parts.choices.setWriteFailureHandler({});
}

bool StationSession::listsPending() const
{
    return m_itemReader->reading();
}

void StationSession::loadLists(bool aside)
{
    ++m_readGeneration; // a read still running brings an older list: dropped
    m_selectWhenListed = false;
    if (aside) {
        readItemsAside();
    } else {
        const LocalCatalogue catalogue(m_parts.catalogueFolder);
        adoptItems(catalogue.hasLocal(LocalCatalogue::File::Stock)
                       ? SaleLine::readItems(catalogue.localPath(LocalCatalogue::File::Stock))
                       : SaleLine::ListedItems{{}, true, {}});
    }
    readStaff();
}

// The list's read takes longest (a large catalogue): it runs beside the window, which
// shows at once.
void StationSession::readItemsAside()
{
    const LocalCatalogue catalogue(m_parts.catalogueFolder);
    m_itemReader->start(catalogue.hasLocal(LocalCatalogue::File::Stock)
                            ? catalogue.localPath(LocalCatalogue::File::Stock)
                            : QString(),
                        m_readGeneration);
}

void StationSession::adoptFirstRows(SaleLine::ListedItems rows, int generation)
{
    if (generation != m_readGeneration || !rows.ok)
        return; // the whole list says what went wrong
    const bool moving = std::exchange(m_moveAfterUpdate, false);
    m_sale.adoptFirstRows(std::move(rows));
    m_firstRowsGeneration = generation;
    emit itemsChanged();
    if (moving)
        moveToRenewedCatalogue();
    if (std::exchange(m_selectWhenListed, false))
        selectFirstItem();
}

void StationSession::adoptWholeList(SaleLine::ListedItems items, int generation)
{
    if (generation == m_readGeneration)
        adoptItems(std::move(items));
}

void StationSession::adoptItems(SaleLine::ListedItems items)
{
    if (!items.ok)
        emit operatorMessage(
            toOperator(lcApp, QStringLiteral("Stok listesi okunamadı."), items.error));
    // The whole list of the read whose first rows are shown adds to them; any other
    // replaces them.
    const bool grows =
        items.ok && !m_sale.wholeListed() && m_firstRowsGeneration == m_readGeneration;
    const bool moving = std::exchange(m_moveAfterUpdate, false);
    if (grows)
        m_sale.adoptWholeList(std::move(items));
    else
        m_sale.adoptItems(std::move(items));
    emit grows ? itemsGrew() : itemsChanged();
    if (moving)
        moveToRenewedCatalogue();
    if (std::exchange(m_selectWhenListed, false))
        selectFirstItem();
    if (const std::optional<QString> typed = std::exchange(m_pendingSearch, std::nullopt))
        search(*typed);
}

void StationSession::readStaff()
{
    const LocalCatalogue catalogue(m_parts.catalogueFolder);
    m_staff.clear();
    if (catalogue.hasLocal(LocalCatalogue::File::Accounts)) {
        QString error;
        const std::optional<QStringList> staff =
            ::readStaff(catalogue.localPath(LocalCatalogue::File::Accounts), &error);
        if (staff)
            m_staff = *staff;
        else
            emit operatorMessage(
                toOperator(lcApp, QStringLiteral("Eleman listesi okunamadı."), error));
    }
    if (m_staff.isEmpty())
        m_staff << QStringLiteral("Eleman Yok");
    // Nobody is chosen until the first activation restores the stored choice.
    m_sale.setSalesperson(-1, QString());
    emit staffChanged();
}

QStringList StationSession::activateFirstTime(ActivationView &view)
{
    m_view = &view;
    const QStringList skipped = runFirstActivation(m_parts.settings, *this);
    m_view = nullptr;
    return skipped;
}

void StationSession::chooseSalesperson(int index)
{
    salespersonShown(index);
    const bool listed = index >= 0 && index < m_staff.size();
    if (!listed)
        return;
    m_parts.choices.storeSalesperson(index);
    emit salespersonChosen(index);
}

void StationSession::salespersonShown(int index)
{
    const bool listed = index >= 0 && index < m_staff.size();
    m_sale.setSalesperson(listed ? index : -1, listed ? m_staff.at(index) : QString());
}

void StationSession::fieldEdited(int field, const QString &text)
{
    m_sale.setField(field, text);
}

bool StationSession::selectSalesperson(int index)
{
    chooseSalesperson(index);
    return index >= 0 && index < m_staff.size();
}

void StationSession::setMinSalePercent(double percent)
{
    m_parts.shared.setMinSalePercent(percent);
}

// The first activation may come before the list from its reading thread: the first item
// is selected when the list is there.
bool StationSession::selectFirstItem()
{
    if (m_itemReader->reading() &&
        m_sale.wholeListed()) { // neither the list nor its first rows yet
        m_selectWhenListed = true;
        return true;
    }
    if (m_sale.itemNames().size() == 0)
        return true;
    if (selectItem(0))
        emit firstItemSelected();
    return true;
}

bool StationSession::selectItem(int row)
{
    QString problem;
    if (m_sale.selectRow(row, &problem) || problem.isEmpty())
        return m_sale.hasItem();
    emit operatorMessage(toOperator(
        lcApp, QStringLiteral("Ürün katalogdan okunamadı; ürün seçilmedi. Yeniden dokunun."),
        problem));
    return false;
}

bool StationSession::chooseBarcodeSize(int index)
{
    return m_parts.choices.chooseBarcodeSize(index);
}

bool StationSession::chooseSlot(int slot)
{
    return m_parts.choices.chooseSlot(slot);
}

void StationSession::setPackageName(const QString &name)
{
    m_parts.choices.setPackageName(name);
}

void StationSession::fieldFocused(int field)
{
    m_parts.shared.setEditFieldIndex(field);
}

// The second touch: the first name that begins with the typed text; when none does,
// the keyboard shows again over the text, and the next touch starts a new search.
void StationSession::searchFieldTouched(const QString &typed)
{
    if (!m_keyboardOpen) {
        m_keyboardOpen = true;
        emit searchFieldText(QString());
        emit keyboardShown();
        return;
    }
    m_keyboardOpen = false;
    emit keyboardClosed();
    if (!m_sale.wholeListed()) {
        m_pendingSearch = typed; // searched as soon as the whole list is in
        return;
    }
    search(typed);
}

void StationSession::searchGivenUp()
{
    m_keyboardOpen = false;
    m_pendingSearch.reset();
    emit keyboardClosed();
    emit searchFieldText(m_sale.itemName());
}

void StationSession::search(const QString &typed)
{
    const int row = m_sale.find(typed);
    if (row < 0) {
        emit keyboardShown();
        return;
    }
    emit searchFieldText(m_sale.itemNames().at(row));
    if (selectItem(row))
        emit itemFound(row);
}

void StationSession::takeScan(const QString &code)
{
    const int row = m_sale.findBarcode(code);
    if (row >= 0) {
        if (selectItem(row)) {
            emit itemFound(row);
            emit screenNote(QStringLiteral("Okutulan ürün seçildi."), false);
        }
        return;
    }
    if (recallLabel(code))
        return;
    if (!m_sale.wholeListed()) {
        emit screenNote(QStringLiteral("Ürün listesi daha okunuyor; birazdan yeniden okutun."),
                        true);
        return;
    }
    qCInfo(lcApp) << "scanned code not in the catalogue:" << code;
    emit screenNote(QStringLiteral("Okutulan kod (%1) katalogda yok; seçim değişmedi.").arg(code),
                    true);
}

// A label's code: the first reading whose barcode the list has and whose salesperson
// the staff list has.
bool StationSession::recallLabel(const QString &code)
{
    for (const ScannedCode::LabelReading &label : ScannedCode::labelReadings(code)) {
        if (label.salesperson >= m_staff.size())
            continue;
        const int row = m_sale.findBarcode(label.barkod);
        if (row < 0)
            continue;
        if (!bringBack(row, label.salesperson, recordedSalesperson(code), label.quantity,
                       label.price))
            return true;
        emit screenNote(QStringLiteral("Etiketten okundu: %1 × %2 — yeniden basmak için Yazdır.")
                            .arg(m_sale.field(SaleLine::Quantity), m_sale.field(SaleLine::Price)),
                        false);
        return true;
    }
    return false;
}

// A sale back in the line: its item at `row`, its quantity and price, and its salesperson
// where the list still has the recorded one (`recorded`, null when not known) at the same
// place; the code carries only the place. False, said, when the place is now another's,
// or the item cannot be read: nothing is printed from it until the operator chooses.
bool StationSession::bringBack(int row, int salesperson, const QString &recorded,
                               const QString &quantity, const QString &price)
{
    const bool moved = salesperson >= 0 && !recorded.isNull() &&
                       (salesperson >= m_staff.size() || recorded != m_staff.at(salesperson));
    if (!moved) {
        if (salesperson >= 0) {
            chooseSalesperson(salesperson);
        } else {
            m_sale.setSalesperson(-1, QString());
            emit salespersonChosen(-1);
        }
    }
    if (!selectItem(row))
        return false; // told as the catalogue's problem
    emit itemFound(row);
    m_sale.setField(SaleLine::Quantity, quantity);
    m_sale.setField(SaleLine::Price, price);
    if (moved)
        emit screenNote(
            QStringLiteral("Etiketten okundu: %1 × %2. Etiketin satış sorumlusu (%3) "
                           "listede artık o sırada değil: satış sorumlusunu seçip "
                           "Yazdır'a dokunun.")
                .arg(m_sale.field(SaleLine::Quantity), m_sale.field(SaleLine::Price), recorded),
            true);
    return !moved;
}

// Who sold the label with this code, as this station's record has it; a null string
// where the record does not know the code (another counter's label) or cannot be read.
QString StationSession::recordedSalesperson(const QString &code) const
{
    QString error;
    const std::unique_ptr<LabelJournal> journal =
        LabelJournal::open(m_parts.catalogueFolder, LabelJournal::Mode::Read, &error);
    const std::optional<JournalEntry> entry = journal ? journal->lastWithCode(code) : std::nullopt;
    return entry ? entry->salesperson : QString();
}

bool StationSession::holdTick(double now)
{
    if (!m_hold.tick(now))
        return false;
    m_parts.shared.setLayoutUnlocked(!m_parts.shared.LayoutUnlocked());
    return true;
}

void StationSession::storeLayoutLock()
{
    m_parts.choices.storeLayoutUnlocked(m_parts.shared.LayoutUnlocked());
}

void StationSession::startUpdate()
{
    if (!m_parts.update.isRunning())
        m_parts.update.start(m_parts.choices.PackageName());
}

// The renewed catalogue is read beside the window while the operator goes on with the old
// one, whole; the session moves to it when its list is there, in one step.
void StationSession::updateFinished(bool renewed, const QStringList &)
{
    // The shop's server hears of the labels and of the catalogue at every update, whatever
    // came of it.
    sendJournal();
    tellWhenWorkEnded();
    if (!renewed)
        return;
    m_moveAfterUpdate = true;
    ++m_readGeneration; // a list still being read is of the old catalogue: dropped
    m_selectWhenListed = false;
    m_pendingSearch.reset();
    readItemsAside();
}

// The lists as at start-up, nobody chosen but the first entry, no item current: an entry
// selected before the run may now stand for another item.
void StationSession::moveToRenewedCatalogue()
{
    readStaff();
    chooseSalesperson(0); // stores Eleman "0"
    m_sale.clearLine();
    emit searchFieldText(QString());
    emit updateReset();
}

void StationSession::printLabel()
{
    // Whatever brought the line here (the keypad, a keyboard, a recalled label, a new
    // percentage since the price was keyed), the press holds the line to the rules.
    if (const QString refused = m_sale.refusal(); !refused.isEmpty()) {
        qCInfo(lcApp, "No label: %s", qPrintable(refused));
        emit screenNote(refused, true);
        return;
    }
    m_labels->print(m_sale.labelInputs());
}

// A copy prints the label that came out again, unchanged. A label that never came out is a
// sale still to be made: it comes back into the line with the item the catalogue has for
// its code, and the press holds it to every rule, as a sale keyed now.
bool StationSession::reprint(qint64 entry)
{
    const StationLabels::Reprint found = m_labels->reprintOf(entry);
    switch (found.kind) {
    case StationLabels::Reprint::Missing:
        return false;
    case StationLabels::Reprint::Copy:
        m_labels->printCopy(found);
        return true;
    case StationLabels::Reprint::NewSale:
        break;
    }
    const JournalEntry &sale = found.entry;
    const int row = m_sale.findBarcode(sale.itemCode);
    if (row < 0) {
        emit screenNote(QStringLiteral("Etiketin ürünü (%1) katalogda artık yok; etiket basılmadı.")
                            .arg(sale.itemCode),
                        true);
        return false;
    }
    if (!bringBack(row, sale.salespersonIndex, sale.salesperson, sale.quantity, sale.price))
        return true; // told: the operator chooses the salesperson
    printLabel();
    return true;
}

void StationSession::printHeldLabels()
{
    m_labels->printHeld();
}

void StationSession::dropHeldLabels()
{
    m_labels->dropHeld();
    tellWhenWorkEnded();
}

void StationSession::chooseSlotLanguage(int slot, PrinterLanguage language)
{
    m_labels->chooseSlotLanguage(slot, language);
}

int StationSession::heldLabels() const
{
    return m_labels->held();
}

QStringList StationSession::workUnderWay() const
{
    QStringList work;
    if (m_parts.update.isRunning())
        work << QStringLiteral("Katalog güncellemesi sürüyor.");
    if (const int labels = m_labels->waiting(); labels > 0)
        work << QStringLiteral("%1 etiket yazıcıya gönderiliyor.").arg(labels);
    if (const int kept = m_labels->held(); kept > 0)
        work << QStringLiteral("%1 etiket bekletiliyor: \"Bas\" ile basın ya da \"Vazgeç\" "
                               "deyin (Hemen Kapat onlardan vazgeçer).")
                    .arg(kept);
    return work;
}

void StationSession::stopWork()
{
    m_parts.update.stop();
    m_labels->dropHeld(); // given up, on record as such ("Vazgeçildi")
    m_labels->stop();
}

void StationSession::tellWhenWorkEnded()
{
    if (workUnderWay().isEmpty())
        emit workEnded();
}

void StationSession::sendJournal()
{
    m_journalSender->start(StationReport::of(m_parts.settings, m_parts.catalogueFolder));
}
