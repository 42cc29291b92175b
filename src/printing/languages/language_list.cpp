// The languages the station writes: a new one is a folder beside these and a line here.
#include "label_language.h"

namespace Tspl
{
const LabelLanguage &language();
}
namespace EscPos
{
const LabelLanguage &language();
}
namespace Zpl
{
const LabelLanguage &language();
}
namespace Epl2
{
const LabelLanguage &language();
}

namespace LabelLanguages
{

const QList<const LabelLanguage *> &all()
{
    static const QList<const LabelLanguage *> languages{&Tspl::language(), &EscPos::language(),
                                                        &Zpl::language(), &Epl2::language()};
    return languages;
}

const LabelLanguage *named(const QString &name)
{
    for (const LabelLanguage *language : all())
        if (name.trimmed().compare(language->name(), Qt::CaseInsensitive) == 0)
            return language;
    return nullptr;
}

} // namespace LabelLanguages
