#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>

// What a label printer makes of the bytes its driver sent: the dots it prints, decoded
// from the printer's own language, black on white. Each decoder reads only the commands
// the drivers here send; anything it does not know leaves the picture null.
namespace LabelBytes
{

// The byte at `i`, 0 past the end.
inline char byteAt(const QByteArray &bytes, qsizetype i)
{
    return i >= 0 && i < bytes.size() ? bytes.at(i) : '\0';
}

// Rows of dots, each a list of bytes, 1 bits black, first bit on the left.
class Rows
{
  public:
    void add(const QByteArray &row, int atByte = 0)
    {
        QByteArray placed(atByte, '\0');
        placed += row;
        m_rows << placed;
        m_width = std::max<int>(m_width, placed.size() * 8);
    }
    void blank(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            m_rows << QByteArray();
    }
    void at(int row, int atByte, const QByteArray &bytes)
    {
        while (m_rows.size() <= row)
            m_rows << QByteArray();
        QByteArray &r = m_rows[row];
        if (r.size() < atByte + bytes.size())
            r.resize(atByte + bytes.size(), '\0');
        r.replace(atByte, bytes.size(), bytes);
        m_width = std::max<int>(m_width, r.size() * 8);
    }
    QImage picture(bool mirrored = false) const
    {
        QImage image(std::max(m_width, 1), std::max<int>(m_rows.size(), 1),
                     QImage::Format_Grayscale8);
        image.fill(255);
        for (int y = 0; y < m_rows.size(); ++y)
            for (int x = 0; x < m_rows[y].size() * 8; ++x)
                if (uchar(m_rows[y].at(x / 8)) & (0x80 >> (x % 8)))
                    image.setPixel(mirrored ? m_width - 1 - x : x, y, qRgb(0, 0, 0));
        return image;
    }
    bool isEmpty() const { return m_rows.isEmpty(); }

  private:
    QList<QByteArray> m_rows;
    int m_width = 0;
};

// ZPL II: a graphic stored with ~DG<name>,<total bytes>,<bytes a row>, in hexadecimal with
// ZPL's compression (G–Y repeat the next digit 1–19 times, g–z 20–400 times, and add up;
// "," fills the row with 0, "!" with 1; ":" repeats the row before). The label is that
// graphic (CUPS's Zebra driver and printer applications recall it at 0,0).
// Or a graphic field at the label's corner, ^GFA,<total>,<total>,<bytes a row>, in the
// same hexadecimal (the station's own ZPL).
inline QImage zpl(const QByteArray &bytes)
{
    const qsizetype stored = bytes.indexOf("~DG");
    const qsizetype field = bytes.indexOf("^GFA,");
    const qsizetype start = stored >= 0 ? stored : field;
    if (start < 0)
        return {};
    // The header's fields up to the data: name or format, total, [total,] bytes a row.
    const int fields = stored >= 0 ? 3 : 4;
    const QList<QByteArray> head = bytes.mid(start + 3).split(',');
    if (head.size() <= fields)
        return {};
    const int total = head[1].trimmed().toInt();
    const int perRow = head[fields - 1].trimmed().toInt();
    if (perRow <= 0 || total <= 0)
        return {};
    qsizetype pos = start + 3;
    for (int i = 0; i < fields; ++i)
        pos += head[i].size() + 1;
    Rows rows;
    QByteArray row;
    QByteArray previous(perRow, '\0');
    QString digits; // hex digits of the row so far
    int repeat = 0;
    const int wanted = total / perRow;
    int done = 0;
    const auto endRow = [&](QChar fill) {
        while (digits.size() < perRow * 2)
            digits += fill;
        previous = QByteArray::fromHex(digits.toLatin1());
        rows.add(previous);
        digits.clear();
        ++done;
    };
    for (; pos < bytes.size() && done < wanted; ++pos) {
        const char c = bytes.at(pos);
        if (c >= 'G' && c <= 'Y') {
            repeat += c - 'G' + 1;
        } else if (c >= 'g' && c <= 'z') {
            repeat += (c - 'g' + 1) * 20;
        } else if (c == ',') {
            endRow(QLatin1Char('0'));
        } else if (c == '!') {
            endRow(QLatin1Char('F'));
        } else if (c == ':') {
            rows.add(previous);
            ++done;
        } else if (std::isxdigit(uchar(c))) {
            digits += QString(std::max(repeat, 1), QLatin1Char(c));
            repeat = 0;
            if (digits.size() >= perRow * 2)
                endRow(QLatin1Char('0'));
        } else if (c == '^' || c == '~') {
            break;
        }
    }
    return done == wanted ? rows.picture() : QImage();
}

// EPL2 page mode: GW<x>,<y>,<bytes>,<rows> and the bytes, 0 bits black.
inline QImage epl2(const QByteArray &bytes)
{
    Rows rows;
    qsizetype pos = 0;
    while ((pos = bytes.indexOf("GW", pos)) >= 0) {
        const qsizetype lineEnd = bytes.indexOf('\n', pos);
        if (lineEnd < 0)
            return {};
        const QList<QByteArray> args = bytes.mid(pos + 2, lineEnd - pos - 2).split(',');
        if (args.size() != 4)
            return {};
        const int x = args[0].toInt(), y = args[1].toInt(), width = args[2].toInt(),
                  height = args[3].toInt();
        for (int r = 0; r < height; ++r) {
            QByteArray line = bytes.mid(lineEnd + 1 + qsizetype(r) * width, width);
            for (char &b : line)
                b = char(~uchar(b));
            rows.at(y + r, x / 8, line);
        }
        pos = lineEnd + 1 + qsizetype(width) * height;
    }
    return rows.isEmpty() ? QImage() : rows.picture();
}

// TSPL: SIZE <w> mm,<h> mm, GAP, … BITMAP <x>,<y>,<bytes a row>,<rows>,<mode>, and the
// bytes (0 bits black), PRINT. `size` and `gap` get the label's millimetres.
inline QImage tspl(const QByteArray &bytes, QSizeF *size = nullptr, double *gap = nullptr)
{
    const auto number = [&](const char *command, int field) {
        const qsizetype at = bytes.indexOf(command);
        if (at < 0)
            return -1.0;
        const QByteArray line = bytes.mid(at, bytes.indexOf('\n', at) - at);
        return line.mid(qstrlen(command))
            .split(',')
            .value(field)
            .replace("mm", "")
            .trimmed()
            .toDouble();
    };
    if (size)
        *size = QSizeF(number("SIZE ", 0), number("SIZE ", 1));
    if (gap)
        *gap = number("GAP ", 0);
    const qsizetype at = bytes.indexOf("BITMAP ");
    if (at < 0 || !bytes.contains("PRINT 1"))
        return {};
    const QList<QByteArray> args = bytes.mid(at + 7, 60).split(',');
    if (args.size() < 6)
        return {};
    const int x = args[0].toInt(), y = args[1].toInt(), width = args[2].toInt(),
              height = args[3].toInt();
    const qsizetype data = at + 7 + args[0].size() + args[1].size() + args[2].size() +
                           args[3].size() + args[4].size() + 5;
    if (width <= 0 || height <= 0 || data + qsizetype(width) * height > bytes.size())
        return {};
    Rows rows;
    for (int r = 0; r < height; ++r) {
        QByteArray line = bytes.mid(data + qsizetype(r) * width, width);
        for (char &b : line)
            b = char(~uchar(b));
        rows.at(y + r, x / 8, line);
    }
    return rows.picture();
}

// ESC/POS raster: GS v 0 m xL xH yL yH and the bytes (1 bits black), band under band; a
// cut (GS V) is counted in `cuts`.
inline QImage escPos(const QByteArray &bytes, int *cuts = nullptr)
{
    Rows rows;
    int cut = 0;
    for (qsizetype pos = 0; pos < bytes.size();) {
        if (bytes.mid(pos, 3) == QByteArray("\x1dv0", 3)) {
            const int width = uchar(byteAt(bytes, pos + 4)) | uchar(byteAt(bytes, pos + 5)) << 8;
            const int height = uchar(byteAt(bytes, pos + 6)) | uchar(byteAt(bytes, pos + 7)) << 8;
            pos += 8;
            for (int r = 0; r < height; ++r, pos += width)
                rows.add(bytes.mid(pos, width));
        } else if (bytes.mid(pos, 2) == QByteArray("\x1dV", 2)) {
            ++cut;
            pos += 3;
        } else {
            ++pos;
        }
    }
    if (cuts)
        *cuts = cut;
    return rows.isEmpty() ? QImage() : rows.picture();
}

// DYMO LabelWriter: ESC B n (bytes skipped at a line's start), ESC D n (bytes a line),
// SYN + the line's bytes, ETB + runs (bit 7 black, the rest the run's length − 1),
// ESC f 1 n (n blank lines); the picture starts at the printable area's top.
inline QImage dymo(const QByteArray &bytes)
{
    Rows rows;
    int tab = 0, perLine = 0;
    for (qsizetype pos = 0; pos < bytes.size();) {
        const uchar c = uchar(bytes.at(pos));
        if (c == 0x1b && pos + 1 < bytes.size()) {
            const char command = bytes.at(pos + 1);
            const auto arg = [&](int i) { return uchar(byteAt(bytes, pos + 2 + i)); };
            switch (command) {
            case 'B':
                tab = arg(0);
                pos += 3;
                break;
            case 'D':
                perLine = arg(0);
                pos += 3;
                break;
            case 'f':
                rows.blank(arg(1));
                pos += 4;
                break;
            case 'L':
            case 'Q':
                pos += 4;
                break;
            case 'E':
            case 'G':
                return rows.picture(); // the label is fed out
            default:
                pos += command == 0x1b ? 1 : 2; // ESC ESC … is the driver's padding
            }
        } else if (c == 0x16) {
            rows.add(bytes.mid(pos + 1, perLine), tab);
            pos += 1 + perLine;
        } else if (c == 0x17) {
            QByteArray line(perLine, '\0');
            int x = 0;
            for (++pos; pos < bytes.size() && x < perLine * 8; ++pos) {
                const uchar run = uchar(bytes.at(pos));
                const int length = (run & 0x7f) + 1;
                if (run & 0x80)
                    for (int i = x; i < x + length && i < perLine * 8; ++i)
                        line[i / 8] = char(uchar(line.at(i / 8)) | (0x80 >> (i % 8)));
                x += length;
            }
            rows.add(line, tab);
        } else {
            ++pos;
        }
    }
    return {};
}

// Brother QL raster: ESC @, ESC i commands, M 2 (PackBits), g 0 n + n bytes a line (the
// head's 720 dots, mirrored), Z a blank line, FF or SUB the end of the page.
inline QImage brotherQl(const QByteArray &bytes)
{
    Rows rows;
    bool packBits = false;
    qsizetype pos = 0;
    while (pos < bytes.size() && bytes.at(pos) == '\0')
        ++pos; // the invalidate run
    const auto unpack = [](const QByteArray &data) {
        QByteArray out;
        for (qsizetype i = 0; i < data.size();) {
            const int n = qint8(data.at(i++));
            if (n >= 0) {
                out += data.mid(i, n + 1);
                i += n + 1;
            } else if (n != -128) {
                out += QByteArray(1 - n, byteAt(data, i++));
            }
        }
        return out;
    };
    while (pos < bytes.size()) {
        const char c = bytes.at(pos);
        if (c == 0x1b && byteAt(bytes, pos + 1) == '@') {
            pos += 2;
        } else if (c == 0x1b && byteAt(bytes, pos + 1) == 'i') {
            const char command = byteAt(bytes, pos + 2);
            const int length = command == 'z' ? 10 : command == 'd' ? 2 : command == 'S' ? 0 : 1;
            pos += 3 + length;
        } else if (c == 'M') {
            packBits = byteAt(bytes, pos + 1) == 2;
            pos += 2;
        } else if (c == 'g') {
            const int n = uchar(byteAt(bytes, pos + 2));
            const QByteArray data = bytes.mid(pos + 3, n);
            rows.add(packBits ? unpack(data) : data);
            pos += 3 + n;
        } else if (c == 'Z') {
            rows.blank();
            ++pos;
        } else if (c == 0x0c || c == 0x1a) {
            return rows.picture(true);
        } else {
            return {}; // a command this reader does not know
        }
    }
    return {};
}

// The decoder of each language the station writes, by its name ("TSPL"): a new language
// gets its decoder above and its line here.
inline QImage decoded(const QString &language, const QByteArray &bytes)
{
    const QList<std::pair<const char *, std::function<QImage(const QByteArray &)>>> decoders{
        {"TSPL", [](const QByteArray &b) { return tspl(b); }},
        {"ESC/POS", [](const QByteArray &b) { return escPos(b); }},
        {"ZPL", [](const QByteArray &b) { return zpl(b); }},
        {"EPL2", [](const QByteArray &b) { return epl2(b); }}};
    for (const auto &[name, decode] : decoders)
        if (language == QLatin1String(name))
            return decode(bytes);
    return {};
}

// The bounding box of the black dots; null when there are none.
inline QRect ink(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (line[x] < 128)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// Runs of rows (or of columns) with black dots, separated by white: the label's lines,
// its barcode and its dot, counted along the label's height.
inline int bands(const QImage &image, bool alongColumns)
{
    const int length = alongColumns ? image.width() : image.height();
    const int across = alongColumns ? image.height() : image.width();
    int count = 0;
    bool inBand = false;
    for (int i = 0; i < length; ++i) {
        bool black = false;
        for (int j = 0; j < across && !black; ++j)
            black = qGray(alongColumns ? image.pixel(i, j) : image.pixel(j, i)) < 128;
        count += black && !inBand;
        inBand = black;
    }
    return count;
}

} // namespace LabelBytes
