// What controls a design adds look like, on the design surface and on the
// form that applies the design: seen when empty, no cell the grid leaves
// unpainted, the start of a long text, a short lookup's text beside its
// caption.
#include "DesignSurfaceSupport.h"
#include "look/LookTestSupport.h"

#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrDBButtons.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/designer/DesignCreators.h"
#include "framework/designer/InspectorRows.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrNiceButton.h"
#include "platform/ControlColors.h"
#include "support/ImageDiff.h"

#include <QImage>
#include <QPainter>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

// The columns a button's caption inks (from the first to the last): where
// the button differs from itself without a caption.
QRect CaptionColumns(QWidget* b)
{
    const QImage with = b->grab().toImage();
    const QString caption = ControlCaption(b);
    SetControlCaption(b, QString());
    const QImage without = b->grab().toImage();
    SetControlCaption(b, caption);
    const QRect box = DifferingBox(with, without);
    return QRect(box.left(), 0, box.width(), with.height());
}
} // namespace

// A new radio group had no frame: without items it could not be seen,
// on the surface nor on the form; a memo's mirror had no frame either.
// Each shows its frame on the surface, on the form that applies the design
// and on the surface opened again over it.
TEST_F(DesignSurfaceTest, EmptyGroupsAndMemosAreSeen)
{
    const auto seen = [](QWidget* c) { return InkContrast(c->grab().toImage(), QRect(QPoint(0, 0), c->size())); };
    QStringList added;
    {
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        const QPoint at[] = {{240, 60}, {240, 120}, {10, 100}, {120, 100}};
        const int kinds[] = {dtRadioGroup, dtDBActiveRadioGroup, dtActiveMemo, dtDBActiveMemo};
        for (int i = 0; i < 4; ++i) {
            DesignerState.DesignDropKind = kinds[i];
            s.DropNewObject(Mirror("PMaster"), at[i].x(), at[i].y());
            added.append(s.Selection()->Current()->objectName());
        }
        s.SetObjSelected(&s);
        QApplication::processEvents();
        ASSERT_TRUE(s.grab().save(ArtifactFile(S("designer_surface_empty_groups.png"))));
        for (const QString& name : added)
            EXPECT_GE(seen(s.findChild<QWidget*>(name)), 1.5) << "dropped " << name.toStdString();
        s.BSaveClick();
    }
    TForm f(Conn.get());
    for (const QString& name : added) {
        QWidget* c = f.Form.findChild<QWidget*>(name);
        ASSERT_NE(c, nullptr) << name.toStdString();
        EXPECT_GE(seen(c), 1.5) << "applied " << name.toStdString();
    }
    Open(f);
    for (const QString& name : added)
        EXPECT_GE(seen(Mirror(name.toLatin1().constData())), 1.5) << "mirrored " << name.toStdString();
}

// A grid dropped without a data source showed a black cell: the cell past
// its (no) columns was left unpainted.
TEST_F(DesignSurfaceTest, AnUnboundDroppedGridPaintsEveryCell)
{
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    DesignerState.DesignDropKind = dtDBGrid;
    s.DropNewObject(Mirror("PMaster"), 10, 100);
    auto* grid = qobject_cast<TTavrDBGrid*>(s.Selection()->Current());
    ASSERT_NE(grid, nullptr);
    QApplication::processEvents();
    const QImage cells = grid->viewport()->grab().toImage();
    const QRect cell = grid->CellRect(1, 1);
    ASSERT_FALSE(cell.isEmpty());
    EXPECT_EQ(FromQColor(cells.pixelColor(cell.center())), ColorToRGB(ControlColor(grid)));
}

// A combo box whose first item is longer than the box showed the item's
// end; like a list box it shows the start.
TEST_F(DesignSurfaceTest, AComboWithALongFirstItemShowsItsStart)
{
    const QString item = S("Comanda de aprovizionare pentru depozitul central din Bucuresti");
    const QString name = DropAndSave(dtActiveCombo, {240, 60}, [&](QWidget* added) {
        if (auto* combo = qobject_cast<TTavrActiveCombo*>(added))
            combo->addItems({item, S("Factura")});
    });
    TForm f(Conn.get());
    auto* combo = f.Form.findChild<TTavrActiveCombo*>(name);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->currentText(), item);
    combo->clearFocus();
    // The same box with the item's start only.
    TTavrActiveCombo start(combo->parentWidget());
    start.setGeometry(combo->geometry().translated(0, 40));
    start.setFont(combo->font());
    start.SetParentColor(true);
    start.addItem(item.left(12));
    start.show();
    QApplication::processEvents();
    const QRect text(4, 3, 40, combo->height() - 6);
    EXPECT_EQ(combo->grab().toImage().copy(text), start.grab().toImage().copy(text));
}

// The buttons the designer makes carry their name as their caption. Made at
// their default width, the data-state nice and plain buttons (kinds 12 and
// 13, which no palette button makes) showed it cut at both ends. Every
// button kind shows its whole caption at its default width: the caption
// takes as many columns of ink as on a button wide enough for any caption.
TEST_F(DesignSurfaceTest, EveryButtonKindShowsItsWholeCaptionAtItsDefaultWidth)
{
    TForm f(Conn.get());
    TDesignCreators make(&f.Form);
    QImage shot(470, 4 * 45, QImage::Format_ARGB32);
    shot.fill(Qt::white);
    QPainter paint(&shot);
    int i = 0;
    for (int kind : {dtGlassButton, dtTouchButton, dtNiceButton, dtButton, dtDBGlassButton, dtDBTouchButton,
                     dtDBNiceButton, dtDBButton}) {
        SCOPED_TRACE(kind);
        QWidget* b = make.NewOfKind(kind, f.Master);
        ASSERT_EQ(b->width(), 100);
        ASSERT_EQ(ControlCaption(b), b->objectName());
        const int shown = CaptionColumns(b).width();
        paint.drawImage(QPoint(5 + (i % 4) * 115, 5 + (i / 4) * 45), b->grab().toImage());
        b->resize(400, b->height());
        EXPECT_EQ(shown, CaptionColumns(b).width()) << b->objectName().toStdString();
        ++i;
    }
    paint.end();
    ASSERT_TRUE(shot.save(ArtifactFile(S("designer_button_captions.png"))));
}

// A button made by hand, at its class's own width, with a caption wider
// than itself: the nice and plain buttons (and their data-state kinds 12
// and 13) centred it and cut it at both ends. The caption shows its start,
// and an ellipsis before the button's right edge.
TEST_F(DesignSurfaceTest, AButtonShowsTheStartOfACaptionWiderThanItself)
{
    TForm f(Conn.get());
    const QString caption = S("Salveaza documentul curent");
    QImage shot(4 * 135, 50, QImage::Format_ARGB32);
    shot.fill(Qt::white);
    QPainter paint(&shot);
    int i = 0;
    for (int kind : {dtNiceButton, dtButton, dtDBNiceButton, dtDBButton}) {
        SCOPED_TRACE(kind);
        QWidget* b = kind == dtNiceButton     ? static_cast<QWidget*>(new TTavrNiceButton(f.Master))
                     : kind == dtButton       ? new TTavrButton(f.Master)
                     : kind == dtDBNiceButton ? static_cast<QWidget*>(new TTavrDBNiceButton(f.Master))
                                              : new TTavrDBButton(f.Master);
        b->setProperty("Tag", kind);
        b->move(10, 150 + 45 * i);
        b->show();
        SetControlCaption(b, caption);
        ASSERT_LT(b->width(), b->fontMetrics().horizontalAdvance(caption));
        const QRect ink = CaptionColumns(b);
        EXPECT_GT(ink.left(), 0) << "its start is not cut";
        EXPECT_LT(ink.right(), b->width() - 1) << "nor is it cut at the right edge";
        paint.drawImage(QPoint(5 + i * 135, 5), b->grab().toImage());
        ++i;
    }
    paint.end();
    ASSERT_TRUE(shot.save(ArtifactFile(S("designer_button_long_captions.png"))));
}

// A lookup the designer adds lower than 30 pixels shows its looked-up text
// right of its caption, on the form that applies the design: the caption in
// the middle of the button, the text beside it, 18 pixels past the caption
// as it is drawn (its "&&" shows an "&").
TEST_F(DesignSurfaceTest, AShortAddedLookupShowsItsTextBesideItsCaption)
{
    const QString caption = S("Furnizor && client");
    const QString name = DropAndSave(dtDBLookup, {10, 100}, [&](QWidget* added) {
        added->setGeometry(10, 100, 320, 25);
        SetControlCaption(added, caption);
    });
    TForm f(Conn.get());
    auto* lookup = f.Form.findChild<TTavrDBLookup*>(name);
    ASSERT_NE(lookup, nullptr) << Shown.Texts.join(QLatin1Char(';')).toStdString();
    ASSERT_EQ(lookup->size(), QSize(320, 25));
    EXPECT_EQ(lookup->LookupShowOptions(), lsoShowCaption | lsoShowText | lsoTextRight);
    EXPECT_EQ(lookup->TextToRightWidth(), 310);
    lookup->SetText(QString());
    const QImage without = lookup->grab().toImage();
    lookup->SetText(S("Alfa SRL"));
    const QImage with = lookup->grab().toImage();
    ASSERT_TRUE(with.save(ArtifactFile(S("designer_short_lookup.png"))));
    QFont plain = lookup->font();
    plain.setBold(false);
    const int column = QFontMetrics(plain).size(Qt::TextShowMnemonic | Qt::TextSingleLine, caption).width() + 18;
    const QRect text = DifferingBox(with, without);
    ASSERT_FALSE(text.isEmpty()) << "the text is drawn";
    EXPECT_GE(text.left(), column) << "clear of the caption";
    EXPECT_LE(text.left() - column, 3) << "beside the caption";
    EXPECT_LE(std::abs(text.center().y() - lookup->height() / 2), 3) << "level with the caption";
    EXPECT_GE(InkContrast(with, text), 3.0) << "it reads on the face";
}
