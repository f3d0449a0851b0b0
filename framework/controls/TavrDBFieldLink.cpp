#include "framework/controls/TavrDBFieldLink.h"

#include "framework/controls/ControlsState.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBTables.h"
#include "platform/Exceptions.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QWidget>

TTavrDBFieldLink::TTavrDBFieldLink(QWidget* AControl) : FWidget(AControl) { SetControl(AControl); }

bool TTavrDBFieldLink::CanStartEdit()
{
    if (DesignerActive)
        return false;
    return EditDataLink(this);
}

bool TTavrDBFieldLink::DataSetEditing() const
{
    const TDataSet* data = DataSet();
    return Active() && data && (data->State() == dsEdit || data->State() == dsInsert || data->State() == dsSetKey);
}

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
