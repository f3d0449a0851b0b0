#pragma once
// Enumerations shared by the framework's tables, search tables and views.
#include <QFlags>

// The kind of live view a data view hands out.
enum TTavrDBViewMode { vmTable, vmSQLTable, vmSQL, vmQuery, vmUnknown };

// How a search form finds its rows.
enum TTavrDBSearchType { stSQL, stTable, stNone };

// Network edit state of a framework table, kept beside the dataset state.
enum TTavrDBNetState { dsNetInsert, dsNetEdit, dsNetBrowse, dsNetInactive };

// Edit operations a form allows on a table's records.
enum TTavrDBEditOperations { eoAdd = 1, eoAddChild = 2, eoView = 4, eoEdit = 8, eoDelete = 16 };
Q_DECLARE_FLAGS(TTavrDBEditMode, TTavrDBEditOperations)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTavrDBEditMode)
