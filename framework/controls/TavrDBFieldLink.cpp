/*
 * Answers for an input control whether it is being designed, whether an edit may start, whether
 * its dataset takes input and whether its pending value could be written.
 */
#include "framework/controls/TavrDBFieldLink.h"

#include "framework/controls/ControlsState.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBTables.h"
#include "framework/look/LookState.h"
#include "platform/Exceptions.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QWidget>

TTavrDBFieldLink::TTavrDBFieldLink(QWidget* AControl) : FWidget(AControl) { SetControl(AControl); }

bool TTavrDBFieldLink::Designed() const
{
    // Without a Designs hook, every control counts as designed while the designer is active.
    const auto& designs = LookState.Designer.Designs;
    return DesignerActive && (!designs || designs(FWidget));
}

bool TTavrDBFieldLink::CanStartEdit()
{
    if (Designed())
        return false;
    return EditDataLink(this);
}

bool TTavrDBFieldLink::DataSetEditing() const
{
    const TDataSet* data = DataSet();
    return Active() && data && (data->State() == dsEdit || data->State() == dsInsert || data->State() == dsSetKey);
}

// Turns just the silent abort into false; other exceptions pass on to the caller, which must be
// ready for them.
bool TTavrDBFieldLink::TryUpdateRecord()
{
    try {
        UpdateRecord();
        return true;
    } catch (const EAbort&) {
        return false;
    }
}

void ReportRefusedValue(const QString& Text) { TavrMessageDlg(Text, QString(), mtError, 0, {mbOK}, mbOK, 0); }

QObject* TTavrDBFieldControl::FieldObject() const { return Field(); }

QString TTavrDBFieldControl::FieldText() const { return Field() ? Field()->AsString() : QString(); }
