#pragma once
// Design rows for the design tool's tests: a table of rows to apply, and
// applying or capturing one control with a tool over them.
#include "framework/data/DataState.h"
#include "framework/data/TavrDBTables.h"
#include "framework/designer/DesignTool.h"
#include "framework/forms/TavrFormDesign.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QVariantList>
#include <gtest/gtest.h>

inline constexpr int BitOf(int Column) { return 1 << (Column - dcParentName); }

// A row for Name of kind Tip, with the given mask and every value column
// holding a value of its own.
inline QVariantList DesignRow(int Custom, int Tip, const QString& Name, int Mask,
                              const QString& ParentName = QStringLiteral("PMaster"))
{
    QVariantList v;
    for (int c = 0; c < DesignColumnCount; ++c)
        v.append(QVariant());
    v[dcCustom] = Custom;
    v[dcTip] = Tip;
    v[dcTree] = QStringLiteral("A");
    v[dcName] = Name;
    v[dcNULL] = Mask;
    v[dcParentName] = ParentName;
    v[dcCaption] = QStringLiteral("Titlu nou");
    v[dcCaptionVisible] = false;
    v[dcCentered] = true;
    v[dcKind] = 3;
    v[dcTipBulina] = 2;
    v[dcColor] = 0x336699;
    v[dcColorSec] = 0x996633;
    v[dcParentColor] = false;
    v[dcVisible] = true;
    v[dcAlign] = 0;
    v[dcLeft] = 21;
    v[dcTop] = 22;
    v[dcWidth] = 123;
    v[dcHeight] = 45;
    v[dcTranslateValue] = true;
    v[dcItems] = QStringLiteral("a@b@c@");
    v[dcValues] = QStringLiteral("x@y@z@");
    v[dcInvertDSState] = true;
    return v;
}

// Writes Rows as the whole design file File.
inline void WriteRows(const QString& File, const QList<QVariantList>& Rows)
{
    TMemTable t;
    MakeTblDesign(t);
    for (const QVariantList& row : Rows)
        t.AppendRecord(row);
    ASSERT_TRUE(SaveDesignFile(File, t));
}

// Applies Row to Control (of kind Tip) with a tool of Form; Orig receives
// the control's previous values.
struct TApplied {
    TMemTable Source, Orig;
    TApplied() { MakeTblDesign(Source), MakeTblDesign(Orig); }
    void Apply(TTavrDBEditForm* Form, int Tip, QWidget* Control, const QVariantList& Row)
    {
        Source.EmptyDataSet();
        Source.AppendRecord(Row);
        Source.First();
        TDesignTool tool(Form, nullptr, &Source, &Orig, true);
        tool.InitControl(Tip, Control);
    }
};

// The row a capturing tool writes for Control.
struct TCaptured {
    TMemTable Rows;
    TCaptured() { MakeTblDesign(Rows); }
    TField* Capture(TTavrDBEditForm* Form, int Tip, QWidget* Control, int Column)
    {
        Rows.EmptyDataSet();
        TDesignTool tool(Form, nullptr, nullptr, &Rows, false);
        tool.ParentTree = QStringLiteral("A");
        tool.InitControl(Tip, Control);
        Rows.First();
        return Rows.Fields()[Column];
    }
};

// A framework table that is never opened: only its name is read.
class TPlainTable : public TTavrDBTable {
protected:
    void BeforeTableOpen() override {}
    void AfterTableOpen() override {}
};

// The host's extension catalogue: fields by (table, field) with their type,
// decimals, read-only marks, use mark and value count; values by (table,
// field).
struct TExtensionCatalogue {
    TMemTable Fields, Values;
    TExtensionCatalogue()
    {
        for (int c = 0; c <= 22; ++c) {
            const QString name = c == 1   ? QStringLiteral("TABELA")
                                 : c == 6 ? QStringLiteral("NUMECAMP")
                                          : QStringLiteral("C%1").arg(c);
            Fields.FieldDefs().Add(name, c == 1 || c == 6 || c == 8 ? ftString : ftInteger, 30);
        }
        Fields.CreateDataSet();
        Fields.AddIndex(QStringLiteral("TBL_FLD"), QStringLiteral("TABELA;NUMECAMP"));
        Values.FieldDefs().Add(QStringLiteral("TABELA"), ftString, 30);
        Values.FieldDefs().Add(QStringLiteral("NUMECAMP"), ftString, 30);
        Values.FieldDefs().Add(QStringLiteral("Valoare"), ftString, 60);
        Values.CreateDataSet();
        Values.AddIndex(QStringLiteral("TblFld"), QStringLiteral("TABELA;NUMECAMP"));
        Values.SetIndexName(QStringLiteral("TblFld"));
        DataState.GetExtensionFieldsTable = [this](bool) { return &Fields; };
        DataState.GetExtensionValuesTable = [this](bool) { return &Values; };
    }
    void Field(const QString& name, const QString& type, int decimals, int readOnly, int predefined)
    {
        QVariantList v;
        for (int c = 0; c <= 22; ++c)
            v.append(0);
        v[1] = QStringLiteral("ZQDOC");
        v[6] = name;
        v[8] = type;
        v[10] = decimals;
        v[20] = readOnly;
        v[22] = predefined;
        Fields.AppendRecord(v);
    }
    int Used(const QString& name)
    {
        Fields.Locate(QStringLiteral("NUMECAMP"), name);
        return Fields.Fields()[19]->AsInteger();
    }
};
