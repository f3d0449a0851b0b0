// The designer's edge cases that the tests of its parts leave out, through
// the real form, design tool and design surface: rows of the navigator's
// kind, under a missing parent or of a changed button kind; the surface's
// selection of tab controls, the band under a panel's edge and drops where a
// kind cannot go; and how an action board's tile draws its caption and face.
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

// A row of the form's own control changing only the columns of Mask, with
// Values set over the standard row's.
QVariantList OwnRow(int Tip, const char* Name, int Mask, std::initializer_list<std::pair<int, QVariant>> Values = {})
{
    QVariantList row = DesignRow(0, Tip, QLatin1String(Name), Mask);
    for (const auto& [column, value] : Values)
        row[column] = value;
    return row;
}

} // namespace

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

// An added control with an alignment, at the form's first show: its row
// applies the alignment, then its Left and Top, and it is put back at them
// after the alignment; shown again, its container aligns it once more. It
// ends where its alignment puts it (a noted departure: the stored place is
// kept only by a control that is not aligned; a design captures an aligned
// control where its alignment put it, so its rows agree).
TEST_F(DesignSurfaceTest, AnAddedAlignedControlEndsWhereItsAlignmentPutsIt)
{
    QVariantList row = DesignRow(1, dtActiveEdit, S("EAliniat"), DesignAllColumns);
    row[dcAlign] = int(alTop);
    row[dcLeft] = 21;
    row[dcTop] = 22;
    WriteRows(CompanyFile(), {row});
    TForm f(Conn.get());
    QWidget* added = f.Master->findChild<QWidget*>(S("EAliniat"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ControlAlign(added), alTop);
    const QRect inside = f.Master->AdjustClientRect(f.Master->rect());
    EXPECT_EQ(added->geometry(), QRect(inside.left(), inside.top(), inside.width(), 45));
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
