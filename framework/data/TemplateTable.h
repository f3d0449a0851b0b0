#pragma once
// The template file of a form's field templates: a memory table of steps
// (Order, Name, Type, Label, Value, IsDefault, IsModify) with the index
// "Order" current, and the pick list the recording chooses from. The
// template editor that shows such a file lives in the grid layer, behind
// TemplateEditorHook (TavrAccelObj.h).
#include "framework/data/DataState.h"

#include <QStringList>
#include <functional>

class QWidget;
class TMemTable;

// The pick-list dialog of the input controls: shows the items beside a
// control, answers the chosen index or -1. Without it a plain Qt list asks.
inline std::function<int(QWidget* beside, const QString& caption, const QStringList& items, int selected)>&
    ShowListDlgHook = DataState.ShowListDlgHook;
int ChooseFromList(QWidget* beside, const QString& caption, const QStringList& items, int selected);

// The template table's fields: Order, Name, Type, Label, Value, IsDefault,
// IsModify, with the index "Order" current; empty and open.
void CreateTemplateTable(TMemTable& table);
// Loads a template file into the table with the index "Order" current.
void LoadTemplateTable(TMemTable& table, const QString& fileName);
