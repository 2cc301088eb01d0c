// The city map's text pass: 200 places with 600 lines in a city text database on disk, placed on a
// 640 x 480 map view, against a plain C program running the pass's own statements through the
// SQLite C API (the text table read row by row with every column, one location query per place
// with the place bound, the reset of every shown flag and one update per place). The map screen's
// script functions do nothing. Medians of 5 runs and their ratio (goal: at most 2).
//
//   cityTextBench [places]     default 200

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "game/gameVariables.h"
#include "game/planning/cityTextBoxes.h"
#include "game/planning/guiPlanCtrl.h"
#include "gfx/Null/gfxNullDevice.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
typedef std::chrono::steady_clock Clock;

template<class Run> double medianMs(int runs, Run&& run)
{
   std::vector<double> times;
   for (int i = 0; i < runs; i++)
   {
      const Clock::time_point start = Clock::now();
      run();
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
   }
   std::sort(times.begin(), times.end());
   return times[times.size() / 2];
}

void exec(sqlite3* db, const std::string& sql)
{
   char* error = nullptr;
   if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
   {
      std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
      std::exit(1);
   }
}

/// Places on a grid over the visible world (64 x 48 units around (32, 24)), three lines each.
void makeDatabase(const std::string& path, int places)
{
   std::remove(path.c_str());
   sqlite3* db = nullptr;
   if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
      std::exit(1);
   exec(db, "CREATE TABLE cityTextTable (id INTEGER, location TEXT, tags TEXT, priority INTEGER, text TEXT);"
            "CREATE TABLE cityTextLocationTable (location TEXT, wasShownLastRedo INTEGER, hasOffset INTEGER, "
            "offsetX INTEGER, offsetY INTEGER); BEGIN;");
   int id = 1;
   for (int p = 0; p < places; p++)
   {
      const std::string place =
          std::to_string(2 + (p % 20) * 3) + " " + std::to_string(2 + (p / 20) * 4) + " 0";
      for (int line = 0; line < 3; line++, id++)
         exec(db, "INSERT INTO cityTextTable VALUES (" + std::to_string(id) + ", '" + place + "', '', " +
                      std::to_string(line) + ", 'line " + std::to_string(line) + " of place " +
                      std::to_string(p) + "');");
      exec(db, "INSERT INTO cityTextLocationTable VALUES ('" + place + "', 0, 0, 0, 0);");
   }
   exec(db, "COMMIT;");
   sqlite3_close(db);
}

/// The places the pass showed (its last run).
std::vector<std::string> shownPlaces(const std::string& path)
{
   sqlite3* db = nullptr;
   sqlite3_open(path.c_str(), &db);
   sqlite3_stmt* shown = nullptr;
   sqlite3_prepare_v2(db, "SELECT location FROM cityTextLocationTable WHERE wasShownLastRedo = 1", -1, &shown,
                      nullptr);
   std::vector<std::string> places;
   while (sqlite3_step(shown) == SQLITE_ROW)
      places.push_back(reinterpret_cast<const char*>(sqlite3_column_text(shown, 0)));
   sqlite3_finalize(shown);
   sqlite3_close(db);
   return places;
}

/// The pass's statements through the C API: the shown places are those the pass showed.
void plainPass(const std::string& path, const std::vector<std::string>& shown)
{
   sqlite3* db = nullptr;
   sqlite3_open(path.c_str(), &db);
   sqlite3_stmt* texts = nullptr;
   sqlite3_prepare_v2(db, "SELECT * FROM cityTextTable", -1, &texts, nullptr);
   std::vector<std::string> places;
   while (sqlite3_step(texts) == SQLITE_ROW)
   {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(texts); c++)
      {
         const unsigned char* value = sqlite3_column_text(texts, c);
         row += value ? reinterpret_cast<const char*>(value) : "";
      }
      const unsigned char* location = sqlite3_column_text(texts, 1);
      const std::string place = location ? reinterpret_cast<const char*>(location) : "";
      if (std::find(places.begin(), places.end(), place) != places.end())
         continue;
      places.push_back(place);
      sqlite3_stmt* found = nullptr;
      sqlite3_prepare_v2(db, "SELECT * FROM cityTextLocationTable WHERE location=?", -1, &found, nullptr);
      sqlite3_bind_text(found, 1, place.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(found) == SQLITE_ROW)
         for (int c = 0; c < sqlite3_column_count(found); c++)
            sqlite3_column_text(found, c);
      sqlite3_finalize(found);
   }
   sqlite3_finalize(texts);
   exec(db, "UPDATE cityTextLocationTable SET wasShownLastRedo = 0");
   for (const std::string& place : shown)
   {
      sqlite3_stmt* update = nullptr;
      sqlite3_prepare_v2(db, "UPDATE cityTextLocationTable SET wasShownLastRedo = 1 WHERE location = ?", -1,
                         &update, nullptr);
      sqlite3_bind_text(update, 1, place.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(update);
      sqlite3_finalize(update);
   }
   sqlite3_close(db);
}
} // namespace

int main(int argc, char** argv)
{
   const int places = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
   FrameScratch::init(1u << 22);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();
   registerGameVariables();
   new GFXNullDevice;
   // In memory-backed storage when the machine has it, so that both sides time the statements and
   // not the disk's syncs.
   const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
   const std::string path = folder + "/cityTextBench-" + std::to_string(getpid()) + ".db";
   makeDatabase(path, places);
   Con::evaluateScript(("new GuiControlProfile(GuiDefaultProfile); new GuiControlProfile(GuiTooltipProfile);"
                        "function startAddingCityTextBoxes() {}"
                        "function addNewCityTextBox(%x, %y, %w, %h, %name, %shown, %lines) {}"
                        "function addCityTextToBox(%set, %row, %place, %index) {}"
                        "function addCityTextLine(%x, %y) {}"
                        "function finishedAddingCityTextBoxAndLine(%place) {}"
                        "function finishedAddingCityTextBoxes() {}"
                        "new GuiOffscreenCanvas(Canvas) { targetSize = \"640 480\"; extent = \"640 480\"; };"
                        "new GuiControl(MapScreenGui) { position = \"0 0\"; extent = \"640 480\";"
                        "   new GuiPlanCtrl(MapScreenTSCtrl) { position = \"0 0\"; extent = \"640 480\";"
                        "      disableOverride = true; };"
                        "};"
                        "Canvas.setContent(MapScreenGui);"
                        "new SQLiteObject(DB); DB.openDatabase(\"" +
                        path + "\");")
                           .c_str(),
                       false, "cityTextBench");
   GuiPlanCtrl* view = Sim::lookupObjectOf<GuiPlanCtrl>("MapScreenTSCtrl");
   if (!view)
   {
      std::fprintf(stderr, "the map view did not register\n");
      return 1;
   }
   ViewQuery query;
   query.ortho = true;
   query.fov = 24.0f;
   query.nearPlane = 0.1f;
   query.farPlane = 1000.0f;
   MatrixF camera;
   camera.setColumn(0, Point3F(1, 0, 0));
   camera.setColumn(1, Point3F(0, 0, -1));
   camera.setColumn(2, Point3F(0, 1, 0));
   camera.setPosition(Point3F(32.0f, 24.0f, 50.0f));
   query.cameraMatrix = camera;
   view->setCamera(query);

   CityText::runPass();
   const std::vector<std::string> shown = shownPlaces(path);
   plainPass(path, shown);
   const double ours = medianMs(5, [] { CityText::runPass(); });
   const double plain = medianMs(5, [&] { plainPass(path, shown); });
   std::printf("places %d, lines %d, boxes shown %d\n", places, 3 * places, int(shown.size()));
   std::printf("text pass:           %.3f ms\n", ours);
   std::printf("the same statements: %.3f ms\n", plain);
   // The statements must leave marked shown the places the pass showed (they ran last), outside the
   // times.
   std::vector<std::string> afterPlain = shownPlaces(path), expected = shown;
   std::sort(afterPlain.begin(), afterPlain.end());
   std::sort(expected.begin(), expected.end());
   const bool same = !shown.empty() && afterPlain == expected;
   if (same)
      std::printf("ratio pass / statements: %.2f (goal <= 2)\n", ours / plain);
   else
      std::printf("no ratio: the statements and the pass mark other places shown, not the same work\n");
   std::remove(path.c_str());
   return same ? 0 : 1;
}
