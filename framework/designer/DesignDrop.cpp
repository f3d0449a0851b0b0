// New controls dropped on the design surface: the kind the palette armed,
// made by its creator at the point clicked.
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/designer/DesignForm.h"
#include "framework/designer/DesignTool.h"
#include "framework/designer/DesignerState.h"
#include "framework/forms/TavrFormDesign.h"

#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrDBCheckBox.h"
#include "framework/controls/TavrDBFieldLink.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrListDlg.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/designer/DesignCnst.h"
#include "framework/designer/DesignKinds.h"
#include "framework/designer/TavrChoose.h"
#include "framework/search/TavrDBDataConnection.h"
#include "framework/search/TavrDBDataSource.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/core/TexteCtrl32.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QScopeGuard>
#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <algorithm>

namespace {
// The kinds a drop creates.
bool DroppableKind(int Kind)
{
    // The ranges depend on the numeric order of the kind constants: a constant added inside one of
    // them becomes droppable, and those between dtDBTouchButton and dtRadioGroup are refused.
    return (Kind >= dtPaintedPanel && Kind <= dtDBTouchButton) || (Kind >= dtRadioGroup && Kind <= dtTabCtrl32) ||
           Kind == dtDBGrid || Kind == dtTabSheet;
}
} // namespace

// Makes one control on Target and returns it, or nullptr when the kind or the target does not fit.
// X and Y are in the coordinates of the container the control ends up in.
QWidget* TDesignForm::DropOne(TDesignTool& Tool, int Kind, QWidget* Target, int X, int Y)
{
    if (Kind == dtTabSheet) {
        // A sheet dropped on another sheet becomes its sibling, so the target is raised to the tab
        // control holding it; a target that is no tab control is refused.
        if (DesignKindOf(Target) == dtTabSheet)
            Target = Target->parentWidget();
        if (!qobject_cast<TTavrTabCtrl32*>(Target))
            return nullptr;
    } else if (auto* tabs = qobject_cast<TTavrTabCtrl32*>(Target); tabs && tabs->Page(tabs->ActivePageIndex())) {
        // Other controls go on the active page. A tab control without one remains the target
        // itself.
        Target = tabs->Page(tabs->ActivePageIndex());
    }
    if (!DroppableKind(Kind))
        return nullptr;
    // Labels are made as memos by NewLabel, and AddFieldControls relies on that when it casts its
    // labels.
    QWidget* made = Kind == dtActiveLabel ? static_cast<QWidget*>(Tool.NewLabel(Target)) : Tool.NewOfKind(Kind, Target);
    if (!made)
        return nullptr;
    // A tab control comes with its first sheet, which is the result; the
    // tab control keeps its default place, and its sheet the place it gives.
    if (Kind == dtTabCtrl32)
        return Tool.NewTTavrTabSheet(made);
    // The selection is taken off before the move and put on after it, so it is switched on with
    // the control already at its final place.
    SwitchSelected(false, made);
    made->move(X, Y);
    SwitchSelected(true, made);
    return made;
}

void TDesignForm::DropNewObject(QWidget* Parinte, int X, int Y)
{
    // Runs on every way out, including the exceptions AddFieldControls can raise, so the armed
    // kind and the override cursor never outlast the drop. Being declared before tool, it runs
    // after tool has been destroyed.
    const auto done = qScopeGuard([this] {
        DesignerState.DesignDropKind = 0;
        QApplication::restoreOverrideCursor();
        Selection()->Refresh();
        // The new controls take the theme as the surface's own did.
        Unthemed([] {});
    });
    TDesignTool tool(this, nullptr, nullptr, nullptr, false);
    // Both callbacks are set before anything is made, because the creators read them during
    // creation. The second is copied into the controls and is used after this local tool is gone,
    // so it may capture the form but nothing local.
    tool.DesignFrmAddNewControl = [this](QObject* c) { AddNewControl(qobject_cast<QWidget*>(c)); };
    tool.DesignFormSetObjSelected = [this](QObject* c) { SetObjSelected(qobject_cast<QWidget*>(c)); };
    const int kind = DesignerState.DesignDropKind;
    // 255 stands for no single control: it starts the choice of fields and makes controls for
    // those picked.
    if (kind == 255)
        AddFieldControls(tool, Parinte, X, Y);
    else
        DropOne(tool, kind, Parinte, X, Y);
}

// --- controls for fields of the master table ---------------------------------------------------

namespace {
// The key field of a lookup of that number: a standard one, or the code
// field of a custom document's table.
QString LookupKeyField(int Number)
{
    // Numbers start at 1 and the list at 0, so number 1 reads entry 0.
    if (Number >= 1 && Number <= int(DesignerDataConnections.size()))
        return QLatin1String(DesignerDataConnections[size_t(Number - 1)].KeyField);
    TMemTable* docs = DataState.GetCustomDocTable ? DataState.GetCustomDocTable(false) : nullptr;
    // The checks run in this order so that Fields()[0] is read only on an open table with at least
    // one field. Locate also moves the table to the matching record, which is where TBLMASTER is
    // read below; with the value Ext there, the result is CodExt.
    if (Number > 999 && docs && docs->Active() && docs->Fields().Count() > 0 &&
        docs->Locate(docs->Fields()[0]->FieldName(), Number)) {
        if (TField* table = docs->FindField(QStringLiteral("TBLMASTER")))
            return QStringLiteral("Cod") + table->AsString();
    }
    return QString();
}
} // namespace

void TDesignForm::NameDropped(QWidget* Control, const QString& Name)
{
    // Checked first, so a bad name throws before the control or the registry changes. Names built
    // from a field's caption come through here too, so the caption has to give a valid component
    // name.
    if (!IsComponentName(Name))
        throw Exception(FormatText(MLCtrl32()->Text(QStringLiteral("mlSNuEsteUnNumeValidDeComponenta")), {Name}));
    Control->setObjectName(UniqueComponentName(this, Name));
    WithWholeRegistry(ControlsTbl.get(), [&] {
        if (ControlsTbl->Locate(QStringLiteral("Control"), ControlId(Control))) {
            ControlsTbl->Edit();
            // The registry gets the name the control actually received, which may differ from the
            // one asked for when that was already taken.
            ControlsTbl->FieldByName(QStringLiteral("ControlName"))->SetAsString(Control->objectName());
            ControlsTbl->Post();
        }
    });
}

void TDesignForm::AddFieldControls(TDesignTool& Tool, QWidget* Target, int X, int Y)
{
    if (!SourceFrm)
        return;
    Salvat = true;
    // A hidden button of one pixel at the point clicked, which gives the dialogs something to open
    // at. It lives on the stack and leaves Target when the method returns.
    QPushButton anchor(Target);
    anchor.setGeometry(X, Y, 1, 1);
    anchor.hide();
    TDataSource* source = nullptr;
    const auto& list = SourceFrm->DSDesignList;
    if (list.size() == 1) {
        source = list.first().Source;
    } else if (list.size() > 1) {
        TTavrListDlg pick;
        pick.SetCaption(QStringLiteral("DS"));
        // Must stay unsorted: the index Execute returns is used directly in the source list below,
        // and a negative one means nothing was chosen.
        pick.Sorted = false;
        pick.SetVisibleItems(5);
        QFont bold = pick.GridFont();
        bold.setBold(true);
        pick.SetGridFont(bold);
        for (const auto& entry : list)
            pick.Add(entry.Source ? entry.Source->objectName() : QString(), entry.Source);
        const int chosen = pick.Execute(&anchor);
        if (chosen >= 0)
            source = list[chosen].Source;
    }
    if (!source)
        return;
    auto* viewSource = qobject_cast<TTavrDBDataSource*>(source);
    const QList<TExtensionField> fields = ExtensionFieldsOf(viewSource ? viewSource->NumeTablaMaster() : QString());
    // Collects the fields already bound anywhere on the form, at any depth, so that they are not
    // offered a second time.
    QSet<QString> bound;
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* c = dynamic_cast<TTavrDBFieldControl*>(w))
            bound.insert(c->DataField().toUpper());
    InitChoose(QStringLiteral("Add objects:"));
    // The chooser is read until the end of the method, so it is released only on leaving, whether
    // by return or by exception.
    const auto done = qScopeGuard([] { DoneChoose(); });
    TChooseFrm* choose = ChooseForm();
    for (const TExtensionField& f : fields)
        if (!bound.contains(f.Field))
            choose->NewLine(f.Caption, false, f.Key, -1, -1, -1, -1);
    if (!ExecuteChoose(&anchor, true))
        return;
    // The controls of one field at the current point, which moves down.
    QPoint at(X, Y);
    // Drops, names and binds one control. A refused drop throws and ends the whole run, while the
    // controls already placed stay. Controls that are not field controls, such as the labels, skip
    // the binding.
    const auto place = [&](int Kind, QPoint P, const QString& Name, const QString& Field) {
        QWidget* made = DropOne(Tool, Kind, Target, P.x(), P.y());
        if (!made)
            throw Exception(FormatText(MLCtrl32()->Text(QStringLiteral("mlControlulCampuluiSNuPoateFiPusAici")), {Field}));
        NameDropped(made, Name);
        if (auto* c = dynamic_cast<TTavrDBFieldControl*>(made)) {
            c->SetDataField(Field);
            c->SetDataSource(source);
        }
        return made;
    };
    const auto label = [&](const TExtensionField& f) {
        auto* l = static_cast<TTavrActiveMemo*>(place(dtActiveLabel, at, QStringLiteral("xL") + f.Caption, QString()));
        l->SetText(f.Caption);
        return l;
    };
    // A lookup number takes precedence, then fields without predefined values get an edit or a
    // memo, and the rest get a check box or a combo. Each branch must move the point down, or the
    // next field would land on the same spot.
    const auto addField = [&](const TExtensionField& f) {
        if (f.Lookup > 0) {
            auto* lk = static_cast<TTavrDBLookup*>(place(dtDBLookup, at, QStringLiteral("xLk") + f.Field, f.Field));
            lk->SetCaption(f.Caption);
            lk->SetLookupField(LookupKeyField(f.Lookup));
            lk->SetLookupDisplay(f.Display);
            lk->SetLookupSource(GetDataConnection(f.Lookup));
            at.ry() += lk->height() + 10;
            return;
        }
        if (f.Predefined <= 0) {
            QWidget* l = label(f);
            const bool memo = f.Type.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
            // The editor stands 20 pixels right of its label: a label at x 30 and 100 wide puts it
            // at 150.
            QWidget* e = place(memo ? dtDBActiveMemo : dtDBActiveEdit, QPoint(l->x() + l->width() + 20, l->y()),
                               (memo ? QStringLiteral("xM") : QStringLiteral("xE")) + f.Caption, f.Field);
            at.ry() += e->height() + 10;
            return;
        }
        bool translate = false;
        int readOnly = -1;
        const QStringList values = TextLines(ExtFieldValueItems(source, f.Field, translate, readOnly));
        // Only exactly 0 and 1 in this order give a check box; the list 1, 0 becomes a combo. The
        // check box shows the caption itself and needs no label.
        if (values == QStringList{QStringLiteral("0"), QStringLiteral("1")}) {
            auto* ck = static_cast<TTavrDBActiveCheckBox*>(
                place(dtDBActiveCheckBox, at, QStringLiteral("xCk") + f.Caption, f.Field));
            ck->setText(f.Caption);
            ck->SetValueUnchecked(QStringLiteral("0"));
            ck->SetValueChecked(QStringLiteral("1"));
            at.ry() += ck->height() + 10;
            return;
        }
        QWidget* l = label(f);
        auto* cmb =
            static_cast<TTavrDBActiveCombo*>(place(dtDBActiveCombo, QPoint(l->x() + l->width() + 20, l->y() - 2),
                                                   QStringLiteral("xCmb") + f.Caption, f.Field));
        cmb->clear();
        cmb->addItems(values);
        cmb->SetTranslateValue(translate);
        // Only a readOnly of 1 limits the user to the list; other values, including the initial
        // -1, leave the combo editable.
        cmb->SetStyle(readOnly == 1 ? csDropDownList : csDropDown);
        // Measured from the combo, which sits 2 pixels above its label. With the point at 50 and a
        // combo 21 high, the next field starts at 48 + 21 + 10 = 79.
        at.setY(cmb->y() + cmb->height() + 10);
    };
    for (int i = 0; i < choose->Count(); ++i) {
        if (!choose->Selectat(i))
            continue;
        const qint64 key = choose->Optiunea(i)->Cod1;
        const auto row = std::find_if(fields.begin(), fields.end(), [key](const TExtensionField& f) { return f.Key == key; });
        if (row != fields.end())
            addField(*row);
    }
}
