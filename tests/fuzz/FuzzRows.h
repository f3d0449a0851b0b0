#pragma once
// Layout rows as the per-user store keeps them, from the fuzzer's bytes:
// "key<TAB>property<TAB>value", one a line. Keys and properties are matched
// without regard to case, as the store does; an empty value removes the row.
#include "framework/core/TavrPersistent.h"

#include <QMap>
#include <QStringList>

class TRows : public ITavrWriter, public ITavrReader {
public:
    QMap<QString, QString> Rows;

    TRows() = default;
    explicit TRows(const QByteArray& text)
    {
        for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            if (parts.size() == 3)
                WriteProperty(parts[0], parts[1], parts[2]);
        }
    }

    void WriteProperty(const QString&, int, const QString&) override {}
    void WriteProperty(const QString&, QObject*, const QString&) override {}
    void WriteProperty(const QString& Key, const QString& Prop, const QString& Value) override
    {
        if (Value.isEmpty())
            Rows.remove(RowKey(Key, Prop));
        else
            Rows[RowKey(Key, Prop)] = Value;
    }
    void Flush() override {}
    QString ReadValue(const QString&, int, const QString& Value) override { return Value; }
    void ReadProperty(const QString&, QObject*, const QString&) override {}
    void ReadProperty(const QString& Key, const QString& Prop, QString& Value) override
    {
        Value = Rows.value(RowKey(Key, Prop));
    }

private:
    static QString RowKey(const QString& Key, const QString& Prop) { return (Key + QLatin1Char('\t') + Prop).toUpper(); }
};
