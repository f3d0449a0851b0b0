#pragma once
// Design rows for the design tool's tests: a table of rows to apply, and
// applying or capturing one control with a tool over them.
#include "framework/designer/DesignTool.h"
#include "framework/forms/TavrFormDesign.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QVariantList>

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
