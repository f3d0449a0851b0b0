#pragma once
// The data source of every framework edit and search form. It keeps the
// user's data events apart from its own handlers, reports whole-record
// changes, and applies per-field rules of a document's extension table:
// marked fields copied to a destination table, and SQL run when a field
// changes, whose answer fills fields of the record. Values reach that SQL as
// bound parameters; a failing run is reported and leaves the record as the
// user had it.
#include "platform/dataset/DataSource.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class TMemTable;
class TTavrDBDataSource;

// Reports whole-record changes of the dataset to its data source.
class TTavrDBRecordDataLink : public TDataLink {
public:
    explicit TTavrDBRecordDataLink(TTavrDBDataSource* owner) : Owner(owner) {}
    TTavrDBDataSource* Owner;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void RecordChanged(TField* field) override;
};

class TTavrDBDataSource : public TDataSource {
    Q_OBJECT
public:
    explicit TTavrDBDataSource(QObject* owner = nullptr);
    ~TTavrDBDataSource() override;

    // The user's handlers (the inherited events are the data source's own).
    virtual void SetOnRecordChanged(TNotifyEvent value) { FOnRecordChanged = std::move(value); }
    virtual TNotifyEvent GetOnRecordChanged() const { return FOnRecordChanged; }
    virtual TNotifyEvent GetOnStateChange() const { return FOnStateChange; }
    virtual void SetOnStateChange(TNotifyEvent value) { FOnStateChange = std::move(value); }
    virtual TDataChangeEvent GetOnDataChange() const { return FOnDataChange; }
    virtual void SetOnDataChange(TDataChangeEvent value) { FOnDataChange = std::move(value); }
    virtual TNotifyEvent GetOnUpdateData() const { return FOnUpdateData; }
    virtual void SetOnUpdateData(TNotifyEvent value) { FOnUpdateData = std::move(value); }

    // The master table's name without schema and "TMP_"; empty for a
    // dataset that is no framework table or whose name lacks "TMP_".
    QString NumeTablaMaster();
    void SetActiv_SQLonChange(bool how, const QString& aNumeTablaMaster);
    void SetActiv_ToBeUPDATED(bool how, int aTipDoc, TDataSet* aDestTbl, bool aSincron,
                              const QString& aNumeTablaMaster);
    // The queued runs: "SQL text" TAB "field name", sorted, without repeats.
    QStringList PostponedRuns() const { return FSQLAmanate; }

    bool LocalSkipDataChange = false;
    bool Activ_SincWithExt = false;
    bool Activ_SQLonChange = false;
    bool Activ_ToBeUPDATED = false;
    int TipDocDS = 0;
    QPointer<TDataSet> DestTbl;
    QString CampCodTablaMaster;

    // The record link's report of a whole-record change.
    void ReportRecordChanged();
    // Runs the SQL of a changed field now (after a queue, say).
    void RunSQLOnChange(TField* field, bool resetLocal);

private:
    void DoStateChange(QObject* sender);
    void DoUpdateData(QObject* sender);
    void DoDataChange(QObject* sender, TField* field);
    void CopyRule(TField* field);
    QString SQLOnChangeText(const QString& fieldName);
    QString ExtensionLinkField();
    void CopyValues(TDataSet* source);

    QStringList FSQLAmanate;
    std::unique_ptr<TTavrDBRecordDataLink> FDataLink;
    QString FCampLegExt, FCampLegExtTabela;
    TNotifyEvent FOnRecordChanged, FOnStateChange, FOnUpdateData;
    TDataChangeEvent FOnDataChange;
    QString FNumeTablaMaster;
};

// Never read from or written to a stored form: forms that make their data
// source in code use it.
class TTavrDBNotPersistentDataSource : public TTavrDBDataSource {
    Q_OBJECT
public:
    using TTavrDBDataSource::TTavrDBDataSource;
};

// The main data source of a data edit form (TavrDBEditForm.h): its four
// data events are the form's own, so a handler set on the form or on the
// data source is the one that runs.
class TTavrDBLocalNotPersistentDataSource : public TTavrDBNotPersistentDataSource {
    Q_OBJECT
public:
    using TTavrDBNotPersistentDataSource::TTavrDBNotPersistentDataSource;

    void SetOnRecordChanged(TNotifyEvent value) override;
    TNotifyEvent GetOnRecordChanged() const override;
    TNotifyEvent GetOnStateChange() const override;
    void SetOnStateChange(TNotifyEvent value) override;
    TDataChangeEvent GetOnDataChange() const override;
    void SetOnDataChange(TDataChangeEvent value) override;
    TNotifyEvent GetOnUpdateData() const override;
    void SetOnUpdateData(TNotifyEvent value) override;
};

// SQL text with the placeholders of a changed field as parameters:
// "<FIELD>" (the changed field's value as an integer) and "[<NAME>]" (the
// value of the dataset's field NAME: 0 for a missing number, 1 January 1900
// for a missing date, an empty text otherwise). A name that is no field, or
// a "[<" without ">]", leaves the rest of the text as it is. The values are
// bound, not spliced into the text as the rules once had them (a text
// between quotes with nothing doubled, numbers with a point, dates through
// to_date): spliced, an apostrophe in a text ended the literal and broke the
// statement, and a typed text could change what the statement does.
// Inside a quoted literal a placeholder still becomes the value's text, with
// its apostrophes doubled (a number with a point, a date as
// "dd.mm.yyyy hh:nn", 0 and 1 January 1900 for missing ones), as the rules
// written for splicing expect ("'Cod [<COD>]'"); a parameter there would be
// read as the literal's own text. A value put in is never read again for
// placeholders: spliced and read again, a text holding its own placeholder
// was substituted without end.
struct TSQLOnChangeText {
    QString SQL;
    QVariantMap Values;
};
TSQLOnChangeText ExpandSQLOnChange(const QString& sql, TField* changed, TDataSet* dataSet);
