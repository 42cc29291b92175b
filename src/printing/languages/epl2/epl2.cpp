// EPL2 page mode (Zebra's older printers, Argox/Godex in emulation): the label's width
// and length with its gap, then its dots as one graphic, in which a 0 bit is a dot. The
// language has no status question the station asks.
#include "printing/languages/label_language.h"

#include <cmath>

namespace Epl2
{
namespace
{

class Epl2 final : public LabelLanguage
{
  public:
    QString name() const override { return QStringLiteral("EPL2"); }
    bool isCommandSet(const QString &set) const override
    {
        return set.startsWith(QLatin1String("EPL"));
    }

    QByteArray write(const LabelDots &dots) const override
    {
        const int gapDots = int(std::lround(dots.gapMillimetres / 25.4 * dots.dpi));
        QByteArray out("\nN\n");
        out += "q" + QByteArray::number(dots.width) + "\n";
        out += "Q" + QByteArray::number(dots.height) + "," + QByteArray::number(gapDots) + "\n";
        out += "GW0,0," + QByteArray::number(dots.bytesPerRow()) + "," +
               QByteArray::number(dots.height) + "\n";
        out += dots.bitsZeroIsDot();
        out += "\nP1\n";
        return out;
    }
};

} // namespace

const LabelLanguage &language()
{
    static const Epl2 epl2;
    return epl2;
}

} // namespace Epl2
