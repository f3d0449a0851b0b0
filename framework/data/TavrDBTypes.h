#pragma once
// Enumerations shared by the framework's tables, search tables and views.

// How a search form finds its rows.
enum TTavrDBSearchType { stSQL, stTable, stNone };

// Network edit state of a framework table, kept beside the dataset state.
enum TTavrDBNetState { dsNetInsert, dsNetEdit, dsNetBrowse, dsNetInactive };
