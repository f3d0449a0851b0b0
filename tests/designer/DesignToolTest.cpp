// The design tool on one control at a time: every kind applies exactly the
// columns it maps and captures them back, item lists travel as "@" lines,
// bold reaches every kind that maps it, bindings reach added controls only,
// and the rows that would break a form are read safely; rows that mark
// nothing, alignments, columns a kind does not map, the glass button's
// action number, formats by field type.
#include "DesignToolSupport.h"
#include "forms/FormsTestSupport.h"
#include "platform/Component.h"

#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/controls/TavrDBButtons.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBTables.h"
#include "framework/designer/DesignCnst.h"
#include "framework/designer/DesignerState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/search/SearchState.h"
#include "framework/search/TavrDBDataSource.h"
#include "platform/ControlColors.h"
#include "platform/Exceptions.h"
#include "platform/dataset/DataSource.h"
#include "support/TestSupport.h"

#include <QMouseEvent>
#include <QSet>

#include <gtest/gtest.h>

namespace {
// Fixture shared by the form-based tests. Several of them install hooks in the guarded globals,
// such as DataState.GetHostIntSetting or FormsState.ShowDesignSQL, and these lambdas capture test
// locals by reference. Keep the member order: members are built top to bottom and destroyed in
// reverse, so the guard is set up before the form and goes away after it, and make is built once
// the form it points to exists.
struct DesignToolTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, LookState, SearchState, DesignerState};
    TTavrDBEditForm form;
    TTavrPaintedPanel* master = new TTavrPaintedPanel(&form);
    TDesignCreators make{&form};
    DesignToolTest()
    {
        // The form and the master panel get fixed names because design rows refer to controls by
        // name: "PMaster" is the parent name DesignRow fills in by default. The panel covers the
        // whole 600 by 400 form, so alignment results can be computed from its rectangle.
        form.setObjectName(QStringLiteral("FrmT"));
        form.resize(600, 400);
        master->setObjectName(QStringLiteral("PMaster"));
        master->setGeometry(0, 0, 600, 400);
    }
    // A control of each kind with a handler, as the design makes it.
    QWidget* Control(int kind)
    {
        // The form itself stands for its kind, so the returned pointer may be the fixture's own
        // member and callers must not delete it.
        if (kind == dtForm)
            return &form;
        // NewOfKind gives null for this kind, so the toolbar is constructed directly. It therefore
        // does not pass through a creator, which is why expectations on captured rows ask
        // IsDesigned instead of assuming a designed control.
        if (kind == dtDBDefNavigatorToolbar)
            return new TTavrDBDefNavigatorToolbar(master);
        // A tab sheet needs a tab control around it, so a fresh one is made on the master panel
        // first.
        if (kind == dtTabSheet)
            return make.NewTTavrTabSheet(make.NewTTavrTabCtrl32(master));
        return make.NewOfKind(kind, master);
    }
};

// The columns each kind's handler maps, as the design kinds define them.
QSet<int> Mapped(int kind)
{
    // These base sets are combined below with the columns particular to a kind. They are written
    // out by hand rather than derived from DesignColumnApplies, so that the two can be checked
    // against each other.
    const QSet<int> vag{dcVisible, dcAlign, dcLeft, dcTop, dcWidth, dcHeight};
    const QSet<int> field = vag + QSet<int>{dcColor, dcParentColor, dcTranslateValue};
    const QSet<int> touch = vag + QSet<int>{dcCaption, dcCaptionVisible, dcCentered, dcKind, dcTipBulina,
                                            dcTranslateValue};
    const QSet<int> plain = vag + QSet<int>{dcCaption, dcCaptionVisible, dcColor, dcTranslateValue};
    // Spelled out instead of being built on vag because a check box does not map dcAlign.
    const QSet<int> check{dcCaption, dcColor, dcParentColor, dcVisible, dcLeft, dcTop, dcWidth, dcHeight,
                          dcTranslateValue};
    switch (kind) {
    case dtPaintedPanel: return vag + QSet<int>{dcCaption, dcColor, dcParentColor};
    case dtActiveLabel: return vag + QSet<int>{dcCaption, dcColor, dcParentColor, dcTranslateValue};
    case dtDBLookup: return vag + QSet<int>{dcCaption};
    case dtActiveEdit:
    case dtDBActiveEdit:
    case dtDBActiveCombo:
    case dtActiveMemo:
    case dtDBActiveMemo: return field;
    case dtGlassButton:
    case dtTouchButton:
    case dtDBGlassButton:
    case dtDBTouchButton: return touch;
    case dtNiceButton: return vag + QSet<int>{dcCaption, dcCaptionVisible, dcKind, dcColor, dcTranslateValue};
    case dtButton:
    case dtDBButton: return plain;
    case dtDBNiceButton:
        // Unlike dtNiceButton, which starts from vag, this kind leaves out dcAlign.
        // PerKindExceptionsOfTheMapping checks the same exception by applying an alignment and
        // expecting none.
        return QSet<int>{dcCaption, dcCaptionVisible, dcKind, dcColor, dcVisible, dcLeft, dcTop, dcWidth, dcHeight,
                         dcTranslateValue};
    case dtRadioGroup:
    case dtActiveCombo: return field + QSet<int>{dcItems};
    case dtDBActiveRadioGroup: return field + QSet<int>{dcItems, dcValues};
    case dtActiveCheckBox:
    case dtDBActiveCheckBox: return check;
    case dtTabCtrl32: return {dcColorSec, dcAlign, dcLeft, dcTop, dcWidth, dcHeight};
    case dtDBDefNavigatorToolbar: return {dcColor, dcParentColor, dcAlign, dcLeft, dcTop, dcWidth, dcHeight};
    // The grid has no ParentColor: its row is neither offered nor kept.
    case dtDBGrid: return {dcColor, dcAlign, dcLeft, dcTop, dcWidth, dcHeight};
    case dtTabSheet: return {dcCaption};
    // A kind without a case, such as dtForm, maps nothing, so the capture test expects null in
    // each compared column of its row.
    default: return {};
    }
}

// A row of the form's own control changing only the columns of Mask, with
// Values set over the standard row's.
QVariantList OwnRow(int Tip, const char* Name, int Mask, std::initializer_list<std::pair<int, QVariant>> Values = {})
{
    // Custom is 0, which marks a control the form already owns. Values does not widen Mask: a
    // column listed there takes effect through its own bit, so a caller passes both, for example
    // BitOf(dcAlign) together with {dcAlign, alBottom}.
    QVariantList row = DesignRow(0, Tip, QLatin1String(Name), Mask);
    for (const auto& [column, value] : Values)
        row[column] = value;
    return row;
}

// Tells which columns the column-by-column comparison must skip because they hold bindings rather
// than plain properties. dcValues depends on the kind: a lookup or data-state glass button reads
// it as an action number, while a data-aware radio group maps it as a list of values, so there it
// stays in the comparison.
bool IsBinding(int kind, int column)
{
    return (column >= dcDataSource && column <= dcLookupDisplay) || column == dcInvertDSState ||
           (column == dcValues && (kind == dtDBLookup || kind == dtDBGlassButton));
}
} // namespace

TEST_F(DesignToolTest, EveryKindAppliesAndCapturesExactlyTheColumnsItMaps)
{
    // Runs the round trip for the kinds from dtForm up to but not including DesignTipCount. A kind
    // added to that range needs a way to be built in Control and its columns in Mapped, or this
    // test fails on it.
    for (int kind = dtForm; kind < DesignTipCount; ++kind) {
        SCOPED_TRACE(kind);
        QWidget* w = Control(kind);
        ASSERT_NE(w, nullptr);
        const QString name = w->objectName();
        // Each flagged value is meant to differ from what a new control has, for example width 123
        // against the 100 many creators give. The capture can then match the row only if the value
        // was really applied.
        const QVariantList row = DesignRow(0, kind, name, DesignAllColumns);
        const QString captionBefore = kind == dtTabCtrl32 ? static_cast<TTavrTabCtrl32*>(w)->Caption() : QString();
        TApplied applied;
        applied.Apply(&form, kind, w, row);
        if (kind == dtTabCtrl32) {
            EXPECT_EQ(static_cast<TTavrTabCtrl32*>(w)->Caption(), captionBefore) << "a tab control keeps its caption";
        }
        if (Mapped(kind).contains(dcTranslateValue)) {
            EXPECT_TRUE(w->font().bold()) << "bold reaches the control";
        }
        if (Mapped(kind).contains(dcWidth)) {
            EXPECT_EQ(w->width(), 123);
        }

        TCaptured captured;
        // The returned field is not needed here. The call is made for its side effect: it fills
        // Rows with the captured record and leaves the cursor on it, so the fields can be read
        // directly below.
        captured.Capture(&form, kind, w, dcCaption);
        TMemTable& rows = captured.Rows;
        ASSERT_EQ(rows.RecordCount(), 1);
        // A designed control is captured with the full mask and Custom 1, although the applied row
        // said Custom 0. The two columns thus come from the control's own state and not from the
        // row applied before. A control that is not designed gets 0 in both.
        EXPECT_EQ(rows.Fields()[dcNULL]->AsInteger(), IsDesigned(w) ? DesignAllColumns : 0);
        EXPECT_EQ(rows.Fields()[dcCustom]->AsInteger(), IsDesigned(w) ? 1 : 0);
        EXPECT_EQ(rows.Fields()[dcName]->AsString(), name);
        EXPECT_EQ(rows.Fields()[dcTree]->AsString(), QStringLiteral("A"));
        for (int c = dcCaption; c < DesignColumnCount; ++c) {
            if (IsBinding(kind, c))
                continue;
            SCOPED_TRACE(DesignColumnName(c).toStdString());
            TField* f = rows.Fields()[c];
            if (Mapped(kind).contains(c)) {
                // Guards the agreement between the expectation table and the production predicate:
                // a column that Mapped lists but DesignColumnApplies refuses stops the test here,
                // before the values are compared.
                ASSERT_TRUE(DesignColumnApplies(kind, c));
                // Booleans read back as "True" / "False".
                EXPECT_EQ(f->AsString().toLower(), row[c].toString().toLower());
            } else {
                EXPECT_TRUE(f->IsNull()) << "not mapped, not captured: " << f->AsString().toStdString();
            }
        }
    }
}

TEST_F(DesignToolTest, ItemListsAreStoredAsAtLinesBothWays)
{
    // The stored text may or may not end in "@", but the captured text ends each item with one.
    // "unu@doi@trei" therefore comes back as "unu@doi@trei@", while an empty list stays an empty
    // string and does not become a lone "@".
    const struct {
        const char* stored;
        QStringList items;
        const char* captured;
    } cases[] = {
        {"unu@doi@trei", {"unu", "doi", "trei"}, "unu@doi@trei@"},
        {"unu@doi@", {"unu", "doi"}, "unu@doi@"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto* group = make.NewTTavrRadioGroup(master);
        auto* combo = make.NewActiveCombo(master);
        for (auto [kind, w] : {std::pair<int, QWidget*>{dtRadioGroup, group}, std::pair<int, QWidget*>{dtActiveCombo, combo}}) {
            QVariantList row = DesignRow(0, kind, w->objectName(), BitOf(dcItems));
            row[dcItems] = QString::fromLatin1(c.stored);
            TApplied applied;
            applied.Apply(&form, kind, w, row);
            TCaptured captured;
            EXPECT_EQ(captured.Capture(&form, kind, w, dcItems)->AsString(), QString::fromLatin1(c.captured));
            // The previous list is kept as stored.
            applied.Orig.First();
            // The original row carries the text exactly as it was in the applied row: for the
            // first case "unu@doi@trei" without the closing "@", where a capture of the same
            // control gives it with one.
            EXPECT_EQ(applied.Orig.Fields()[dcItems]->AsString(), QString::fromLatin1(c.stored));
        }
        // Checks the parsed lists apart from their text form. The closing "@" in "unu@doi@" must
        // end the second item and not open an empty third one.
        EXPECT_EQ(group->Items(), c.items);
        QStringList comboItems;
        for (int i = 0; i < combo->count(); ++i)
            comboItems.append(combo->itemText(i));
        EXPECT_EQ(comboItems, c.items);
    }
}

TEST_F(DesignToolTest, TheOriginalRowKeepsThePreviousValuesButTheStoredTexts)
{
    auto* label = make.NewTTavrActiveLabel(master);
    // The label starts with a caption and a colour unlike those of the row, so that the original
    // row shows for each column whether it took the old value or the new one.
    label->SetCaption(QStringLiteral("Vechi"));
    SetControlColor(label, 0x0000FF);
    TApplied applied;
    applied.Apply(&form, dtActiveLabel, label, DesignRow(0, dtActiveLabel, label->objectName(),
                                                         BitOf(dcCaption) | BitOf(dcColor)));
    EXPECT_EQ(label->Caption(), QStringLiteral("Titlu nou"));
    EXPECT_EQ(ControlColor(label), 0x336699);
    TMemTable& orig = applied.Orig;
    orig.First();
    // The two columns differ on purpose. The caption in Orig is the row's new text, not "Vechi",
    // while the colour is the one the label had before, 0x0000FF. Code that restores a control
    // from Orig cannot count on finding the old caption there.
    EXPECT_EQ(orig.Fields()[dcCaption]->AsString(), QStringLiteral("Titlu nou"));
    EXPECT_EQ(orig.Fields()[dcColor]->AsInteger(), 0x0000FF);
    EXPECT_EQ(orig.Fields()[dcNULL]->AsInteger(), BitOf(dcCaption) | BitOf(dcColor));
    // A column whose bit is not set is left null in the original row, even though the source row
    // held 21 for it.
    EXPECT_TRUE(orig.Fields()[dcLeft]->IsNull());

    // A row that marks nothing changes nothing and is still recorded.
    applied.Apply(&form, dtActiveLabel, label, DesignRow(0, dtActiveLabel, label->objectName(), 0));
    // TApplied empties Source before each use but not Orig, so the second Apply adds a second
    // record. The label stays at x 10, where its creator put it, instead of moving to the row's
    // 21.
    EXPECT_EQ(orig.RecordCount(), 2);
    EXPECT_EQ(label->x(), 10);
    // The form's own row applies nothing, whatever it holds.
    const QSize size = form.size();
    applied.Apply(&form, dtForm, &form, DesignRow(0, dtForm, form.objectName(), DesignAllColumns));
    EXPECT_EQ(form.size(), size);
}

TEST_F(DesignToolTest, PerKindExceptionsOfTheMapping)
{
    // A plain button's colour 0 is its parent's.
    auto* button = make.NewTTavrButton(master);
    master->SetColor(0x00AA00);
    // Both colour bits are set and the standard row says dcParentColor false, so the parent's
    // colour can only come from the special meaning of colour 0. The button must end with the
    // panel's 0x00AA00, not with black.
    QVariantList row = DesignRow(0, dtButton, button->objectName(), BitOf(dcColor) | BitOf(dcParentColor));
    row[dcColor] = 0;
    TApplied applied;
    applied.Apply(&form, dtButton, button, row);
    EXPECT_EQ(button->Color(), 0x00AA00);
    // A data-state nice button keeps its alignment; a check box too.
    auto* nice = make.NewInitDBNiceButton(master);
    auto* check = make.NewTTavrActiveCheckBox(master);
    for (auto [kind, w] : {std::pair<int, QWidget*>{dtDBNiceButton, nice}, std::pair<int, QWidget*>{dtActiveCheckBox, check}}) {
        // The alignment is the single flagged column, so a control that ignores it has to keep
        // alNone. The same TApplied serves both kinds, since Apply replaces the source row each
        // time.
        QVariantList aligned = DesignRow(0, kind, w->objectName(), BitOf(dcAlign));
        aligned[dcAlign] = int(alTop);
        applied.Apply(&form, kind, w, aligned);
        EXPECT_EQ(ControlAlign(w), alNone) << kind;
    }
    // The glass button family takes no colour.
    auto* glass = make.NewTTavrGlassButton(master);
    const TColor before = glass->Color();
    applied.Apply(&form, dtGlassButton, glass, DesignRow(0, dtGlassButton, glass->objectName(), BitOf(dcColor)));
    EXPECT_EQ(glass->Color(), before);
}

TEST_F(DesignToolTest, BindingsReachOnlyTheControlsTheDesignAdds)
{
    TMemTable data;
    data.FieldDefs().Add(QStringLiteral("COD"), ftInteger);
    data.FieldDefs().Add(QStringLiteral("DEN"), ftString, 20);
    data.FieldDefs().Add(QStringLiteral("PRET"), ftFloat);
    data.CreateDataSet();
    // The record gives DEN a recognisable text, so the added edit can prove by what it displays
    // that it is bound to both the right source and the right field.
    data.AppendRecord({1, QStringLiteral("Surub"), 2.5});
    TDataSource own;
    own.setObjectName(QStringLiteral("DSOwn"));
    own.SetDataSet(&data);
    TDataSource base;
    base.setObjectName(QStringLiteral("BaseDS"));
    base.SetDataSet(&data);
    // The name "BaseDS" in a row resolves to the form's MainSource, so this has to be set before
    // the rows are applied.
    form.MainSource = &base;

    auto* kept = new TTavrDBActiveEdit(master);
    kept->setObjectName(QStringLiteral("EPropriu"));
    kept->SetDataSource(&own);
    kept->SetDataField(QStringLiteral("COD"));
    auto* added = make.NewTTavrDBActiveEdit(master);
    const int bindings = BitOf(dcDataSource) | BitOf(dcDataField);
    // Both edits get the same two bindings and differ in Custom. The kept one has both binding
    // bits set and must still ignore them, which shows that Custom decides and not the mask.
    for (auto [custom, edit] : {std::pair<int, TTavrDBActiveEdit*>{0, kept}, std::pair<int, TTavrDBActiveEdit*>{1, added}}) {
        QVariantList row = DesignRow(custom, dtDBActiveEdit, edit->objectName(), custom ? DesignAllColumns : bindings);
        // Written in the wrong case on purpose: source names match regardless of case, and Orig
        // must then hold the canonical spelling "BaseDS" rather than the text of the row.
        row[dcDataSource] = QStringLiteral("basEds");
        row[dcDataField] = QStringLiteral("DEN");
        TApplied applied;
        applied.Apply(&form, dtDBActiveEdit, edit, row);
        applied.Orig.First();
        if (custom) {
            EXPECT_EQ(applied.Orig.Fields()[dcDataSource]->AsString(), QStringLiteral("BaseDS"));
        }
    }
    EXPECT_EQ(kept->DataSource(), &own);
    EXPECT_EQ(kept->DataField(), QStringLiteral("COD"));
    EXPECT_EQ(added->DataSource(), &base);
    EXPECT_EQ(added->DataField(), QStringLiteral("DEN"));
    EXPECT_EQ(added->text(), QStringLiteral("Surub"));
    // Capturing an added edit records the resolved source.
    TCaptured captured;
    EXPECT_EQ(captured.Capture(&form, dtDBActiveEdit, added, dcDataSource)->AsString(), QStringLiteral("BaseDS"));
    EXPECT_EQ(captured.Rows.Fields()[dcDataField]->AsString(), QStringLiteral("DEN"));
}

TEST_F(DesignToolTest, AddedDataAwareControlsFinishAsTheirKindAsks)
{
    TMemTable data;
    data.FieldDefs().Add(QStringLiteral("COD"), ftInteger);
    data.CreateDataSet();
    data.AppendRecord({1});
    TDataSource base;
    base.SetDataSet(&data);
    form.MainSource = &base;
    TApplied applied;

    // A radio group without values numbers its items.
    auto* group = make.NewTTavrDBActiveRadioGroup(master);
    QVariantList row = DesignRow(1, dtDBActiveRadioGroup, group->objectName(), DesignAllColumns);
    // With the value list empty, the values are counted from 1 over the items. The standard row's
    // "a@b@c@" gives three items, hence "1", "2", "3". The record's COD of 1 then selects index 0,
    // since item indexes start at 0 and the made values at 1.
    row[dcValues] = QString();
    row[dcDataSource] = QStringLiteral("BaseDS");
    row[dcDataField] = QStringLiteral("COD");
    applied.Apply(&form, dtDBActiveRadioGroup, group, row);
    EXPECT_EQ(group->Values(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(group->ItemIndex(), 0) << "the field's value 1 is the first item";

    // A short lookup shows its text right of its caption.
    auto* lookup = make.NewTTavrDBLookup(master);
    row = DesignRow(1, dtDBLookup, lookup->objectName(), DesignAllColumns);
    row[dcWidth] = 200;
    row[dcHeight] = 25;
    // The text "0" is an action number that stands for no action, so the lookup is left without an
    // OnComeback handler.
    row[dcValues] = QStringLiteral("0");
    applied.Apply(&form, dtDBLookup, lookup, row);
    EXPECT_EQ(lookup->TextToRightWidth(), 190);
    EXPECT_EQ(lookup->LookupShowOptions(), lsoShowCaption | lsoShowText | lsoTextRight);
    EXPECT_FALSE(lookup->OnComeback) << "no action number, no import";

    // The glass button starts in its source's state and runs the form's
    // action when it has a number.
    for (bool invert : {false, true}) {
        auto* glass = make.NewTTavrDBGlassButton(master);
        row = DesignRow(1, dtDBGlassButton, glass->objectName(), DesignAllColumns);
        row[dcInvertDSState] = invert;
        row[dcDataSource] = QStringLiteral("BaseDS");
        row[dcValues] = QStringLiteral("17");
        applied.Apply(&form, dtDBGlassButton, glass, row);
        // The dataset is open but not being edited. Without inversion the button is disabled in
        // that state, and with dcInvertDSState it is enabled, so the expected value equals invert
        // itself.
        EXPECT_EQ(glass->isEnabled(), invert) << "browse state";
        EXPECT_EQ(glass->ImageIndex, 17);
        EXPECT_TRUE(glass->OnClick);
    }
}

TEST_F(DesignToolTest, FaultyRowsAreReadSafely)
{
    // An action number that is no number is no action; the button stays.
    auto* glass = make.NewTTavrDBGlassButton(master);
    QVariantList row = DesignRow(1, dtDBGlassButton, glass->objectName(), DesignAllColumns);
    // A text that does not parse as a number counts as action 0: ImageIndex is 0 and no click
    // handler is attached, and the rest of the row is applied without an exception.
    row[dcValues] = QStringLiteral("abc");
    TApplied applied;
    EXPECT_NO_THROW(applied.Apply(&form, dtDBGlassButton, glass, row));
    EXPECT_EQ(glass->ImageIndex, 0);
    EXPECT_FALSE(glass->OnClick);

    // Geometry past 16 bits is recorded at its nearest end.
    auto* panel = make.NewTTavrPaintedPanel(master);
    // Left and width are recorded within the signed 16-bit range, -32768 to 32767. Here -40000
    // lies below it and 70000 above it, so each is held at its own end instead of wrapping round
    // to an unrelated position.
    panel->setGeometry(-40000, 5, 70000, 20);
    TCaptured captured;
    EXPECT_EQ(captured.Capture(&form, dtPaintedPanel, panel, dcLeft)->AsInteger(), -32768);
    EXPECT_EQ(captured.Rows.Fields()[dcWidth]->AsInteger(), 32767);

    // A caption longer than the column's standard size is kept whole.
    panel->SetCaption(QString(1000, QLatin1Char('x')));
    EXPECT_EQ(captured.Capture(&form, dtPaintedPanel, panel, dcCaption)->AsString(), QString(1000, QLatin1Char('x')));

    // A field the dataset lacks gets no format and breaks nothing.
    TMemTable data;
    data.FieldDefs().Add(QStringLiteral("PRET"), ftFloat);
    data.CreateDataSet();
    TDataSource source;
    source.SetDataSet(&data);
    EXPECT_NO_THROW(TDesignTool::SetDisplayFormat(&source, QStringLiteral("LIPSA"), 2));
    // The decimals choose the format of a float field: 2 gives two optional places, "#,##0.##",
    // and 0 gives none, "#,##0". The later call replaces the earlier format.
    TDesignTool::SetDisplayFormat(&source, QStringLiteral("PRET"), 2);
    EXPECT_EQ(data.FieldByName(QStringLiteral("PRET"))->DisplayFormat(), QStringLiteral("#,##0.##"));
    TDesignTool::SetDisplayFormat(&source, QStringLiteral("PRET"), 0);
    EXPECT_EQ(data.FieldByName(QStringLiteral("PRET"))->DisplayFormat(), QStringLiteral("#,##0"));
    // Despite its name, ClearEditMask empties the display format as well.
    TDesignTool::ClearEditMask(&source, QStringLiteral("PRET"));
    EXPECT_EQ(data.FieldByName(QStringLiteral("PRET"))->DisplayFormat(), QString());
}

TEST_F(DesignToolTest, DataSourcesAndLookupSourcesByName)
{
    TDataSource base, detail;
    detail.setObjectName(QStringLiteral("DSLinii"));
    // base has no object name of its own here. It is found as "BaseDS" through MainSource, while
    // detail is found by its object name through DSDesignList.
    form.MainSource = &base;
    form.DSDesignList.append({&detail, 1});
    TMemTable rows;
    MakeTblDesign(rows);
    // ExtDatasource and LookupDatasource write the resolved name into the current record, so a
    // record must be open for them. It is thrown away by Cancel at the end and never posted.
    rows.Append();
    TDesignTool tool(&form, nullptr, nullptr, &rows, false);
    EXPECT_EQ(tool.ExtDatasource(dcDataSource, QStringLiteral("basEds")), &base);
    EXPECT_EQ(rows.Fields()[dcDataSource]->AsString(), QStringLiteral("BaseDS"));
    EXPECT_EQ(tool.ExtDatasource(dcDataSource, QStringLiteral("dslinii")), &detail);
    EXPECT_EQ(rows.Fields()[dcDataSource]->AsString(), QStringLiteral("DSLinii"));
    EXPECT_EQ(tool.ExtDatasource(dcDataSource, QStringLiteral("Necunoscut")), nullptr);
    int index = 0;
    // The index is the position in DSDesignList, here 0 for the first entry, and not the number 1
    // stored beside the source.
    EXPECT_TRUE(tool.IndexOfDSDesign(&detail, index));
    EXPECT_EQ(index, 0);

    QList<int> asked;
    // The hook notes which connection was asked for and supplies none, so the names below are
    // tested without a real connection.
    SearchState.DesignHooks.DataConnection = [&asked](int n) -> TTavrDBDataConnection* {
        asked.append(n);
        return nullptr;
    };
    tool.LookupDatasource(dcLookupSource, QStringLiteral("dcpers"));
    EXPECT_EQ(rows.Fields()[dcLookupSource]->AsString(), QStringLiteral("DcPers"));
    // Clears the "DcPers" left by the previous call. Otherwise the null check after "DCCUST_12"
    // would read the old text.
    rows.Fields()[dcLookupSource]->Clear();
    tool.LookupDatasource(dcLookupSource, QStringLiteral("DCCUST_12"));
    EXPECT_TRUE(rows.Fields()[dcLookupSource]->IsNull());
    tool.LookupDatasource(dcLookupSource, QStringLiteral("DCCUST_x"));
    // "dcpers" asks for connection 3 and "DCCUST_12" for the number after its underscore.
    // "DCCUST_x" has no number there, so the hook is not called and the list stays at two entries.
    // The fixed name is recorded even though no connection came back, the numbered one is not.
    EXPECT_EQ(asked, (QList<int>{3, 12}));
    rows.Cancel();
}

TEST_F(DesignToolTest, ComponentNamesAreMadeUnique)
{
    auto* first = make.NewTTavrActiveEdit(master);
    auto* second = make.NewTTavrActiveEdit(master);
    // The first control takes the bare name and the second gets the suffix 1. Rows find their
    // controls by name, so two controls of a form must not share one.
    EXPECT_EQ(first->objectName(), QStringLiteral("ZQE_Edit"));
    EXPECT_EQ(second->objectName(), QStringLiteral("ZQE_Edit1"));
    (new QWidget(master))->setObjectName(QStringLiteral("zqe_edit7"));
    // A suffix too large for an integer is no number.
    (new QWidget(master))->setObjectName(QStringLiteral("ZQE_Edit99999999999999999999"));
    (new QWidget(master))->setObjectName(QStringLiteral("ZQE_Edit2147483647"));
    // The next suffix is one above the highest usable one, found without regard to case:
    // "zqe_edit7" leads to 8. 2147483647 is the largest 32-bit integer and is passed over too, as
    // adding one to it would overflow.
    EXPECT_EQ(UniqueComponentName(&form, QStringLiteral("ZQE_Edit")), QStringLiteral("ZQE_Edit8"));
    EXPECT_EQ(UniqueComponentName(&form, QStringLiteral("ZQE_Label")), QStringLiteral("ZQE_Label"));
    (new QWidget(master))->setObjectName(QStringLiteral("ZQE_Label4"));
    // A numbered name does not block the bare one. "ZQE_Label4" exists, but "ZQE_Label" is still
    // free and is therefore handed out unnumbered.
    EXPECT_EQ(UniqueComponentName(&form, QStringLiteral("ZQE_Label")), QStringLiteral("ZQE_Label"));
}

TEST_F(DesignToolTest, NewControlsGoIntoTheRightContainer)
{
    auto* label = make.NewTTavrActiveLabel(master);
    // A label cannot hold other controls, so the new control goes to the label's parent, while a
    // panel is its own answer.
    EXPECT_EQ(TDesignCreators::GetParentCtrl(label), master);
    EXPECT_EQ(TDesignCreators::GetParentCtrl(master), master);
    auto* nav = new TTavrDBDefNavigatorToolbar(master);
    // The toolbar is built without a creator, so its kind has to be put in Tag by hand before
    // GetParentCtrl is asked about it.
    nav->Tag = dtDBDefNavigatorToolbar;
    EXPECT_EQ(TDesignCreators::GetParentCtrl(nav), master);
    auto* tabs = make.NewTTavrTabCtrl32(master);
    auto* v1 = make.NewTTavrTabSheet(tabs);
    auto* hidden = make.NewTTavrTabSheet(tabs);
    auto* v2 = make.NewTTavrTabSheet(tabs);
    // The middle sheet is hidden before another is added, to show where a new sheet lands when the
    // hidden one is not last. For a tab control the target container is its active page, v1 at
    // this point.
    hidden->SetTabVisible(false);
    tabs->SetActivePageIndex(0);
    EXPECT_EQ(TDesignCreators::GetParentCtrl(tabs), v1);
    auto* added = make.NewTTavrTabSheet(tabs);
    ASSERT_EQ(tabs->PageCount(), 4);
    // The new sheet goes behind the last visible page and ahead of the hidden one, so v1, hidden,
    // v2 becomes v1, v2, added, hidden. It also becomes the active page, index 2. Code that keeps
    // page indexes across an insertion has to read them again.
    EXPECT_EQ(tabs->Page(0), v1);
    EXPECT_EQ(tabs->Page(1), v2);
    EXPECT_EQ(tabs->Page(2), added);
    EXPECT_EQ(tabs->Page(3), hidden);
    EXPECT_EQ(tabs->ActivePageIndex(), 2);
    EXPECT_TRUE(IsDesigned(added));
    EXPECT_EQ(added->Caption(), added->objectName());
}

TEST_F(DesignToolTest, EveryCreatorGivesItsDefaultsAndReportsTheControl)
{
    QList<QObject*> reported;
    // Both callbacks are set before any control is made, so that each creation can be reported and
    // the controls can be wired to the mouse handler.
    make.DesignFrmAddNewControl = [&reported](QObject* c) { reported.append(c); };
    QList<QObject*> pressed;
    make.DesignFormOnMouseDown = [&pressed](QObject* c, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        pressed.append(c);
    };
    const struct {
        int kind;
        QSize size;
    } cases[] = {
        {dtPaintedPanel, {100, 50}}, {dtActiveLabel, {100, 17}}, {dtDBLookup, {100, 42}},
        {dtActiveEdit, {100, 17}},   {dtDBActiveEdit, {100, 17}}, {dtGlassButton, {100, 35}},
        {dtTouchButton, {100, 35}},  {dtNiceButton, {100, 35}},  {dtButton, {100, 35}},
        {dtDBGlassButton, {100, 35}}, {dtDBTouchButton, {100, 35}}, {dtDBNiceButton, {100, 35}},
        {dtDBButton, {100, 35}},     {dtRadioGroup, {100, 50}},  {dtDBActiveRadioGroup, {100, 50}},
        {dtActiveCheckBox, {100, 18}}, {dtDBActiveCheckBox, {100, 18}}, {dtActiveCombo, {100, 21}},
        {dtDBActiveCombo, {100, 21}}, {dtActiveMemo, {100, 100}}, {dtDBActiveMemo, {100, 100}},
        {dtTabCtrl32, {400, 100}},   {dtDBGrid, {400, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QWidget* w = make.NewOfKind(c.kind, master);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), QRect(QPoint(10, 10), c.size));
        EXPECT_EQ(w->parentWidget(), master);
        EXPECT_TRUE(IsDesigned(w));
        // The tag carries the kind number, which lets other code tell a control's kind without
        // testing its class.
        EXPECT_EQ(ComponentTag(w), c.kind);
        // Two kinds report the class name of their custom base through the meta-object, so their
        // expected names are replaced here. Wrapping the literals in QByteArray makes the
        // comparison go by content; two plain char pointers would be compared by address.
        EXPECT_STREQ(w->metaObject()->className(), DesignKindClassNames[size_t(c.kind)] == QByteArray("TTavrRadioGroup")
                                                        ? "TTavrCustomRadioGroup"
                                                    : DesignKindClassNames[size_t(c.kind)] ==
                                                            QByteArray("TTavrActiveCheckBox")
                                                        ? "TTavrCustomCheckBox"
                                                        : DesignKindClassNames[size_t(c.kind)]);
        EXPECT_EQ(reported.last(), w);
        // The kinds that take their parent's colour from the start.
        for (int k : {dtActiveLabel, dtActiveEdit, dtDBActiveEdit, dtRadioGroup, dtDBActiveRadioGroup, dtActiveCheckBox,
                      dtDBActiveCheckBox, dtActiveCombo, dtDBActiveCombo, dtActiveMemo, dtDBActiveMemo})
            if (k == c.kind) {
                EXPECT_TRUE(ControlParentColor(w));
            }
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, {}, {});
        pressed.clear();
        // A tab control is sent the release event where the others get the press, and it must
        // report the click all the same. The cast gives both branches of the conditional the
        // common type QEvent*.
        QCoreApplication::sendEvent(w, c.kind == dtTabCtrl32 ? static_cast<QEvent*>(&release) : &press);
        // The two radio groups and the plain combo receive the event too but are exempt from the
        // check. The data-aware combo is not exempt and must report the press on itself.
        if (c.kind != dtRadioGroup && c.kind != dtDBActiveRadioGroup && c.kind != dtActiveCombo) {
            EXPECT_EQ(pressed, QList<QObject*>{w});
        }
    }
    // A new lookup shows "?" until it looks a code up.
    EXPECT_EQ(make.NewTTavrDBLookup(master)->Text(), QStringLiteral("?"));
    // Kinds without a creator and a number that is no creatable kind give null instead of a
    // widget, so callers have to test the result.
    EXPECT_EQ(make.NewOfKind(dtForm, master), nullptr);
    EXPECT_EQ(make.NewOfKind(dtDBDefNavigatorToolbar, master), nullptr);
    EXPECT_EQ(make.NewOfKind(26, master), nullptr);
}

TEST_F(DesignToolTest, TheHostsExtensionFieldsAreMarkedAndGiveTheirValueLists)
{
    // Its constructor points the two DataState table hooks at this object, so it must exist before
    // the tool is used and must outlive the calls below.
    TExtensionCatalogue ext;
    ext.Field(QStringLiteral("TOTAL"), QStringLiteral("F"), 3, 0, 0);
    ext.Field(QStringLiteral("STARE"), QStringLiteral("N"), 0, 1, 3);
    ext.Field(QStringLiteral("FEL"), QStringLiteral("C"), 0, 0, 2);
    for (const char* v : {"1==Da", "0==Nu", "READONLY=FALSE"})
        ext.Values.AppendRecord({QStringLiteral("ZQDOC"), QStringLiteral("STARE"), QString::fromLatin1(v)});
    for (const char* v : {"Intern", "Extern"})
        ext.Values.AppendRecord({QStringLiteral("ZQDOC"), QStringLiteral("FEL"), QString::fromLatin1(v)});

    TPlainTable table;
    // The catalogue lists the fields under "ZQDOC". The "TMP_" prefix has to be disregarded for
    // the lookups below to find them.
    table.SetTableName(QStringLiteral("TMP_ZQDOC"));
    TTavrDBDataSource source;
    source.SetDataSet(&table);
    TDesignTool tool(&form, nullptr, nullptr, nullptr, true);
    // The result is the field's read-only mark, not whether the field was found: TOTAL is found
    // and gives false, STARE is marked and gives true. An unknown field and a null source give
    // false as well. Finding a field also sets ZECIMALE and turns its use mark from 0 to 1.
    EXPECT_FALSE(tool.SetUsedField(&source, QStringLiteral("total")));
    EXPECT_EQ(tool.ZECIMALE, 3);
    EXPECT_EQ(ext.Used(QStringLiteral("TOTAL")), 1);
    EXPECT_TRUE(tool.SetUsedField(&source, QStringLiteral("STARE")));
    EXPECT_FALSE(tool.SetUsedField(&source, QStringLiteral("LIPSA")));
    EXPECT_FALSE(tool.SetUsedField(nullptr, QStringLiteral("TOTAL")));
    EXPECT_EQ(TDesignTool::GetFieldValPredef(QStringLiteral("stare")), 3);
    EXPECT_EQ(TDesignTool::GetFieldValPredef(QStringLiteral("LIPSA")), 0);

    // Items written as "1==Da" set translate, plain ones do not. The "READONLY=FALSE" entry is an
    // instruction and must not show up among the items. For FEL the host setting alone turns
    // readOnly from 1 to 0, and a field without values gives an empty text and -1.
    const struct {
        const char* field;
        int hostSetting;
        const char* items;
        bool translate;
        int readOnly;
    } cases[] = {
        {"STARE", 0, "1==Da\n0==Nu\n", true, 1},
        {"FEL", 0, "Intern\nExtern\n", false, 1},
        {"FEL", 2, "Intern\nExtern\n", false, 0},
        {"TOTAL", 0, "", false, -1},
    };
    source.SetActiv_SQLonChange(false, QStringLiteral("ZQDOC"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        DataState.GetHostIntSetting = [setting = c.hostSetting] { return setting; };
        bool translate = false;
        // Starts at 0 so that the -1 expected for TOTAL can come only from the call.
        int readOnly = 0;
        EXPECT_EQ(ExtFieldValueItems(&source, QLatin1String(c.field), translate, readOnly), QLatin1String(c.items));
        EXPECT_EQ(translate, c.translate);
        EXPECT_EQ(readOnly, c.readOnly);
    }
}

TEST_F(DesignToolTest, LookupClicksDocumentTablesAndAgendaDisplays)
{
    int clicks = 0, comebacks = 0;
    DesignerState.LookupClickHook = [&clicks](QObject*) { ++clicks; };
    DesignerState.LookupComebackHook = [&comebacks](QObject*) { ++comebacks; };
    TDataSource connection;
    for (auto [field, click, comeback] : {std::tuple{"CodPart", true, true}, std::tuple{"CODAGENDA", true, false},
                                          std::tuple{"CODOBIECT", false, false}}) {
        TTavrDBLookup lookup;
        // Wiring before a lookup source is set must leave the click empty. The same lookup is then
        // wired again with a source and a field, which shows that an early call does no harm to a
        // later one.
        WireLookupClick(lookup);
        EXPECT_FALSE(lookup.OnClick) << "no lookup source";
        lookup.SetLookupSource(&connection);
        lookup.SetLookupField(QLatin1String(field));
        WireLookupClick(lookup);
        EXPECT_EQ(bool(lookup.OnClick), click) << field;
        EXPECT_EQ(bool(lookup.OnComeback), comeback) << field;
    }
    // A source tagged as a document table (101 to 999) clicks whatever its
    // field; a host's tag past an int is none, though its low 32 bits are.
    for (auto [tag, click] : {std::pair{qint64(501), true}, std::pair{(qint64(1) << 32) + 501, false}}) {
        TDataSource documents;
        SetComponentTag(&documents, tag);
        TTavrDBLookup lookup;
        lookup.SetLookupSource(&documents);
        // CODOBIECT gets no click handler of its own in the loop above, so a handler here can come
        // only from the tag of the source.
        lookup.SetLookupField(QStringLiteral("CODOBIECT"));
        WireLookupClick(lookup);
        EXPECT_EQ(bool(lookup.OnClick), click) << tag;
    }
    // The display columns are replaced for the agenda field, matched without regard to case, and
    // passed through unchanged for another field.
    EXPECT_EQ(AgendaLookupDisplay(QStringLiteral("CodAgenda"), QStringLiteral("DenSediu;Localitate;Adresa")),
              QStringLiteral("OBS;IDSEDIU;OBS"));
    EXPECT_EQ(AgendaLookupDisplay(QStringLiteral("CodPart"), QStringLiteral("Den_Part")), QStringLiteral("Den_Part"));
    // Pairs of document type and table. Several types can share a table, as 101 and 109 do, and a
    // number without one, such as 100, 199 or 400, gives an empty string rather than an error.
    const struct {
        int tipDoc;
        const char* table;
    } docs[] = {{100, ""}, {101, "Intrari"}, {109, "Intrari"}, {108, "Comanda"}, {127, "Contract"},
                {113, "Transf"}, {126, "Iesiri"}, {128, "Compens"}, {131, "Trezor"}, {135, "NC"},
                {136, "mifix"}, {182, "Oportunitati"}, {189, "FAZ"}, {199, ""}, {503, "Certif"},
                {998, "Inventar"}, {400, ""}};
    for (const auto& d : docs)
        EXPECT_EQ(DocTypeTableName(d.tipDoc), QLatin1String(d.table)) << d.tipDoc;
}

// A row whose mask is 0 changes nothing and is still recorded with mask 0;
// an alignment alone aligns the form's own control and leaves it where the
// alignment put it.
TEST_F(DesignToolTest, AnEmptyMaskChangesNothingAndAnAlignmentAloneAligns)
{
    // Constructed directly and named by hand, so it counts as a control of the form's own and not
    // as one the design added.
    auto* edit = new TTavrActiveEdit(master);
    edit->setObjectName(QStringLiteral("EPropriu"));
    edit->setGeometry(30, 40, 120, 21);
    edit->show();
    TApplied applied;
    applied.Apply(&form, dtActiveEdit, edit, OwnRow(dtActiveEdit, "EPropriu", 0));
    // The row still holds 21, 22, 123 and 45 for the geometry. With mask 0 none of these may reach
    // the edit.
    EXPECT_EQ(edit->geometry(), QRect(30, 40, 120, 21));
    ASSERT_EQ(applied.Orig.RecordCount(), 1);
    applied.Orig.First();
    EXPECT_EQ(applied.Orig.Fields()[dcNULL]->AsInteger(), 0);

    applied.Apply(&form, dtActiveEdit, edit, OwnRow(dtActiveEdit, "EPropriu", BitOf(dcAlign), {{dcAlign, int(alBottom)}}));
    EXPECT_EQ(ControlAlign(edit), alBottom);
    const QRect inside = master->AdjustClientRect(master->rect());
    // QRect's bottom() is the last row inside the rectangle, so one is added before the height of
    // 21 is taken off. With an inner area from 0 to 399 the top would be 399 + 1 - 21 = 379. The
    // edit keeps its height and takes the full inner width.
    const QRect bottom(inside.left(), inside.bottom() + 1 - 21, inside.width(), 21);
    EXPECT_EQ(edit->geometry(), bottom) << "where the alignment put it";
}

// The columns a kind's row may flag that its kind does not map: the colour
// of the glass and touch buttons (plain and data-state), the alignment of
// the check boxes, the caption and visibility of a tab control.
TEST_F(DesignToolTest, ColumnsAKindDoesNotMapChangeNothing)
{
    const struct {
        int Kind, Column;
        QVariant Value;
    } cases[] = {
        {dtGlassButton, dcColor, 0x112233},   {dtTouchButton, dcColor, 0x112233},
        {dtDBGlassButton, dcColor, 0x112233}, {dtDBTouchButton, dcColor, 0x112233},
        {dtActiveCheckBox, dcAlign, int(alTop)}, {dtDBActiveCheckBox, dcAlign, int(alTop)},
        {dtTabCtrl32, dcCaption, QStringLiteral("Titlu")},  {dtTabCtrl32, dcVisible, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Kind) + " " + DesignColumnName(c.Column).toStdString());
        QWidget* w = make.NewOfKind(c.Kind, master);
        auto* tabs = qobject_cast<TTavrTabCtrl32*>(w);
        // A tab control gets a page before its state is recorded, so it is tested in a populated
        // state.
        if (tabs)
            make.NewTTavrTabSheet(tabs);
        const TColor color = ControlColor(w);
        const QString caption = tabs ? tabs->Caption() : QString();
        const QRect place = w->geometry();
        QVariantList row = DesignRow(0, c.Kind, w->objectName(), BitOf(c.Column));
        row[c.Column] = c.Value;
        TApplied applied;
        applied.Apply(&form, c.Kind, w, row);
        // All properties are compared in each case, not just the flagged one, so a column that
        // spills over into another property is noticed too.
        EXPECT_EQ(ControlColor(w), color);
        EXPECT_EQ(ControlAlign(w), alNone);
        EXPECT_EQ(w->geometry(), place);
        // isHidden reads the widget's own hidden flag. isVisible would not do, because it is false
        // for a child as long as its form is not shown.
        EXPECT_FALSE(w->isHidden());
        if (tabs) {
            EXPECT_EQ(tabs->Caption(), caption);
        }
    }
}

// A data-state glass button's action number: 0 leaves the button its own
// click; a positive one gives it the form's design action, also on a
// button of the form's own.
TEST_F(DesignToolTest, AGlassButtonsActionNumberDecidesItsClick)
{
    TMemTable data;
    data.FieldDefs().Add(QStringLiteral("COD"), ftInteger);
    data.CreateDataSet();
    TDataSource base;
    base.SetDataSet(&data);
    form.MainSource = &base;
    QList<int> shown;
    FormsState.ShowDesignSQL = [&shown](TDataSet*, int code) { shown.append(code); };
    for (int number : {0, 17}) {
        SCOPED_TRACE(number);
        auto* button = new TTavrDBGlassButton(master);
        button->setObjectName(QStringLiteral("BPropriu%1").arg(number));
        // The number is set on the button itself and the row below flags dcLeft alone, so the
        // decision about the click must come from the button's ImageIndex and not from the row's
        // dcValues.
        button->ImageIndex = number;
        int own = 0;
        button->OnClick = [&own](QObject*) { ++own; };
        TApplied applied;
        // The temporary byte array behind constData() lives until the end of this full expression.
        // That is long enough, because OwnRow copies the name into a QString.
        applied.Apply(&form, dtDBGlassButton, button,
                      OwnRow(dtDBGlassButton, button->objectName().toUtf8().constData(), BitOf(dcLeft)));
        shown.clear();
        ASSERT_TRUE(button->OnClick);
        button->OnClick(button);
        // With 0 the button's own handler runs once and the form's action is not called. With 17
        // the own handler has been replaced, so own stays 0 and the hook receives 17.
        EXPECT_EQ(own, number == 0 ? 1 : 0);
        EXPECT_EQ(shown, number == 0 ? QList<int>{} : QList<int>{17});
    }
}

// Display formats and masks by the field's type: a date-time field takes
// the date's mask.
TEST(DesignToolFormats, DisplayFormatsAndMasksByFieldType)
{
    TMemTable data;
    const struct {
        const char* Name;
        TFieldType Type;
        int Decimals;
        const char* Format;
        const char* Mask;
    } cases[] = {
        {"NR", ftInteger, 0, "###0", ""},          {"MIC", ftSmallint, 0, "###0", ""},
        {"PRET", ftFloat, 0, "#,##0", ""},         {"VAL", ftFloat, 2, "#,##0.##", ""},
        {"ZI", ftDate, 0, "", "99.99.9999"},       {"MOMENT", ftDateTime, 0, "", "99.99.9999"},
        {"ORA", ftTime, 0, "", "99.99.9999"},      {"DEN", ftString, 0, "", ""},
    };
    // A size is given for the string field alone; the other types are defined with size 0.
    for (const auto& c : cases)
        data.FieldDefs().Add(QLatin1String(c.Name), c.Type, c.Type == ftString ? 20 : 0);
    data.CreateDataSet();
    TDataSource source;
    source.SetDataSet(&data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Integer fields get "###0" without a thousands separator and float fields get one. The
        // three date and time types get the mask and no display format, ORA included although it
        // is a pure time, and a string field gets neither.
        TDesignTool::SetDisplayFormat(&source, QLatin1String(c.Name), c.Decimals);
        TField* f = data.FieldByName(QLatin1String(c.Name));
        EXPECT_EQ(f->DisplayFormat(), QLatin1String(c.Format));
        EXPECT_EQ(f->EditMask(), QLatin1String(c.Mask));
        TDesignTool::ClearEditMask(&source, QLatin1String(c.Name));
        EXPECT_EQ(f->DisplayFormat(), QString());
        EXPECT_EQ(f->EditMask(), QString());
    }
}

