/*
 * Finds a control's design kind from its Tag and reads or writes it through that kind's table of
 * column accessors, so one column number works across different widget classes. A column the kind
 * does not map reads as an invalid QVariant, and a write to it is dropped without a message. The
 * tab control's caption, the action number and the badge type go straight to the widget instead,
 * behind a check of kind and class. Nothing here remembers a control between calls.
 */
#include "framework/designer/InspectorRows.h"

#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/designer/DesignCnst.h"
#include "framework/designer/DesignKinds.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrTouchButton.h"
#include "platform/Component.h"

#include <QWidget>

namespace {
const TColumnAccess* Access(const QWidget* C, int Column)
{
    // Null means the kind has no such column; ControlColumnValue and SetColumn both test for it
    // before they call Get or Set.
    for (const TColumnAccess& a : DesignKindColumns(ControlKind(C)))
        if (a.Column == Column)
            return &a;
    return nullptr;
}

void SetColumn(QWidget* C, int Column, const QVariant& Value)
{
    if (const TColumnAccess* a = Access(C, Column))
        a->Set(C, Value);
}
} // namespace

int ControlKind(const QWidget* C) { return C ? ComponentTag(C) : -1; }

QString InspectedClassName(const QWidget* C)
{
    if (!C)
        return QStringLiteral("?");
    // The range test comes before the cast: a negative Tag turned into size_t would index far
    // outside the table.
    const int kind = ControlKind(C);
    if (kind >= 0 && kind < DesignKindCount)
        return QLatin1String(DesignKindClassNames[size_t(kind)]);
    return QLatin1String(C->metaObject()->className());
}

// A row is offered for a column its kind keeps (flagged and mapped), not
// for every flagged column: the grid's Visible row, the tab control's
// Caption row and the like changed the surface and the save then lost the
// change.
bool RowApplies(const QWidget* Current, const QList<QWidget*>& Selected, bool Single, int Column)
{
    if (Single)
        return DesignColumnKept(ControlKind(Current), Column);
    for (const QWidget* c : Selected)
        if (!DesignColumnKept(ControlKind(c), Column))
            return false;
    return true;
}

QVariant ControlColumnValue(const QWidget* C, int Column)
{
    const TColumnAccess* a = Access(C, Column);
    return a ? a->Get(C) : QVariant();
}

QString ControlCaption(const QWidget* C)
{
    // The tab control's caption is the inspector's only: stored designs
    // leave it alone.
    if (ControlKind(C) == dtTabCtrl32)
        if (const auto* tab = qobject_cast<const TTavrTabCtrl32*>(C))
            return tab->Caption();
    return ControlColumnValue(C, dcCaption).toString();
}

void SetControlCaption(QWidget* C, const QString& Value)
{
    // The return stands outside the cast, so a control tagged as a tab control does not fall
    // through to the column table even when it is of another class.
    if (ControlKind(C) == dtTabCtrl32) {
        if (auto* tab = qobject_cast<TTavrTabCtrl32*>(C))
            tab->SetCaption(Value);
        return;
    }
    SetColumn(C, dcCaption, Value);
}

bool ControlIsBold(const QWidget* C) { return ControlColumnValue(C, dcTranslateValue).toBool(); }

void SetControlIsBold(QWidget* C, bool Value) { SetColumn(C, dcTranslateValue, Value); }

void SetControlItems(QWidget* C, const QString& AtText)
{
    const int kind = ControlKind(C);
    if (kind != dtRadioGroup && kind != dtDBActiveRadioGroup && kind != dtActiveCombo)
        return;
    // Items go in before the buttons and values are looked at: "Yes@No" becomes two lines, and a
    // DB group without values then gets "1" and "2". Values already present are left alone here.
    SetColumn(C, dcItems, LinesFromAt(AtText));
    auto* group = qobject_cast<TTavrCustomRadioGroup*>(C);
    if (!group || kind == dtActiveCombo)
        return;
    // A designed group shows its choices; it is not chosen from while designing.
    for (TTavrGroupButton* b : group->Buttons())
        b->setEnabled(false);
    auto* db = qobject_cast<TTavrDBActiveRadioGroup*>(C);
    if (kind == dtDBActiveRadioGroup && db && db->Values().isEmpty()) {
        QStringList values;
        for (qsizetype i = 1; i <= db->Items().size(); ++i)
            values.append(QString::number(i));
        db->SetValues(values);
    }
}

void SetControlValues(QWidget* C, const QString& AtText)
{
    const int kind = ControlKind(C);
    if (kind == dtDBLookup || kind == dtDBGlassButton) {
        if (auto* b = qobject_cast<TTavrNiceButton*>(C)) {
            bool ok = false;
            const int n = AtText.trimmed().toInt(&ok);
            b->ImageIndex = ok ? n : 0;
        }
    } else if (kind == dtDBActiveRadioGroup) {
        SetColumn(C, dcValues, LinesFromAt(AtText));
    }
}

void SetControlTipBulina(QWidget* C, int Value)
{
    const int kind = ControlKind(C);
    if (kind == dtGlassButton || kind == dtTouchButton || kind == dtDBGlassButton || kind == dtDBTouchButton)
        if (auto* b = qobject_cast<TTavrTouchButton*>(C))
            b->SetTipBulina(Value);
}

// Drops the leading lowercase prefix, then puts a space before each later character that is not a
// to z, except the last. "mkPlusVerde" loses "mk" and splits at the V; "mkColor1" gives "Color1"
// because its digit is last, while "mkEdit_Red" gives "Edit _ Red". A name in lowercase throughout
// leaves nothing and is returned whole.
QString KindDisplayName(const QString& Name)
{
    auto lower = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); };
    qsizetype start = 0;
    while (start < Name.size() && lower(Name.at(start)))
        ++start;
    QString s = Name.mid(start);
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (i > 0 && i < s.size() - 1 && !lower(s.at(i)))
            out += QLatin1Char(' ');
        out += s.at(i);
    }
    return out.isEmpty() ? Name : out;
}

QString AlignName(int Align)
{
    switch (Align) {
    case 1: return QStringLiteral("Top");
    case 2: return QStringLiteral("Bottom");
    case 3: return QStringLiteral("Left");
    case 4: return QStringLiteral("Right");
    case 5: return QStringLiteral("Client");
    default: return QStringLiteral("None");
    }
}

int AlignFromName(const QString& Name)
{
    // Asking AlignName for each number keeps the two directions in step. The comparison is exact,
    // so "top" is 0 just as "None" is.
    for (int a = 1; a <= 5; ++a)
        if (Name == AlignName(a))
            return a;
    return 0;
}

const std::vector<TInspectorRowSpec>& InspectorRowSpecs()
{
    // Built on the first call and kept to the program's end, so the returned reference stays
    // valid. Captions need not match the column's name: dcTranslateValue carries the bold flag.
    static const std::vector<TInspectorRowSpec> specs = {
        {dcCaption, "Caption", false},
        {dcLeft, "Left", false},
        {dcTop, "Top", false},
        {dcWidth, "Width", false},
        {dcHeight, "Height", false},
        {dcVisible, "Visible", false},
        {dcColor, "Color", false},
        {dcParentColor, "ParentColor", false},
        {dcAlign, "Align", false},
        {dcColorSec, "MiddleColor", false},
        {dcCaptionVisible, "CaptionVisible", false},
        {dcCentered, "Centered", false},
        {dcTranslateValue, "IsBold", false},
        {dcKind, "Kind", false},
        {dcTipBulina, "TipBulina", false},
        {dcInvertDSState, "InvertDSState", true},
        {dcDataSource, "DataSource", true},
        {dcDataField, "DataField", true},
        {dcLookupSource, "LookupSource", true},
        {dcLookupField, "LookupField", true},
        {dcLookupDisplay, "LookupDisplay", true},
        {dcItems, "Items", true},
        {dcValues, "Values", true},
    };
    return specs;
}

QString AtText(const QString& Lines)
{
    QString t = Lines;
    // The pair goes first: replaced singly, its two characters would turn "a\r\nb" into "a@@b".
    t.replace(QLatin1String("\r\n"), QLatin1String("@"));
    t.replace(QLatin1Char('\n'), QLatin1Char('@'));
    t.replace(QLatin1Char('\r'), QLatin1Char('@'));
    return t;
}

QString LinesFromAt(const QString& At)
{
    QString t = At;
    // Each "@" becomes the pair, so a lone line feed that went through AtText comes back as
    // carriage return and line feed.
    t.replace(QLatin1Char('@'), QLatin1String("\r\n"));
    return t;
}
