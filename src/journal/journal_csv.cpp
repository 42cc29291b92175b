/*
 * Writes journal entries as a semicolon-separated file that spreadsheets can open, and reads it
 * back in two ways. write() guards each text against being run as a formula and then quotes it;
 * read() undoes these steps in reverse, rows() first and entryOf() after. readForTotals() walks
 * the raw bytes with lineCells() and fills only what totals need, which spares building strings
 * for the other columns. The readers and the writer share the column order, so header, enum and
 * the writer's cell list have to change together.
 */
#include "journal_csv.h"

#include "journal_time.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace
{

// Written as the first line and not checked on reading: both readers drop that line whatever it
// says. The order is that of Column.
const QStringList kHeader = {
    QStringLiteral("Tarih"),         QStringLiteral("Saat"),
    QStringLiteral("İstasyon"),      QStringLiteral("Satıcı"),
    QStringLiteral("Satıcı Sırası"), QStringLiteral("Stok Kodu"),
    QStringLiteral("Stok Adı"),      QStringLiteral("Miktar"),
    QStringLiteral("Birim Fiyat"),   QStringLiteral("Tutar"),
    QStringLiteral("Etiket Kodu"),   QStringLiteral("Yuva"),
    QStringLiteral("Yazıcı"),        QStringLiteral("Dil"),
    QStringLiteral("İş No"),         QStringLiteral("Sonuç"),
    QStringLiteral("Ayrıntı"),       QStringLiteral("Kopyası Olduğu"),
    QStringLiteral("Kopya Sayısı"),  QStringLiteral("Kayıt No"),
};
// The positions in a row, numbered from 0, so ColumnCount comes to 20 and is also the least number
// of cells a row must have.
enum Column {
    Day,
    Time,
    Station,
    Salesperson,
    SalespersonIndex,
    ItemCode,
    ItemName,
    Quantity,
    Price,
    Amount,
    Code,
    Slot,
    Printer,
    Language,
    Job,
    End,
    Detail,
    CopyOf,
    Copies,
    Id,
    ColumnCount
};

// Quotes a cell that holds a separator, a quote or a line end, or has blanks at either end, which
// could otherwise get lost. For example a"b becomes "a""b". It must run last, on text already
// guarded.
QString field(const QString &text)
{
    const bool quote = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                       text.trimmed() != text;
    if (!quote)
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// Text a spreadsheet is never to run: a cell beginning as a formula does (=, +, -, @, a
// tab or a carriage return) gets a leading apostrophe, and so does one that begins with
// an apostrophe already, so that reading back takes exactly one off.
bool looksLikeFormula(const QString &text)
{
    // The apostrophe belongs to the set so that guarding can be undone: 'x is written as ''x and
    // comes back as 'x.
    static const QString starts = QStringLiteral("=+-@\t\r'");
    return !text.isEmpty() && starts.contains(text.front());
}

QString guarded(const QString &text)
{
    return looksLikeFormula(text) ? QLatin1Char('\'') + text : text;
}

// Takes the apostrophe off only if the rest would have needed one: '=A1 gives =A1, while a cell 'x
// is left as it is, since guarded() would not have produced it from x.
QString unguarded(const QString &cell)
{
    return cell.size() > 1 && cell.front() == QLatin1Char('\'') && looksLikeFormula(cell.mid(1))
               ? cell.mid(1)
               : cell;
}

// A run of digits the spreadsheet is to keep as text, leading zeros and all: ="…". Anything
// else in a code's cell (a catalogue's barcode may hold any text) is guarded text: inside
// ="…" a quote would end the string and let the rest run as a formula.
QString digitsAsText(const QString &digits)
{
    const bool allDigits =
        std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.isDigit(); });
    // An empty code stays an empty cell and does not become an empty formula.
    if (digits.isEmpty() || !allDigits)
        return guarded(digits);
    return QStringLiteral("=\"") + digits + QLatin1Char('"');
}

// Undoes digitsAsText(): ="0012" has 7 characters, of which 2 in front and 1 behind are dropped,
// leaving 0012. Guarded text begins with an apostrophe when it looks like a formula, so it takes
// the second way.
QString textOf(const QString &cell)
{
    if (cell.startsWith(QStringLiteral("=\"")) && cell.endsWith(QLatin1Char('"')))
        return cell.mid(2, cell.size() - 3);
    return unguarded(cell);
}

// The fields of each line, quotes undone; a quoted field may hold ";", quotes and line
// ends.
QVector<QStringList> rows(const QString &text)
{
    QVector<QStringList> result;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Two quotes inside a quoted cell are one quote of the text, so the second is stepped
            // over; a single one ends the quoted part.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                cell += c, ++i;
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                cell += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            row << std::exchange(cell, {});
        } else if (c == QLatin1Char('\n')) {
            // Lines end in CR LF; the CR has been gathered as part of the last cell by now and is
            // taken off again.
            if (cell.endsWith(QLatin1Char('\r')))
                cell.chop(1);
            row << std::exchange(cell, {});
            result << std::exchange(row, {});
        } else {
            cell += c;
        }
    }
    // A last line without a line end still counts as a row.
    if (!cell.isEmpty() || !row.isEmpty())
        result << (row << cell);
    return result;
}

// Reads "12" as 1200, "12,5" as 1250 and "12,05" as 1205. More than one comma or more than two
// decimals gives nothing.
std::optional<qint64> centsOf(const QString &money)
{
    const QStringList parts = money.split(QLatin1Char(','));
    bool wholeOk = false;
    bool centsOk = parts.size() == 1;
    const qint64 whole = parts.value(0).toLongLong(&wholeOk);
    const qint64 cents = parts.size() == 2 ? parts[1].toLongLong(&centsOk) : 0;
    if (!wholeOk || !centsOk || parts.size() > 2 || parts.value(1).size() > 2)
        return std::nullopt;
    // The sign is taken from the text because the whole part of "-0,50" is just 0 and has lost it;
    // the result there is -50.
    const qint64 sign = money.startsWith(QLatin1Char('-')) ? -1 : 1;
    return whole * 100 + sign * cents * (parts.value(1).size() == 1 ? 10 : 1);
}

// Refuses a row that is too short or lacks a readable time or amount. The other numbers fall back
// to 0 when they cannot be read, which is also what the empty job and copy cells stand for.
std::optional<JournalEntry> entryOf(const QStringList &cells)
{
    if (cells.size() < ColumnCount)
        return std::nullopt;
    JournalEntry e;
    e.time = JournalTime::moment(JournalTime::day(cells[Day]), JournalTime::time(cells[Time]));
    const std::optional<qint64> amount = centsOf(cells[Amount]);
    if (!e.time.isValid() || !amount)
        return std::nullopt;
    e.amountCents = *amount;
    e.station = unguarded(cells[Station]);
    e.salesperson = unguarded(cells[Salesperson]);
    e.salespersonIndex = cells[SalespersonIndex].toInt();
    e.itemCode = textOf(cells[ItemCode]);
    e.itemName = unguarded(cells[ItemName]);
    e.quantity = cells[Quantity];
    e.price = cells[Price];
    e.code = textOf(cells[Code]);
    e.slot = cells[Slot].toInt();
    e.printer = unguarded(cells[Printer]);
    e.language = unguarded(cells[Language]);
    e.job = cells[Job].toInt();
    e.end = LabelEnds::fromText(cells[End]);
    e.detail = unguarded(cells[Detail]);
    e.copyOf = cells[CopyOf].toLongLong();
    e.copies = cells[Copies].toInt();
    e.id = cells[Id].toLongLong();
    return e;
}

// One line's cells as views into the file's bytes; a quoted cell, unquoted, into `held`.
// Returns where the next line begins.
qsizetype lineCells(const QByteArray &bytes, qsizetype at, std::vector<QByteArrayView> *cells,
                    std::vector<QByteArray> *held)
{
    // Both lists are emptied on each call, so the views of one line must be used before the next
    // line is read.
    cells->clear();
    held->clear();
    held->reserve(ColumnCount + 1); // views into it stay put
    const qsizetype end = bytes.size();
    const char *data = bytes.constData();
    // The end itself is allowed, so that a separator as the very last byte still yields the empty
    // cell after it.
    while (at <= end) {
        if (at < end && data[at] == '"') {
            QByteArray cell;
            qsizetype i = at + 1;
            for (; i < end; ++i) {
                if (data[i] == '"' && i + 1 < end && data[i + 1] == '"')
                    cell += '"', ++i;
                else if (data[i] == '"')
                    break;
                else
                    cell += data[i];
            }
            held->push_back(cell);
            cells->push_back(held->back());
            at = i + 1;
            while (at < end && data[at] != ';' && data[at] != '\n')
                ++at; // what follows a closing quote up to the separator belongs to nothing
        } else {
            qsizetype i = at;
            while (i < end && data[i] != ';' && data[i] != '\n')
                ++i;
            // Only a CR right before the line feed is dropped; elsewhere it stays part of the
            // cell.
            qsizetype last = i;
            if (i < end && data[i] == '\n' && last > at && data[last - 1] == '\r')
                --last;
            cells->push_back(QByteArrayView(data + at, last - at));
            at = i;
        }
        // One past the end means there is no further line; a caller that loops while the position
        // is below the size stops.
        if (at >= end)
            return end + 1;
        if (data[at] == '\n')
            return at + 1;
        ++at; // ';'
    }
    return end + 1;
}

// Clears ok on a character that is not a digit but does not set it, so several calls can share one
// flag. Empty input gives 0 and leaves ok alone; where that is not acceptable the caller has to
// check.
qint64 wholeNumber(QByteArrayView digits, bool *ok)
{
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            *ok = false;
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// "1234,5", "-3,25", "12": kuruş, as centsOf reads them.
std::optional<qint64> centsOfBytes(QByteArrayView money)
{
    // The minus is cut off first and put back at the end: "-3,25" gives 3 * 100 + 25 = 325, then
    // -325. "12,5" gives 1250, as a single decimal counts tens.
    bool ok = !money.isEmpty();
    const bool negative = money.startsWith('-');
    const QByteArrayView unsigned_ = negative ? money.sliced(1) : money;
    const qsizetype comma = unsigned_.indexOf(',');
    const QByteArrayView whole = comma < 0 ? unsigned_ : unsigned_.first(comma);
    const QByteArrayView cents = comma < 0 ? QByteArrayView() : unsigned_.sliced(comma + 1);
    const qint64 w = wholeNumber(whole, &ok), c = wholeNumber(cents, &ok);
    // A comma needs a digit on both sides; wholeNumber() would take the empty part for 0.
    if (!ok || whole.isEmpty() || cents.size() > 2 || (comma >= 0 && cents.isEmpty()))
        return std::nullopt;
    const qint64 magnitude = w * 100 + c * (cents.size() == 1 ? 10 : 1);
    return negative ? -magnitude : magnitude;
}

LabelEnd endOfText(QByteArrayView text)
{
    // Built once, on the first call, so that each row costs byte comparisons and no conversion. It
    // covers the values from 0 up to Unknown, which is also the answer for a text not in the
    // table.
    static const std::vector<std::pair<QByteArray, LabelEnd>> ends = [] {
        std::vector<std::pair<QByteArray, LabelEnd>> all;
        for (int i = 0; i <= int(LabelEnd::Unknown); ++i)
            all.emplace_back(LabelEnds::text(LabelEnd(i)).toUtf8(), LabelEnd(i));
        return all;
    }();
    for (const auto &[written, end] : ends)
        if (text == written)
            return end;
    return LabelEnd::Unknown;
}

} // namespace

// Fills the time, number, copied number, amount, salesperson and end of each entry; the other
// fields keep their defaults, so these entries are not fit for write().
QVector<JournalEntry> JournalCsv::readForTotals(const QByteArray &bytes, int *skipped)
{
    // Skips the byte order mark that write() puts in front.
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    std::vector<QByteArrayView> cells;
    std::vector<QByteArray> held;
    QVector<JournalEntry> entries;
    int bad = 0;
    qsizetype at = lineCells(bytes, bom, &cells, &held); // the header first
    while (at < bytes.size()) {
        at = lineCells(bytes, at, &cells, &held);
        // An empty line gives one empty cell; it is passed over and not counted as bad.
        if (cells.size() == 1 && cells[0].isEmpty())
            continue;
        // Checked before any cell is reached by its column, since a short row has no cell there.
        bool ok = cells.size() >= ColumnCount;
        const std::optional<qint64> amount = ok ? centsOfBytes(cells[Amount]) : std::nullopt;
        JournalEntry e;
        if (ok) {
            e.time = JournalTime::moment(JournalTime::day(QString::fromLatin1(cells[Day])),
                                         JournalTime::time(QString::fromLatin1(cells[Time])));
            e.id = wholeNumber(cells[Id], &ok);
            // An empty cell means the label is no copy and gives 0. A bad number in either cell
            // clears ok, and the row is skipped.
            e.copyOf = cells[CopyOf].isEmpty() ? 0 : wholeNumber(cells[CopyOf], &ok);
        }
        if (!ok || !amount || !e.time.isValid()) {
            ++bad;
            continue;
        }
        e.amountCents = *amount;
        e.salesperson = unguarded(QString::fromUtf8(cells[Salesperson]));
        e.end = endOfText(cells[End]);
        entries << e;
    }
    if (skipped)
        *skipped = bad;
    return entries;
}

// The sign is written apart because -5 / 100 is 0 and would lose it: -5 gives "-0,05" and 1234
// gives "12,34". There are always two decimals.
QString JournalCsv::moneyText(qint64 cents)
{
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 a = cents < 0 ? -cents : cents;
    return sign + QString::number(a / 100) + QLatin1Char(',') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QByteArray JournalCsv::write(const QVector<JournalEntry> &entries)
{
    // Builds the text in memory as a whole, with CR LF after each line, the last one included.
    QString text = kHeader.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (const JournalEntry &e : entries) {
        // The order is that of Column. A job or a copied number of 0 is written as an empty cell,
        // which the readers turn back into 0.
        const QStringList cells = {
            e.time.toString(QStringLiteral("yyyy-MM-dd")),
            e.time.toString(QStringLiteral("HH:mm:ss")),
            guarded(e.station),
            guarded(e.salesperson),
            QString::number(e.salespersonIndex),
            digitsAsText(e.itemCode),
            guarded(e.itemName),
            e.quantity,
            e.price,
            moneyText(e.amountCents),
            digitsAsText(e.code),
            QString::number(e.slot),
            guarded(e.printer),
            guarded(e.language),
            e.job ? QString::number(e.job) : QString(),
            LabelEnds::text(e.end),
            guarded(e.detail),
            e.copyOf ? QString::number(e.copyOf) : QString(),
            QString::number(e.copies),
            QString::number(e.id),
        };
        QStringList quoted;
        for (const QString &cell : cells)
            quoted << field(cell);
        text += quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    // The byte order mark lets spreadsheets take the file for UTF-8, so Turkish letters come out
    // right.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Restores every column, unlike readForTotals(), and goes through the whole file as text, where a
// quoted cell may span lines.
QVector<JournalEntry> JournalCsv::read(const QByteArray &bytes, int *skipped)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QVector<QStringList> lines = rows(QString::fromUtf8(body));
    QVector<JournalEntry> entries;
    int bad = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) { // the header first
        if (std::optional<JournalEntry> e = entryOf(lines[i]))
            entries << *e;
        else if (!(lines[i].size() == 1 && lines[i][0].isEmpty()))
            ++bad;
    }
    // The count is optional: callers that pass null get the readable entries and are not told
    // about the rest.
    if (skipped)
        *skipped = bad;
    return entries;
}
