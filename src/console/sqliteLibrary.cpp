/*
 * Defines sqlite(), binding the header's function table to the system's SQLite 3 library.
 */
#include "console/sqliteLibrary.h"

KORVEX_REQUIRED_LIBRARY(SQLiteLibrary, KORVEX_SQLITE_FUNCTIONS, sqlite, "libsqlite3.so.0")
