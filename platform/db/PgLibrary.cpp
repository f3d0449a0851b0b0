// The libpq functions the driver calls, each forwarding to the client library
// loaded on first use. Linking libpq directly would load it, Kerberos, LDAP and
// two TLS libraries with every program start, though most sessions open a
// database late or never; this way the start pays for none of them.
#include "platform/db/DbClientLibrary.h"
#include "platform/db/PgResult.h"

#include <libpq-fe.h>

namespace {
// The client library's soname, the same for every libpq since 8.2.
constexpr char LibraryName[] = "libpq.so.5";

// The one lookup behind both the forwarders and PgValueReads, so every function comes from the
// same library under the same error texts. It returns a bare address without a signature: whoever
// casts it has to state the exact libpq type, since neither compiler nor linker can check it.
void* Symbol(const char* name)
{
    // Libraries are looked up by name and not by feature: the pipeline functions are newer than
    // the soname, so a client library that loads may still lack some of the names asked for here.
    return DbClientSymbol(LibraryName, QStringLiteral("the PostgreSQL client library"), name, QStringLiteral("08001"));
}
} // namespace

// Params and Args each come in their own parentheses, which keep the commas inside them from
// splitting the macro's arguments. Args has to repeat the parameter names in their declared order:
// in PQgetvalue, row and field are both int, and swapping them would compile and read another
// cell.
#define ZQ_PQ(Ret, Name, Params, Args) ZQ_ONDEMAND_FORWARD(Symbol, Ret, Name, Params, Args)

extern "C" {
// C linkage and the names of libpq-fe.h let the rest of the driver call these as if libpq were
// linked. A libpq function that the driver starts to use needs its own entry here.
ZQ_PQ(PGconn*, PQconnectdbParams, (const char* const* keywords, const char* const* values, int expand),
      (keywords, values, expand))
ZQ_PQ(PGconn*, PQconnectStartParams, (const char* const* keywords, const char* const* values, int expand),
      (keywords, values, expand))
ZQ_PQ(PostgresPollingStatusType, PQconnectPoll, (PGconn * conn), (conn))
ZQ_PQ(int, PQconnectionNeedsPassword, (const PGconn* conn), (conn))
ZQ_PQ(PGVerbosity, PQsetErrorVerbosity, (PGconn * conn, PGVerbosity verbosity), (conn, verbosity))
ZQ_PQ(void, PQfinish, (PGconn * conn), (conn))
ZQ_PQ(ConnStatusType, PQstatus, (const PGconn* conn), (conn))
ZQ_PQ(PGTransactionStatusType, PQtransactionStatus, (const PGconn* conn), (conn))
ZQ_PQ(const char*, PQparameterStatus, (const PGconn* conn, const char* name), (conn, name))
ZQ_PQ(char*, PQerrorMessage, (const PGconn* conn), (conn))
ZQ_PQ(int, PQsocket, (const PGconn* conn), (conn))
ZQ_PQ(PQnoticeProcessor, PQsetNoticeProcessor, (PGconn * conn, PQnoticeProcessor proc, void* arg), (conn, proc, arg))
ZQ_PQ(PGresult*, PQexec, (PGconn * conn, const char* query), (conn, query))
ZQ_PQ(int, PQsendQuery, (PGconn * conn, const char* query), (conn, query))
ZQ_PQ(PGcancel*, PQgetCancel, (PGconn * conn), (conn))
ZQ_PQ(int, PQcancel, (PGcancel * cancel, char* errbuf, int errbufsize), (cancel, errbuf, errbufsize))
ZQ_PQ(void, PQfreeCancel, (PGcancel * cancel), (cancel))
ZQ_PQ(int, PQsendQueryParams,
      (PGconn * conn, const char* command, int nParams, const Oid* types, const char* const* values, const int* lengths,
       const int* formats, int resultFormat),
      (conn, command, nParams, types, values, lengths, formats, resultFormat))
ZQ_PQ(int, PQsendPrepare, (PGconn * conn, const char* name, const char* query, int nParams, const Oid* types),
      (conn, name, query, nParams, types))
ZQ_PQ(int, PQsendDescribePrepared, (PGconn * conn, const char* name), (conn, name))
ZQ_PQ(int, PQsendQueryPrepared,
      (PGconn * conn, const char* name, int nParams, const char* const* values, const int* lengths, const int* formats,
       int resultFormat),
      (conn, name, nParams, values, lengths, formats, resultFormat))
ZQ_PQ(int, PQsetSingleRowMode, (PGconn * conn), (conn))
ZQ_PQ(PGresult*, PQgetResult, (PGconn * conn), (conn))
ZQ_PQ(int, PQisBusy, (PGconn * conn), (conn))
ZQ_PQ(int, PQconsumeInput, (PGconn * conn), (conn))
ZQ_PQ(int, PQenterPipelineMode, (PGconn * conn), (conn))
ZQ_PQ(int, PQexitPipelineMode, (PGconn * conn), (conn))
ZQ_PQ(int, PQpipelineSync, (PGconn * conn), (conn))
ZQ_PQ(int, PQsendFlushRequest, (PGconn * conn), (conn))
ZQ_PQ(PGpipelineStatus, PQpipelineStatus, (const PGconn* conn), (conn))
ZQ_PQ(int, PQsetnonblocking, (PGconn * conn, int arg), (conn, arg))
ZQ_PQ(int, PQflush, (PGconn * conn), (conn))
ZQ_PQ(int, PQputCopyData, (PGconn * conn, const char* buffer, int nbytes), (conn, buffer, nbytes))
ZQ_PQ(int, PQputCopyEnd, (PGconn * conn, const char* errormsg), (conn, errormsg))
ZQ_PQ(ExecStatusType, PQresultStatus, (const PGresult* res), (res))
ZQ_PQ(char*, PQresultErrorMessage, (const PGresult* res), (res))
ZQ_PQ(char*, PQresultErrorField, (const PGresult* res, int code), (res, code))
ZQ_PQ(int, PQntuples, (const PGresult* res), (res))
ZQ_PQ(int, PQnfields, (const PGresult* res), (res))
ZQ_PQ(int, PQbinaryTuples, (const PGresult* res), (res))
ZQ_PQ(char*, PQfname, (const PGresult* res, int field), (res, field))
ZQ_PQ(Oid, PQftype, (const PGresult* res, int field), (res, field))
ZQ_PQ(int, PQfmod, (const PGresult* res, int field), (res, field))
ZQ_PQ(char*, PQgetvalue, (const PGresult* res, int row, int field), (res, row, field))
ZQ_PQ(int, PQgetlength, (const PGresult* res, int row, int field), (res, row, field))
ZQ_PQ(int, PQgetisnull, (const PGresult* res, int row, int field), (res, row, field))
ZQ_PQ(char*, PQcmdTuples, (PGresult * res), (res))
ZQ_PQ(void, PQclear, (PGresult * res), (res))
}

// Hands TPgStoreReader::AddRows the library's own addresses, so its loop over values passes by the
// forwarders above.
const TPgValueReads& PgValueReads()
{
    // Filled by position, in the order of the struct's fields. The last two have the same type, so
    // swapping them would compile: a three-byte value would then show length 0 and a null flag of
    // 3, and AddRows would store it as null. The static is set up once, even with several threads
    // calling; should a lookup throw, it stays unset and the next call tries again.
    static const TPgValueReads reads{
        reinterpret_cast<char* (*)(const PGresult*, int, int)>(Symbol("PQgetvalue")),
        reinterpret_cast<int (*)(const PGresult*, int, int)>(Symbol("PQgetlength")),
        reinterpret_cast<int (*)(const PGresult*, int, int)>(Symbol("PQgetisnull"))};
    // The same object at every call, so the reference outlives any one result or connection.
    return reads;
}
