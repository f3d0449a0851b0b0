#pragma once
// Rights of the current user: one access word per function code, read from
// the ERP database once and kept in a process-wide memory table. Bit 1 of
// an access word is the right to use the option; the data views read 2
// (view), 4 (add), 8 (modify), 16 (delete) and 32 (filtered view). The user
// code 0 (nobody logged in) has every right.
#include "framework/data/DataState.h"

#include <QPointer>
#include <QString>

class QLabel;
class TMemTable;

// The ERP user id of the current user; 0 when nobody is logged in.
inline int& CurrentUserCode = DataState.CurrentUserCode;
// Refused rights are written to the rights trace.
inline bool& RightsLogOn = DataState.RightsLogOn;
// Status labels a host main window may set: the module and the option in use.
inline QPointer<QLabel>& RightsModuleLabel = DataState.RightsModuleLabel;
inline QPointer<QLabel>& RightsOptionLabel = DataState.RightsOptionLabel;
inline QString& SavedModuleCaption = DataState.SavedModuleCaption;
// The module label shown for the module code "DWH".
inline const QString DWHModuleLabel = QStringLiteral("Depozit de date");

// Reads the rights of a user into the rights table (replacing it).
void LoadUserRights(int userCode);
// The PostgreSQL query of a user's rights.
QString UserRightsSQL(int userCode);
// The access word of a function code (0 without a row; MaxInt for user 0).
// moduleText "@" names no module and leaves the labels alone.
int GetFunctionAccess(const QString& code, bool showCaption, const QString& moduleText);
// True, after telling the user, when the basic right is missing.
bool AccessDenied(const QString& code, const QString& moduleText);
// True when the access word holds all required bits.
bool HasAccess(const QString& code, const QString& moduleText, quint32 required);
void ShowAccessDenied(const QString& code, const QString& moduleText);
// The display name of a function code, or the code itself.
QString GetFunctionName(const QString& code);
// The rights table, or null before the first check of a logged-in user.
TMemTable* UserRightsTable();
void ForgetUserRights();
