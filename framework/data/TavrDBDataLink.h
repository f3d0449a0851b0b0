#pragma once
// Data links that tie a control's state to the edit state of a dataset: a
// button enabled only while the dataset edits (or only while it does not),
// and a grid that selects rows while browsing and edits cells while the
// dataset edits or inserts.
#include "platform/dataset/DataSource.h"

#include <QPointer>
#include <QWidget>

class TCustomDBGrid;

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

// The data grid's link to its state data source: the grid selects rows
// while that source's dataset browses and edits cells while it edits or
// inserts; a closed dataset disables the grid.
class TTavrDBGridStateDataLink : public TDataLink {
public:
    explicit TTavrDBGridStateDataLink(TCustomDBGrid* aGrid);

protected:
    void ActiveChanged() override;
    void EditingChanged() override;

private:
    QPointer<TCustomDBGrid> FGrid;
};
