#include "console/sqliteObject.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/sqliteLibrary.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"
#include "platform/threads/thread.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT(SQLiteObject);
SIM_REF_TYPE(SQLiteObject);
DefineSimCreateExport(SQLiteObject);

namespace
{
enum
{
   BusyRetries = 1000,
   BusyWaitMilliseconds = 10,
   ExpandedNameSize = 2048,
};

/// Where a character of SQL text stands, as SQLite's tokenizer sees it.
enum class SqlContext
{
   Code,
   Literal,
   QuotedName,
   BracketName,
   LineComment,
   BlockComment,
};

/// Appends the argument with every character in 'doubled' written twice and every character in
/// 'dropped' left out.
void appendEscaped(std::string& out, const char* argument, const char* doubled, const char* dropped)
{
   for (const char* c = argument; *c; c++)
   {
      if (std::strchr(dropped, *c))
         continue;
      out += *c;
      if (std::strchr(doubled, *c))
         out += *c;
   }
}

/// Appends an argument in place of a "?" so that it stays data in every context: inside a string
/// literal with its quotes doubled, inside a quoted name also with the closing quote doubled,
/// outside quotes as a string literal of its own, inside a comment not at all.
void appendArgument(std::string& out, SqlContext context, char closer, const char* argument)
{
   switch (context)
   {
   case SqlContext::Code:
      out += '\'';
      appendEscaped(out, argument, "'", "");
      out += '\'';
      break;
   case SqlContext::Literal:
      appendEscaped(out, argument, "'", "");
      break;
   case SqlContext::QuotedName:
   {
      const char closers[] = {'\'', closer, 0};
      appendEscaped(out, argument, closers, "");
      break;
   }
   case SqlContext::BracketName:
      // A bracketed name has no escape for its closing bracket.
      appendEscaped(out, argument, "'", "]");
      break;
   case SqlContext::LineComment:
   case SqlContext::BlockComment:
      break;
   }
}

/// The statement with each "?" replaced by the next argument (appendArgument).
std::string composeStatement(const char* sql, const char** args)
{
   std::string out;
   SqlContext context = SqlContext::Code;
   char closer = 0;
   S32 next = 0;
   for (const char* c = sql; *c; c++)
   {
      if (*c == '?')
      {
         appendArgument(out, context, closer, args[next++]);
         continue;
      }
      out += *c;
      switch (context)
      {
      case SqlContext::Code:
         if (*c == '\'' || *c == '"' || *c == '`' || *c == '[')
         {
            context = *c == '\''  ? SqlContext::Literal
                      : *c == '[' ? SqlContext::BracketName
                                  : SqlContext::QuotedName;
            closer = *c == '[' ? ']' : *c;
         }
         else if (*c == '-' && c[1] == '-')
         {
            context = SqlContext::LineComment;
            closer = '\n';
         }
         else if (*c == '/' && c[1] == '*')
         {
            out += *++c;
            context = SqlContext::BlockComment;
         }
         break;
      case SqlContext::BlockComment:
         if (*c == '*' && c[1] == '/')
         {
            out += *++c;
            context = SqlContext::Code;
         }
         break;
      default:
         // A doubled quote closes the text and opens it again at once, which reads the same.
         if (*c == closer)
            context = SqlContext::Code;
         break;
      }
   }
   return out;
}

S32 countPlaceholders(const char* sql)
{
   S32 count = 0;
   for (const char* c = sql; *c; c++)
      if (*c == '?')
         count++;
   return count;
}

bool isBusy(int result)
{
   return result == SQLITE_BUSY || result == SQLITE_LOCKED || result == SQLITE_CANTOPEN;
}
} // namespace

SQLiteObject::SQLiteObject()
{
   // The object's name becomes a namespace, so scripts can give each database its callbacks.
   setFlag(forceLinkName, true);
}

SQLiteObject::~SQLiteObject()
{
   releaseQueryError();
   closeDatabase();
   // Clearing moves the last set into the freed place, so the ids are taken first.
   Vector<S32> ids;
   for (const ResultSet* set : mResultSets)
      ids.push_back(set->id);
   for (S32 id : ids)
   {
      Con::warnPrintf("SQLiteObject Warning: Result set #%i was not cleared by script.  Clearing it now.",
                      id);
      ClearResultSet(id);
   }
}

void SQLiteObject::onRemove()
{
   closeDatabase();
   Parent::onRemove();
}

// --- the connection ------------------------------------------------------------------------------

bool SQLiteObject::openDatabase(const char* fileName)
{
   closeDatabase();
   releaseQueryError();
   if (sqlite().sqlite3_open(fileName, &mDatabase) != SQLITE_OK)
   {
      // The failed handle stays until the next open, close or removal releases it.
      const String message = sqlite().sqlite3_errmsg(mDatabase);
      Con::executeMethod1(this, "onOpenFailed", message.chars());
      return false;
   }
   Con::executeMethod0(this, "onOpened");
   return true;
}

void SQLiteObject::closeDatabase()
{
   if (mDatabase)
      sqlite().sqlite3_close(mDatabase);
   mDatabase = nullptr;
}

S32 SQLiteObject::getLastAutoInsertId() const
{
   return mDatabase ? S32(sqlite().sqlite3_last_insert_rowid(mDatabase)) : 0;
}

S32 SQLiteObject::copyDatabase(const char* fileName, bool intoConnection)
{
   if (!mDatabase)
   {
      Con::errorPrintf("SQLiteObject: %s", sqlite().sqlite3_errstr(SQLITE_MISUSE));
      return SQLITE_MISUSE;
   }
   char expanded[ExpandedNameSize];
   if (!Con::expandRelativeScriptPath(expanded, sizeof(expanded), fileName))
      return SQLITE_CANTOPEN;

   // A load only reads its file: a missing one is not made (it would load as an empty database and
   // empty the connection), and a copy is made only of a whole, sound database.
   sqlite3* file = nullptr;
   const int flags = intoConnection ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
   const int opened = sqlite().sqlite3_open_v2(expanded, &file, flags, nullptr);
   if (opened != SQLITE_OK)
   {
      if (intoConnection)
         reportLoadFailure(expanded, sqlite().sqlite3_errmsg(file));
      else
         Con::errorPrintf("SQLiteObject: %s", sqlite().sqlite3_errmsg(file));
      sqlite().sqlite3_close(file);
      return opened;
   }
   if (intoConnection)
   {
      const S32 checked = checkLoadSource(file, expanded);
      if (checked != SQLITE_OK)
      {
         sqlite().sqlite3_close(file);
         return checked;
      }
   }
   sqlite3* destination = intoConnection ? mDatabase : file;
   sqlite3* source = intoConnection ? file : mDatabase;
   // All pages in one step: the destination takes them in one transaction, which finishing rolls
   // back unless every page arrived.
   if (sqlite3_backup* backup = sqlite().sqlite3_backup_init(destination, "main", source, "main"))
   {
      sqlite().sqlite3_backup_step(backup, -1);
      sqlite().sqlite3_backup_finish(backup);
   }
   const S32 result = sqlite().sqlite3_errcode(destination);
   if (result != SQLITE_OK)
   {
      if (intoConnection)
         reportLoadFailure(expanded, sqlite().sqlite3_errmsg(destination));
      else
         Con::errorPrintf("SQLiteObject: %s", sqlite().sqlite3_errmsg(destination));
   }
   sqlite().sqlite3_close(file);
   return result;
}

void SQLiteObject::reportLoadFailure(const char* path, const char* reason)
{
   Con::errorPrintf("SQLiteObject::loadCopyFrom - %s: %s; the open database is left as it was", path, reason);
}

S32 SQLiteObject::checkLoadSource(sqlite3* file, const char* path)
{
   // A file SQLite cannot read as a database fails the first statement; an empty file reads as a
   // database of no pages, which no saved database is; a damaged one fails the quick check.
   struct Check
   {
      S32 pages = -1;
      std::string verdict;
      bool read = false;
   } check;
   auto readPages = [](void* out, int, char** values, char**)
   {
      static_cast<Check*>(out)->pages = values[0] ? S32(std::strtol(values[0], nullptr, 10)) : 0;
      return 0;
   };
   // The quick check gives "ok", or lines of faults found under a heading; the first fault says
   // enough.
   auto readVerdict = [](void* out, int, char** values, char**)
   {
      Check* check = static_cast<Check*>(out);
      if (!check->read && values[0])
      {
         std::string verdict = values[0];
         if (verdict.compare(0, 3, "***") == 0 && verdict.find('\n') != std::string::npos)
            verdict.erase(0, verdict.find('\n') + 1);
         check->verdict = verdict.substr(0, verdict.find('\n'));
      }
      check->read = true;
      return 0;
   };
   S32 result = sqlite().sqlite3_exec(file, "PRAGMA page_count", readPages, &check, nullptr);
   if (result == SQLITE_OK && check.pages == 0)
   {
      reportLoadFailure(path, "the file is empty, not a database");
      return SQLITE_NOTADB;
   }
   if (result == SQLITE_OK)
      result = sqlite().sqlite3_exec(file, "PRAGMA quick_check", readVerdict, &check, nullptr);
   if (result != SQLITE_OK)
   {
      reportLoadFailure(path, sqlite().sqlite3_errmsg(file));
      return result;
   }
   if (check.verdict != "ok")
   {
      const std::string reason = "the database is damaged (" + check.verdict + ")";
      reportLoadFailure(path, reason.c_str());
      return SQLITE_CORRUPT;
   }
   return SQLITE_OK;
}

S32 SQLiteObject::loadCopyFrom(const char* fileName)
{
   return copyDatabase(fileName, true);
}

S32 SQLiteObject::saveCopyTo(const char* fileName)
{
   return copyDatabase(fileName, false);
}

// --- queries -------------------------------------------------------------------------------------

S32 SQLiteObject::query(const char* sql, S32 argCount, const char** args)
{
   if (argCount == 0)
      return executeQuery(sql, 0);
   if (argCount != countPlaceholders(sql))
   {
      Con::errorPrintf("not enough arguments to dbquery for all the ?");
      return 0;
   }
   const std::string statement = composeStatement(sql, args);
   return executeQuery(statement.c_str(), 0);
}

void SQLiteObject::releaseQueryError()
{
   // Without an error there is nothing to free, and no need to open the library.
   if (mQueryError)
      sqlite().sqlite3_free(mQueryError);
   mQueryError = nullptr;
}

int SQLiteObject::rowCallback(void* resultSet, int columnCount, char** values, char** columnNames)
{
   ResultSet* set = static_cast<ResultSet*>(resultSet);
   if (columnCount == 0)
      return 0;
   if (set->columnCount == 0)
   {
      set->columnCount = columnCount;
      for (int i = 0; i < columnCount; i++)
         set->columnNames.push_back(String(columnNames[i]));
   }
   // The list's room doubles as rows arrive, so each row is moved a bounded number of times
   // however many the query gives; growing by the vector's fixed step moved every row so far.
   if (set->rows.size() == set->rows.capacity())
      set->rows.reserve(std::max<U32>(16, set->rows.capacity() * 2));
   Vector<String>& row = set->rows.emplace_back();
   row.reserve(U32(columnCount));
   for (int i = 0; i < columnCount; i++)
      row.push_back(String(values[i] ? values[i] : "NULL"));
   set->rowCount++;
   return 0;
}

S32 SQLiteObject::executeQuery(const char* sql, S32 mode)
{
   ResultSet* set = new ResultSet();
   set->id = mNextResultSetId++;

   int result = SQLITE_MISUSE;
   if (mDatabase)
   {
      for (S32 retries = 0;; retries++)
      {
         releaseQueryError();
         result = sqlite().sqlite3_exec(mDatabase, sql, rowCallback, set, &mQueryError);
         if (!isBusy(result) || retries >= BusyRetries)
            break;
         Platform::sleep(BusyWaitMilliseconds);
      }
   }

   if (result == SQLITE_OK)
   {
      set->valid = true;
      mResultSets.push_back(set);
      return set->id;
   }
   delete set;
   // The callback may delete this object: nothing of it is touched afterwards.
   const String error = mDatabase ? (mQueryError ? mQueryError : "") : sqlite().sqlite3_errstr(result);
   char code[16];
   formatIntDecimal(result, code);
   Con::executeMethod2(this, "onQueryFailed", error.chars(), code);
   return 0;
}

void SQLiteObject::ClearResultSet(S32 id)
{
   ResultSet* set = findResultSet(id);
   if (!set || !set->valid)
   {
      Con::warnPrintf("Warning SQLiteObject::ClearResultSet(%i) failed to retrieve specified result set.  "
                      "Result set was NOT cleared.",
                      id);
      return;
   }
   for (U32 i = 0; i < mResultSets.size(); i++)
   {
      if (mResultSets[i] == set)
      {
         mResultSets.erase_fast(i);
         break;
      }
   }
   delete set;
}

// --- result sets ---------------------------------------------------------------------------------

SQLiteObject::ResultSet* SQLiteObject::findResultSet(S32 id) const
{
   for (ResultSet* set : mResultSets)
      if (set->id == id)
         return set;
   Con::errorPrintf("SQL Error: resultset not found");
   return nullptr;
}

S32 SQLiteObject::numRows(S32 id) const
{
   const ResultSet* set = findResultSet(id);
   return set ? set->rowCount : 0;
}

S32 SQLiteObject::numColumns(S32 id) const
{
   const ResultSet* set = findResultSet(id);
   return set ? set->columnCount : 0;
}

void SQLiteObject::moveRow(S32 id, S32 row, bool relative)
{
   if (ResultSet* set = findResultSet(id))
      set->currentRow = relative ? set->currentRow + row : row;
}

void SQLiteObject::firstRow(S32 id)
{
   moveRow(id, 0, false);
}

void SQLiteObject::lastRow(S32 id)
{
   const ResultSet* set = findResultSet(id);
   if (set)
      moveRow(id, set->rowCount - 1, false);
}

void SQLiteObject::nextRow(S32 id)
{
   moveRow(id, 1, true);
}

void SQLiteObject::previousRow(S32 id)
{
   moveRow(id, -1, true);
}

void SQLiteObject::setRow(S32 id, S32 row)
{
   moveRow(id, row - 1, false);
}

S32 SQLiteObject::getRow(S32 id) const
{
   const ResultSet* set = findResultSet(id);
   return set ? set->currentRow + 1 : 0;
}

bool SQLiteObject::endOfResult(S32 id) const
{
   const ResultSet* set = findResultSet(id);
   return !set || set->currentRow >= set->rowCount;
}

S32 SQLiteObject::columnIndexIn(const ResultSet& set, const char* name)
{
   for (U32 i = 0; i < set.columnNames.size(); i++)
      if (compareTextNoCase(set.columnNames[i].chars(), name) == 0)
         return S32(i) + 1;
   return 0;
}

String SQLiteObject::getColumn(S32 id, const char* column) const
{
   const ResultSet* set = findResultSet(id);
   if (!set)
      return String("invalid_result_set");
   if (set->rows.empty())
      return String();
   if (set->currentRow < 0 || set->currentRow >= set->rowCount)
      return String("invalid_row");
   S32 number = S32(std::strtol(column, nullptr, 10));
   if (number == 0)
      number = columnIndexIn(*set, column);
   const Vector<String>& row = set->rows[U32(set->currentRow)];
   if (number < 1 || number > S32(row.size()))
      return String("invalid_column");
   return row[U32(number - 1)];
}

String SQLiteObject::getColumnName(S32 id, S32 index) const
{
   const ResultSet* set = findResultSet(id);
   if (!set || set->currentRow < 0 || set->currentRow >= set->rowCount)
      return String();
   if (index < 0 || index >= S32(set->columnNames.size()))
      return String();
   return set->columnNames[U32(index)];
}

S32 SQLiteObject::getColumnIndex(S32 id, const char* name) const
{
   const ResultSet* set = findResultSet(id);
   return set ? columnIndexIn(*set, name) : 0;
}

String SQLiteObject::escapeString(const char* text)
{
   // SQL doubles a quote inside a quoted text; SQLite knows no backslash escapes, so a backslash
   // form would end the text early and let the rest run as SQL.
   std::string escaped;
   for (const char* c = text; *c; c++)
   {
      if (*c == '\'')
         escaped += '\'';
      escaped += *c;
   }
   return String(escaped.c_str());
}

// --- script methods ------------------------------------------------------------------------------

// clang-format off
DefineSimConsoleMethod(SQLiteObject, openDatabase, bool, ( const char* fileName ), , 3, 3, "")
{
   return object->openDatabase(fileName);
}

DefineSimConsoleMethod(SQLiteObject, closeDatabase, void, (), , 2, 2, "")
{
   object->closeDatabase();
}

ConsoleMethod(SQLiteObject, query, S32, 4, 0, "")
{
   // argv: name, object, sql, mode, then the placeholder arguments.
   return object->query(argv[2], argc - 4, argv + 4);
}

DefineSimConsoleMethod(SQLiteObject, clearResult, void, ( S32 rs ), , 3, 3, "")
{
   object->ClearResultSet(rs);
}

DefineSimConsoleMethod(SQLiteObject, numRows, S32, ( S32 rs ), , 3, 3, "")
{
   return object->numRows(rs);
}

DefineSimConsoleMethod(SQLiteObject, numColumns, S32, ( S32 rs ), , 3, 3, "")
{
   return object->numColumns(rs);
}

DefineSimConsoleMethod(SQLiteObject, firstRow, void, ( S32 rs ), , 3, 3, "")
{
   object->firstRow(rs);
}

DefineSimConsoleMethod(SQLiteObject, lastRow, void, ( S32 rs ), , 3, 3, "")
{
   object->lastRow(rs);
}

DefineSimConsoleMethod(SQLiteObject, nextRow, void, ( S32 rs ), , 3, 3, "")
{
   object->nextRow(rs);
}

DefineSimConsoleMethod(SQLiteObject, previousRow, void, ( S32 rs ), , 3, 3, "")
{
   object->previousRow(rs);
}

DefineSimConsoleMethod(SQLiteObject, setRow, void, ( S32 rs, S32 row ), , 4, 4, "")
{
   object->setRow(rs, row);
}

DefineSimConsoleMethod(SQLiteObject, getRow, S32, ( S32 rs ), , 3, 3, "")
{
   return object->getRow(rs);
}

ConsoleMethod(SQLiteObject, EOF, bool, 3, 3, "")
{
   return object->endOfResult(S32(std::strtol(argv[2], nullptr, 10)));
}

ConsoleMethod(SQLiteObject, EOR, bool, 3, 3, "")
{
   return object->endOfResult(S32(std::strtol(argv[2], nullptr, 10)));
}

ConsoleMethod(SQLiteObject, endOfResult, bool, 3, 3, "")
{
   return object->endOfResult(S32(std::strtol(argv[2], nullptr, 10)));
}

DefineSimConsoleMethod(SQLiteObject, getColumn, String, ( S32 rs, const char* column ), , 4, 4, "")
{
   return object->getColumn(rs, column);
}

DefineSimConsoleMethod(SQLiteObject, getColumnName, String, ( S32 rs, S32 index ), , 4, 4, "")
{
   return object->getColumnName(rs, index);
}

DefineSimConsoleMethod(SQLiteObject, getColumnIndex, S32, ( S32 rs, const char* name ), , 4, 4, "")
{
   return object->getColumnIndex(rs, name);
}

DefineSimConsoleMethod(SQLiteObject, escapeString, String, ( const char* text ), , 3, 3, "")
{
   return SQLiteObject::escapeString(text);
}

DefineSimConsoleMethod(SQLiteObject, getLastAutoInsertId, S32, (), , 2, 2, "")
{
   return object->getLastAutoInsertId();
}

DefineSimConsoleMethod(SQLiteObject, loadCopyFrom, S32, ( const char* fileName ), , 3, 3, "")
{
   return object->loadCopyFrom(fileName);
}

DefineSimConsoleMethod(SQLiteObject, saveCopyTo, S32, ( const char* fileName ), , 3, 3, "")
{
   return object->saveCopyTo(fileName);
}
// clang-format on
