#pragma once
// A database error as a person reads it: what happened and what to do, in
// Romanian, before the technical detail, for the failures a person can act
// on: a server that cannot be reached or does not answer, a refused login, a
// missing database, a right the login lacks, an encrypted link the server
// cannot give, an answer that did not come in time or was too large, a
// wait the operator gave up.
#include <QString>
#include <exception>

// A server's text without the statement it quotes and the caret under it
// (the program's own SQL, not the operator's); its other lines as they are.
QString WithoutStatementEcho(const QString& Text);
// The error of database work whose wait was given up (Renunt, or the end
// of the wait around it), not a failure of its own: a statement or a connect.
bool DBWaitGivenUpError(const std::exception& e);
// What happened and what to do; empty for any other error.
QString DBErrorAdvice(const std::exception& e);
// The advice, an empty line and the error's own text (its technical
// detail), lines broken by LineBreak; the error's own text alone when there
// is no advice. A server's text comes without the statement it quotes and
// the caret under it (the program's own SQL, not the operator's).
QString DBErrorText(const std::exception& e, const QString& LineBreak = QStringLiteral("\r\n"));
