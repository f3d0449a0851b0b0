#pragma once
// Asking a server to stop a statement given up, without waiting for it to say
// so (a server that went silent would not).
#include <QString>

struct pg_cancel;

// Sends the request (and frees it) from a thread that ends when the server or
// the system answers. Requests go one at a time to each server: one made while
// that server holds an earlier one waits, and replaces one that already waited
// (the server has yet to answer the first), so a server that never answers
// holds one thread however many sessions are given up on it; requests to
// other servers go on their own.
void PgAskServerToCancel(const QString& server, pg_cancel* request);
