#pragma once

// SQLiteObject: a script object that opens one SQLite database, runs SQL text against it and keeps
// the rows of each query in a numbered result set that scripts walk row by row. It also copies
// whole databases between its connection and a file. Scripts hear of opening and failures through
// the callbacks onOpened, onOpenFailed and onQueryFailed on the object's name namespace.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"

struct sqlite3;

class SQLiteObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(SQLiteObject);

   /// The rows of one query, in the order SQLite produced them; SQL NULL reads "NULL".
   struct ResultSet
   {
      S32 id = 0;
      S32 currentRow = 0;
      S32 rowCount = 0;
      S32 columnCount = 0;
      bool valid = false;
      Vector<Vector<String>> rows;
      Vector<String> columnNames;
   };

   SQLiteObject();
   ~SQLiteObject() override;
   void onRemove() override;

   // --- the connection ---------------------------------------------------------------------------
   bool openDatabase(const char* fileName);
   void closeDatabase();
   /// The open connection, for code that runs statements of its own on it; null when none.
   sqlite3* getDatabase() const { return mDatabase; }
   /// The connection's last insert row id; 0 without a connection.
   S32 getLastAutoInsertId() const;
   /// Copies a database file into the connection (or the connection into a file); an SQLite result
   /// code. A load of a file that is missing, unreadable, empty or damaged leaves the connection and
   /// its file as they were and prints why.
   S32 loadCopyFrom(const char* fileName);
   S32 saveCopyTo(const char* fileName);

   // --- queries ----------------------------------------------------------------------------------
   /// Fills the SQL text's "?" placeholders from 'args' and runs it: the new result-set id, or 0.
   /// A placeholder inside a quoted literal takes the argument with its single quotes doubled; one
   /// outside quotes takes it as a quoted literal; one inside a comment takes nothing. An argument
   /// can never change the statement.
   S32 query(const char* sql, S32 argCount, const char** args);
   /// Runs the SQL text as it is: the new result-set id, or 0 after "onQueryFailed". 'mode' has
   /// no effect.
   S32 executeQuery(const char* sql, S32 mode);
   /// Frees the result set; the last set takes its place in the list.
   void ClearResultSet(S32 id);

   // --- result sets ------------------------------------------------------------------------------
   /// The set with that id, or null after printing "SQL Error: resultset not found".
   ResultSet* findResultSet(S32 id) const;
   S32 numRows(S32 id) const;
   S32 numColumns(S32 id) const;
   void firstRow(S32 id);
   void lastRow(S32 id);
   void nextRow(S32 id);
   void previousRow(S32 id);
   /// 'row' is 1-based.
   void setRow(S32 id, S32 row);
   S32 getRow(S32 id) const;
   bool endOfResult(S32 id) const;
   /// The current row's value of a column given by 1-based number or by name.
   String getColumn(S32 id, const char* column) const;
   String getColumnName(S32 id, S32 index) const;
   /// The 1-based number of the first column with that name ignoring case; 0 when none.
   S32 getColumnIndex(S32 id, const char* name) const;

   /// The text ready to stand between single quotes in SQL: each single quote doubled. Query
   /// placeholders remain the better way to pass text.
   static String escapeString(const char* text);

private:
   static int rowCallback(void* resultSet, int columnCount, char** values, char** columnNames);
   static S32 columnIndexIn(const ResultSet& set, const char* name);
   S32 copyDatabase(const char* fileName, bool intoConnection);
   static S32 checkLoadSource(sqlite3* file, const char* path);
   static void reportLoadFailure(const char* path, const char* reason);
   void releaseQueryError();
   void moveRow(S32 id, S32 row, bool relative);

   sqlite3* mDatabase = nullptr;
   char* mQueryError = nullptr;
   Vector<ResultSet*> mResultSets;
   S32 mNextResultSetId = 1;
};
