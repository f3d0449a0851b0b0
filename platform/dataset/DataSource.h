#pragma once
// TDataSource joins a dataset to its data-aware controls; each control (or
// grid) listens through a TDataLink. A link follows the dataset's state and
// keeps its own window of BufferCount rows around the current record, so a
// grid can paint every visible row (ActiveRecord) without moving the cursor
// or firing events.
#include "platform/dataset/DataSetTypes.h"

#include <QList>
#include <QObject>
#include <functional>

class TDataLink;

class TDataSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AutoEdit READ AutoEdit WRITE SetAutoEdit)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;
    using TDataChangeEvent = std::function<void(QObject* sender, TField* field)>;

    explicit TDataSource(QObject* owner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* dataSet);
    // The dataset's state, dsInactive while disabled or without a dataset.
    TDataSetState State() const { return FState; }
    // Controls may put the dataset into edit state by themselves.
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool value) { FAutoEdit = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // Starts editing when AutoEdit allows it and the dataset browses.
    void Edit();
    bool IsLinkedTo(const TDataSet* dataSet) const;

    TNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnUpdateData;

    // Used by the dataset and the links.
    void DataEvent(TDataEvent event, qintptr info);
    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);

private:
    void UpdateState();

    TDataSet* FDataSet = nullptr;
    TDataSetState FState = dsInactive;
    bool FAutoEdit = true;
    bool FEnabled = true;
    QList<TDataLink*> FLinks;
};

class TDataLink {
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    // The data source has an open, enabled dataset.
    bool Active() const { return FActive; }
    // The dataset edits or inserts and this link may change it.
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);

    // The window of rows this link shows: BufferCount rows at most, holding
    // the current record; RecordCount is how many are filled.
    int BufferCount() const { return FBufferCount; }
    void SetBufferCount(int value);
    int RecordCount() const;
    // Row of the current record in the window. Setting another row makes
    // the fields read that record until it is set back.
    int ActiveRecord() const;
    void SetActiveRecord(int row);
    // Window start as a 0-based row of the dataset (its display rows).
    int FirstRecord() const { return FFirst; }

    // Puts the dataset into edit state when allowed; returns Editing.
    bool Edit();
    // Asks this link's control to write its pending text (UpdateData).
    void UpdateRecord();
    int MoveBy(int distance);

protected:
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    // The window moved by distance rows (positive: forward).
    virtual void DataSetScrolled(int distance) { DataSetChanged(); }
    virtual void RecordChanged(TField* field) {}
    virtual void EditingChanged() {}
    virtual void UpdateData() {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void FocusControl(TField* field) {}
    virtual void CheckBrowseMode() {}

private:
    friend class TDataSource;
    void DataEvent(TDataEvent event, qintptr info);
    void UpdateState();
    int AdjustWindow();

    TDataSource* FDataSource = nullptr;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FInUpdateData = false;
    int FBufferCount = 1;
    int FFirst = 0;
};

// The link of a control that shows one field.
class TFieldDataLink : public TDataLink {
public:
    using TNotifyEvent = std::function<void(TFieldDataLink* link)>;

    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name);
    // The field of that name in the dataset (nullptr while inactive or absent).
    TField* Field() const { return FField; }
    QObject* Control() const { return FControl; }
    void SetControl(QObject* control) { FControl = control; }
    // The field can be changed through this link.
    bool CanModify() const;
    // The control changed its text: the field takes it at the next UpdateData.
    void Modified();
    // Drops the control's pending change and shows the field again.
    void Reset();
    bool IsModified() const { return FModified; }

    TNotifyEvent OnDataChange;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;

private:
    void UpdateField();

    QString FFieldName;
    TField* FField = nullptr;
    QObject* FControl = nullptr;
    bool FModified = false;
};
