/*
 * Runs SQLiteObject against real SQLite databases, in memory or in a temporary folder, mostly
 * through its script methods, so that ids, counts and values come back as strings. The fixture
 * defines script callbacks that append to one script variable, and the tests read that log to see
 * which events fired, in what order and with which error code. A query answers a result set id,
 * which the caller walks with the row methods and hands back to clearResult. Ids keep counting
 * over the object's life, so an expected id depends on the queries run before it, including the
 * one that creates the table.
 */
#include "console/sqliteObject.h"

#include "console/scriptObjectTestSupport.h"
#include "platform/timeSource.h"

#include <sqlite3.h>

#include <string>

namespace
{
// The object is created under the name TestDb, the same name that prefixes the callbacks defined
// in SetUp. If the two differ, the log stays empty and the checks on it fail.
class SQLiteObjectTest : public ConsoleTest::ScriptObjectFixture<SQLiteObject>
{
protected:
   SQLiteObjectTest() : ScriptObjectFixture("TestDb") {}
   void SetUp() override
   {
      ScriptObjectFixture::SetUp();
      // The log is emptied here because a script variable does not belong to the object under
      // test. Each callback appends a bracketed entry, so one string shows both the events and
      // their order.
      eval("$sqlTestLog = \"\";"
           "function TestDb::onOpened(%this) { $sqlTestLog = $sqlTestLog @ \"[opened]\"; }"
           "function TestDb::onOpenFailed(%this, %message) { $sqlTestLog = $sqlTestLog @ \"[openFailed]\"; }"
           "function TestDb::onQueryFailed(%this, %error, %code) "
           "{ $sqlTestLog = $sqlTestLog @ \"[failed \" @ %code @ \" \" @ %error @ \"]\"; }");
   }

   std::string log() { return eval("return $sqlTestLog;"); }
   /// Runs the query and answers the first column of every row, joined by '|'.
   std::string column(const char* sql)
   {
      const std::string rs = call({"query", sql, "0"});
      std::string values;
      // A failed query answers "0", and EOF answers "1" for a set it cannot find, so the loop ends
      // at once and the result is an empty string.
      for (; call({"EOF", rs.c_str()}) == "0"; call({"nextRow", rs.c_str()}))
      {
         // An empty value at the start leaves no mark, since the separator depends on text already
         // gathered: "" then "a" gives "a", while "a" then "" gives "a|".
         if (!values.empty())
            values += '|';
         values += call({"getColumn", rs.c_str(), "1"});
      }
      call({"clearResult", rs.c_str()});
      return values;
   }
   // The CREATE TABLE takes result set id 1 and leaves it uncleared, so the first query of a test
   // that calls this gets id 2. A failed ASSERT leaves this helper but not the calling test.
   void openMemory()
   {
      ASSERT_EQ(call({"openDatabase", ":memory:"}), "1");
      call({"query", "CREATE TABLE t(name TEXT, n INTEGER)", "0"});
   }
};
} // namespace

TEST_F(SQLiteObjectTest, ResultSetIdsCountEveryQuery)
{
   openMemory();
   EXPECT_EQ(log(), "[opened]");
   EXPECT_EQ(call({"query", "SELECT * FROM nosuch", "0"}), "0");
   EXPECT_EQ(log(), "[opened][failed 1 no such table: nosuch]");
   // The table creation took id 1 and the failed SELECT used up id 2 although it answered "0", so
   // this query gets 3.
   EXPECT_EQ(call({"query", "SELECT 1", "0"}), "3");
   call({"clearResult", "1"});
   call({"clearResult", "3"});
}

TEST_F(SQLiteObjectTest, PlaceholderArgumentsStayData)
{
   openMemory();
   call({"query", "INSERT INTO t VALUES('?', 1)", "0", "O'Brien"});
   call({"query", "INSERT INTO t VALUES('?', 2)", "0", "'quoted"});
   call({"query", "INSERT INTO t VALUES(?, 3)", "0", "bare'); DROP TABLE t; --"});
   call({"query", "INSERT INTO t VALUES('?', 4)", "0", ""});
   // Rows one to three carry their quotes and semicolons unchanged, whether the placeholder was
   // quoted or bare. The trailing '|' stands for the fourth row, whose name is empty.
   EXPECT_EQ(column("SELECT name FROM t ORDER BY n"), "O'Brien|'quoted|bare'); DROP TABLE t; --|");

   struct Case
   {
      const char* sql;
      const char* argument;
   };
   // Each argument would change the statement if it were pasted into the text: "1 OR 1=1" would
   // match all four rows, and the line feed would end the "--" comment. Kept as data, none of them
   // yields a row.
   const Case attempts[] = {
       {"SELECT name FROM t WHERE n = ?", "1 OR 1=1"},
       {"SELECT name FROM t WHERE name = ?", "x' OR '1'='1"},
       {"SELECT name FROM t WHERE n = 9 -- ?", "\nOR 1=1"},
       {"SELECT name FROM t /* ? */ WHERE n = 9", "*/ OR 1=1 /*"},
       {"SELECT \"?\" FROM t WHERE n = 9", "name\" FROM t; DROP TABLE t; --"},
       {"SELECT [?] FROM t WHERE n = 9", "name] FROM t; DROP TABLE t; --"},
       {"SELECT `?` FROM t WHERE n = 9", "name` FROM t; DROP TABLE t; --"},
   };
   for (const Case& attempt : attempts)
   {
      const std::string rs = call({"query", attempt.sql, "0", attempt.argument});
      EXPECT_EQ(call({"numRows", rs.c_str()}), "0") << attempt.sql;
      call({"clearResult", rs.c_str()});
   }
   // The count shows that the table still exists after the DROP TABLE arguments and still has its
   // four rows.
   EXPECT_EQ(column("SELECT count(*) FROM t"), "4");
}

TEST_F(SQLiteObjectTest, ThePlaceholderCountMustMatch)
{
   openMemory();
   EXPECT_EQ(call({"query", "SELECT '?'", "0", "a", "b"}), "0");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "not enough arguments to dbquery for all the ?"));
   EXPECT_EQ(call({"query", "SELECT '?', '?'", "0", "a"}), "0");
   // Without arguments the '?' is ordinary text and the query runs. Its id is 2, right after the
   // table's 1, so the two refused calls above used up no ids.
   EXPECT_EQ(call({"query", "SELECT '?'", "0"}), "2");
   EXPECT_EQ(column("SELECT '?'"), "?");
   call({"clearResult", "2"});
}

TEST_F(SQLiteObjectTest, WalkingAResultSet)
{
   openMemory();
   call({"query", "INSERT INTO t VALUES('a', 1), (NULL, 2)", "0"});
   const std::string rs = call({"query", "SELECT name, n FROM t ORDER BY n", "0"});
   const char* id = rs.c_str();
   EXPECT_EQ(call({"numRows", id}), "2");
   EXPECT_EQ(call({"numColumns", id}), "2");
   EXPECT_EQ(call({"getColumn", id, "1"}), "a");
   EXPECT_EQ(call({"getColumn", id, "name"}), "a");
   // Column names are looked up from 0, whereas getColumn and getColumnIndex count from 1: "n" is
   // name 1 but column 2. An index of 0 therefore means that no such column exists.
   EXPECT_EQ(call({"getColumnName", id, "1"}), "n");
   EXPECT_EQ(call({"getColumnName", id, "2"}), "");
   EXPECT_EQ(call({"getColumnIndex", id, "N"}), "2");
   EXPECT_EQ(call({"getColumnIndex", id, "x"}), "0");
   EXPECT_EQ(call({"getColumn", id, "3"}), "invalid_column");
   EXPECT_EQ(call({"getColumn", id, "x"}), "invalid_column");
   call({"nextRow", id});
   EXPECT_EQ(call({"getRow", id}), "2");
   EXPECT_EQ(call({"getColumn", id, "name"}), "NULL");
   // This steps past row 2, the last one. The position is kept one beyond the end, so previousRow
   // below returns to row 2 rather than row 1.
   call({"nextRow", id});
   EXPECT_EQ(call({"EOR", id}), "1");
   EXPECT_EQ(call({"getColumn", id, "1"}), "invalid_row");
   EXPECT_EQ(call({"getColumnName", id, "0"}), "");
   call({"previousRow", id});
   EXPECT_EQ(call({"endOfResult", id}), "0");
   EXPECT_EQ(call({"getColumn", id, "n"}), "2");
   call({"setRow", id, "1"});
   EXPECT_EQ(call({"getColumn", id, "n"}), "1");
   call({"lastRow", id});
   EXPECT_EQ(call({"getRow", id}), "2");
   call({"firstRow", id});
   EXPECT_EQ(call({"getRow", id}), "1");
   call({"clearResult", id});

   const std::string empty = call({"query", "SELECT name FROM t WHERE n = 99", "0"});
   // A set without rows starts at its end and reports no columns, although the SELECT names one.
   // Its getColumn answers an empty string, not "invalid_row".
   EXPECT_EQ(call({"EOF", empty.c_str()}), "1");
   EXPECT_EQ(call({"numColumns", empty.c_str()}), "0");
   EXPECT_EQ(call({"getColumn", empty.c_str(), "1"}), "");
   call({"clearResult", empty.c_str()});
}

TEST_F(SQLiteObjectTest, UnknownResultSets)
{
   struct Case
   {
      const char* method;
      const char* extra;
      const char* result;
   };
   const Case cases[] = {{"numRows", nullptr, "0"},       {"getRow", nullptr, "0"},
                         {"EOF", nullptr, "1"},           {"nextRow", nullptr, ""},
                         {"getColumnIndex", "name", "0"}, {"getColumn", "1", "invalid_result_set"},
                         {"getColumnName", "0", ""}};
   for (const Case& c : cases)
   {
      // Clearing the capture for each case makes sure the message found below was logged by this
      // call and not by an earlier one.
      mCapture.clear();
      const std::string result = c.extra ? call({c.method, "42", c.extra}) : call({c.method, "42"});
      EXPECT_EQ(result, c.result) << c.method;
      EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "SQL Error: resultset not found")) << c.method;
   }
   mCapture.clear();
   call({"clearResult", "42"});
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "SQL Error: resultset not found"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning,
                            "Warning SQLiteObject::ClearResultSet(42) failed to retrieve "
                            "specified result set.  Result set was NOT cleared."));
}

TEST_F(SQLiteObjectTest, DeletingTheObjectClearsItsSetsInOrder)
{
   openMemory();
   call({"query", "SELECT 1", "0"});
   call({"query", "SELECT 2", "0"});
   call({"query", "SELECT 3", "0"});
   call({"clearResult", "2"});
   mCapture.clear();
   mObject->deleteObject();
   // The sets were 1 (the table), 2, 3 and 4. Once 2 is cleared the order is 1, 4, 3, as when the
   // last entry moves into the freed place.
   EXPECT_EQ(takeLines(),
             (std::vector<std::string>{
                 "SQLiteObject Warning: Result set #1 was not cleared by script.  Clearing it now.",
                 "SQLiteObject Warning: Result set #4 was not cleared by script.  Clearing it now.",
                 "SQLiteObject Warning: Result set #3 was not cleared by script.  Clearing it now."}));
}

TEST_F(SQLiteObjectTest, EscapedTextInsideQuotesReadsBackAsWritten)
{
   openMemory();
   const std::vector<std::string> texts = {"O'Brien", "''", "a'b\"c\\d", "x'); DROP TABLE t; --", "\\'", ""};
   for (size_t i = 0; i < texts.size(); i++)
   {
      const std::string escaped = call({"escapeString", texts[i].c_str()});
      const std::string insert = "INSERT INTO t VALUES('" + escaped + "', " + std::to_string(i) + ")";
      EXPECT_NE(call({"query", insert.c_str(), "0"}), "0") << insert;
   }
   // Only the single quote is doubled. Double quotes and backslashes are plain characters inside
   // an SQL string literal, so they pass through unchanged.
   EXPECT_EQ(call({"escapeString", "a'b\"c\\d"}), "a''b\"c\\d");
   std::string expected;
   for (const std::string& text : texts)
      expected += (expected.empty() ? "" : "|") + text;
   EXPECT_EQ(column("SELECT name FROM t ORDER BY n"), expected);
}

TEST_F(SQLiteObjectTest, CallsWithoutADatabaseFail)
{
   EXPECT_EQ(call({"query", "SELECT 1", "0"}), "0");
   // 21 is SQLITE_MISUSE and the text is SQLite's own message for it. The two copy methods below
   // answer the same code.
   EXPECT_EQ(log(), "[failed 21 bad parameter or other API misuse]");
   EXPECT_EQ(call({"getLastAutoInsertId"}), "0");
   EXPECT_EQ(call({"saveCopyTo", "/tmp/never-written.db"}), "21");
   EXPECT_EQ(call({"loadCopyFrom", "/tmp/never-read.db"}), "21");
   call({"closeDatabase"});
}

TEST_F(SQLiteObjectTest, DatabaseFilesAndCopies)
{
   VL2Test::TempFolder folder;
   const std::string path = folder.file("game.db");
   const std::string copy = folder.file("copy.db");
   EXPECT_EQ(call({"openDatabase", (folder.path() + "/missing/x.db").c_str()}), "0");
   EXPECT_EQ(log(), "[openFailed]");

   ASSERT_EQ(call({"openDatabase", path.c_str()}), "1");
   call({"query", "CREATE TABLE t(name TEXT)", "0"});
   call({"query", "INSERT INTO t VALUES('one'), ('two')", "0"});
   // One INSERT added two rows, and the id reported is that of the last. On the next line "0"
   // means success, since saveCopyTo answers an SQLite code, unlike openDatabase with its "1".
   EXPECT_EQ(call({"getLastAutoInsertId"}), "2");
   EXPECT_EQ(call({"saveCopyTo", copy.c_str()}), "0");

   SQLiteObject* other = SimTest::make<SQLiteObject>();
   ASSERT_TRUE(other->openDatabase(":memory:"));
   EXPECT_EQ(other->loadCopyFrom(copy.c_str()), 0);
   const S32 rs = other->executeQuery("SELECT name FROM t ORDER BY name", 0);
   EXPECT_EQ(other->numRows(rs), 2);
   EXPECT_STREQ(other->getColumn(rs, "name").chars(), "one");
   other->ClearResultSet(rs);

   EXPECT_NE(other->loadCopyFrom((folder.path() + "/missing/y.db").c_str()), 0);
}

TEST_F(SQLiteObjectTest, ABusyDatabaseIsRetriedOnTheTimeSource)
{
   VL2Test::TempFolder folder;
   const std::string path = folder.file("busy.db");
   ASSERT_EQ(call({"openDatabase", path.c_str()}), "1");
   call({"query", "CREATE TABLE t(x)", "0"});

   sqlite3* holder = nullptr;
   ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
   // The exclusive transaction on a second connection keeps the object's connection from reading
   // the file until the COMMIT below.
   ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

   Platform::ManualTimeSource clock;
   Platform::setTimeSource(&clock);
   EXPECT_EQ(call({"query", "SELECT * FROM t", "0"}), "0");
   // The clock is a local variable, so it is detached before it goes out of scope. The retries
   // waited on it, which is why it stands at 10000 ms.
   Platform::setTimeSource(nullptr);
   EXPECT_EQ(clock.tickMilliseconds(), 10000u);
   EXPECT_EQ(log(), "[opened][failed 5 database is locked]");

   sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
   sqlite3_close(holder);
   // With the lock gone the same query works. Its id is 3, because the table took 1 and the locked
   // attempt took 2.
   EXPECT_EQ(call({"query", "SELECT * FROM t", "0"}), "3");
   call({"clearResult", "3"});
}
