#include "framework/search/TavrDBColumnLookup.h"

#include "framework/grid/TavrDBColumn.h"
#include "framework/search/TavrDBDataConnection.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QPointer>

namespace {

// What the search form changes on the view's props for one lookup, given
// back when it ends, whatever way it ends.
class TLookupSession {
public:
    explicit TLookupSession(TTavrDBDataViewProps* props)
        : FProps(props), FMode(props->EditMode()), FAfterChoose(props->AfterChoose)
    {
    }
    ~TLookupSession()
    {
        FProps->SetEditMode(FMode);
        FProps->AfterChoose = FAfterChoose;
    }
    TLookupSession(const TLookupSession&) = delete;
    TLookupSession& operator=(const TLookupSession&) = delete;
    // The view's own handler, run after the column's.
    const TNotifyEvent& SavedAfterChoose() const { return FAfterChoose; }

private:
    TTavrDBDataViewProps* FProps;
    TTavrDBEditMode FMode;
    TNotifyEvent FAfterChoose;
};

} // namespace

bool ChooseThroughConnection(TTavrDBColumn* Column, QWidget* Control, qint64& Key)
{
    auto* connection = qobject_cast<TTavrDBDataConnection*>(Column->LookupSource.data());
    TTavrDBDataViewProps* props = connection ? connection->Props() : nullptr;
    TDataSet* view = props ? props->LiveView() : nullptr;
    if (!view)
        return false;
    if (!view->Active())
        view->Open();
    const QString lookupField = Column->LookupField();
    props->CreateSearch();
    // A code the view does not hold is asked of the server.
    if (Key > 0 && (view->IsEmpty() || !view->Locate(lookupField, Key)))
        props->SetSQLFilterText(lookupField + QLatin1Char('=') + QString::number(Key));
    props->SetToPos(QChar(13), int(Key));
    TLookupSession session(props);
    // A list that chooses several rows stays open: each row is written to
    // the cell as it is chosen, and the view's own handler runs after it,
    // also when the write failed.
    if (props->MultiSelect)
        props->AfterChoose = [column = QPointer<TTavrDBColumn>(Column), view, lookupField,
                              saved = session.SavedAfterChoose()](QObject* sender) {
            const auto handOn = [&] {
                if (saved)
                    saved(sender);
            };
            try {
                const TField* chosen = view->FindField(lookupField);
                if (column && chosen && !chosen->IsNull())
                    column->ApplyLookupKey(chosen->AsLargeInt());
            } catch (...) {
                handOn();
                throw;
            }
            handOn();
        };
    QChar enter(13);
    const int result = props->ShowSearch(enter, Control, -1, Column->Field() ? int(Key) : -1, -1);
    if (props->MustResetCache)
        Column->ClearLookupCache();
    const TField* chosen = view->FindField(lookupField);
    if (result != 1 || !chosen || chosen->IsNull())
        return false;
    Key = chosen->AsLargeInt();
    return true;
}
