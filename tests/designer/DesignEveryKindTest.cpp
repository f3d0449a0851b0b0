// Every design a designer makes is kept, for every kind of control a form
// can own and every kind the designer adds, over sessions of design, save
// and reopen in the three themes. What a kind keeps is derived from the
// applicability table and the kinds' own tables; the inspector offers
// exactly that, every offered row is kept, a hidden control stays
// designable and its hidden state and the designs on and under it survive
// every later save.
#include "DesignSurfaceSupport.h"
#include "look/LookTestSupport.h"

#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrDBButtons.h"
#include "framework/controls/TavrDBCheckBox.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/designer/DesignCnst.h"
#include "framework/designer/DesignKinds.h"
#include "framework/designer/InspectorRows.h"
#include "framework/look/LookStartup.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrNetscapeToolbar.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrSpeedButton.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrTouchButton.h"
#include "platform/ControlColors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

// The form's own control of each kind the designer knows: the fixture's
// form has some, the others stand on the panel PProprii.
struct TOwn {
    int Kind;
    const char* Name;
};
constexpr TOwn kOwn[] = {
    {dtPaintedPanel, "PSide"},        {dtActiveLabel, "LNumar"},          {dtDBLookup, "LkDoc"},
    {dtActiveEdit, "ENota"},          {dtDBActiveEdit, "ENumar"},         {dtGlassButton, "BSticla"},
    {dtTouchButton, "BAtinge"},       {dtNiceButton, "BFrumos"},          {dtButton, "BSimplu"},
    {dtDBGlassButton, "BStSticla"},   {dtDBTouchButton, "BStAtinge"},     {dtDBNiceButton, "BStFrumos"},
    {dtDBButton, "BStSimplu"},        {dtRadioGroup, "RgFel"},            {dtDBActiveRadioGroup, "RgStare"},
    {dtActiveCheckBox, "CkBifa"},     {dtDBActiveCheckBox, "CkStare"},    {dtActiveCombo, "CbLista"},
    {dtDBActiveCombo, "CbStare"},     {dtActiveMemo, "MNote"},            {dtDBActiveMemo, "MObs"},
    {dtTabCtrl32, "TPagini"},         {dtDBDefNavigatorToolbar, "NavDoc"}, {dtDBGrid, "GDocumente"},
    {dtTabSheet, "SVizibil"},         {dtNetscapeToolbar, "NsBara"},
};

// The controls the form's panel PSide holds: designed while PSide is hidden.
constexpr const char* kOnHiddenPanel[] = {"EAlta", "RgLatura"};

// What a kind keeps of the inspector's rows for the form's own controls,
// from the two tables: flagged for the kind and mapped by its handler.
QSet<int> KeptRows(int Kind)
{
    QSet<int> kept;
    for (const TInspectorRowSpec& spec : InspectorRowSpecs()) {
        if (spec.DesignedOnly || !DesignColumnApplies(Kind, spec.Column))
            continue;
        for (const TColumnAccess& a : DesignKindColumns(Kind))
            if (a.Column == spec.Column)
                kept.insert(spec.Column);
    }
    return kept;
}

// The property rows the inspector offers for its current control.
QSet<int> OfferedRows(TFrmObjInspector& insp)
{
    QSet<int> offered;
    for (const TInspectorRowSpec& spec : InspectorRowSpecs())
        if (insp.ObjectInspector->Find(QLatin1String(spec.Caption)))
            offered.insert(spec.Column);
    return offered;
}

// A click at the left edge of a row's value cell, the row scrolled into view.
void Click(TFrmObjInspector& insp, const char* caption)
{
    TInspectorItem* row = insp.ObjectInspector->Find(QLatin1String(caption));
    ASSERT_NE(row, nullptr) << caption;
    insp.ObjectInspector->scrollTo(insp.ObjectInspector->model()->index(row->Index, 1));
    ClickRow(insp, caption);
}

// The value of a kept column on a control of the kind: its accessor's, and
// for the columns every control has through its widget, the widget's.
QVariant Value(QWidget* w, int kind, int column)
{
    if (column == dcVisible)
        return !w->isHidden();
    if (column == dcAlign)
        return int(ControlAlign(w));
    for (const TColumnAccess& a : DesignKindColumns(kind))
        if (a.Column == column)
            return a.Get(w);
    return {};
}

// The values a design gave, by control name and column.
using TExpected = QMap<QString, QMap<int, QVariant>>;

class DesignEveryKindTest : public DesignSurfaceTest {
protected:
    // The inspector's row Caption of the mirror Name given Value, as the
    // operator types it.
    void SetRow(const char* Name, const char* Caption, const QString& Value)
    {
        Surface->SetObjSelected(Mirror(Name));
        TInspectorItem* row = Insp()->ObjectInspector->Find(QLatin1String(Caption));
        ASSERT_NE(row, nullptr) << Caption;
        row->SetValue(Value);
        if (QLatin1String(Caption) == QLatin1String("Caption"))
            Insp()->TextRowChange(row);
        else
            Insp()->NumberRowChange(row);
    }
    // The form's own controls of the kinds the fixture's form lacks, each in a
    // cell of the panel PProprii, and a radio group on PSide.
    static void AddOwnControls(TForm& f)
    {
        f.Form.resize(1040, 380);
        auto* own = new TTavrPaintedPanel(&f.Form);
        TForm::Name(own, "PProprii", {620, 30, 410, 340});
        int cell = 0;
        auto place = [&](QWidget* w, const char* name) {
            TForm::Name(w, name, {5 + (cell % 4) * 100, 40 + (cell / 4) * 48, 90, 40});
            ++cell;
        };
        place(new TTavrDBLookup(own), "LkDoc");
        place(new TTavrGlassButton(own), "BSticla");
        place(new TTavrTouchButton(own), "BAtinge");
        place(new TTavrNiceButton(own), "BFrumos");
        place(new TTavrButton(own), "BSimplu");
        place(new TTavrDBGlassButton(own), "BStSticla");
        place(new TTavrDBTouchButton(own), "BStAtinge");
        place(new TTavrDBNiceButton(own), "BStFrumos");
        place(new TTavrDBButton(own), "BStSimplu");
        auto* group = new TTavrCustomRadioGroup(own);
        place(group, "RgFel");
        group->SetItems({S("Unu"), S("Doi")});
        auto* dbGroup = new TTavrDBActiveRadioGroup(own);
        place(dbGroup, "RgStare");
        dbGroup->SetItems({S("Da"), S("Nu")});
        place(new TTavrCustomCheckBox(own), "CkBifa");
        place(new TTavrDBActiveCheckBox(own), "CkStare");
        auto* combo = new TTavrActiveCombo(own);
        place(combo, "CbLista");
        combo->addItems({S("Intern"), S("Extern")});
        place(new TTavrDBActiveCombo(own), "CbStare");
        place(new TTavrActiveMemo(own), "MNote");
        place(new TTavrDBActiveMemo(own), "MObs");
        place(new TTavrNetscapeToolbar(own), "NsBara");
        TForm::Name(new TTavrDBDefNavigatorToolbar(&f.Form), "NavDoc", {0, 285, 400, 28});
        f.Grid->move(10, 320);
        f.Grid->resize(390, 55);
        auto* onSide = new TTavrCustomRadioGroup(f.Side);
        TForm::Name(onSide, "RgLatura", {10, 40, 120, 60});
        onSide->SetItems({S("Stanga"), S("Dreapta")});
    }

    void SetUp() override
    {
        DesignSurfaceTest::SetUp();
        if (IsSkipped())
            return;
        InitLookUnit();
    }

    // Every expected value is on the form the design is applied to, shown
    // in the Normal theme, where the controls hold the designed values.
    void ExpectApplied(const TExpected& expected, const char* when, const char* shot)
    {
        SCOPED_TRACE(when);
        TForm f(Conn.get(), 1, AddOwnControls);
        EXPECT_TRUE(f.Form.grab().save(ArtifactFile(QLatin1String(shot))));
        EXPECT_TRUE(Shown.Texts.isEmpty()) << Shown.Texts.join(QLatin1Char(';')).toStdString();
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QWidget* w = f.Form.findChild<QWidget*>(it.key());
            ASSERT_NE(w, nullptr) << it.key().toStdString();
            for (auto c = it.value().begin(); c != it.value().end(); ++c)
                EXPECT_EQ(Value(w, KindOf(it.key()), c.key()).toString(), c.value().toString())
                    << it.key().toStdString() << " " << DesignColumnName(c.key()).toStdString();
        }
    }

    static int KindOf(const QString& name)
    {
        for (const TOwn& o : kOwn)
            if (name == QLatin1String(o.Name))
                return o.Kind;
        return dtActiveEdit; // the edits on PSide
    }

    // Every own control is on the surface and, but for a tab sheet, in the
    // inspector's list; the inspector offers for it what its kind keeps.
    void ExpectDesignable(TDesignForm& s)
    {
        // Every control missing from the surface is named before the test
        // stops: the hidden panel, the grid after its first change, ...
        QStringList missing;
        for (const TOwn& o : kOwn)
            if (!Mirror(o.Name))
                missing.append(QLatin1String(o.Name));
        for (const char* name : kOnHiddenPanel)
            if (!Mirror(name))
                missing.append(QLatin1String(name));
        ASSERT_TRUE(missing.isEmpty()) << "not on the surface: " << missing.join(QStringLiteral(", ")).toStdString();
        TMemTable& listed = *s.ControlsTbl;
        for (const TOwn& o : kOwn) {
            SCOPED_TRACE(o.Name);
            QWidget* m = Mirror(o.Name);
            if (o.Kind != dtTabSheet) {
                EXPECT_TRUE(listed.Locate(S("ControlName"), QLatin1String(o.Name), {loCaseInsensitive}))
                    << "in the inspector's list";
            }
            s.SetObjSelected(m);
            EXPECT_EQ(OfferedRows(*Insp()), KeptRows(o.Kind));
        }
    }
};
} // namespace

// The applicability table flags columns that the kinds' own tables do not
// map (the grid's Visible, the tab control's Caption, the data-state nice
// button's Align, the plain buttons' ParentColor, every column of the
// collapsible button bar): the inspector offered them and the save lost
// them. A hidden own control left the surface at the next session and its
// next save dropped it with the designs on it; the form's own grid left it
// after its first change. Four sessions, each in a theme of its own.
TEST_F(DesignEveryKindTest, EveryOwnKindKeepsEveryRowTheInspectorOffersAcrossSessions)
{
    // The tables leave out exactly the columns the handlers do not map.
    EXPECT_FALSE(KeptRows(dtDBGrid).contains(dcVisible));
    EXPECT_FALSE(KeptRows(dtTabCtrl32).contains(dcCaption));
    EXPECT_FALSE(KeptRows(dtDBNiceButton).contains(dcAlign));
    EXPECT_FALSE(KeptRows(dtButton).contains(dcParentColor));
    EXPECT_TRUE(KeptRows(dtNetscapeToolbar).isEmpty());
    EXPECT_TRUE(KeptRows(dtDBGrid).contains(dcLeft));

    TExpected expected;
    const auto expect = [&](const char* name, int column, const QVariant& v) {
        expected[QLatin1String(name)][column] = v;
    };

    // Session 1, Light: every offered row changed; every control that
    // keeps its visibility hidden last.
    {
        TThemeModeScope theme(TTavrThemeMode::Light);
        TForm f(Conn.get(), 1, AddOwnControls);
        TDesignForm& s = Open(f);
        TFrmObjInspector& insp = *Insp();
        ASSERT_NO_FATAL_FAILURE(ExpectDesignable(s));
        for (const TOwn& o : kOwn) {
            SCOPED_TRACE(o.Name);
            QWidget* m = Mirror(o.Name);
            s.SetObjSelected(m);
            const QSet<int> rows = OfferedRows(insp);
            const auto row = [&](int column) {
                for (const TInspectorRowSpec& spec : InspectorRowSpecs())
                    if (spec.Column == column)
                        return insp.ObjectInspector->Find(QLatin1String(spec.Caption));
                return static_cast<TInspectorItem*>(nullptr);
            };
            const auto number = [&](int column, int v) {
                row(column)->SetValue(QString::number(v));
                if (column == dcColor || column == dcColorSec)
                    insp.ColorRowChange(row(column));
                else
                    insp.NumberRowChange(row(column));
                expect(o.Name, column, v);
            };
            if (rows.contains(dcLeft))
                number(dcLeft, m->x() + 7);
            if (rows.contains(dcTop))
                number(dcTop, m->y() + 5);
            if (rows.contains(dcWidth))
                number(dcWidth, m->width() + 9);
            if (rows.contains(dcHeight))
                number(dcHeight, m->height() + 4);
            if (rows.contains(dcColor))
                number(dcColor, 0x3D3939);
            if (rows.contains(dcColorSec))
                number(dcColorSec, 0x39393D);
            if (rows.contains(dcTipBulina))
                number(dcTipBulina, 3);
            if (rows.contains(dcCaption)) {
                row(dcCaption)->SetValue(S("C") + QLatin1String(o.Name));
                insp.TextRowChange(row(dcCaption));
                expect(o.Name, dcCaption, S("C") + QLatin1String(o.Name));
            }
            if (rows.contains(dcKind)) {
                const int kind = Value(m, o.Kind, dcKind).toInt() == mkOK ? mkXRosu : mkOK;
                row(dcKind)->OnSetItemIndex(row(dcKind), kind);
                expect(o.Name, dcKind, kind);
            }
            for (int column : {int(dcCaptionVisible), int(dcCentered), int(dcTranslateValue)}) {
                if (!rows.contains(column))
                    continue;
                const bool before = Value(m, o.Kind, column).toBool();
                Click(insp, column == dcTranslateValue ? "IsBold" : column == dcCentered ? "Centered" : "CaptionVisible");
                expect(o.Name, column, !before);
            }
            for (auto c = expected[QLatin1String(o.Name)].begin(); c != expected[QLatin1String(o.Name)].end(); ++c) {
                if (c.key() != dcColor && c.key() != dcColorSec) {
                    EXPECT_EQ(Value(m, o.Kind, c.key()).toString(), c.value().toString())
                        << "the surface shows the " << DesignColumnName(c.key()).toStdString();
                }
            }
            if (rows.contains(dcVisible)) {
                Click(insp, "Visible");
                EXPECT_TRUE(m->isHidden());
                expect(o.Name, dcVisible, false);
            }
        }
        EXPECT_TRUE(s.grab().save(ArtifactFile(S("designer_every_kind_surface_light.png"))));
        Insp()->Tools.BSaveClick();
        EXPECT_TRUE(Shown.Texts.isEmpty()) << Shown.Texts.join(QLatin1Char(';')).toStdString();
    }
    ExpectApplied(expected, "after the first session", "designer_every_kind_1.png");

    // Session 2, Dark: the hidden controls are there, marked while hidden
    // controls are shown; every one but PSide is shown again and moved,
    // and what stands on the hidden PSide is moved.
    {
        TThemeModeScope theme(TTavrThemeMode::Dark);
        TForm f(Conn.get(), 1, AddOwnControls);
        EXPECT_TRUE(f.Side->isHidden());
        TDesignForm& s = Open(f);
        TFrmObjInspector& insp = *Insp();
        ASSERT_NO_FATAL_FAILURE(ExpectDesignable(s));
        insp.BInvisible->SetDown(true);
        insp.Tools.BInvisibleClick();
        EXPECT_TRUE(s.grab().save(ArtifactFile(S("designer_every_kind_surface_dark_hidden_shown.png"))));
        for (const TOwn& o : kOwn)
            if (KeptRows(o.Kind).contains(dcVisible)) {
                EXPECT_FALSE(Mirror(o.Name)->isHidden()) << o.Name << " shown while hidden ones are";
            }
        for (const char* name : kOnHiddenPanel)
            EXPECT_FALSE(Mirror(name)->isHidden()) << name << " is not hidden itself";
        insp.BInvisible->SetDown(false);
        insp.Tools.BInvisibleClick();
        for (const TOwn& o : kOwn) {
            SCOPED_TRACE(o.Name);
            QWidget* m = Mirror(o.Name);
            if (!KeptRows(o.Kind).contains(dcVisible))
                continue;
            EXPECT_TRUE(m->isHidden());
            if (o.Kind == dtPaintedPanel)
                continue;
            s.SetObjSelected(m);
            Click(insp, "Visible");
            EXPECT_FALSE(m->isHidden());
            expect(o.Name, dcVisible, true);
            s.SetObjSelected(m);
            TInspectorItem* left = insp.ObjectInspector->Find(S("Left"));
            const int x = m->x() + 3;
            left->SetValue(QString::number(x));
            insp.NumberRowChange(left);
            EXPECT_EQ(m->x(), x);
            expect(o.Name, dcLeft, x);
        }
        for (const char* name : kOnHiddenPanel) {
            QWidget* m = Mirror(name);
            s.SetObjSelected(m);
            TInspectorItem* top = insp.ObjectInspector->Find(S("Top"));
            ASSERT_NE(top, nullptr);
            const int y = m->y() + 11;
            top->SetValue(QString::number(y));
            insp.NumberRowChange(top);
            EXPECT_EQ(m->y(), y) << name;
            expect(name, dcTop, y);
            expect(name, dcVisible, true);
        }
        Insp()->Tools.BSaveClick();
    }
    ExpectApplied(expected, "after the second session", "designer_every_kind_2.png");

    // Session 3, Normal: PSide shown again; every control that keeps its
    // alignment aligned to the right.
    {
        TForm f(Conn.get(), 1, AddOwnControls);
        for (const char* name : kOnHiddenPanel)
            EXPECT_EQ(f.Form.findChild<QWidget*>(S(name))->y(), expected[S(name)][dcTop].toInt()) << name;
        TDesignForm& s = Open(f);
        TFrmObjInspector& insp = *Insp();
        ASSERT_NO_FATAL_FAILURE(ExpectDesignable(s));
        s.SetObjSelected(Mirror("PSide"));
        Click(insp, "Visible");
        expect("PSide", dcVisible, true);
        for (const TOwn& o : kOwn) {
            if (!KeptRows(o.Kind).contains(dcAlign))
                continue;
            s.SetObjSelected(Mirror(o.Name));
            TInspectorItem* align = insp.ObjectInspector->Find(S("Align"));
            align->SetValue(S("Right"));
            insp.AlignRowChange(align);
            EXPECT_EQ(ControlAlign(Mirror(o.Name)), alRight) << o.Name;
            // The alignment places the control: its place is not compared.
            for (int c : {int(dcLeft), int(dcTop), int(dcWidth), int(dcHeight)})
                expected[QLatin1String(o.Name)].remove(c);
            expect(o.Name, dcAlign, int(alRight));
        }
        Insp()->Tools.BSaveClick();
    }
    ExpectApplied(expected, "after the third session", "designer_every_kind_3.png");

    // Session 4, Light: a save without a change keeps every design.
    {
        TThemeModeScope theme(TTavrThemeMode::Light);
        TForm f(Conn.get(), 1, AddOwnControls);
        TDesignForm& s = Open(f);
        ASSERT_NO_FATAL_FAILURE(ExpectDesignable(s));
        Insp()->Tools.BSaveClick();
    }
    ExpectApplied(expected, "after a save without a change", "designer_every_kind_4.png");
}

// The controls the designer adds, of every kind it creates, hidden in one
// session and shown again in the next: each is on the surface while hidden,
// and each keeps its place and its visibility through every save.
TEST_F(DesignEveryKindTest, EveryAddedKindIsHiddenAndShownAgainAcrossSessions)
{
    const int kinds[] = {dtPaintedPanel,    dtActiveLabel,      dtDBLookup,     dtActiveEdit,   dtDBActiveEdit,
                         dtGlassButton,     dtTouchButton,      dtNiceButton,   dtButton,       dtDBGlassButton,
                         dtDBTouchButton,   dtRadioGroup,       dtDBActiveRadioGroup, dtActiveCheckBox,
                         dtDBActiveCheckBox, dtActiveCombo,     dtDBActiveCombo, dtActiveMemo,  dtDBActiveMemo,
                         dtTabCtrl32,       dtDBGrid,           dtTabSheet};
    QMap<QString, int> added;
    QMap<QString, QPoint> at;
    {
        TThemeModeScope theme(TTavrThemeMode::Dark);
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        TFrmObjInspector& insp = *Insp();
        int i = 0;
        for (int kind : kinds) {
            SCOPED_TRACE(kind);
            DesignerState.DesignDropKind = kind;
            // A sheet goes on a tab control, the other kinds on the panel.
            QWidget* target = Mirror(kind == dtTabSheet ? "TPagini" : "PMaster");
            s.DropNewObject(target, 10 + (i % 4) * 95, 60 + (i / 4) * 30);
            ++i;
            QWidget* made = s.Selection()->Current();
            ASSERT_NE(made, &s);
            // A tab control comes with its first sheet, which is current.
            if (kind == dtTabCtrl32)
                made = made->parentWidget();
            added.insert(made->objectName(), kind);
            at.insert(made->objectName(), made->pos());
            if (KeptRows(kind).contains(dcVisible)) {
                s.SetObjSelected(made);
                Click(insp, "Visible");
                EXPECT_TRUE(made->isHidden());
            }
        }
        Insp()->Tools.BSaveClick();
    }
    {
        TForm f(Conn.get());
        EXPECT_TRUE(Shown.Texts.isEmpty()) << Shown.Texts.join(QLatin1Char(';')).toStdString();
        for (auto it = added.begin(); it != added.end(); ++it) {
            QWidget* w = f.Form.findChild<QWidget*>(it.key());
            ASSERT_NE(w, nullptr) << it.key().toStdString();
            EXPECT_EQ(w->isHidden(), KeptRows(it.value()).contains(dcVisible)) << it.key().toStdString();
        }
        TDesignForm& s = Open(f);
        TFrmObjInspector& insp = *Insp();
        for (auto it = added.begin(); it != added.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            QWidget* m = Mirror(it.key().toUtf8().constData());
            ASSERT_NE(m, nullptr) << "on the surface while hidden";
            if (!KeptRows(it.value()).contains(dcVisible))
                continue;
            s.SetObjSelected(m);
            Click(insp, "Visible");
            EXPECT_FALSE(m->isHidden());
            m->move(m->x() + 2, m->y());
            at[it.key()] = m->pos();
        }
        Insp()->Tools.BSaveClick();
    }
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TThemeModeScope theme(round == 0 ? TTavrThemeMode::Light : TTavrThemeMode::Normal);
        TForm f(Conn.get());
        for (auto it = added.begin(); it != added.end(); ++it) {
            QWidget* w = f.Form.findChild<QWidget*>(it.key());
            ASSERT_NE(w, nullptr) << it.key().toStdString();
            EXPECT_FALSE(w->isHidden()) << it.key().toStdString();
            if (it.value() != dtTabSheet) {
                EXPECT_EQ(w->pos(), at[it.key()]) << it.key().toStdString();
            }
        }
        // The second round follows a save without a change.
        Open(f);
        Insp()->Tools.BSaveClick();
    }
}

// The surface's answers to the inspector (a check row, an alignment, a
// colour) change a control only where its kind keeps the column: a change
// the save does not keep shows on the surface and is gone at the next
// session. Every kind the form can own, and the surface itself.
TEST_F(DesignEveryKindTest, TheSurfaceChangesAControlOnlyWhereItsKindKeepsTheColumn)
{
    TForm f(Conn.get(), 1, AddOwnControls);
    TDesignForm& s = Open(f);
    std::vector<std::pair<int, QWidget*>> controls{{dtForm, &s}};
    for (const TOwn& o : kOwn)
        controls.emplace_back(o.Kind, Mirror(o.Name));
    for (const auto& [kind, m] : controls) {
        SCOPED_TRACE(kind);
        ASSERT_NE(m, nullptr);
        const bool hidden = m->isHidden();
        s.BooleanSelected(m, dcVisible, hidden);
        EXPECT_EQ(m->isHidden() != hidden, DesignColumnKept(kind, dcVisible)) << "Visible";
        m->setVisible(!hidden);
        for (int column : {int(dcCaptionVisible), int(dcCentered)}) {
            const QVariant before = ControlColumnValue(m, column);
            s.BooleanSelected(m, column, !before.toBool());
            EXPECT_EQ(ControlColumnValue(m, column) != before, DesignColumnKept(kind, column))
                << DesignColumnName(column).toStdString();
        }
        const TAlign align = ControlAlign(m);
        s.AlignSelected(m, align == alRight ? alLeft : alRight);
        EXPECT_EQ(ControlAlign(m) != align, DesignColumnKept(kind, dcAlign)) << "Align";
        const QVariant colour = ControlColumnValue(m, dcColor), middle = ControlColumnValue(m, dcColorSec);
        s.ColorSelected(m, TColor(0x123456));
        EXPECT_EQ(ControlColumnValue(m, dcColor) != colour || ControlColumnValue(m, dcColorSec) != middle,
                  DesignColumnKept(kind, dcColor) || DesignColumnKept(kind, dcColorSec))
            << "Color";
    }
}

// A tab page the form's own code hides at run time is not on the surface:
// the designs of the controls on it, made while the form showed the page,
// are kept by a save made while it hides it.
TEST_F(DesignEveryKindTest, ADesignOnAPageTheFormHidesAtRunTimeSurvivesASave)
{
    const auto onPage = [](bool pageShown) {
        return [pageShown](TForm& f) {
            TForm::Name(new TTavrActiveEdit(f.Hidden), "EPagina", {10, 10, 100, 21});
            f.Hidden->SetTabVisible(pageShown);
        };
    };
    int x = 0;
    {
        TForm f(Conn.get(), 1, onPage(true));
        Open(f);
        QWidget* m = Mirror("EPagina");
        ASSERT_NE(m, nullptr);
        x = m->x() + 17;
        SetRow("EPagina", "Left", QString::number(x));
        Insp()->Tools.BSaveClick();
    }
    {
        TForm f(Conn.get(), 1, onPage(false));
        EXPECT_EQ(f.Form.findChild<QWidget*>(S("EPagina"))->x(), x) << "the design is applied";
        Open(f);
        Insp()->Tools.BSaveClick();
    }
    TForm f(Conn.get(), 1, onPage(true));
    EXPECT_EQ(f.Form.findChild<QWidget*>(S("EPagina"))->x(), x) << "kept by the save made while the page was hidden";
}

// The surface shows the form as its own code left it for the record in
// hand: an edit it hides or moves, a caption it sets. A save that did not
// touch those keeps what the design stored; what the operator changes on
// the same control is stored as changed.
TEST_F(DesignEveryKindTest, WhatTheFormsCodeChangesAtRunTimeIsNotStoredByASaveThatLeftItAlone)
{
    int x = 0, y = 0;
    {
        TForm f(Conn.get());
        Open(f);
        x = f.Note->x() + 5;
        y = f.Note->y();
        SetRow("ENota", "Left", QString::number(x));
        SetRow("LNumar", "Caption", S("Nr."));
        Surface->SetObjSelected(Mirror("ENota"));
        Click(*Insp(), "Visible");
        EXPECT_TRUE(Mirror("ENota")->isHidden());
        Insp()->Tools.BSaveClick();
    }
    {
        TForm f(Conn.get());
        EXPECT_TRUE(f.Note->isHidden());
        Open(f);
        Surface->SetObjSelected(Mirror("ENota"));
        Click(*Insp(), "Visible");
        Insp()->Tools.BSaveClick();
    }
    {
        TForm f(Conn.get());
        ASSERT_FALSE(f.Note->isHidden());
        ASSERT_EQ(f.Note->x(), x);
        ASSERT_EQ(f.Label->Caption(), S("Nr."));
        // The form's own code, for the record in hand.
        f.Note->hide();
        f.Note->move(x + 30, y);
        f.Label->SetCaption(S("Numar 12"));
        Open(f);
        EXPECT_TRUE(Mirror("ENota")->isHidden());
        SetRow("ENota", "Top", QString::number(y + 4));
        SetRow("EAlta", "Left", QString::number(Mirror("EAlta")->x() + 4));
        Insp()->Tools.BSaveClick();
    }
    TForm f(Conn.get());
    EXPECT_FALSE(f.Note->isHidden()) << "stored hidden by a save that did not touch it";
    EXPECT_EQ(f.Note->x(), x) << "the code's place stored";
    EXPECT_EQ(f.Note->y(), y + 4) << "the operator's change is stored";
    EXPECT_EQ(f.Label->Caption(), S("Nr.")) << "the code's caption stored";
}

// The ParentColor row, wherever the inspector offers it for one of the
// form's own controls, gives the control its parent's colour, on the
// surface and on the form after a save. The grid, which has no ParentColor,
// is not offered the row.
TEST_F(DesignEveryKindTest, EveryOwnKindOfferedParentColorTakesItsParentsColourAcrossASave)
{
    EXPECT_FALSE(KeptRows(dtDBGrid).contains(dcParentColor));
    QStringList offered;
    {
        TForm f(Conn.get(), 1, AddOwnControls);
        TDesignForm& s = Open(f);
        TFrmObjInspector& insp = *Insp();
        for (const TOwn& o : kOwn) {
            SCOPED_TRACE(o.Name);
            QWidget* m = Mirror(o.Name);
            s.SetObjSelected(m);
            if (!OfferedRows(insp).contains(dcParentColor))
                continue;
            offered.append(QLatin1String(o.Name));
            // A colour of its own first, so that the row turns ParentColor on.
            TInspectorItem* colour = insp.ObjectInspector->Find(S("Color"));
            ASSERT_NE(colour, nullptr);
            colour->SetValue(QString::number(0x3D3939));
            insp.ColorRowChange(colour);
            EXPECT_FALSE(ControlParentColor(m));
            Click(insp, "ParentColor");
            EXPECT_TRUE(ControlParentColor(m)) << "on the surface";
        }
        Insp()->Tools.BSaveClick();
    }
    EXPECT_FALSE(offered.contains(S("GDocumente")));
    EXPECT_TRUE(offered.contains(S("NavDoc")));
    TForm f(Conn.get(), 1, AddOwnControls);
    for (const QString& name : offered) {
        SCOPED_TRACE(name.toStdString());
        QWidget* w = f.Form.findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(ControlParentColor(w));
        EXPECT_EQ(ControlColor(w), ControlColor(w->parentWidget()));
    }
}

// Controls aligned on the form itself and on a panel take their places at
// once on the surface, on the form the design is applied to, and keep them
// through later sessions that change other controls or nothing, in three
// orders of the themes.
TEST_F(DesignEveryKindTest, AlignedControlsKeepTheirLayoutAcrossSessionsInEveryThemeOrder)
{
    // The fixture's form and a navigator, nothing over the aligned controls.
    const auto withNavigator = [](TForm& f) {
        TForm::Name(new TTavrDBDefNavigatorToolbar(&f.Form), "NavDoc", {0, 285, 400, 28});
    };
    struct TAligned {
        const char* Name;
        TAlign Align;
    };
    const TAligned aligned[] = {
        {"PSide", alRight}, {"TPagini", alRight}, {"NavDoc", alBottom}, {"GDocumente", alBottom}, {"ENota", alTop}};
    // The places of the aligned controls, by name.
    const auto layout = [&](QWidget* form, const QRect& client) {
        QMap<QString, QRect> places;
        for (const TAligned& a : aligned) {
            QWidget* w = form->findChild<QWidget*>(QLatin1String(a.Name));
            EXPECT_NE(w, nullptr) << a.Name;
            if (!w)
                continue;
            EXPECT_EQ(ControlAlign(w), a.Align) << a.Name;
            places.insert(QLatin1String(a.Name), w->geometry());
        }
        // The two aligned right stand side by side at the right edge, the
        // two aligned to the bottom one above the other at the bottom.
        const QRect side = places.value(S("PSide")), pages = places.value(S("TPagini"));
        const QRect nav = places.value(S("NavDoc")), grid = places.value(S("GDocumente"));
        EXPECT_EQ(std::max(side.right(), pages.right()), client.right());
        EXPECT_EQ(std::min(side.right(), pages.right()) + 1, std::max(side.left(), pages.left()));
        EXPECT_EQ(std::max(nav.bottom(), grid.bottom()), client.bottom());
        EXPECT_EQ(std::min(nav.bottom(), grid.bottom()) + 1, std::max(nav.top(), grid.top()));
        return places;
    };
    using M = TTavrThemeMode;
    const M orders[][3] = {{M::Light, M::Dark, M::Normal}, {M::Dark, M::Normal, M::Light}, {M::Normal, M::Light, M::Dark}};
    int order = 0;
    for (const auto& themes : orders) {
        SCOPED_TRACE(order);
        QFile::remove(CompanyFile());
        QFile::remove(GeneralFile());
        QMap<QString, QRect> first;
        for (int session = 0; session < 3; ++session) {
            SCOPED_TRACE(session);
            TThemeModeScope theme(themes[session]);
            TForm f(Conn.get(), 1, withNavigator);
            if (session > 0) {
                const QMap<QString, QRect> now = layout(&f.Form, f.Form.ClientRect());
                if (session == 1)
                    first = now;
                else
                    EXPECT_EQ(now, first);
            }
            TDesignForm& s = Open(f);
            TFrmObjInspector& insp = *Insp();
            if (session == 0) {
                for (const TAligned& a : aligned) {
                    s.SetObjSelected(Mirror(a.Name));
                    TInspectorItem* row = insp.ObjectInspector->Find(S("Align"));
                    ASSERT_NE(row, nullptr) << a.Name;
                    row->SetValue(AlignName(a.Align));
                    insp.AlignRowChange(row);
                }
                layout(&s, s.ClientRect());
            } else if (session == 1) {
                QWidget* other = Mirror("EAlta");
                s.SetObjSelected(other);
                TInspectorItem* left = insp.ObjectInspector->Find(S("Left"));
                left->SetValue(QString::number(other->x() + 3));
                insp.NumberRowChange(left);
            }
            Insp()->Tools.BSaveClick();
        }
        TForm f(Conn.get(), 1, withNavigator);
        EXPECT_EQ(layout(&f.Form, f.Form.ClientRect()), first);
        EXPECT_TRUE(f.Form.grab().save(ArtifactFile(QStringLiteral("designer_aligned_order_%1.png").arg(order))));
        ++order;
    }
}

// A navigator the design makes wide and low (409 x 32) holds its buttons in
// one row on the form: none is cut, none covers another.
TEST_F(DesignEveryKindTest, ANavigatorDesignedWideAndLowShowsEveryButtonWhole)
{
    {
        TForm f(Conn.get(), 1, AddOwnControls);
        Open(f);
        SetRow("NavDoc", "Width", QStringLiteral("409"));
        SetRow("NavDoc", "Height", QStringLiteral("32"));
        Insp()->Tools.BSaveClick();
    }
    TForm f(Conn.get(), 1, AddOwnControls);
    auto* nav = f.Form.findChild<TTavrDBDefNavigatorToolbar*>(S("NavDoc"));
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->size(), QSize(409, 32));
    EXPECT_TRUE(nav->grab().save(ArtifactFile(S("designer_navigator_409x32.png"))));
    QList<QWidget*> shown;
    for (QWidget* b : {static_cast<QWidget*>(nav->BtnIesire()), static_cast<QWidget*>(nav->BtnEdit()),
                       static_cast<QWidget*>(nav->BtnSave()), static_cast<QWidget*>(nav->BtnRenunt()),
                       static_cast<QWidget*>(nav->BtnPrev()), static_cast<QWidget*>(nav->BtnAdd()),
                       static_cast<QWidget*>(nav->BtnNext())}) {
        EXPECT_TRUE(nav->rect().contains(b->geometry())) << b->objectName().toStdString();
        if (b->isVisible())
            shown.append(b);
    }
    for (QWidget* a : shown)
        for (QWidget* b : shown)
            if (a != b && a->geometry().intersects(b->geometry()) && a->geometry() != b->geometry())
                ADD_FAILURE() << a->objectName().toStdString() << " covers " << b->objectName().toStdString();
}

// Controls aligned on the form by the design stand in the order the
// surface showed them, and follow the form's edges when it is resized
// after the design was applied.
TEST_F(DesignEveryKindTest, ControlsAlignedOnTheFormKeepTheSurfacesOrderAndFollowAResize)
{
    const auto withNavigator = [](TForm& f) {
        TForm::Name(new TTavrDBDefNavigatorToolbar(&f.Form), "NavDoc", {0, 285, 400, 28});
    };
    const std::pair<const char*, TAlign> aligned[] = {
        {"PSide", alRight}, {"NavDoc", alBottom}, {"GDocumente", alBottom}, {"PMaster", alClient}};
    // The name of the lower of the two controls aligned to the bottom.
    const auto lower = [](QWidget* form) {
        QWidget* nav = form->findChild<QWidget*>(S("NavDoc"));
        QWidget* grid = form->findChild<QWidget*>(S("GDocumente"));
        return nav->y() > grid->y() ? S("NavDoc") : S("GDocumente");
    };
    QString onSurface;
    {
        TForm f(Conn.get(), 1, withNavigator);
        TDesignForm& s = Open(f);
        for (const auto& [name, align] : aligned) {
            s.SetObjSelected(Mirror(name));
            TInspectorItem* row = Insp()->ObjectInspector->Find(S("Align"));
            ASSERT_NE(row, nullptr) << name;
            row->SetValue(AlignName(align));
            Insp()->AlignRowChange(row);
        }
        onSurface = lower(&s);
        Insp()->Tools.BSaveClick();
    }
    TForm f(Conn.get(), 1, withNavigator);
    EXPECT_EQ(lower(&f.Form), onSurface);
    for (const QSize size : {QSize(820, 460), QSize(500, 300)}) {
        SCOPED_TRACE(size.width());
        f.Form.resize(size);
        QApplication::processEvents();
        const QRect client = f.Form.ClientRect();
        QWidget* side = f.Form.findChild<QWidget*>(S("PSide"));
        QWidget* master = f.Form.findChild<QWidget*>(S("PMaster"));
        QWidget* nav = f.Form.findChild<QWidget*>(S("NavDoc"));
        QWidget* grid = f.Form.findChild<QWidget*>(S("GDocumente"));
        EXPECT_EQ(side->geometry().right(), client.right());
        EXPECT_EQ(std::max(nav->geometry().bottom(), grid->geometry().bottom()), client.bottom());
        EXPECT_EQ(nav->width(), client.width());
        EXPECT_EQ(master->geometry().right() + 1, side->x());
        EXPECT_EQ(master->geometry().bottom() + 1, std::min(nav->y(), grid->y()));
    }
    EXPECT_TRUE(f.Form.grab().save(ArtifactFile(S("designer_aligned_resized.png"))));
}

// A save cut short leaves its pending file; the next load finishes it and
// applies what it holds. A later save that changes nothing keeps it, also
// where the form's own code changed a designed caption at run time.
TEST_F(DesignEveryKindTest, ADesignFinishedAtTheNextLoadIsKeptByALaterSaveThatChangesNothing)
{
    int x = 0;
    {
        TForm f(Conn.get());
        Open(f);
        SetRow("LNumar", "Caption", S("Nr."));
        Insp()->Tools.BSaveClick();
    }
    {
        TForm f(Conn.get());
        ASSERT_EQ(f.Label->Caption(), S("Nr."));
        f.Label->SetCaption(S("Numar 12"));
        Open(f);
        x = Mirror("EAlta")->x() + 6;
        SetRow("EAlta", "Left", QString::number(x));
        // The company file cannot be written: the save stops with its
        // pending file in place.
        QFile::remove(CompanyFile());
        ASSERT_TRUE(QDir().mkpath(CompanyFile()));
        Insp()->Tools.BSaveClick();
        EXPECT_TRUE(QFileInfo::exists(GeneralFile() + S(".pending")));
        ASSERT_TRUE(QDir(CompanyFile()).removeRecursively());
        Shown.Texts.clear();
    }
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        TForm f(Conn.get());
        EXPECT_FALSE(QFileInfo::exists(GeneralFile() + S(".pending")));
        EXPECT_EQ(f.Label->Caption(), S("Nr.")) << "the code's caption stored";
        EXPECT_EQ(f.Other->x(), x);
        f.Label->SetCaption(S("Numar 13"));
        Open(f);
        Insp()->Tools.BSaveClick();
    }
}
