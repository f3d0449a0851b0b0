/*
 * Keeps two facts about a component as dynamic properties on the object itself: a flag for text
 * built from data, and a map of the texts noted before translation. Noting and reading build their
 * map key the same way. The pick list checks only compare two texts and touch no component.
 */
#include "framework/translation/TranslatedTexts.h"

#include "framework/core/TextLines.h"

#include <QObject>
#include <QVariantMap>

namespace {

// Kept on the component itself, so they go with it.
const char* const DataTextProperty = "TranslationDataText";
const char* const OriginalsProperty = "TranslationOriginals";

// Kind 1 and "Edit1" give "1|EDIT1"; upper case makes lookups ignore letter case.
QString OriginalKey(const QString& Key, int Kind) { return QString::number(Kind) + QLatin1Char('|') + Key.toUpper(); }

} // namespace

void MarkDataText(QObject* Comp)
{
    if (Comp)
        Comp->setProperty(DataTextProperty, true);
}

bool IsDataText(const QObject* Comp) { return Comp && Comp->property(DataTextProperty).toBool(); }

void NoteOriginalText(QObject* Comp, const QString& Key, int Kind, const QString& Text)
{
    if (!Comp)
        return;
    QVariantMap originals = Comp->property(OriginalsProperty).toMap();
    const QString key = OriginalKey(Key, Kind);
    // A later call may already carry a translated text, which must not replace the source.
    if (originals.contains(key))
        return;
    originals.insert(key, Text);
    Comp->setProperty(OriginalsProperty, originals);
}

QString OriginalText(const QObject* Comp, const QString& Key, int Kind, const QString& Default)
{
    if (!Comp)
        return Default;
    const QVariant original = Comp->property(OriginalsProperty).toMap().value(OriginalKey(Key, Kind));
    // A noted empty text is still valid and is returned; only a missing key gives Default.
    return original.isValid() ? original.toString() : Default;
}

qsizetype PickListChangedLine(const QString& Source, const QString& Translation)
{
    const QStringList source = TextToLines(Source);
    const QStringList translated = TextToLines(Translation);
    for (qsizetype i = 0; i < source.size() && i < translated.size(); ++i) {
        const qsizetype at = source[i].indexOf(QLatin1String("=="));
        if (at < 0)
            continue;
        // For "10==Ten", at is 2: "10==Zece" passes, "11==Zece" returns i.
        if (translated[i].indexOf(QLatin1String("==")) != at || translated[i].left(at) != source[i].left(at))
            return i;
    }
    return -1;
}

bool PickListFits(const QString& Source, const QString& Translation)
{
    // Sizes must be compared too, because PickListChangedLine stops at the shorter list.
    return TextToLines(Source).size() == TextToLines(Translation).size() &&
           PickListChangedLine(Source, Translation) < 0;
}
