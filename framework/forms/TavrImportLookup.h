#pragma once
// What the import of lines asks of a lookup control bound to a field of the
// document: the input controls' lookup implements it, so the form finds it
// among its components without knowing its class.
#include <QObject>
#include <QString>

class ITavrImportLookup {
public:
    virtual ~ITavrImportLookup() = default;
    virtual QObject* LinkDataSource() const = 0;
    virtual QString LinkDataField() const = 0;
    // The text the lookup shows.
    virtual QString DisplayText() const = 0;
    virtual bool HasLookupSource() const = 0;
    // The click handler a form gave it.
    virtual bool HasClickHandler() const = 0;
    virtual void CallClickHandler() = 0;
    // The code it holds now (its field's, or the one last set).
    virtual qint64 CurrentCode() const = 0;
    virtual void SetKeyValue(qint64 Code) = 0;
    // The lookup's own click (it looks the code up), without the click handler.
    virtual void OwnClick() = 0;
    // 1 when the last own click's look-up ended with OK.
    virtual int SearchResult() const = 0;
};

#define ITavrImportLookup_iid "zq.framework.ITavrImportLookup"
Q_DECLARE_INTERFACE(ITavrImportLookup, ITavrImportLookup_iid)
