// The libpq calls of the server store, reached through the library loaded
// when a program first uses a server. A program on the SQLite store never
// maps libpq and the many libraries it needs, so a hand-over costs what it
// did before there was a server store. Without the library every
// connection fails with a message that says so.
#include <dlfcn.h>
#include <libpq-fe.h>

#include <string>

namespace {

void* Library() {
  static void* const library = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
  return library;
}

void* Symbol(const char* name) {
  void* library = Library();
  return library ? ::dlsym(library, name) : nullptr;
}

template <typename F>
F* Function(const char* name) {
  return reinterpret_cast<F*>(Symbol(name));
}

const char* kNoLibrary = "the server store needs libpq (libpq.so.5), which cannot be loaded\n";

}  // namespace

// Each call forwards to the library's function of the same name; `absent`
// is what a call gives when the library is not there.
#define SUITE_LIBPQ_CALL(ret, name, params, args, absent)               \
  extern "C" ret name params {                                          \
    static auto* const f = Function<decltype(::name)>(#name);           \
    if (!f) return absent;                                              \
    return f args;                                                      \
  }
#define SUITE_LIBPQ_VOID(name, params, args)                  \
  extern "C" void name params {                               \
    static auto* const f = Function<decltype(::name)>(#name); \
    if (f) f args;                                            \
  }

SUITE_LIBPQ_CALL(PGconn*, PQconnectdb, (const char* conninfo), (conninfo), nullptr)
SUITE_LIBPQ_CALL(ConnStatusType, PQstatus, (const PGconn* conn), (conn), CONNECTION_BAD)
SUITE_LIBPQ_CALL(char*, PQerrorMessage, (const PGconn* conn), (conn), const_cast<char*>(kNoLibrary))
SUITE_LIBPQ_VOID(PQfinish, (PGconn * conn), (conn))
SUITE_LIBPQ_CALL(PQnoticeProcessor, PQsetNoticeProcessor, (PGconn * conn, PQnoticeProcessor proc, void* arg),
                 (conn, proc, arg), nullptr)
SUITE_LIBPQ_CALL(int, PQconsumeInput, (PGconn * conn), (conn), 0)
SUITE_LIBPQ_CALL(PGresult*, PQexec, (PGconn * conn, const char* query), (conn, query), nullptr)
SUITE_LIBPQ_CALL(PGresult*, PQexecParams,
                 (PGconn * conn, const char* command, int n, const Oid* types, const char* const* values,
                  const int* lengths, const int* formats, int result_format),
                 (conn, command, n, types, values, lengths, formats, result_format), nullptr)
SUITE_LIBPQ_CALL(PGresult*, PQprepare,
                 (PGconn * conn, const char* name, const char* query, int n, const Oid* types),
                 (conn, name, query, n, types), nullptr)
SUITE_LIBPQ_CALL(PGresult*, PQexecPrepared,
                 (PGconn * conn, const char* name, int n, const char* const* values, const int* lengths,
                  const int* formats, int result_format),
                 (conn, name, n, values, lengths, formats, result_format), nullptr)
SUITE_LIBPQ_CALL(int, PQsendQueryParams,
                 (PGconn * conn, const char* command, int n, const Oid* types, const char* const* values,
                  const int* lengths, const int* formats, int result_format),
                 (conn, command, n, types, values, lengths, formats, result_format), 0)
SUITE_LIBPQ_CALL(int, PQsendQueryPrepared,
                 (PGconn * conn, const char* name, int n, const char* const* values, const int* lengths,
                  const int* formats, int result_format),
                 (conn, name, n, values, lengths, formats, result_format), 0)
SUITE_LIBPQ_CALL(PGresult*, PQgetResult, (PGconn * conn), (conn), nullptr)
SUITE_LIBPQ_CALL(int, PQenterPipelineMode, (PGconn * conn), (conn), 0)
SUITE_LIBPQ_CALL(int, PQexitPipelineMode, (PGconn * conn), (conn), 0)
SUITE_LIBPQ_CALL(int, PQpipelineSync, (PGconn * conn), (conn), 0)
SUITE_LIBPQ_VOID(PQclear, (PGresult * res), (res))
SUITE_LIBPQ_CALL(ExecStatusType, PQresultStatus, (const PGresult* res), (res), PGRES_FATAL_ERROR)
SUITE_LIBPQ_CALL(char*, PQresultErrorField, (const PGresult* res, int code), (res, code), nullptr)
SUITE_LIBPQ_CALL(int, PQntuples, (const PGresult* res), (res), 0)
SUITE_LIBPQ_CALL(char*, PQgetvalue, (const PGresult* res, int row, int field), (res, row, field), nullptr)
SUITE_LIBPQ_CALL(int, PQgetlength, (const PGresult* res, int row, int field), (res, row, field), 0)
SUITE_LIBPQ_CALL(int, PQgetisnull, (const PGresult* res, int row, int field), (res, row, field), 1)
SUITE_LIBPQ_CALL(char*, PQcmdTuples, (PGresult * res), (res), nullptr)
SUITE_LIBPQ_VOID(PQfreemem, (void* ptr), (ptr))
SUITE_LIBPQ_CALL(PQconninfoOption*, PQconninfoParse, (const char* conninfo, char** errmsg), (conninfo, errmsg),
                 nullptr)
SUITE_LIBPQ_VOID(PQconninfoFree, (PQconninfoOption * options), (options))
