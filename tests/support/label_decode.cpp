// What a label printer prints from the bytes its driver sent, as a picture:
//   velmora-label-decode zpl|epl2|dymo|ql|tspl|escpos BYTES PICTURE.png
// Exits 1 when the bytes are not in that printer's language.
#include "label_bytes.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        QTextStream(stderr) << "usage: velmora-label-decode zpl|epl2|dymo|ql|tspl|escpos BYTES "
                               "PICTURE.png\n";
        return 64;
    }
    QFile in(args[2]);
    if (!in.open(QIODevice::ReadOnly))
        return 66;
    const QByteArray bytes = in.readAll();
    const QString language = args[1];
    QImage picture;
    if (language == QLatin1String("zpl"))
        picture = LabelBytes::zpl(bytes);
    else if (language == QLatin1String("epl2"))
        picture = LabelBytes::epl2(bytes);
    else if (language == QLatin1String("dymo"))
        picture = LabelBytes::dymo(bytes);
    else if (language == QLatin1String("ql"))
        picture = LabelBytes::brotherQl(bytes);
    else if (language == QLatin1String("tspl"))
        picture = LabelBytes::tspl(bytes);
    else if (language == QLatin1String("escpos"))
        picture = LabelBytes::escPos(bytes);
    return !picture.isNull() && picture.save(args[3]) ? 0 : 1;
}
