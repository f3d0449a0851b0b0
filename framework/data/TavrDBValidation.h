#pragma once
// The ERP keeps a document's checks in configuration tables, not in code:
// mandatory extension fields, and SQL rules per document type that return
// the rows to complain about. The host program hands the tables over
// through the provider hooks below; with no hook set nothing is checked.
//
// A rule's SQL refers to the document through markers <TABLE.FIELD> or
// <<TABLE.FIELD>> (TABLE is the table's name without "TMP_"), to the user
// through <USER_ID> and <USER_GROUP>, and to small sub-queries in square
// brackets that run over an in-memory copy of the document. The values of
// the markers go to the server as bound parameters, never as SQL text.
#include "framework/data/DataState.h"

#include <QString>
#include <functional>

class TMemTable;
class TTavrDBSQLTable;

// Provider hooks of the host program (the argument asks it to read its data
// again; the framework always passes false). The key fields of a provider
// table come first: (table short name, field name) for the extension
// fields, the document type for the document types.
inline std::function<int()>& GetHostIntSetting = DataState.GetHostIntSetting;
// Extension field definitions with the fields "Obligatoriu" (1: mandatory),
// "Caption" and "Tip" ("D": numeric).
inline std::function<TMemTable*(bool reload)>& GetExtensionFieldsTable = DataState.GetExtensionFieldsTable;
// Value lists of extension fields (field "Valoare").
inline std::function<TMemTable*(bool reload)>& GetExtensionValuesTable = DataState.GetExtensionValuesTable;
// Custom document types (field "TBLMASTER").
inline std::function<TMemTable*(bool reload)>& GetCustomDocTable = DataState.GetCustomDocTable;
// Rules and actions; fields by position: 1 document type, 2 kind, 3
// subkind, 4 action code, 5 SQL text, 6 message template.
inline std::function<TTavrDBSQLTable*(bool reload)>& GetValidationSQLTable = DataState.GetValidationSQLTable;
// Document types that have rules.
inline std::function<TMemTable*(bool reload)>& GetValidationDocTypesTable = DataState.GetValidationDocTypesTable;

// What the hooks give, or 0 / null when a hook is not set.
int HostIntSetting();
TMemTable* ExtensionFieldsTable(bool reload);
TMemTable* ExtensionValuesTable(bool reload);
TMemTable* CustomDocTable(bool reload);
TTavrDBSQLTable* ValidationSQLTable(bool reload);
TMemTable* ValidationDocTypesTable(bool reload);

// The notification viewer of the forms layer, which installs it: shows the
// text under the heading ("~" + heading) with a notification kind (0 error,
// 2 warning) and answers the modal result (1 = OK). Without it the message
// dialog shows the text.
inline std::function<int(const QString& mesaj, const QString& heading, int kind)>& ShowViewFrmHook = DataState.ShowViewFrmHook;
int ShowNotification(const QString& mesaj, const QString& heading, int kind);

// A rule text with "<USER_ID>" and "<USER_GROUP>" (any case) replaced by the
// current user's code and group, trimmed.
QString ApplyUserMarkers(const QString& text);
