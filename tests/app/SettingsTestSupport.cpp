/*
 * Lets tests fill a settings object from string literals: the setting's own definition picks the
 * typed setter, and the price rows go straight into the dataset behind MPreturi, which Prices
 * reads back.
 */
#include "SettingsTestSupport.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

void SetSetting(TZevuRavodaSettings& Settings, const QString& Key, const QString& Value)
{
    switch (SettingDefs[size_t(FindSetting(Key))].Tip) {
    case tsText:
        Settings.SetText(Key, Value);
        break;
    case tsDN:
        // Only an exact "D" switches the setting on; "d", "1" or an empty text switch it off.
        Settings.SetChecked(Key, Value == QLatin1String("D"));
        break;
    case tsCombo:
        Settings.SetItemIndex(Key, Value.toInt());
        break;
    }
}

void SetSettings(TZevuRavodaSettings& Settings, std::initializer_list<QPair<const char*, const char*>> Values)
{
    for (const auto& [key, value] : Values)
        SetSetting(Settings, QLatin1String(key), QString::fromUtf8(value));
}

void SetPrices(TZevuRavodaSettings& Settings, std::initializer_list<QPair<const char*, const char*>> Rows)
{
    TMemTable& table = *Settings.MPreturi();
    table.EmptyDataSet();
    for (const auto& [grupa, simbol] : Rows)
        table.AppendRecord({QString::fromUtf8(grupa), QString::fromUtf8(simbol)});
}

QStringList Prices(const TZevuRavodaSettings& Settings)
{
    // Walks the live table, so the current row is not kept: the cursor is left at the end.
    TMemTable& table = *Settings.MPreturi();
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next())
        rows << table.FieldByName(QStringLiteral("GRUPA"))->AsString() + QLatin1Char('=') +
                    table.FieldByName(QStringLiteral("SIMBOL"))->AsString();
    return rows;
}
