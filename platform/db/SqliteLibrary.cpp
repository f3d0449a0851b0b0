// The SQLite functions the local SQL engine and the SQLite driver call, each
// forwarding to the library loaded on first use: most sessions never run
// local SQL, so start-up does not load it.
#include "platform/db/DbClientLibrary.h"

#include <sqlite3.h>

#include <cstdarg>

namespace {
// The soname with its major version, which the loader finds on systems that carry just the
// run-time package; the plain libsqlite3.so usually comes with the development package.
constexpr char LibraryName[] = "libsqlite3.so.0";

// The resolver behind the forwarders: given the name of an entry point, it returns the address in
// the library. It holds the library's name and its wording for messages in one place, so the list
// below cannot mix two libraries.
void* Symbol(const char* name)
{
    return DbClientSymbol(LibraryName, QStringLiteral("the SQLite library"), name, QString());
}
} // namespace

// Fixes Symbol as the resolver, so a line of the list gives only the return type, the name, the
// typed parameters and the same parameters as bare names. Both lists stand in parentheses, which
// keeps their commas from splitting the macro's arguments: (db, sql) arrives as one argument. The
// bare names must repeat the typed ones in the same order.
#define ZQ_SQLITE(Ret, Name, Params, Args) ZQ_ONDEMAND_FORWARD(Symbol, Ret, Name, Params, Args)

using TDestructor = void (*)(void*);
using TScalar = void (*)(sqlite3_context*, int, sqlite3_value**);
using TFinal = void (*)(sqlite3_context*);
using TRowCallback = int (*)(void*, int, char**, char**);

extern "C" {
// The definitions take SQLite's own names and C linkage, so callers include sqlite3.h as usual and
// link to these functions. As that header is included above, a parameter list or return type that
// differs from its declaration does not compile. The callback aliases above name the same pointer
// types the header spells out. A further SQLite function needs its own line here before a caller
// can link to it through this list.
ZQ_SQLITE(int, sqlite3_open_v2, (const char* file, sqlite3** db, int flags, const char* vfs), (file, db, flags, vfs))
ZQ_SQLITE(int, sqlite3_close, (sqlite3 * db), (db))
ZQ_SQLITE(int, sqlite3_close_v2, (sqlite3 * db), (db))
ZQ_SQLITE(const char*, sqlite3_errmsg, (sqlite3 * db), (db))
ZQ_SQLITE(int, sqlite3_extended_errcode, (sqlite3 * db), (db))
ZQ_SQLITE(sqlite3_int64, sqlite3_changes64, (sqlite3 * db), (db))
ZQ_SQLITE(int, sqlite3_prepare_v2, (sqlite3 * db, const char* sql, int bytes, sqlite3_stmt** stmt, const char** tail),
          (db, sql, bytes, stmt, tail))
ZQ_SQLITE(int, sqlite3_exec, (sqlite3 * db, const char* sql, TRowCallback row, void* data, char** error),
          (db, sql, row, data, error))
ZQ_SQLITE(int, sqlite3_step, (sqlite3_stmt * stmt), (stmt))
ZQ_SQLITE(int, sqlite3_reset, (sqlite3_stmt * stmt), (stmt))
ZQ_SQLITE(int, sqlite3_finalize, (sqlite3_stmt * stmt), (stmt))
ZQ_SQLITE(int, sqlite3_bind_parameter_count, (sqlite3_stmt * stmt), (stmt))
ZQ_SQLITE(const char*, sqlite3_bind_parameter_name, (sqlite3_stmt * stmt, int i), (stmt, i))
ZQ_SQLITE(int, sqlite3_bind_null, (sqlite3_stmt * stmt, int i), (stmt, i))
ZQ_SQLITE(int, sqlite3_bind_int64, (sqlite3_stmt * stmt, int i, sqlite3_int64 v), (stmt, i, v))
ZQ_SQLITE(int, sqlite3_bind_double, (sqlite3_stmt * stmt, int i, double v), (stmt, i, v))
ZQ_SQLITE(int, sqlite3_bind_text64,
          (sqlite3_stmt * stmt, int i, const char* v, sqlite3_uint64 n, TDestructor d, unsigned char encoding),
          (stmt, i, v, n, d, encoding))
ZQ_SQLITE(int, sqlite3_bind_blob64, (sqlite3_stmt * stmt, int i, const void* v, sqlite3_uint64 n, TDestructor d),
          (stmt, i, v, n, d))
ZQ_SQLITE(int, sqlite3_column_count, (sqlite3_stmt * stmt), (stmt))
ZQ_SQLITE(const char*, sqlite3_column_name, (sqlite3_stmt * stmt, int i), (stmt, i))
ZQ_SQLITE(const char*, sqlite3_column_decltype, (sqlite3_stmt * stmt, int i), (stmt, i))
ZQ_SQLITE(int, sqlite3_column_type, (sqlite3_stmt * stmt, int i), (stmt, i))
ZQ_SQLITE(sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt * stmt, int i), (stmt, i))
ZQ_SQLITE(double, sqlite3_column_double, (sqlite3_stmt * stmt, int i), (stmt, i))
ZQ_SQLITE(const unsigned char*, sqlite3_column_text, (sqlite3_stmt * stmt, int i), (stmt, i))
ZQ_SQLITE(const void*, sqlite3_column_blob, (sqlite3_stmt * stmt, int i), (stmt, i))
ZQ_SQLITE(int, sqlite3_column_bytes, (sqlite3_stmt * stmt, int i), (stmt, i))
ZQ_SQLITE(int, sqlite3_create_function_v2,
          (sqlite3 * db, const char* name, int args, int encoding, void* app, TScalar func, TScalar step, TFinal final,
           TDestructor destroy),
          (db, name, args, encoding, app, func, step, final, destroy))
ZQ_SQLITE(int, sqlite3_create_module_v2,
          (sqlite3 * db, const char* name, const sqlite3_module* module, void* data, TDestructor destroy),
          (db, name, module, data, destroy))
ZQ_SQLITE(int, sqlite3_declare_vtab, (sqlite3 * db, const char* sql), (db, sql))
ZQ_SQLITE(int, sqlite3_value_type, (sqlite3_value * v), (v))
ZQ_SQLITE(const unsigned char*, sqlite3_value_text, (sqlite3_value * v), (v))
ZQ_SQLITE(int, sqlite3_value_bytes, (sqlite3_value * v), (v))
ZQ_SQLITE(void, sqlite3_result_null, (sqlite3_context * c), (c))
ZQ_SQLITE(void, sqlite3_result_int64, (sqlite3_context * c, sqlite3_int64 v), (c, v))
ZQ_SQLITE(void, sqlite3_result_double, (sqlite3_context * c, double v), (c, v))
ZQ_SQLITE(void, sqlite3_result_text, (sqlite3_context * c, const char* v, int n, TDestructor d), (c, v, n, d))
ZQ_SQLITE(void, sqlite3_result_text64,
          (sqlite3_context * c, const char* v, sqlite3_uint64 n, TDestructor d, unsigned char encoding),
          (c, v, n, d, encoding))
ZQ_SQLITE(void, sqlite3_result_blob64, (sqlite3_context * c, const void* v, sqlite3_uint64 n, TDestructor d),
          (c, v, n, d))
ZQ_SQLITE(void, sqlite3_result_value, (sqlite3_context * c, sqlite3_value* v), (c, v))
ZQ_SQLITE(void, sqlite3_result_error, (sqlite3_context * c, const char* text, int n), (c, text, n))
ZQ_SQLITE(void, sqlite3_free, (void* p), (p))
ZQ_SQLITE(char*, sqlite3_vmprintf, (const char* format, va_list args), (format, args))

// Variadic: forwarded through its va_list form.
char* sqlite3_mprintf(const char* format, ...)
{
    // C++ cannot pass a "..." on to another function, so the macro does not serve here; the
    // arguments are gathered into a va_list, which sqlite3_vmprintf accepts.
    va_list args;
    va_start(args, format);
    // SQLite allocates the text, or returns null when memory runs out; the caller owns it and
    // releases it with sqlite3_free. It is kept in a variable because va_end has to run before the
    // function returns.
    char* const text = sqlite3_vmprintf(format, args);
    va_end(args);
    return text;
}
}
