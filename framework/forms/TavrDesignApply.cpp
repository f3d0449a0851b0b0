/*
 * Brings a form to its stored design by walking the design rows twice, containers first and the
 * other controls after. Controls are found by name in the form's parent and control tables, whose
 * rows hold an identity that a map turns into a live widget. Before the walks the control table is
 * pruned and button kinds are corrected. Each control the design adds enters the map, and each
 * added container the parent table too, so later rows can name it as their parent. A control that
 * fails is traced and the walk goes on.
 */
#include "framework/forms/TavrDesignApply.h"

#include "framework/core/ControlRoles.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrClassNames.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/forms/TavrFormsReport.h"
#include "framework/forms/TavrImportLookup.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTitle.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QHash>
#include <QPointer>
#include <QSet>

namespace {

// Decides which of the two walks handles a row: the first skips rows where this is false, the
// second those where it is true.
bool IsContainerTip(int tip) { return tip == dtPaintedPanel || tip == dtTabCtrl32 || tip == dtTabSheet; }

// The live controls of the form by their identity in the control tables.
QHash<qint64, QPointer<QWidget>> LiveControls(TTavrDBEditForm& form)
{
    // Guarded pointers make an entry read as null once its widget is deleted, so the map needs no
    // cleaning when a failed control is thrown away.
    QHash<qint64, QPointer<QWidget>> live;
    live.insert(ControlId(&form), &form);
    for (QObject* o : form.Components())
        if (auto* w = qobject_cast<QWidget*>(o))
            live.insert(ControlId(w), w);
    return live;
}

QWidget* ControlOfRow(TMemTable& t, const QHash<qint64, QPointer<QWidget>>& live)
{
    // Null when the row's identity is not in the map or its widget has been deleted since.
    return live.value(t.FieldByName(QStringLiteral("Control"))->AsLargeInt()).data();
}

QWidget* Find(TMemTable& t, const QString& name, const QHash<qint64, QPointer<QWidget>>& live)
{
    // A successful search moves the table's current row, and ControlOfRow then reads that row. So
    // t must not be a table the caller is walking.
    if (name.isEmpty() || !t.Locate(QStringLiteral("ControlName"), name, {loCaseInsensitive}))
        return nullptr;
    return ControlOfRow(t, live);
}

void AddTableRow(TMemTable& t, QWidget* c, int custom, int visible)
{
    QWidget* parent = c->parentWidget();
    t.AppendRecord({ControlId(c), c->objectName().left(100), custom, visible, ControlId(parent),
                    parent ? parent->objectName().left(100) : QString()});
}

// The names of the form's components, upper-cased.
QSet<QString> ComponentNames(TTavrDBEditForm& form)
{
    // Upper case matches the case-insensitive search in Find, so "Panel1" and "PANEL1" count as
    // one name.
    QSet<QString> names;
    for (QObject* o : form.Components())
        if (!o->objectName().isEmpty())
            names.insert(o->objectName().toUpper());
    return names;
}

// Names a control the design adds. A name the form has already raises, as
// the platform's naming does: two controls of one name would leave every
// row and every lookup by that name to whichever comes first.
void NameAdded(QWidget* c, const QString& name, QSet<QString>& names)
{
    // The check comes before the name is set and recorded, so a refused control leaves the set
    // unchanged; the caller's catch then deletes it.
    if (names.contains(name.toUpper()))
        throw Exception(FormatText(MLCtrl32()->Text(QStringLiteral("mlExistaDejaOComponentaCuNumeleS")), {name}));
    c->setObjectName(name);
    names.insert(name.toUpper());
}

void Report(const char* item, const QString& name)
{
    ShowFormsMessage(FormatText(MLCtrl32()->Text(QLatin1String(item)), {name}),
                     MLCtrl32()->Text(QStringLiteral("mlInterfaceDesign")), true);
}

// Step 3: only visible controls that a design may change, minus the bar and
// the information label.
void PruneControls(TTavrDBEditForm& form, const QHash<qint64, QPointer<QWidget>>& live)
{
    TMemTable& t = *form.ControlsTbl;
    t.First();
    while (!t.Eof()) {
        QWidget* c = ControlOfRow(t, live);
        // The form itself is exempt from the hidden test, as a window not yet shown counts as
        // hidden. A child counts as hidden only when it was hidden explicitly, not because its
        // parent is still invisible.
        const bool drop = !c || c == form.LabelInfo() || qobject_cast<TTavrTitleBar*>(c) ||
                          dynamic_cast<const ITavrTabSheet*>(c) || (c != &form && c->isHidden());
        if (drop) {
            t.Delete();
            // Deleting already puts the cursor on the following row; calling Next as well would
            // skip that row unexamined.
            continue;
        }
        if (t.FieldByName(QStringLiteral("Visible"))->AsInteger() == 0) {
            t.Edit();
            t.FieldByName(QStringLiteral("Visible"))->SetAsInteger(1);
            t.Post();
        }
        t.Next();
    }
}

// Step 5: button rows stored with a kind of the wrong family.
void NormaliseButtonKinds(TTavrDBEditForm& form, const QHash<qint64, QPointer<QWidget>>& live)
{
    TMemTable& d = *form.DesignTbl;
    for (d.First(); !d.Eof(); d.Next()) {
        // Only rows for the form's own controls are corrected; rows of added controls keep their
        // stored kind.
        if (d.Fields()[dcCustom]->AsInteger() != 0)
            continue;
        QWidget* c = Find(*form.ControlsTbl, d.Fields()[dcName]->AsString(), live);
        if (!c)
            continue;
        const int tip = d.Fields()[dcTip]->AsInteger();
        int fixed = tip;
        const bool glass = qobject_cast<const TTavrGlassButton*>(c);
        // Data buttons are tested first so that they get the data kind: a glass data button stored
        // as dtDBNiceButton becomes dtDBGlassButton, a plain glass one stored as dtNiceButton
        // becomes dtGlassButton. A glass import lookup that is no data button keeps its stored
        // kind.
        if (glass && dynamic_cast<const ITavrDataButton*>(c)) {
            if (tip == dtDBTouchButton || tip == dtDBNiceButton || tip == dtDBButton)
                fixed = dtDBGlassButton;
        } else if (glass && !dynamic_cast<const ITavrImportLookup*>(c)) {
            if (tip == dtTouchButton || tip == dtNiceButton || tip == dtButton)
                fixed = dtGlassButton;
        }
        if (fixed != tip) {
            d.Edit();
            d.Fields()[dcTip]->SetAsInteger(fixed);
            d.Post();
        }
    }
}
} // namespace

void ApplyFormDesign(TTavrDBEditForm& Form)
{
    // Set before the early return, so the flag is right even for a form without a design.
    Form.IsTECfgEditor = ClassName(&Form) == QLatin1String("TECfgEditor");
    // No design was loaded (no file, or one of another layout): nothing to apply.
    if (!FormsState.MakeDesignTool || !Form.DesignTbl || !Form.DesignTbl->Active())
        return;
    const std::unique_ptr<ITavrDesignTool> made = FormsState.MakeDesignTool(
        Form, Form.ControlsTbl.get(), Form.DesignTbl.get(), Form.OrigDesignTbl.get(), true);
    ITavrDesignTool& tool = *made;
    QHash<qint64, QPointer<QWidget>> live = LiveControls(Form);
    QSet<QString> names = ComponentNames(Form);
    TMemTable& design = *Form.DesignTbl;
    TMemTable& parents = *Form.ParentsTbl;
    TMemTable& controls = *Form.ControlsTbl;

    PruneControls(Form, live);
    controls.SetIndexName(QStringLiteral("ControlName"));
    // The index is off while button kinds are rewritten: the walking order depends on the kind, so
    // a posted change could move the row under the loop. TreeTip order comes back afterwards for
    // both walks.
    design.SetIndexName(QString());
    NormaliseButtonKinds(Form, live);
    design.SetIndexName(QStringLiteral("TreeTip"));

    // Containers first, so the controls find their parents.
    for (design.First(); !design.Eof(); design.Next()) {
        const int tip = design.Fields()[dcTip]->AsInteger();
        if (!IsContainerTip(tip))
            continue;
        const QString name = design.Fields()[dcName]->AsString();
        const QString parentName = design.Fields()[dcParentName]->AsString();
        // The parent may be a container made by an earlier row of this same walk, which is why
        // such containers are entered in the parent table as they are made.
        QWidget* parent = Find(parents, parentName, live);
        if (!parent) {
            Report("mlParentNotFoundS", parentName);
            continue;
        }
        if (design.Fields()[dcCustom]->AsInteger() == 1) {
            Form.Customizable = true;
            QWidget* c = nullptr;
            try {
                c = tool.NewControl(tip, parent, name);
                // The control is already held in c when naming raises, so the catch can delete it
                // and the row ends as a control not found.
                if (c)
                    NameAdded(c, name, names);
            } catch (const Exception&) {
                TraceIgnoredError(QStringLiteral("Design of ") + name);
                delete c;
                c = nullptr;
            }
            if (!c) {
                Report("mlControlNotFoundS", name);
                continue;
            }
            live.insert(ControlId(c), c);
            try {
                tool.InitControl(tip, c);
            } catch (const Exception&) {
                TraceIgnoredError(QStringLiteral("Design of ") + name);
                // The control was not yet entered in the tables, and its guarded map entry turns
                // null with the delete, so nothing later can find it.
                delete c;
                continue;
            }
            // A tab sheet is entered as visible whatever isHidden says; the other containers are
            // entered with their real state. Painted panels go into the control table as well.
            AddTableRow(parents, c, 1, tip == dtTabSheet ? 1 : (c->isHidden() ? 0 : 1));
            if (tip == dtPaintedPanel)
                AddTableRow(controls, c, 1, c->isHidden() ? 0 : 1);
            // Each added sheet sets its parent back to the first page, so the tab control ends on
            // page 0 however many sheets the design adds.
            if (tip == dtTabSheet)
                parent->setProperty("ActivePageIndex", 0);
        } else if (QWidget* c = Find(parents, name, live)) {
            try {
                tool.InitControl(tip, c);
            } catch (const Exception&) {
                // A container of the form's own whose setup fails stays in place, still usable as
                // a parent.
                TraceIgnoredError(QStringLiteral("Design of ") + name);
            }
        }
    }

    parents.SetIndexName(QStringLiteral("ControlName"));
    controls.SetIndexName(QStringLiteral("ControlName"));
    for (design.First(); !design.Eof(); design.Next()) {
        const int tip = design.Fields()[dcTip]->AsInteger();
        if (IsContainerTip(tip))
            continue;
        const int custom = design.Fields()[dcCustom]->AsInteger();
        const QString name = design.Fields()[dcName]->AsString();
        const QString parentName = design.Fields()[dcParentName]->AsString();
        QWidget* c = nullptr;
        bool added = false;
        if (custom != 0) {
            if (QWidget* parent = Find(parents, parentName, live)) {
                // Set as soon as the parent is found, even when the row then makes no control.
                Form.Customizable = true;
                // An added row for the form or a toolbar makes nothing.
                if (tip != dtForm && tip != dtDBDefNavigatorToolbar && tip > 0 && tip < DesignTipCount) {
                    try {
                        c = tool.NewControl(tip, parent, name);
                        if (c)
                            NameAdded(c, name, names);
                    } catch (const Exception&) {
                        TraceIgnoredError(QStringLiteral("Design of ") + name);
                        delete c;
                        c = nullptr;
                    }
                }
                if (c) {
                    // The flag tells the catch below that this control was made here and may be
                    // deleted if its setup fails.
                    live.insert(ControlId(c), c);
                    added = true;
                }
            }
        } else if (tip != dtForm) {
            c = Find(controls, name, live);
            if (!c)
                continue;
        } else {
            c = &Form;
        }
        // An added row whose parent is missing also ends here, so this walk reports the control's
        // name, not the parent's. Rows with a custom value other than 0 or 1 are skipped without a
        // message.
        if (!c) {
            if (custom == 1)
                Report("mlControlNotFoundS", name);
            continue;
        }
        try {
            // Only in this editor does a row move an existing control to another parent; elsewhere
            // the stored parent name matters for added controls only.
            if (Form.IsTECfgEditor && c != &Form)
                if (QWidget* parent = Find(parents, parentName, live); parent && parent != c->parentWidget()) {
                    Form.Customizable = true;
                    c->setParent(parent);
                    // Qt hides a widget when its parent changes, so without this call the moved
                    // control would vanish.
                    c->show();
                }
            tool.InitControl(tip, c);
            // Columns are built only for grids the design added, and after InitControl has set the
            // grid up.
            if (tip == dtDBGrid && custom == 1)
                tool.CreateGridColums(c);
            c->update();
            // With the flag on, controls with custom 1 are disabled and the others explicitly
            // enabled, whatever InitControl left; the form itself is left out.
            if (Form.DisableExtControls && c != &Form)
                c->setEnabled(custom != 1);
        } catch (const Exception&) {
            TraceIgnoredError(QStringLiteral("Design of ") + name);
            // Only a control the design made goes; the form's own stay.
            if (added)
                delete c;
        }
    }
    // The design is applied after the form laid out its aligned children:
    // a control the design aligns on the form itself stood where it was
    // until the next resize.
    Form.Realign();
}
