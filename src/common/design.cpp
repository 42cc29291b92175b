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

namespace
{
double g_scale = 1.0;
}

double scale()
{
    return g_scale;
}

void setScale(double factor)
{
    g_scale = factor;
}

double points(double designPoints)
{
    return designPoints * g_scale;
}

QFont font(const QString &family, double designPoints, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points(designPoints));
    f.setBold(bold);
    return f;
}

} // namespace Design
