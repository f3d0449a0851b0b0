// Selection on the design surface as a table of transitions: a click, a
// Shift+click, a rubber band drawn with Ctrl, Escape; each row starts from
// the state the rows before it left.
#include "DesignSurfaceSupport.h"

#include "framework/controls/TavrActiveMemo.h"

#include <QKeyEvent>

namespace {
enum class TAct { Click, ShiftClick, Band, Escape };

struct TStep {
    TAct Act;
    const char* On;       // the control acted on (the surface: "")
    QRect Band;           // a band's rectangle in that control
    bool Single;          // the mode after the step
    const char* Current;  // the current control after it ("" the surface)
    const char* Selected; // the selected controls, by name, in order
};

void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
    QApplication::sendEvent(w, &e);
}
} // namespace

TEST_F(DesignSurfaceTest, SelectionTransitions)
{
    const TStep steps[] = {
        {TAct::Click, "ENumar", {}, true, "ENumar", ""},
        {TAct::Click, "ENota", {}, true, "ENota", ""},
        // Shift switches to multi-select; the current control is kept with
        // the one clicked when they share a parent.
        {TAct::ShiftClick, "ENumar", {}, false, "ENumar", "ENota,ENumar"},
        {TAct::ShiftClick, "LNumar", {}, false, "LNumar", "ENota,ENumar,LNumar"},
        // A second Shift+click takes a control out again.
        {TAct::ShiftClick, "ENota", {}, false, "ENumar", "ENumar,LNumar"},
        // A control of another container starts a new selection.
        {TAct::ShiftClick, "EAlta", {}, false, "EAlta", "EAlta"},
        // Taking out the last one selects the container.
        {TAct::ShiftClick, "EAlta", {}, false, "PSide", "PSide"},
        // A band on a panel selects every child it touches.
        {TAct::Band, "PMaster", {90, 5, 40, 45}, false, "ENota", "ENumar,ENota"},
        {TAct::Band, "", {405, 20, 10, 200}, false, "TPagini", "PSide,TPagini"},
        // Escape selects the parent of the current control.
        {TAct::Escape, "", {}, false, "", ""},
    };
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    for (const TStep& step : steps) {
        QWidget* on = *step.On ? Mirror(step.On) : static_cast<QWidget*>(&s);
        SCOPED_TRACE(std::string(step.On) + " " + std::to_string(int(step.Act)));
        ASSERT_NE(on, nullptr);
        const QPoint mid(on->width() / 2, on->height() / 2);
        switch (step.Act) {
        case TAct::Click:
        case TAct::ShiftClick: {
            const auto mods = step.Act == TAct::Click ? Qt::NoModifier : Qt::ShiftModifier;
            Mouse(on, QEvent::MouseButtonPress, mid, mods);
            Mouse(on, QEvent::MouseButtonRelease, mid, mods);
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
    }
}
