// Starting an edit from a data-aware control or a grid, with a hint at the
// control when the dataset refuses it.
#include "framework/data/TavrDBTables.h"
#include "framework/core/ControlRoles.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/Trace.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRect>
#include <QTextEdit>
#include <QWidget>

namespace {
// The form toolbar's edit button among the components of a form: the
// edit button of its last toolbar that has one.
QObject* EditButton(const QObject* owner)
{
    // Returned null when there is no owner or no toolbar with an edit button; the search covers
    // nested children as well as direct ones.
    QObject* button = nullptr;
    if (!owner)
        return button;
    for (QObject* o : owner->findChildren<QObject*>())
        if (const auto* toolbar = dynamic_cast<const ITavrFormToolbar*>(o))
            if (QObject* b = toolbar->EditButton())
                button = b;
    return button;
}

bool ReadOnlyControl(const QObject* control)
{
    if (!control)
        return false;
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->isReadOnly();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return memo->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(control))
        return text->isReadOnly();
    // Other controls are asked through their "ReadOnly" property; one that has no such property
    // counts as writable.
    return control->property("ReadOnly").toBool();
}

void ShowRefusal(QObject* button, QObject* control)
{
    // A read-only control gets no hint, since a refusal is expected there. The hint also needs an
    // installed hook and a real widget, whose rectangle is passed in screen coordinates.
    const auto* widget = qobject_cast<const QWidget*>(control);
    if (!ShowTimeMessageHook || !widget || ReadOnlyControl(control))
        return;
    ShowTimeMessageHook(1, button, QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

bool IsEditing(const TDataSet* dataSet) { return dataSet->State() == dsEdit || dataSet->State() == dsInsert; }
} // namespace

bool EditDataLink(TFieldDataLink* link)
{
    if (!link || !link->DataSource() || !link->DataSource()->parent())
        return false;
    try {
        QObject* button = EditButton(link->DataSource()->parent());
        bool started = false;
        try {
            // A detail is put into edit directly; anything else through the link.
            if (auto* detail = qobject_cast<TTavrDBDetailTable*>(link->DataSet())) {
                // Edit throws when the detail's master is not editing; the catch below turns that
                // into a refusal. The state is read afterwards, so only a dataset really in edit
                // or insert counts as started.
                detail->Edit();
                started = IsEditing(detail);
            } else {
                started = link->Edit();
            }
        } catch (const std::exception&) {
            TraceIgnoredError(QStringLiteral("Edit refused"));
            started = false;
        }
        // A read-only link refuses without a hint. The button may be null here and is passed on
        // all the same, unlike in EditField, where a missing button means no hint.
        if (!started && !link->ReadOnly())
            ShowRefusal(button, link->Control());
        return started;
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("Edit not started"));
        return false;
    }
}

bool EditField(TField* field, QWidget* control)
{
    if (!field || !field->DataSet())
        return false;
    try {
        TDataSet* dataSet = field->DataSet();
        QObject* button = EditButton(dataSet->parent());
        bool started = false;
        try {
            // The inner try covers just the attempt to edit, so a refusal by exception still
            // reaches the hint; the outer one keeps errors of the search or the hint from the
            // caller.
            dataSet->Edit();
            started = IsEditing(dataSet);
        } catch (const std::exception&) {
            TraceIgnoredError(QStringLiteral("Edit refused"));
            started = false;
        }
        if (!started && button)
            ShowRefusal(button, control);
        return started;
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("Edit not started"));
        return false;
    }
}

void ReopenKeepRecNo(TDataSet* dataSet)
{
    // The position must be read before Close. It is a row number and not a key: row 7 is row 7
    // again after opening, which is another record if rows before it were added, removed or
    // reordered.
    const int recNo = dataSet->RecNo();
    dataSet->Close();
    dataSet->Open();
    dataSet->SetRecNo(recNo);
}
