#pragma once

// SQLite, opened at the first use of a database rather than linked: a run that opens none never
// loads it. Every call goes through the table.

#include "platform/platformDlibrary.h"

#include <sqlite3.h>

/// The functions the engine calls, by their SQLite names.
#define KORVEX_SQLITE_FUNCTIONS(X)                                                                           \
   X(sqlite3_backup_finish)                                                                                  \
   X(sqlite3_backup_init)                                                                                    \
   X(sqlite3_backup_step)                                                                                    \
   X(sqlite3_bind_blob)                                                                                      \
   X(sqlite3_bind_text)                                                                                      \
   X(sqlite3_close)                                                                                          \
   X(sqlite3_column_blob)                                                                                    \
   X(sqlite3_column_bytes)                                                                                   \
   X(sqlite3_errcode)                                                                                        \
   X(sqlite3_errmsg)                                                                                         \
   X(sqlite3_errstr)                                                                                         \
   X(sqlite3_exec)                                                                                           \
   X(sqlite3_finalize)                                                                                       \
   X(sqlite3_free)                                                                                           \
   X(sqlite3_last_insert_rowid)                                                                              \
   X(sqlite3_open)                                                                                           \
   X(sqlite3_open_v2)                                                                                        \
   X(sqlite3_prepare)                                                                                        \
   X(sqlite3_step)

KORVEX_LIBRARY_TABLE(SQLiteLibrary, KORVEX_SQLITE_FUNCTIONS)

/// The library, opened on the first call from any thread (Platform::loadRequiredLibrary).
const SQLiteLibrary& sqlite();
