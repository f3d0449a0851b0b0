// What the operator edits in a session is saved whatever its value, and a
// control's rows in both design files are taken together: over a form
// whose own code changes designed values at run time, through save, close
// and reopen.
#include "DesignSurfaceSupport.h"

#include "framework/designer/InspectorRows.h"
#include "framework/look/LookStartup.h"
#include "framework/look/TavrTheme.h"
#include "look/LookTestSupport.h"

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

// The row of ENota that moves it to Left and sets nothing else.
QVariantList NoteAt(int Left)
{
    QVariantList row = DesignRow(0, dtActiveEdit, S("ENota"), BitOf(dcLeft));
    row[dcLeft] = Left;
    return row;
}

// The ways an operator moves the current control by 5 and back.
enum TPath { pInspectorRow, pSurfaceKeys, pLayoutTools, pDrag };
struct TMoveCase {
    const char* Name;
    TPath Path;
};
const TMoveCase kMoves[] = {
    {"InspectorRow", pInspectorRow},
    {"SurfaceKeys", pSurfaceKeys},
    {"LayoutTools", pLayoutTools},
    {"Drag", pDrag},
};

void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

class DesignSessionEditsTest : public DesignSurfaceTest, public ::testing::WithParamInterface<TMoveCase> {
protected:
    // Moves the current control of the surface by Dx through the case's path.
    void MoveBy(TPath path, int Dx)
    {
        QWidget* c = Surface->Selection()->Current();
        switch (path) {
        case pInspectorRow: {
            TInspectorItem* row = Insp()->ObjectInspector->Find(S("Left"));
            ASSERT_NE(row, nullptr);
            row->SetValue(QString::number(c->x() + Dx));
            Insp()->NumberRowChange(row);
            break;
        }
        case pSurfaceKeys: Surface->MoveSelected(1, Dx); break;
        case pLayoutTools: Insp()->Tools.MoveSelected(1, Dx); break;
        case pDrag: {
            // A press on the selected control, a move by Dx, the release.
            const QPoint at(c->width() / 2, c->height() / 2);
            Mouse(c, QEvent::MouseButtonPress, at, Qt::LeftButton);
            Mouse(c, QEvent::MouseMove, at + QPoint(Dx, 0), Qt::LeftButton);
            Mouse(c, QEvent::MouseButtonRelease, at + QPoint(Dx, 0), Qt::NoButton);
            break;
        }
        }
    }
};

// The stored design moves ENota to 40; the form's code puts it at 10 for
// the record in hand, so the surface opens with it at 10. The operator moves
// it away and back to 10: that is the place asked for, stored though it
// equals the place the surface opened with.
TEST_P(DesignSessionEditsTest, AControlMovedBackToWhereTheCodePutItIsStoredThere)
{
    WriteRows(GeneralFile(), {NoteAt(40)});
    {
        TForm f(Conn.get());
        ASSERT_EQ(f.Note->x(), 40);
        f.Note->move(10, f.Note->y());
        TDesignForm& s = Open(f);
        QWidget* m = Mirror("ENota");
        ASSERT_EQ(m->x(), 10);
        s.SetObjSelected(m);
        MoveBy(GetParam().Path, 5);
        ASSERT_EQ(m->x(), 15) << "the path moved it";
        MoveBy(GetParam().Path, -5);
        ASSERT_EQ(m->x(), 10);
        Insp()->Tools.BSaveClick();
    }
    const auto general = StoredRows(GeneralFile());
    ASSERT_TRUE(general.contains(S("ENota")));
    EXPECT_EQ(general[S("ENota")].Values[dcLeft].toInt(), 10);
    TForm f(Conn.get());
    EXPECT_EQ(f.Note->x(), 10) << "the next session";
}

// No design moved ENota: moved away and back, it stands where the form
// puts it, so the save stores no row for it (nor does the next save).
TEST_P(DesignSessionEditsTest, AControlMovedAndBackThatNoDesignMovedStoresNoRow)
{
    for (int session = 1; session <= 2; ++session) {
        SCOPED_TRACE(session);
        TForm f(Conn.get());
        ASSERT_EQ(f.Note->x(), 100);
        TDesignForm& s = Open(f);
        QWidget* m = Mirror("ENota");
        s.SetObjSelected(m);
        MoveBy(GetParam().Path, 5);
        ASSERT_EQ(m->x(), 105) << "the path moved it";
        MoveBy(GetParam().Path, -5);
        ASSERT_EQ(m->x(), 100);
        Insp()->Tools.BSaveClick();
        EXPECT_FALSE(StoredRows(GeneralFile()).contains(S("ENota")));
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, DesignSessionEditsTest, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<TMoveCase>& i) { return std::string(i.param.Name); });

// A caption typed equal to the one the form's code set is stored, and a
// control left alone keeps what the design stored.
TEST_F(DesignSurfaceTest, ACaptionTypedEqualToTheCodesIsStored)
{
    QVariantList label = DesignRow(0, dtActiveLabel, S("LNumar"), BitOf(dcCaption));
    label[dcCaption] = S("Nr.");
    WriteRows(GeneralFile(), {label, NoteAt(40)});
    {
        TForm f(Conn.get());
        ASSERT_EQ(f.Label->Caption(), S("Nr."));
        f.Label->SetCaption(S("Numar 12"));
        f.Note->move(10, f.Note->y());
        TDesignForm& s = Open(f);
        s.SetObjSelected(Mirror("LNumar"));
        TInspectorItem* row = Insp()->ObjectInspector->Find(S("Caption"));
        ASSERT_NE(row, nullptr);
        row->SetValue(S("Numar 12"));
        Insp()->TextRowChange(row);
        Insp()->Tools.BSaveClick();
    }
    TForm f(Conn.get());
    EXPECT_EQ(f.Label->Caption(), S("Numar 12")) << "typed";
    EXPECT_EQ(f.Note->x(), 40) << "left alone";
}

// The stored design changed a column of one of the form's own controls
// (the label's caption, the note's place). The operator changes it in the
// inspector and back to what the session opened with: the save still
// stores the row, its bit taken from the stored design, and the next
// session shows the designed value.
TEST_F(DesignSurfaceTest, AColumnChangedAndBackKeepsTheRowTheStoredDesignHad)
{
    struct TCase {
        const char* Control;
        int Column;
        const char* Row;
        QString Designed, Other;
    };
    const TCase cases[] = {
        {"LNumar", dcCaption, "Caption", S("Nr."), S("Numar")},
        {"ENota", dcLeft, "Left", S("40"), S("45")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Row);
        QVariantList row = DesignRow(0, c.Column == dcCaption ? dtActiveLabel : dtActiveEdit, S(c.Control),
                                     BitOf(c.Column));
        row[c.Column] = c.Designed;
        WriteRows(GeneralFile(), {row});
        const auto value = [&c](const TForm& f) {
            return c.Column == dcCaption ? f.Label->Caption() : QString::number(f.Note->x());
        };
        {
            TForm f(Conn.get());
            TDesignForm& s = Open(f);
            ASSERT_EQ(value(f), c.Designed);
            s.SetObjSelected(Mirror(c.Control));
            TInspectorItem* item = Insp()->ObjectInspector->Find(S(c.Row));
            ASSERT_NE(item, nullptr);
            for (const QString& v : {c.Other, c.Designed}) {
                item->SetValue(v);
                if (c.Column == dcCaption)
                    Insp()->TextRowChange(item);
                else
                    Insp()->NumberRowChange(item);
            }
            Insp()->Tools.BSaveClick();
        }
        const auto general = StoredRows(GeneralFile());
        ASSERT_TRUE(general.contains(S(c.Control)));
        EXPECT_EQ(general[S(c.Control)].Mask & BitOf(c.Column), BitOf(c.Column));
        EXPECT_EQ(general[S(c.Control)].Values[c.Column].toString(), c.Designed);
        TForm f(Conn.get());
        EXPECT_EQ(value(f), c.Designed) << "the next session";
    }
}

// A control with a row in each design file: the form applies the rows for
// all companies, then the company's. A save that changes nothing keeps what
// both rows set, though the form's code put the control back where it was
// built (100) for the record in hand; where both rows set a column, the
// company's value holds.
TEST_F(DesignSurfaceTest, RowsOfOneControlInBothDesignFilesAreKeptTogether)
{
    struct TCase {
        const char* Name;
        QVariantList General, Company;
        int Left, Color;
    };
    QVariantList coloured = DesignRow(0, dtActiveEdit, S("ENota"), BitOf(dcColor));
    coloured[dcColor] = 0x336699;
    QVariantList colouredAt60 = NoteAt(60);
    colouredAt60[dcNULL] = BitOf(dcLeft) | BitOf(dcColor);
    colouredAt60[dcColor] = 0x336699;
    const TCase cases[] = {
        {"other columns", NoteAt(40), coloured, 40, 0x336699},
        {"one column in both", NoteAt(40), colouredAt60, 60, 0x336699},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteRows(GeneralFile(), {c.General});
        WriteRows(CompanyFile(), {c.Company});
        {
            TForm f(Conn.get());
            ASSERT_EQ(f.Note->x(), c.Left);
            f.Note->move(100, f.Note->y());
            Open(f).BSaveClick();
        }
        const auto general = StoredRows(GeneralFile());
        ASSERT_TRUE(general.contains(S("ENota")));
        EXPECT_EQ(general[S("ENota")].Mask & (BitOf(dcLeft) | BitOf(dcColor)), BitOf(dcLeft) | BitOf(dcColor));
        EXPECT_EQ(general[S("ENota")].Values[dcLeft].toInt(), c.Left);
        EXPECT_EQ(general[S("ENota")].Values[dcColor].toInt(), c.Color);
        TForm f(Conn.get());
        EXPECT_EQ(f.Note->x(), c.Left) << "the next session";
    }
}

// ENota has its place in the file for all companies and its colour in the
// company's. Over three sessions, each in another theme, the operator
// recolours another edit and saves while the form's code has put ENota
// elsewhere: every session keeps both of ENota's columns and the colour
// picked, as designed, not as the theme shows them.
TEST_F(DesignSurfaceTest, RowsOfBothDesignFilesOutliveThreeSessionsInEveryTheme)
{
    InitLookUnit();
    QVariantList coloured = DesignRow(0, dtActiveEdit, S("ENota"), BitOf(dcColor));
    coloured[dcColor] = 0x336699;
    WriteRows(GeneralFile(), {NoteAt(40)});
    WriteRows(CompanyFile(), {coloured});
    struct TSession {
        TTavrThemeMode Theme;
        int Picked;
    };
    for (const TSession& session :
         {TSession{TTavrThemeMode::Dark, 0x112233}, TSession{TTavrThemeMode::Light, 0x445566},
          TSession{TTavrThemeMode::Normal, 0x778899}}) {
        SCOPED_TRACE(ThemeModeName(session.Theme).toStdString());
        TThemeModeScope scope(session.Theme);
        {
            TForm f(Conn.get());
            EXPECT_EQ(f.Note->x(), 40);
            f.Note->move(100, f.Note->y());
            TDesignForm& s = Open(f);
            s.ColorSelected(Mirror("EAlta"), TColor(session.Picked));
            s.BSaveClick();
            delete Surface.data();
            DesignerActive = false;
        }
        const auto general = StoredRows(GeneralFile());
        ASSERT_TRUE(general.contains(S("ENota")));
        EXPECT_EQ(general[S("ENota")].Values[dcLeft].toInt(), 40);
        EXPECT_EQ(general[S("ENota")].Values[dcColor].toInt(), 0x336699);
        ASSERT_TRUE(general.contains(S("EAlta")));
        EXPECT_EQ(general[S("EAlta")].Values[dcColor].toInt(), session.Picked);
    }
}
