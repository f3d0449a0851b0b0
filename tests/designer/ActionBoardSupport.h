/*
 * Sets up a main window with an action board on it, and lays tiles straight onto the board without
 * going through its commands. A click on such a tile goes to the board's OnClickItem; when that
 * triggers one of the host's actions, the action's name lands in Runs, which the tests compare.
 * BoardTest builds the window first, then the board on it, links the two through ABO_Obj and shows
 * the window last. FillSampleBoard lays a fixed set of tiles for pictures, whose places the
 * contrast checks rely on.
 */
#pragma once
// A main window with a few actions of its own and an action board on it,
// for the board's tests.
#include "forms/FormsTestSupport.h"

#include "framework/designer/DesignerState.h"
#include "framework/designer/TavrABO.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/Panel.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

// Its actions are found by name ("AFacturi", caption "Facturi") and, for
// list boards, by tag ("ALista<tag>"); each run is noted.
class TBoardHost : public TTavrMainWnd {
public:
    TBoardHost()
    {
        setObjectName(QStringLiteral("FrmMain"));
        setGeometry(100, 100, 800, 400);
        Bar = new TPanel(this);
        Bar->setGeometry(1, 370, 798, 29);
    }
    TPanel* Bar = nullptr;
    QAction* Act(const QString& Name)
    {
        // The hash adds a null entry for a new name, and the reference lets the new action be
        // stored in it. Asking twice for a name gives the same pointer, which the tests compare.
        QAction*& a = FActions[Name];
        if (!a) {
            // Dropping the first letter gives the caption: "AFacturi" becomes "Facturi". The
            // window owns the action.
            a = new QAction(Name.mid(1), this);
            a->setObjectName(Name);
            QObject::connect(a, &QAction::triggered, this, [this, Name] { Runs << Name; });
        }
        return a;
    }
    QAction* GetActionByName(const QString& Name) override
    {
        return Name.startsWith(QLatin1Char('A')) ? Act(Name) : nullptr;
    }
    QAction* GetActionByTag(int Tag) override { return Tag > 0 ? Act(QStringLiteral("ALista%1").arg(Tag)) : nullptr; }
    QString GetListNameByTag(int Tag) override { return QStringLiteral("Lista %1").arg(Tag); }

    QStringList Runs;

protected:
    void InitVariables() override
    {
        TTavrMainWnd::InitVariables();
        // Set after the base's own setup, so that nothing done there can replace it.
        PStatusBar = Bar;
    }

private:
    QHash<QString, QAction*> FActions;
};

// A tile laid on the host as the board lays its own.
inline TTavrGraph* AddBoardTile(TABO_Obj& Board, const QRect& R)
{
    auto* tile = new TTavrGraph(Board.Owner);
    tile->ABOObj = &Board;
    tile->OnClick = [&Board](QObject* s) { Board.OnClickItem(s); };
    tile->setGeometry(R);
    tile->EnabledColor = Board.LastColor;
    tile->SetColor(Board.LastColor);
    tile->Shape = tsRoundRect;
    tile->is3D = true;
    tile->show();
    // The tile joins the list without a number of its own and without touching the board's
    // counters, so tests that need those set them by hand.
    Board.IconsColl.append(tile);
    return tile;
}

// A board of tiles of several shapes, colours and captions.
inline void FillSampleBoard(TABO_Obj& Board, TBoardHost& Host)
{
    struct TSample {
        QRect R;
        int Shape;
        TColor Color;
        const char* Text;
        const char* Action;
    } samples[] = {
        {{30, 70, 220, 60}, tsRoundRect, 0x0094AD65, "Facturi#emise", "AFacturi"},
        {{30, 150, 220, 60}, tsRectangle, 0x00465AEA, "&Clienti", "AClienti"},
        {{300, 70, 120, 100}, tsCircular, 0x005FB6EF, "Stoc", "AStoc"},
        {{450, 70, 150, 90}, tsRoundRect, 0x00995B5C, "Rapoarte lunare", "ARapoarte"},
        {{30, 240, 220, 80}, tsFrame, 0x00C79C4E, "Plati", nullptr},
        {{300, 240, 300, 80}, tsLinkNS, 0x0036D6AE, "", nullptr},
    };
    for (const TSample& s : samples) {
        TTavrGraph* tile = AddBoardTile(Board, s.R);
        tile->Shape = s.Shape;
        tile->EnabledColor = s.Color;
        tile->SetColor(s.Color);
        tile->FontColor = clWhite;
        // Relies on the numeric order of the shape constants; a new one placed before tsCircular
        // would become 3D here.
        tile->is3D = s.Shape <= tsCircular;
        tile->FIsShadow = true;
        tile->SetText(QString::fromUtf8(s.Text));
        if (s.Action)
            tile->SetAction(Host.Act(QString::fromLatin1(s.Action)));
        if (s.Shape == tsFrame)
            tile->FontColor = s.Color;
    }
}

struct BoardTest : ::testing::Test {
    BoardTest()
    {
        Menu.addAction(QStringLiteral("Ajutor"));
        Host = std::make_unique<TBoardHost>();
        Board = std::make_unique<TABO_Obj>(Host.get(), &Menu, false, true);
        Host->ABO_Obj = Board.get();
        ShowAndWait(Host.get());
    }
    TTavrGraph* AddTile(const QRect& R) { return AddBoardTile(*Board, R); }

    // Members are destroyed in reverse order: the board goes before its window, and the saved
    // global state is put back last, when nothing uses it any more.
    TStateGuard state{CoreState, DataState, FormsState, LookState, DesignerState};
    TempExeFolder exe;
    QMenu Menu;
    std::unique_ptr<TBoardHost> Host;
    std::unique_ptr<TABO_Obj> Board;
};
