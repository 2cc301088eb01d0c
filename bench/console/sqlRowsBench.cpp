// Reading a query's rows: a script's SQLiteObject query of N generated rows of two columns against
// the same statement run by sqlite3_exec into a std::vector of rows of std::string. Each run is
// repeated and the median taken; the runs at N/4 show how the cost grows (4 means linear).
//
//   sqlRowsBench [N [RUNS]]      default 800000 3
//
// Prints the seconds of both sides at N/4 and N, the ratio to the peer and the growth from N/4 to
// N, with the goals: N/4 rows (200,000 by default) within 2 s, a growth of at most 4.5.

#include "benchSupport.h"

#include "console/scriptEval.h"
#include "console/sqliteLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace ConsoleBench;

/// Runs of either side that did not end holding all N rows as generated.
int gShortRuns = 0;

std::string statementFor(U32 count)
{
   return "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT " + std::to_string(count) +
          ") SELECT x, 'row ' || x AS name FROM c";
}

double runScript(U32 count)
{
   const std::string statement = statementFor(count);
   const Clock::time_point start = Clock::now();
   Con::evaluateScriptFormatted("$benchRows = BenchDB.query(\"%s\", 0);", statement.c_str());
   const double seconds = secondsSince(start);
   // Every row must be there: the count and the last row's name read back.
   const U32 rows = U32(std::atoi(Con::evaluateScript("return BenchDB.numRows($benchRows);")));
   const std::string last =
       Con::evaluateScript("BenchDB.lastRow($benchRows); return BenchDB.getColumn($benchRows, \"name\");");
   if (rows != count || last != "row " + std::to_string(count))
      gShortRuns++;
   Con::evaluateScript("BenchDB.clearResult($benchRows);");
   return seconds;
}

double runPeer(U32 count)
{
   const std::string statement = statementFor(count);
   sqlite3* database = nullptr;
   sqlite().sqlite3_open(":memory:", &database);
   std::vector<std::vector<std::string>> rows;
   auto keepRow = [](void* out, int columns, char** values, char**)
   {
      std::vector<std::string> row;
      for (int i = 0; i < columns; i++)
         row.emplace_back(values[i] ? values[i] : "NULL");
      static_cast<std::vector<std::vector<std::string>>*>(out)->push_back(std::move(row));
      return 0;
   };
   const Clock::time_point start = Clock::now();
   sqlite().sqlite3_exec(database, statement.c_str(), keepRow, &rows, nullptr);
   const double seconds = secondsSince(start);
   if (rows.size() != count || rows.back()[1] != "row " + std::to_string(count))
      gShortRuns++;
   sqlite().sqlite3_close(database);
   return seconds;
}
} // namespace

int main(int argc, char** argv)
{
   const U32 count = argc > 1 ? U32(std::strtoul(argv[1], nullptr, 10)) : 800000;
   const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
   const Engine engine;
   Con::evaluateScript("new SQLiteObject(BenchDB); BenchDB.openDatabase(\":memory:\");");

   const U32 sizes[2] = {count / 4, count};
   double ours[2] = {}, peer[2] = {};
   for (int i = 0; i < 2; i++)
   {
      ours[i] = medianOf(runScript, sizes[i], runs);
      peer[i] = medianOf(runPeer, sizes[i], runs);
      std::printf("%u rows: script query %.3f s, sqlite3_exec into std::vector %.3f s, ratio %.2f\n",
                  sizes[i], ours[i], peer[i], ours[i] / peer[i]);
   }
   const double growth = ours[1] / ours[0];
   std::printf("growth from %u to %u rows: %.2f (4 is linear; goal at most 4.5)\n", sizes[0], sizes[1],
               growth);
   std::printf("%u rows within 2 s: %s; growth within 4.5: %s\n", sizes[0], ours[0] <= 2.0 ? "yes" : "no",
               growth <= 4.5 ? "yes" : "no");
   Con::evaluateScript("BenchDB.delete();");
   if (gShortRuns)
   {
      std::printf("%d runs did not hold every row\n", gShortRuns);
      return 1;
   }
   return 0;
}
