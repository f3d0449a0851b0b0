// Selection on the design surface as a table of transitions: a click, a
// Shift+click, a rubber band drawn with Ctrl, Escape; each row starts from
// the state the rows before it left and names the controls whose grips show.
#include "DesignSurfaceSupport.h"

#include "framework/controls/TavrActiveMemo.h"
#include "framework/core/TavrDesignMarks.h"
#include "platform/Component.h"

#include <QKeyEvent>
#include <QLabel>

namespace {
enum class TAct { Click, ShiftClick, Band, Escape };

struct TSelectionStep {
    TAct Act;
    const char* On;       // the control acted on (the surface: "")
    QRect Band;           // a band's rectangle in that control
    bool Single;          // the mode after the step
    const char* Current;  // the current control after it ("" the surface)
    const char* Selected; // the selected controls, by name, in order
    const char* Grips;    // the controls showing grips, by name, sorted
};

// The controls of the surface that show their grips: the owners of the
// shown grip panels (named after their control).
QString ShowingGrips(QWidget* Surface)
{
    QStringList names;
    for (QLabel* l : Surface->findChildren<QLabel*>())
        if (ComponentTag(l) == DesignMarkTag && l->isVisibleTo(Surface) &&
            l->objectName().endsWith(QLatin1String("PSelector0")))
            names.append(l->objectName().chopped(int(qstrlen("PSelector0"))));
    names.sort();
    return names.join(QLatin1Char(','));
}

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
    QApplication::sendEvent(w, &e);
}
} // namespace

TEST_F(DesignSurfaceTest, SelectionTransitions)
{
    const TSelectionStep steps[] = {
        // A grid shows its grips like any other control.
        {TAct::Click, "GDocumente", {}, true, "GDocumente", "", "GDocumente"},
        {TAct::Click, "ENumar", {}, true, "ENumar", "", "ENumar"},
        {TAct::Click, "ENota", {}, true, "ENota", "", "ENota"},
        // Shift switches to multi-select; the current control is kept with
        // the one clicked when they share a parent.
        {TAct::ShiftClick, "ENumar", {}, false, "ENumar", "ENota,ENumar", "ENota,ENumar"},
        {TAct::ShiftClick, "LNumar", {}, false, "LNumar", "ENota,ENumar,LNumar", "ENota,ENumar,LNumar"},
        // A second Shift+click takes a control out again.
        {TAct::ShiftClick, "ENota", {}, false, "ENumar", "ENumar,LNumar", "ENumar,LNumar"},
        // A control of another container starts a new selection.
        {TAct::ShiftClick, "EAlta", {}, false, "EAlta", "EAlta", "EAlta"},
        // Taking out the last one selects the container.
        {TAct::ShiftClick, "EAlta", {}, false, "PSide", "PSide", "PSide"},
        {TAct::ShiftClick, "GDocumente", {}, false, "GDocumente", "PSide,GDocumente", "GDocumente,PSide"},
        {TAct::ShiftClick, "GDocumente", {}, false, "PSide", "PSide", "PSide"},
        // A band on a panel selects every child it touches.
        {TAct::Band, "PMaster", {90, 5, 40, 45}, false, "ENota", "ENumar,ENota", "ENota,ENumar"},
        {TAct::Band, "", {405, 20, 10, 200}, false, "TPagini", "PSide,TPagini", "PSide,TPagini"},
        {TAct::Band, "", {5, 300, 20, 20}, false, "GDocumente", "GDocumente", "GDocumente"},
        // Escape selects the parent of the current control.
        {TAct::Escape, "", {}, false, "", "", ""},
    };
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    for (const TSelectionStep& step : steps) {
        QWidget* on = *step.On ? Mirror(step.On) : static_cast<QWidget*>(&s);
        SCOPED_TRACE(std::string(step.On) + " " + std::to_string(int(step.Act)));
        ASSERT_NE(on, nullptr);
        const QPoint mid(on->width() / 2, on->height() / 2);
        switch (step.Act) {
        case TAct::Click:
        case TAct::ShiftClick: {
            const auto mods = step.Act == TAct::Click ? Qt::NoModifier : Qt::ShiftModifier;
            // The press reaches the inner part a user hits (a grid's cells).
            QWidget* inner = on->childAt(mid);
            QWidget* hit = inner && DesignKindOf(inner) == 0 ? inner : on;
            const QPoint at = hit->mapFrom(on, mid);
            Mouse(hit, QEvent::MouseButtonPress, at, mods);
            Mouse(hit, QEvent::MouseButtonRelease, at, mods);
            break;
        }
        case TAct::Band:
            Mouse(on, QEvent::MouseButtonPress, step.Band.topLeft(), Qt::ControlModifier);
            Mouse(on, QEvent::MouseMove, step.Band.bottomRight(), Qt::ControlModifier);
            Mouse(on, QEvent::MouseButtonRelease, step.Band.bottomRight(), Qt::ControlModifier);
            break;
        case TAct::Escape: {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&s, &key);
            break;
        }
        }
        EXPECT_EQ(s.Selection()->Single(), step.Single);
        QWidget* current = s.Selection()->Current();
        EXPECT_EQ(current == &s ? QString() : current->objectName(), QLatin1String(step.Current));
        QStringList selected;
        for (QWidget* c : s.Selection()->Selected())
            if (c != &s)
                selected.append(c->objectName());
        EXPECT_EQ(selected.join(QLatin1Char(',')), QLatin1String(step.Selected));
        EXPECT_EQ(ShowingGrips(&s), QLatin1String(step.Grips));
    }
}

TEST_F(DesignSurfaceTest, AGridIsMovedAndSizedWithItsGripsFollowing)
{
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    auto* grid = Mirror<TTavrDBGrid>("GDocumente");
    ASSERT_NE(grid, nullptr);
    const auto gripsFollow = [&] {
        auto* corner = s.findChild<QLabel*>(QStringLiteral("GDocumentePSelector7"));
        ASSERT_NE(corner, nullptr);
        EXPECT_TRUE(corner->isVisibleTo(&s));
        const QRect g = grid->geometry();
        EXPECT_EQ(corner->pos(), QPoint(g.x() + g.width() - GripHalfSize, g.y() + g.height() - GripHalfSize));
    };
    // A press on its cells selects it and drags it by the middle.
    QWidget* cells = grid->viewport();
    const QPoint mid = cells->rect().center();
    Input::Drag(cells, mid, mid + QPoint(20, -10));
    EXPECT_TRUE(grid->Selectat());
    EXPECT_EQ(s.Selection()->Current(), grid);
    EXPECT_EQ(grid->geometry(), QRect(30, 280, 390, 80));
    gripsFollow();
    // Its bottom-right corner sizes it.
    Input::Drag(grid, QPoint(386, 76), QPoint(346, 66));
    EXPECT_EQ(grid->geometry(), QRect(30, 280, 350, 70));
    gripsFollow();
    // Ctrl+arrows move it, Shift+arrows size it, by the inspector's step.
    const int step = s.IncrementStep ? s.IncrementStep() : 5;
    for (const auto& [key, mods] : {std::pair{Qt::Key_Down, Qt::ControlModifier}, {Qt::Key_Right, Qt::ShiftModifier}}) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&s, &press);
    }
    EXPECT_EQ(grid->geometry(), QRect(30, 280 + step, 350 + step, 70));
    gripsFollow();
    // Another control takes the grips away.
    Input::Click(Mirror("PSide"), Qt::LeftButton, QPoint(150, 100));
    EXPECT_FALSE(grid->Selectat());
    EXPECT_EQ(s.findChild<QLabel*>(QStringLiteral("GDocumentePSelector7")), nullptr);
}
