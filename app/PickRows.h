#pragma once
// The rows of a pick-list as the list builders hand them to the pick dialog.
#include <QList>
#include <QString>

struct TPickRow {
    QString Id;   // what the operator chooses
    QString Text; // what the list shows; a tab separates the name from a detail
    bool operator==(const TPickRow&) const = default;
};
using TPickRows = QList<TPickRow>;
