/*
 * Turns a paper size, an orientation and a typed custom size into the numbers the printer set-up
 * works with, each call on its own and with no state kept.
 */
#include "paper_choice.h"

#include "common/turkish_number.h"

#include <climits>
#include <cmath>

namespace PaperChoice
{

int sizeCode(QSizeF millimetres)
{
    struct Sheet {
        double width, height;
        int code;
    };
    static const Sheet sheets[] = {{215.9, 279.4, 1}, {215.9, 355.6, 5}, {184.15, 266.7, 7},
                                   {297, 420, 8},     {210, 297, 9},     {148, 210, 11},
                                   {250, 353, 12},    {176, 250, 13},    {105, 148, 70}};
    // The shorter side goes first, as in the table, so a sheet lying on its side gets the same
    // code: 297 × 210 is looked up as 210 × 297 and gives 9.
    const double w = std::min(millimetres.width(), millimetres.height());
    const double h = std::max(millimetres.width(), millimetres.height());
    // Both sides must be less than 1 mm off, so a size rounded on the way still matches: 209.6 ×
    // 296.7 gives 9.
    for (const Sheet &s : sheets)
        if (std::abs(s.width - w) < 1 && std::abs(s.height - h) < 1)
            return s.code;
    return 256;
}

int orientationCode(bool landscape)
{
    return landscape ? 2 : 1;
}

std::optional<FormSize> readFormSize(const QString &answer)
{
    const qsizetype x = answer.indexOf(QLatin1Char('x'));
    if (x < 0)
        return std::nullopt;
    auto thousandths = [](const QString &text) -> std::optional<int> {
        const std::optional<double> mm = TurkishNumber::read(text.trimmed());
        // The upper bound is tested before the cast, because casting a double beyond int's range
        // is undefined.
        if (!mm || *mm <= 0 || *mm * 1000 > INT_MAX)
            return std::nullopt;
        return static_cast<int>(TurkishNumber::roundHalfEven(*mm * 1000));
    };
    const std::optional<int> height = thousandths(answer.left(x));
    const std::optional<int> width = thousandths(answer.mid(x + 1));
    if (!height || !width)
        return std::nullopt;
    return FormSize{*height, *width};
}

} // namespace PaperChoice
