// The designer's edge cases that the tests of its parts leave out, through
// the real form, design tool and design surface: rows that apply nothing or
// a kind they are not, alignments of the form's own and of added controls,
// rows of a toolbar or under a missing parent, the surface's selection of
// tab controls, the band under a panel's edge and drops where a kind cannot
// go, and how an action board's tile draws its caption and face.
#include "DesignSurfaceSupport.h"
#include "DesignToolSupport.h"
#include "designer/ActionBoardSupport.h"

#include "framework/controls/TavrDBButtons.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/designer/DesignCreators.h"
#include "framework/designer/TavrGraphTools.h"
#include "framework/forms/FormsState.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/ControlColors.h"

#include <QImage>
#include <QPainter>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

// A design file holding Rows.
void WriteRows(const QString& File, const QList<QVariantList>& Rows)
{
    TMemTable t;
    MakeTblDesign(t);
    for (const QVariantList& row : Rows)
        t.AppendRecord(row);
    ASSERT_TRUE(SaveDesignFile(File, t));
}

// A row of the form's own control changing only the columns of Mask, with
// Values set over the standard row's.
QVariantList OwnRow(int Tip, const char* Name, int Mask, std::initializer_list<std::pair<int, QVariant>> Values = {})
{
    QVariantList row = DesignRow(0, Tip, QLatin1String(Name), Mask);
    for (const auto& [column, value] : Values)
        row[column] = value;
    return row;
}

// The design tool on single controls of a form, as the design tool's own
// tests use it.
struct DesignToolEdgeTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, LookState, DesignerState};
    TTavrDBEditForm form;
    TTavrPaintedPanel* master = new TTavrPaintedPanel(&form);
    TDesignCreators make{&form};
    DesignToolEdgeTest()
    {
        form.setObjectName(S("FrmE"));
        form.resize(600, 400);
        master->setObjectName(S("PMaster"));
        master->setGeometry(0, 0, 600, 400);
        form.show();
    }
};
} // namespace

// A row whose mask is 0 changes nothing and is still recorded with mask 0;
// an alignment alone aligns the form's own control and leaves it where the
// alignment put it. An added control with an alignment is put back at its
// stored Left and Top, and showing it again aligns it once more: it ends
// where its alignment puts it (a noted departure: an aligned control keeps
// to its alignment; a design captures it there).
TEST_F(DesignToolEdgeTest, AnEmptyMaskAndAlignmentsOfOwnAndAddedRows)
{
    auto* edit = new TTavrActiveEdit(master);
    edit->setObjectName(S("EPropriu"));
    edit->setGeometry(30, 40, 120, 21);
    edit->show();
    TApplied applied;
    applied.Apply(&form, dtActiveEdit, edit, OwnRow(dtActiveEdit, "EPropriu", 0));
    EXPECT_EQ(edit->geometry(), QRect(30, 40, 120, 21));
    ASSERT_EQ(applied.Orig.RecordCount(), 1);
    applied.Orig.First();
    EXPECT_EQ(applied.Orig.Fields()[dcNULL]->AsInteger(), 0);

    applied.Apply(&form, dtActiveEdit, edit, OwnRow(dtActiveEdit, "EPropriu", BitOf(dcAlign), {{dcAlign, int(alBottom)}}));
    EXPECT_EQ(ControlAlign(edit), alBottom);
    const QRect inside = master->AdjustClientRect(master->rect());
    const QRect bottom(inside.left(), inside.bottom() + 1 - 21, inside.width(), 21);
    EXPECT_EQ(edit->geometry(), bottom) << "where the alignment put it";

    auto* added = make.NewTTavrActiveEdit(master);
    QVariantList row = DesignRow(1, dtActiveEdit, added->objectName(), DesignAllColumns);
    row[dcAlign] = int(alTop);
    applied.Apply(&form, dtActiveEdit, added, row);
    EXPECT_EQ(ControlAlign(added), alTop);
    EXPECT_EQ(added->geometry(), QRect(inside.left(), inside.top(), inside.width(), 45)) << "aligned";
}

// The columns a kind's row may flag that its kind does not map: the colour
// of the glass and touch buttons (plain and data-state), the alignment of
// the check boxes, the caption and visibility of a tab control.
TEST_F(DesignToolEdgeTest, ColumnsAKindDoesNotMapChangeNothing)
{
    const struct {
        int Kind, Column;
        QVariant Value;
    } cases[] = {
        {dtGlassButton, dcColor, 0x112233},   {dtTouchButton, dcColor, 0x112233},
        {dtDBGlassButton, dcColor, 0x112233}, {dtDBTouchButton, dcColor, 0x112233},
        {dtActiveCheckBox, dcAlign, int(alTop)}, {dtDBActiveCheckBox, dcAlign, int(alTop)},
        {dtTabCtrl32, dcCaption, S("Titlu")},  {dtTabCtrl32, dcVisible, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Kind) + " " + DesignColumnName(c.Column).toStdString());
        QWidget* w = make.NewOfKind(c.Kind, master);
        auto* tabs = qobject_cast<TTavrTabCtrl32*>(w);
        if (tabs)
            make.NewTTavrTabSheet(tabs);
        const TColor color = ControlColor(w);
        const QString caption = tabs ? tabs->Caption() : QString();
        const QRect place = w->geometry();
        QVariantList row = DesignRow(0, c.Kind, w->objectName(), BitOf(c.Column));
        row[c.Column] = c.Value;
        TApplied applied;
        applied.Apply(&form, c.Kind, w, row);
        EXPECT_EQ(ControlColor(w), color);
        EXPECT_EQ(ControlAlign(w), alNone);
        EXPECT_EQ(w->geometry(), place);
        EXPECT_FALSE(w->isHidden());
        if (tabs) {
            EXPECT_EQ(tabs->Caption(), caption);
        }
    }
}

// A data-state glass button's action number: 0 leaves the button its own
// click; a positive one gives it the form's design action, also on a
// button of the form's own.
TEST_F(DesignToolEdgeTest, AGlassButtonsActionNumberDecidesItsClick)
{
    TMemTable data;
    data.FieldDefs().Add(S("COD"), ftInteger);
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
        button->ImageIndex = number;
        int own = 0;
        button->OnClick = [&own](QObject*) { ++own; };
        TApplied applied;
        applied.Apply(&form, dtDBGlassButton, button,
                      OwnRow(dtDBGlassButton, button->objectName().toUtf8().constData(), BitOf(dcLeft)));
        shown.clear();
        ASSERT_TRUE(button->OnClick);
        button->OnClick(button);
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
    for (const auto& c : cases)
        data.FieldDefs().Add(QLatin1String(c.Name), c.Type, c.Type == ftString ? 20 : 0);
    data.CreateDataSet();
    TDataSource source;
    source.SetDataSet(&data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDesignTool::SetDisplayFormat(&source, QLatin1String(c.Name), c.Decimals);
        TField* f = data.FieldByName(QLatin1String(c.Name));
        EXPECT_EQ(f->DisplayFormat(), QLatin1String(c.Format));
        EXPECT_EQ(f->EditMask(), QLatin1String(c.Mask));
        TDesignTool::ClearEditMask(&source, QLatin1String(c.Name));
        EXPECT_EQ(f->DisplayFormat(), QString());
        EXPECT_EQ(f->EditMask(), QString());
    }
}

// Rows applied at a form's first show: an added row of the navigator's kind
// makes nothing and is reported; the form's own navigator takes its row; an
// added panel under a parent the form lacks is reported and not made, and
// the rows of the controls on it are reported as not found; a touch
// button's row of a control that became a glass button applies as the glass
// button's kind.
TEST_F(DesignSurfaceTest, RowsOfTheNavigatorMissingParentsAndChangedButtonKinds)
{
    QVariantList nav = DesignRow(1, dtDBDefNavigatorToolbar, S("NavNou"), DesignAllColumns);
    QVariantList panel = DesignRow(1, dtPaintedPanel, S("PNou"), DesignAllColumns, S("PLipsa"));
    QVariantList onPanel = DesignRow(1, dtActiveLabel, S("LPeNou"), DesignAllColumns, S("PNou"));
    panel[dcTree] = S("0.01");
    onPanel[dcTree] = S("0.01.00");
    WriteRows(CompanyFile(), {nav, panel, onPanel});
    WriteRows(GeneralFile(), {OwnRow(dtDBDefNavigatorToolbar, "NavDoc", BitOf(dcLeft) | BitOf(dcTop),
                                     {{dcLeft, 40}, {dcTop, 300}, {dcParentName, S("FrmMacheta")}}),
                              OwnRow(dtTouchButton, "BSticla", BitOf(dcLeft) | BitOf(dcCentered),
                                     {{dcLeft, 260}, {dcCentered, true}})});
    TForm f(Conn.get(), 1, [](TForm& f) {
        TForm::Name(new TTavrDBDefNavigatorToolbar(&f.Form), "NavDoc", {0, 290, 400, 28});
        TForm::Name(new TTavrGlassButton(f.Master), "BSticla", {10, 200, 80, 30});
    });
    // The containers first, then the other rows in the order of their place.
    EXPECT_EQ(Shown.Texts, (QStringList{S("Parent not found!#[PLipsa]"), S("Control not found!#[LPeNou]"),
                                        S("Control not found!#[NavNou]")}));
    EXPECT_EQ(f.Form.findChild<QWidget*>(S("NavNou")), nullptr);
    EXPECT_EQ(f.Form.findChild<QWidget*>(S("PNou")), nullptr);
    EXPECT_EQ(f.Form.findChild<QWidget*>(S("NavDoc"))->pos(), QPoint(40, 300));
    auto* glass = f.Form.findChild<TTavrGlassButton*>(S("BSticla"));
    EXPECT_EQ(glass->x(), 260);
    EXPECT_TRUE(glass->Centered());
    TMemTable& orig = *f.Form.OrigDesignTbl;
    ASSERT_TRUE(orig.Locate(S("Name"), S("BSticla")));
    EXPECT_EQ(orig.Fields()[dcTip]->AsInteger(), int(dtGlassButton));
}

// Clicking a tab sheet selects its tab control; a click on a selected tab
// control or on one of its sheets leaves the selection as it is. A band
// drawn with Ctrl says nothing.
TEST_F(DesignSurfaceTest, ATabSheetStandsForItsTabControlAndABandSaysNothing)
{
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    QWidget* tabs = Mirror("TPagini");
    QWidget* sheet = Mirror("SVizibil");
    ASSERT_NE(sheet, nullptr);
    s.MouseDown(sheet, Qt::LeftButton, Qt::NoModifier, 20, 20);
    EXPECT_EQ(s.Selection()->Current(), tabs);
    s.MouseDown(tabs, Qt::LeftButton, Qt::NoModifier, 20, 5);
    EXPECT_EQ(s.Selection()->Current(), tabs);
    s.MouseDown(sheet, Qt::LeftButton, Qt::NoModifier, 30, 30);
    EXPECT_EQ(s.Selection()->Current(), tabs);
    // The band, Ctrl held from an empty spot of the surface.
    const auto mouse = [&s](QEvent::Type type, QPoint p) {
        QMouseEvent e(type, QPointF(p), s.mapToGlobal(QPointF(p)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(&s, &e);
    };
    mouse(QEvent::MouseButtonPress, {5, 300});
    mouse(QEvent::MouseMove, {30, 330});
    mouse(QEvent::MouseButtonRelease, {30, 330});
    EXPECT_FALSE(s.Selection()->Single());
    EXPECT_EQ(s.Selection()->Selected(), QList<QWidget*>{Mirror("GDocumente")});
    EXPECT_TRUE(Shown.Texts.isEmpty()) << Shown.Texts.join(QLatin1Char(';')).toStdString();
}

// "Select Overboard" on a panel 200 high takes the children that reach
// below 200, and says how many of how many.
TEST_F(DesignSurfaceTest, SelectOverboardTakesTheChildrenBelowThePanelsHeight)
{
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    QWidget* panel = Mirror("PMaster");
    panel->resize(panel->width(), 200);
    Mirror("ENota")->move(100, 185);
    s.SetObjSelected(panel);
    s.Selectoverboard1Click();
    EXPECT_EQ(s.Selection()->Selected(), QList<QWidget*>{Mirror("ENota")});
    ASSERT_EQ(Shown.Texts.size(), 1);
    EXPECT_TRUE(Shown.Texts[0].endsWith(S("Selectate in PMaster:#1 din 3#"))) << Shown.Texts[0].toStdString();
}

// A tab sheet dropped on a label makes nothing; an edit dropped on a tab
// control goes on its active page, at the point of the drop.
TEST_F(DesignSurfaceTest, ADropGoesWhereItsKindCan)
{
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    const int before = s.findChildren<QWidget*>().size();
    DesignerState.DesignDropKind = dtTabSheet;
    s.DropNewObject(Mirror("LNumar"), 5, 5);
    EXPECT_EQ(s.findChildren<QWidget*>().size(), before);
    EXPECT_EQ(DesignerState.DesignDropKind, 0);
    DesignerState.DesignDropKind = dtActiveEdit;
    s.DropNewObject(Mirror("TPagini"), 30, 40);
    QWidget* edit = s.Selection()->Current();
    ASSERT_EQ(DesignKindOf(edit), int(dtActiveEdit));
    EXPECT_EQ(edit->parentWidget(), Mirror("SVizibil"));
    EXPECT_EQ(edit->pos(), QPoint(30, 40));
}

namespace {
// A tile of the board drawn alone, on a transparent image.
QImage Drawn(TTavrGraph& Tile)
{
    QImage image(Tile.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    Tile.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The rows and columns holding any ink, as a rectangle (null for none).
QRect Inked(const QImage& Image)
{
    QRect r;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (qAlpha(Image.pixel(x, y)) > 0)
                r |= QRect(x, y, 1, 1);
    return r;
}
} // namespace

// How a tile draws: "#" breaks its caption, "&" underlines the next
// character and is not drawn, a rounded rectangle looks as a rectangle, an
// empty caption draws nothing (no shadow either) though the tile has an
// action, and a tile without a face shows only its frames and caption.
TEST_F(BoardTest, ATilesCaptionAndFaceAreDrawnAsItsShapeAndTextSay)
{
    const auto tile = [this](int shape, const char* text) {
        TTavrGraph* t = AddBoardTile(*Board, {20, 100, 160, 80});
        t->Shape = shape;
        t->is3D = false;
        t->FIsShadow = true;
        t->FontColor = clBlack;
        t->SetText(QString::fromUtf8(text));
        return t;
    };
    const QRect one = Inked(Drawn(*tile(GrShapeNoFace, "Plati")));
    const QRect two = Inked(Drawn(*tile(GrShapeNoFace, "Plati#Plati")));
    EXPECT_GT(two.height(), one.height() * 3 / 2) << "two lines";
    const QRect plain = Inked(Drawn(*tile(GrShapeNoFace, "Clienti")));
    const QRect marked = Inked(Drawn(*tile(GrShapeNoFace, "&Clienti")));
    EXPECT_EQ(marked.width(), plain.width()) << "the & is not drawn";
    EXPECT_GT(marked.bottom(), plain.bottom()) << "the C is underlined";
    EXPECT_EQ(Drawn(*tile(tsRoundRect, "Stoc")), Drawn(*tile(tsRectangle, "Stoc")));

    TTavrGraph* acting = tile(tsRectangle, "");
    acting->SetAction(Host->Act(S("AFacturi")));
    acting->SetText(QString());
    EXPECT_EQ(Drawn(*acting), Drawn(*tile(tsRectangle, ""))) << "no caption, no shadow";

    TTavrGraph* bare = tile(GrShapeNoFace, "");
    EXPECT_TRUE(Inked(Drawn(*bare)).isNull()) << "no face";
    Board->EditLevelDEXECUTE();
    bare->SetSelectat(true);
    const QImage framed = Drawn(*bare);
    const QRect frame = Inked(framed);
    EXPECT_LE(frame.left(), 3) << "the frames, along the tile's edges";
    EXPECT_GE(frame.right(), 156);
    EXPECT_EQ(qAlpha(framed.pixel(80, 40)), 0) << "nothing inside them";
}
