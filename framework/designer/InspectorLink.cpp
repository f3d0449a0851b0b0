/*
 * Builds the object inspector for a design surface and wires the two together. Edits flow from the
 * inspector's callbacks to the surface, while selection and geometry signals flow back and refresh
 * the rows. The callbacks hold the surface's address, so the surface must outlive their use.
 */
#include "framework/designer/InspectorLink.h"

#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/designer/DesignForm.h"
#include "framework/designer/DesignPickers.h"
#include "framework/designer/DesignSelection.h"
#include "framework/designer/InspectorActions.h"
#include "framework/designer/ObjInspector.h"
#include "framework/look/TavrSpeedButton.h"
#include "platform/GuardedConnect.h"
#include "platform/dataset/DataSource.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

// The caller owns the result. The raw pointer i stays valid in the lambdas when the unique_ptr is
// returned, since only ownership moves, not the object.
std::unique_ptr<QWidget> MakeObjInspector(TDesignForm& Surface)
{
    auto insp = std::make_unique<TFrmObjInspector>();
    TFrmObjInspector* i = insp.get();
    TDesignSelection* selection = Surface.Selection();
    i->DesignForm = &Surface;
    i->Surface = &Surface;
    i->SetDesignFrm(&Surface);
    i->SetControlsTbl(Surface.ControlsTbl.get());
    i->Pickers = std::make_unique<TDesignPickers>(Surface.SourceFrm.data());
    // The bindings merely borrow the pickers; the inspector owns them.
    i->Bindings.Pickers = i->Pickers.get();
    i->TipDoc = [s = &Surface] { return s->TipDoc; };

    // The values of the rows reach the surface, which applies them.
    i->OnBooleanSelector = [s = &Surface](QWidget* C, int Column, bool Value) { s->BooleanSelected(C, Column, Value); };
    i->OnColorSelector = [s = &Surface](QWidget* C, TColor Value) { s->ColorSelected(C, Value); };
    i->OnAlignSelector = [s = &Surface](QWidget* C, TAlign Value) { s->AlignSelected(C, Value); };
    i->OnMoveSelector = [s = &Surface](QWidget* C) { s->RedrawSelected(C); };
    i->SetObjSelected = [s = &Surface](QWidget* C) { s->SetObjSelected(C); };
    i->SwitchSelected = [](QWidget* C, bool On) { SwitchSelected(On, C); };
    i->SetSelectMode = [selection](bool Single) { selection->SetSingle(Single); };

    // The inspector shows what the surface selected.
    auto follow = [i, selection] {
        // The list is refilled before InspectObj, so the inspector already holds the whole
        // selection when it is given the current control.
        i->SelectedList.clear();
        for (QWidget* c : selection->Selected())
            i->SelectedList.append(c);
        i->InspectObj(selection->Current());
    };
    // Naming the inspector as context ends these connections when it is destroyed.
    QObject::connect(selection, &TDesignSelection::SelectionChanged, i, follow);
    QObject::connect(selection, &TDesignSelection::GeometryChanged, i, [i](QWidget* C) { i->SincronInspect(C); });
    QObject::connect(selection, &TDesignSelection::ModeChanged, i, [i](bool Single) {
        (Single ? i->Tools.BSingle : i->Tools.BMulti)->SetDown(true);
    });
    ConnectGuarded(i->BInvisible, &QAbstractButton::clicked, i,
                     [i, selection] { selection->ShowInvisible = i->BInvisible->Down(); });
    Surface.IncrementStep = [i] { return i->Tools.IncrementStep(); };
    Surface.InspectorKeyDown = [i](QKeyEvent* Event, int& Key) {
        // Key set to 0 tells the caller that the inspector's tools used the key; otherwise it
        // stays unchanged.
        if (i->Tools.KeyDown(Key, Event->modifiers()))
            Key = 0;
    };

    i->PAction->SetActions(Surface.TblActions.get());
    TDataSource* navigated = Surface.Navigator ? Surface.Navigator->DataSource() : nullptr;
    // Master becomes null without a navigator, data source or data set, or when the data set is of
    // another class.
    i->PAction->Master = qobject_cast<TTavrDBMasterTable*>(navigated ? navigated->DataSet() : nullptr);

    // Beside the surface, at the right edge of the screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
    i->resize(i->width(), area.height() - 40);
    // QRect::right() is one less than left plus width, hence the + 1: on an area 1280 wide from 0,
    // an inspector 300 wide starts at 980.
    i->move(area.right() + 1 - i->width(), area.top());
    i->show();
    // The signals tell only of later changes, so the present selection is shown by a direct call.
    follow();
    return insp;
}
