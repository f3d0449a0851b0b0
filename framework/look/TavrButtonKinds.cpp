#include "framework/look/TavrButtonKinds.h"

#include "framework/core/TexteCtrl32.h"
#include "platform/RangeError.h"

#include <QHash>

bool IsButtonKind(int Kind) { return Kind >= 0 && Kind < ButtonKindCount; }

bool HasButtonKindDefaults(int Kind) { return Kind >= 0 && Kind < ButtonKindDefaultsCount; }

TTavrBtnInfo ButtonKindDefaults(int Kind)
{
    if (!HasButtonKindDefaults(Kind))
        throw ERangeError();
    const TButtonKindDefaultRow& r = ButtonKindDefaultRows[Kind];
    const QString catalogue = ButtonKindCaption(Kind);
    return {catalogue.isEmpty() ? QString::fromLatin1(r.Caption) : catalogue, r.ModalResult, r.Width,
            QString::fromLatin1(r.Name)};
}

QString ButtonKindName(int Kind)
{
    return IsButtonKind(Kind) ? QString::fromLatin1(ButtonKindRows[Kind].Ident) : QString();
}

int ButtonKindFromName(const QString& Name)
{
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> h;
        for (int k = 0; k < ButtonKindCount; ++k)
            h.insert(QString::fromLatin1(ButtonKindRows[k].Ident).toLower(), k);
        return h;
    }();
    return byName.value(Name.toLower(), -1);
}

QString ButtonKindPictureName(int Kind)
{
    return IsButtonKind(Kind) ? QString::fromLatin1(ButtonKindRows[Kind].Picture) : QStringLiteral("?");
}
