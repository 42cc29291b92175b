#include "design.h"

namespace Design
{

void useFreeFonts()
{
    const std::pair<QString, QString> twins[] = {
        {kTimesNewRoman, QStringLiteral("Liberation Serif")},
        {kArial, QStringLiteral("Liberation Sans")},
        {kArialNarrow, QStringLiteral("Liberation Sans Narrow")},
        {kAgencyFb, QStringLiteral("Liberation Sans Narrow")},
        {kCourierNewTur, QStringLiteral("Liberation Mono")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
    };
    for (const auto &[family, twin] : twins)
        QFont::insertSubstitution(family, twin);
}

QFont font(const QString &family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace Design
