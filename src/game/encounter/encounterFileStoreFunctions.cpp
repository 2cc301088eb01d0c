// Files kept in the SQLite database of the script object "DB": storeFileInDB copies a file into
// the table fileTable(name, contents, team) and fetchFileFromDB writes the contents of a (name, team)
// row back out through the mount system. Statements are parameterised; every step is checked. Files
// larger than 256 MiB are not stored.

#include "console/console.h"
#include "console/sim.h"
#include "console/sqliteLibrary.h"
#include "console/sqliteObject.h"
#include "core/stream/replacementFileStream.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"

#include <cstring>
#include <memory>

namespace
{
/// A schema change between prepare and finalize asks for the statement again; a few tries are
/// enough, and a database that keeps changing must not hold the caller for ever.
const S32 kMaxStatementTries = 10;
/// The largest file stored: far beyond any encounter file, and well within what SQLite binds.
const U32 kMaxStoredFileBytes = 256u * 1024u * 1024u;

sqlite3* findDatabase(const char* who)
{
   SQLiteObject* object = Sim::lookupObjectOf<SQLiteObject>("DB");
   if (!object || !object->getDatabase())
   {
      Con::errorPrintf("%s: couldn't find the database", who);
      return nullptr;
   }
   return object->getDatabase();
}

/// Prepares the text, lets 'run' bind and step it, and finalizes; again while finalizing reports a
/// schema change. False when a prepare failed.
template<class Run> bool runStatement(sqlite3* database, const char* sql, Run run)
{
   for (S32 attempt = 0; attempt < kMaxStatementTries; attempt++)
   {
      sqlite3_stmt* statement = nullptr;
      S32 prepared = sqlite().sqlite3_prepare(database, sql, -1, &statement, nullptr);
      if (prepared != SQLITE_OK)
      {
         Con::errorPrintf("Failed to prepare statement: %d", prepared);
         return false;
      }
      run(statement);
      if (sqlite().sqlite3_finalize(statement) != SQLITE_SCHEMA)
         return true;
   }
   return true;
}
} // namespace

ConsoleFunction(storeFileInDB, void, 4, 4, "")
{
   const char* path = argv[1];
   void* bytes = nullptr;
   U32 size = 0;
   const Korvex::FS::WholeFileRead read =
       Korvex::FS::readWholeFileUpTo(Korvex::Path(path), kMaxStoredFileBytes, bytes, size);
   std::unique_ptr<U8[]> contents(static_cast<U8*>(bytes));
   if (read == Korvex::FS::WholeFileRead::TooLarge)
   {
      Con::errorPrintf("storeFileInDB - %s is larger than %u bytes, not stored", path, kMaxStoredFileBytes);
      return;
   }
   if (read != Korvex::FS::WholeFileRead::Read)
   {
      Con::errorPrintf("Could not open %s for reading because %s", path, Stream::statusName(Stream::IOError));
      return;
   }
   if (size == 0)
   {
      Con::errorPrintf("%s was empty file?", path);
      return;
   }
   sqlite3* database = findDatabase("loadFileToDB");
   if (!database)
      return;
   const char* name = argv[2];
   const char* team = argv[3];
   runStatement(database, "INSERT INTO fileTable(name, contents, team) VALUES(?,?,?)",
                [&](sqlite3_stmt* insert)
                {
                   sqlite().sqlite3_bind_text(insert, 1, name, -1, SQLITE_STATIC);
                   sqlite().sqlite3_bind_blob(insert, 2, contents.get(), S32(size), SQLITE_STATIC);
                   sqlite().sqlite3_bind_text(insert, 3, team, -1, SQLITE_STATIC);
                   S32 stepped = sqlite().sqlite3_step(insert);
                   if (stepped != SQLITE_DONE)
                      Con::errorPrintf("Failed to step statement: %d", stepped);
                });
}

ConsoleFunction(fetchFileFromDB, void, 4, 4, "")
{
   sqlite3* database = findDatabase("saveFileFromDB");
   if (!database)
      return;
   const char* name = argv[1];
   const char* team = argv[2];
   const char* path = argv[3];
   std::unique_ptr<U8[]> contents;
   S32 size = 0;
   bool prepared = runStatement(database, "SELECT contents FROM fileTable WHERE name = ? AND team = ?",
                                [&](sqlite3_stmt* select)
                                {
                                   sqlite().sqlite3_bind_text(select, 1, name, -1, SQLITE_STATIC);
                                   sqlite().sqlite3_bind_text(select, 2, team, -1, SQLITE_STATIC);
                                   S32 stepped = sqlite().sqlite3_step(select);
                                   contents.reset();
                                   size = 0;
                                   if (stepped == SQLITE_ROW)
                                   {
                                      const void* blob = sqlite().sqlite3_column_blob(select, 0);
                                      S32 bytes = sqlite().sqlite3_column_bytes(select, 0);
                                      if (blob && bytes > 0)
                                      {
                                         contents.reset(new U8[U32(bytes)]);
                                         std::memcpy(contents.get(), blob, U32(bytes));
                                         size = bytes;
                                      }
                                   }
                                   else if (stepped != SQLITE_DONE)
                                      Con::errorPrintf("Failed to step statement: %d", stepped);
                                });
   if (!prepared)
      return;
   if (size == 0)
   {
      Con::errorPrintf("Unable to find file in database: %s", name);
      return;
   }
   // Written through the mount system, as every file the game makes, beside the target and put in
   // its place only when whole: a full disk leaves the old file.
   ReplacementFileStream stream;
   if (!stream.openReplacing(path))
   {
      Con::errorPrintf("Could not open %s for writing", path);
      return;
   }
   if (!stream.writeBytes(U32(size), contents.get()) || !stream.commit())
      Con::errorPrintf("fetchFileFromDB - could not write %s; the old file is left as it was", path);
}
