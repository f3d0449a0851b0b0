#include "framework/search/TavrDBColumnLookup.h"

#include "framework/grid/TavrDBColumn.h"
#include "framework/search/TavrDBDataConnection.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

bool ChooseThroughConnection(TTavrDBColumn* Column, QWidget* Control, qint64& Key)
{
    auto* connection = qobject_cast<TTavrDBDataConnection*>(Column->LookupSource.data());
    TTavrDBDataViewProps* props = connection ? connection->Props() : nullptr;
    TDataSet* view = props ? props->LiveView() : nullptr;
    if (!view)
        return false;
    if (!view->Active())
        view->Open();
    props->CreateSearch();
    const QString lookupField = Column->LookupField();
    // A code the view does not hold is asked of the server.
    if (Key > 0 && (view->IsEmpty() || !view->Locate(lookupField, Key)))
        props->SetSQLFilterText(lookupField + QLatin1Char('=') + QString::number(Key));
    props->SetToPos(QChar(13), int(Key));
    const TTavrDBEditMode mode = props->EditMode();
    int result = 0;
    QChar enter(13);
    try {
        result = props->ShowSearch(enter, Control, -1, Column->Field() ? int(Key) : -1, -1);
    } catch (...) {
        props->SetEditMode(mode);
        throw;
    }
    props->SetEditMode(mode);
    if (props->MustResetCache)
        Column->ClearLookupCache();
    const TField* chosen = view->FindField(lookupField);
    if (result != 1 || !chosen || chosen->IsNull())
        return false;
    Key = chosen->AsLargeInt();
    return true;
}
