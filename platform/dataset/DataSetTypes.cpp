/*
 * Helpers for the dataset layer: raising its errors with the component's name in front, splitting
 * field lists and computing decimal scales.
 */
#include "platform/dataset/DataSetTypes.h"

#include <QObject>

void DatabaseError(const QString& message, const QObject* component)
{
    if (component && !component->objectName().isEmpty())
        throw EDatabaseError(component->objectName() + QStringLiteral(": ") + message);
    throw EDatabaseError(message);
}

QStringList SplitFieldNames(const QString& names)
{
    QStringList result;
    if (!names.contains(QLatin1Char(';'))) {
        const QString name = names.trimmed();
        if (!name.isEmpty())
            result << name;
        return result;
    }
    for (const QString& part : names.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            result << name;
    }
    return result;
}

qint64 DecimalScale(int decimals)
{
    qint64 scale = 1;
    // The upper bound of 18 keeps the result inside a qint64, since 10^19 would overflow; a
    // negative count gives 1.
    for (int i = 0; i < qBound(0, decimals, 18); ++i)
        scale *= 10;
    return scale;
}
