// Fuzz target: the city text database is content a level ships, and its rows decide what the map
// screen's text pass reads, groups, sorts and places. Each input line becomes a row of one of the
// two tables in an in-memory database ("T" id, location, tags, priority, text; "L" location, shown,
// offset flag, offset x, offset y; fields split at '|'; a line starting with "R" reverses a node's
// stored side); the places are a node with a lot, a squad, world points or anything else. The pass
// then runs twice over a top-down map view and must answer without a fault, whatever the rows.

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/sqliteObject.h"
#include "game/city/network.h"
#include "game/encounter/cityTicker.h"
#include "game/gameVariables.h"
#include "game/levelgen/lot.h"
#include "game/planning/cityTextBoxes.h"
#include "game/planning/guiPlanCtrl.h"
#include "guiFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
void startOnce()
{
   static bool started = []
   {
      startGuiEngineForFuzzing();
      registerGameVariables();
      Con::evaluateScript(
          "new GuiOffscreenCanvas(Canvas) { targetSize = \"640 480\"; extent = \"640 480\"; };"
          "new GuiControl(MapScreenGui) { position = \"0 0\"; extent = \"640 480\";"
          "   new GuiPlanCtrl(MapScreenTSCtrl) { position = \"0 0\"; extent = \"640 480\"; disableOverride = "
          "true; };"
          "   new GuiWindowCtrl(Legend) { position = \"50 50\"; extent = \"100 100\"; };"
          "};"
          "Canvas.setContent(MapScreenGui);"
          "new NTNode(Harbour) { pos = \"32 24 0\"; };"
          "new Lot(HarbourLot) { height = 3; };"
          "Harbour.lot_name[0] = HarbourLot; Harbour.nLots = 1;"
          "new Squad(Patrol) { currentRenderPos = \"40 20 0\"; };",
          false, "cityTextFuzz");
      if (GuiPlanCtrl* view = Sim::lookupObjectOf<GuiPlanCtrl>("MapScreenTSCtrl"))
      {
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
      }
      return true;
   }();
   (void)started;
}

} // namespace

// The map screen's script functions, as engine functions: a script defining them would keep its
// compiled block for the whole run. A box's line reads its columns back as the map screen does.
ConsoleFunction(startAddingCityTextBoxes, void, 1, 1, "")
{
   (void)argc;
   (void)argv;
}
ConsoleFunction(addNewCityTextBox, void, 8, 8, "")
{
   (void)argc;
   (void)argv;
}
ConsoleFunction(addCityTextToBox, void, 5, 5, "")
{
   (void)argc;
   if (SQLiteObject* db = Sim::lookupObjectOf<SQLiteObject>("DB"))
   {
      const S32 set = std::atoi(argv[1]);
      db->setRow(set, std::atoi(argv[2]));
      db->getColumn(set, "text");
   }
}
ConsoleFunction(addCityTextLine, void, 3, 3, "")
{
   (void)argc;
   (void)argv;
}
ConsoleFunction(finishedAddingCityTextBoxAndLine, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
}
ConsoleFunction(finishedAddingCityTextBoxes, void, 1, 1, "")
{
   (void)argc;
   (void)argv;
}

namespace
{
std::vector<std::string> split(const std::string& text, char separator)
{
   std::vector<std::string> parts;
   size_t start = 0;
   for (;;)
   {
      const size_t end = text.find(separator, start);
      parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos)
         return parts;
      start = end + 1;
   }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   startOnce();
   SQLiteObject* db = new SQLiteObject();
   db->assignName("DB");
   if (!db->registerWithSim())
      return 0;
   if (db->openDatabase(":memory:"))
   {
      db->ClearResultSet(db->executeQuery("CREATE TABLE cityTextTable (id INTEGER, location TEXT, tags TEXT, "
                                          "priority INTEGER, text TEXT)",
                                          0));
      db->ClearResultSet(
          db->executeQuery("CREATE TABLE cityTextLocationTable (location TEXT, wasShownLastRedo "
                           "INTEGER, hasOffset INTEGER, offsetX INTEGER, offsetY INTEGER)",
                           0));
      const std::string input(reinterpret_cast<const char*>(data), size);
      for (const std::string& line : split(input, '\n'))
      {
         if (line.empty())
            continue;
         std::vector<std::string> fields = split(line.substr(1), '|');
         fields.resize(5);
         const char* args[5];
         for (U32 i = 0; i < 5; i++)
            args[i] = fields[i].c_str();
         S32 id = 0;
         if (line[0] == 'T')
            id = db->query("INSERT INTO cityTextTable VALUES (?, ?, ?, ?, ?)", 5, args);
         else if (line[0] == 'L')
            id = db->query("INSERT INTO cityTextLocationTable VALUES (?, ?, ?, ?, ?)", 5, args);
         else if (line[0] == 'R')
            Con::evaluateScript("Harbour.reversePrevCityTextVec(); Patrol.reversePrevCityTextVec();", false,
                                "cityTextFuzz");
         if (id)
            db->ClearResultSet(id);
      }
      CityText::runPass();
      CityText::runPass();
   }
   db->deleteObject();
   return 0;
}
