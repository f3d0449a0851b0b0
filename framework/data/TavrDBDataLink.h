#pragma once
// Data links that tie a control's state to the edit state of a dataset: a
// button enabled only while the dataset edits (or only while it does not),
// and a grid that selects rows while browsing and edits cells while the
// dataset edits or inserts.
#include "platform/dataset/DataSource.h"
#include "platform/grid/DBGridOptions.h"

#include <QPointer>
#include <QWidget>

class TTavrDBButtonStateDataLink : public TDataLink {
public:
    explicit TTavrDBButtonStateDataLink(QWidget* aControl) : FControl(aControl) {}
    bool Inverted() const { return FInverted; }
    void SetInverted(bool value) { FInverted = value; }

protected:
    void ActiveChanged() override;
    void EditingChanged() override;

private:
    void FollowEditing();

    QPointer<QWidget> FControl;
    bool FInverted = false;
};

// Implemented by the data grids the grid-state link drives.
class ITavrDBGridEditOptions {
public:
    virtual ~ITavrDBGridEditOptions() = default;
    virtual TDBGridOptions EditOptions() const = 0;
    virtual void SetEditOptions(TDBGridOptions value) = 0;
};

class TTavrDBGridStateDataLink : public TDataLink {
public:
    // The grid widget; it implements ITavrDBGridEditOptions.
    explicit TTavrDBGridStateDataLink(QWidget* aControl) : FControl(aControl) {}

protected:
    void ActiveChanged() override;
    void EditingChanged() override;

private:
    ITavrDBGridEditOptions* Grid() const;

    QPointer<QWidget> FControl;
};
