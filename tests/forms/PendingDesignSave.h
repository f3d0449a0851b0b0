#pragma once
// A pending save of a form's design pair, made by hand for the tests of
// the files a load refuses.
#include "framework/forms/TavrFormDesign.h"
#include "platform/dataset/MemTable.h"

#include <QByteArray>
#include <QList>
#include <QVariantList>

// The bytes of a pending save whose leading columns are named First and
// "Write", before the design columns, holding Rows (the leading values,
// then the design columns').
inline QByteArray PendingSaveBytes(const QString& First, const QList<QVariantList>& Rows = {})
{
    TMemTable design;
    MakeTblDesign(design);
    TMemTable t;
    t.FieldDefs().Add(First, ftString, 40);
    t.FieldDefs().Add(QStringLiteral("Write"), ftBoolean);
    for (int c = 0; c < DesignColumnCount; ++c)
        t.FieldDefs().Add(design.FieldDefs()[c].Name, design.FieldDefs()[c].DataType, 100);
    t.CreateDataSet();
    for (const QVariantList& row : Rows)
        t.AppendRecord(row);
    return t.SaveToBytes();
}
