// What controls a design adds look like, on the design surface and on the
// form that applies the design: seen when empty, no cell the grid leaves
// unpainted, the start of a long text.
#include "DesignSurfaceSupport.h"
#include "look/LookTestSupport.h"

#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrRadioGroup.h"
#include "platform/ControlColors.h"

#include <QImage>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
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
    QString name;
    {
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        DesignerState.DesignDropKind = dtActiveCombo;
        s.DropNewObject(Mirror("PMaster"), 240, 60);
        auto* combo = qobject_cast<TTavrActiveCombo*>(s.Selection()->Current());
        ASSERT_NE(combo, nullptr);
        name = combo->objectName();
        combo->addItems({item, S("Factura")});
        s.BSaveClick();
    }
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
