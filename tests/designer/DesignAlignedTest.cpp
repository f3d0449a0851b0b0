// A control aligned in the designer takes its place in whatever container
// holds it: the form, a panel, a page of either tab control, a panel on a
// page. It stands there on the surface, on the form the design is applied
// to, after that container changes size, and on the surface of the next
// session.
#include "DesignSurfaceSupport.h"

#include "framework/controls/TavrMenuTabCtrl.h"
#include "framework/designer/InspectorRows.h"
#include "framework/forms/TavrTitleForm.h"
#include "framework/look/TavrTitle.h"
#include "framework/look/Panel.h"

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

// The rectangle a container shares among its aligned children.
QRect ClientOf(QWidget* c)
{
    if (auto* panel = qobject_cast<TPanel*>(c))
        return panel->AdjustClientRect(panel->rect());
    if (auto* form = qobject_cast<TTavrTitleForm*>(c)) {
        // Under the title bar.
        QRect r = form->ClientRect();
        if (form->TitleBar() && form->VisibleTitleBar())
            r.setTop(form->TitleBar()->geometry().bottom() + 1);
        return r;
    }
    return c->rect();
}

// Where an alTop or alClient control w of the given height stands alone in
// its container.
QRect Placed(QWidget* w, TAlign a, int h)
{
    const QRect r = ClientOf(w->parentWidget());
    return a == alTop ? QRect(r.left(), r.top(), r.width(), h) : r;
}

// Picks Align for the surface's control named Name through its inspector row.
void AlignThroughInspector(TDesignForm& s, TFrmObjInspector& insp, const char* Name, TAlign Align)
{
    QWidget* m = s.findChild<QWidget*>(QLatin1String(Name));
    ASSERT_NE(m, nullptr) << Name;
    s.SetObjSelected(m);
    TInspectorItem* row = insp.ObjectInspector->Find(S("Align"));
    ASSERT_NE(row, nullptr);
    row->SetValue(AlignName(Align));
    insp.AlignRowChange(row);
}

enum THolder { hForm, hPanel, hTabPage, hPanelOnPage, hMenuTabPage };

struct TCase {
    const char* Where;
    THolder Holder;
    TAlign Align;
};

const TCase kCases[] = {
    {"form", hForm, alTop},
    {"panel", hPanel, alTop},
    {"panel client", hPanel, alClient},
    {"tab page", hTabPage, alTop},
    {"tab page client", hTabPage, alClient},
    {"panel on a tab page", hPanelOnPage, alTop},
    {"menu tab page", hMenuTabPage, alTop},
};
} // namespace

class DesignAlignedTest : public DesignSurfaceTest, public ::testing::WithParamInterface<TCase> {
protected:
    // Puts the edit "EAliniat" into the case's container and returns it.
    static QWidget* Put(TForm& f, THolder h)
    {
        QWidget* holder = nullptr;
        switch (h) {
        case hForm: holder = &f.Form; break;
        case hPanel: holder = f.Side; break;
        case hTabPage: holder = f.Shown; break;
        case hPanelOnPage:
            holder = new TTavrPaintedPanel(f.Shown);
            TForm::Name(holder, "PPagina", {5, 5, 150, 70});
            break;
        case hMenuTabPage: {
            auto* tabs = new TTavrMenuTabCtrl32(&f.Form);
            TForm::Name(tabs, "TMeniu", {10, 160, 390, 120});
            auto* page = new TTavrTabSheet(&f.Form);
            TForm::Name(page, "SMeniu", {});
            page->SetCaption(QStringLiteral("Meniu"));
            tabs->AddPage(page);
            holder = page;
            break;
        }
        }
        auto* e = new TTavrActiveEdit(holder);
        TForm::Name(e, "EAliniat", {10, 40, 100, 21});
        return holder;
    }
};

TEST_P(DesignAlignedTest, AnAlignedControlTakesItsPlaceInItsContainer)
{
    const TCase& c = GetParam();
    QWidget* container = nullptr;
    const auto put = [&](TForm& f) { container = Put(f, c.Holder); };
    {
        TForm f(Conn.get(), 1, put);
        TDesignForm& s = Open(f);
        AlignThroughInspector(s, *Insp(), "EAliniat", c.Align);
        QWidget* m = Mirror("EAliniat");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->geometry(), Placed(m, c.Align, 21)) << "on the surface";
        m->parentWidget()->resize(m->parentWidget()->width() + 30, m->parentWidget()->height() + 20);
        EXPECT_EQ(m->geometry(), Placed(m, c.Align, 21)) << "on the surface, resized";
        Insp()->Tools.BSaveClick();
    }
    {
        TForm f(Conn.get(), 1, put);
        QWidget* e = f.Form.findChild<QWidget*>(S("EAliniat"));
        ASSERT_EQ(e->parentWidget(), container);
        EXPECT_EQ(ControlAlign(e), c.Align);
        EXPECT_EQ(e->geometry(), Placed(e, c.Align, 21)) << "at first show";
        container->resize(container->width() + 30, container->height() + 20);
        EXPECT_EQ(e->geometry(), Placed(e, c.Align, 21)) << "after a resize";
        // The next session's surface shows it where the form does.
        Open(f);
        QWidget* m = Mirror("EAliniat");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(ControlAlign(m), c.Align);
        EXPECT_EQ(m->geometry(), Placed(m, c.Align, 21)) << "on the next surface";
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, DesignAlignedTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase>& i) {
                             QString n = QString::fromUtf8(i.param.Where);
                             n.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return n.toStdString();
                         });

// An edit aligned to the top of a tab page through the inspector, as the
// operator sees it on the surface and, after the save, on the form: across
// the page's whole width at its top, the page's other edit where it was.
TEST_F(DesignSurfaceTest, AnEditAlignedOnATabPageIsSeenAcrossItsTop)
{
    const auto put = [](TForm& f) {
        auto* e = new TTavrActiveEdit(f.Shown);
        TForm::Name(e, "EAliniat", {10, 40, 100, 21});
        e->setText(QStringLiteral("Aliniat sus"));
        auto* other = new TTavrActiveEdit(f.Shown);
        TForm::Name(other, "EJos", {10, 60, 80, 21});
        other->setText(QStringLiteral("Jos"));
    };
    {
        TForm f(Conn.get(), 1, put);
        TDesignForm& s = Open(f);
        AlignThroughInspector(s, *Insp(), "EAliniat", alTop);
        s.SetObjSelected(&s);
        QWidget* m = Mirror("EAliniat");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->geometry(), QRect(0, 0, m->parentWidget()->width(), 21));
        EXPECT_EQ(Mirror("EJos")->geometry(), QRect(10, 60, 80, 21));
        Mirror("TPagini")->grab().save(ArtifactFile(QStringLiteral("designer_aligned_on_page_surface.png")));
        Insp()->Tools.BSaveClick();
    }
    TForm f(Conn.get(), 1, put);
    QWidget* e = f.Form.findChild<QWidget*>(S("EAliniat"));
    EXPECT_EQ(e->geometry(), QRect(0, 0, f.Shown->width(), 21));
    EXPECT_EQ(f.Form.findChild<QWidget*>(S("EJos"))->geometry(), QRect(10, 60, 80, 21));
    f.Tabs->grab().save(ArtifactFile(QStringLiteral("designer_aligned_on_page_form.png")));
}
