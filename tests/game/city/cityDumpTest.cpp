// City dumps: the layout dump of the three-polygon city against its golden file, and the OBJ
// export read back by Assimp's command-line tool (counts, index range, bounds, object names).

#include "console/simSet.h"
#include "game/city/cityDumps.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityLayoutTestSupport.h"
#include "game/city/cityVertPolyObject.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "support/machineRootMount.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using CityTest::CityLayoutFixture;

std::string readText(const std::string& path)
{
   std::ifstream file(path, std::ios::binary);
   std::stringstream text;
   text << file.rdbuf();
   return text.str();
}

/// Standard output and the exit status of a command.
std::string runCommand(const std::string& command, int& status)
{
   std::string output;
   FILE* pipe = popen((command + " 2>&1").c_str(), "r");
   if (!pipe)
   {
      status = -1;
      return output;
   }
   char buffer[4096];
   size_t got;
   while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
      output.append(buffer, got);
   status = pclose(pipe);
   return output;
}

class CityDumps : public CityLayoutFixture
{
protected:
   void loadCity()
   {
      eval(readText(VL2Test::fixturePath("/game/city/threePolygonCity.cs")));
      GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   }
   VL2Test::TempFolder folder;
   VL2Test::MachineRootMount root;
};

TEST_F(CityDumps, TheLayoutDumpMatchesItsGolden)
{
   loadCity();
   ASSERT_TRUE(writeCityLayoutDump(folder.file("layout.txt").c_str()));
   const std::string written = readText(folder.file("layout.txt"));
   const std::string golden = readText(VL2Test::fixturePath("/game/city/threePolygonCity.dump"));
   EXPECT_EQ(written, golden);

   // A definition without members has its script form, the headers and no batch lines.
   eval("new CityLayoutDef(EmptyDef);");
   SimTest::callFunction({"dumpEntireCVPList", folder.file("two.txt").c_str()});
   const std::string two = readText(folder.file("two.txt"));
   const size_t second = two.find("// BEGIN CITYLAYOUTDEF...\n", 1);
   ASSERT_NE(second, std::string::npos);
   const std::string tail = two.substr(second);
   EXPECT_NE(tail.find("new CityLayoutDef(EmptyDef) {\r\n"), std::string::npos);
   const std::string lastHeader = "// BEGIN DETAILED CITYLAYOUTDEF SORTED RENDER INFO...\n";
   EXPECT_TRUE(tail.size() > lastHeader.size() && tail.substr(tail.size() - lastHeader.size()) == lastHeader)
       << tail;

   // A line longer than its buffer is written cut to the buffer, not dropped or overrun.
   const std::string longName(5000, 'q');
   eval("new CityLayoutDef(LongDef); new CityVertPolyObject(" + longName +
        ") { layout = LongDef; nVerts = 3; vert[0] = \"0 0\"; vert[1] = \"0 4\"; vert[2] = \"4 0\"; };");
   GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   ASSERT_TRUE(writeCityLayoutDump(folder.file("long.txt").c_str()));
   const std::string longDump = readText(folder.file("long.txt"));
   const std::string header = "// BEGIN DETAILED CITYLAYOUTDEF RENDER INFO...\n";
   const size_t lines = longDump.find(header, longDump.find("new CityLayoutDef(LongDef)"));
   ASSERT_NE(lines, std::string::npos);
   const size_t next = longDump.find("// BEGIN DETAILED CITYLAYOUTDEF SORTED", lines);
   ASSERT_NE(next, std::string::npos);
   // Four batches, each line filling the buffer but its last byte (and so without its line end).
   EXPECT_EQ(next - lines - header.size(), 4u * 4095u);
   EXPECT_EQ(longDump.substr(lines + header.size(), 12), "0 0 4 1 0 0 ");

   // A path that cannot be opened writes nothing.
   EXPECT_FALSE(writeCityLayoutDump(""));
}

TEST_F(CityDumps, BatchesOfARemovedPolygonAreNamedByItsId)
{
   // Until the next frame rebuilds them, the batch lists still hold the batches of a polygon
   // that has gone: they are named by the id they keep.
   loadCity();
   SimObject* hall = Sim::lookupObject("hall");
   ASSERT_NE(hall, nullptr);
   const std::string id = std::to_string(hall->getId());
   hall->deleteObject();
   ASSERT_TRUE(writeCityLayoutDump(folder.file("gone.txt").c_str()));
   const std::string dump = readText(folder.file("gone.txt"));
   EXPECT_NE(dump.find("0 6 6 3 0 4 " + id + "\n"), std::string::npos) << dump;
   EXPECT_EQ(dump.find(" hall\n"), std::string::npos) << dump;
}

TEST_F(CityDumps, TheObjExportReadsBackInAssimp)
{
   loadCity();
   const std::string path = folder.file("city.obj");
   SimTest::callFunction({"dumpCityToObj", path.c_str()});
   const std::string text = readText(path);
   ASSERT_FALSE(text.empty());

   // Expected: every batch of the three polygons, in member order.
   U32 triangles = 0;
   U32 vertices = 0;
   // Assimp joins the objects of one name (a polygon's outline and corner lines) into one mesh.
   std::map<std::string, U32> trianglesByName;
   F32 minimum[3] = {1e30f, 1e30f, 1e30f};
   F32 maximum[3] = {-1e30f, -1e30f, -1e30f};
   SimSet* group = Sim::lookupObjectOf<SimSet>("CityMissionGroup");
   ASSERT_TRUE(group);
   for (U32 i = 0; i < group->size(); i++)
   {
      const CityVertPolyObject* polygon = dynamic_cast<CityVertPolyObject*>(group->at(i));
      ASSERT_TRUE(polygon);
      for (const CityBatch& batch : polygon->mesh().batches())
      {
         triangles += batch.triangleCount;
         vertices += batch.vertexCount;
         trianglesByName["building" + std::to_string(polygon->getId()) + "_m" +
                         cityBatchCategoryName(batch.category)] += batch.triangleCount;
         const bool widened = batch.category == CityBatchOutline;
         for (U32 t = 0; t < 3 * batch.triangleCount; t++)
         {
            const GFXVertexPCNT& v =
                polygon->mesh()
                    .vertices()[batch.startVertex + polygon->mesh().indices()[batch.startIndex + t]];
            const Point3F p = widened ? v.point + v.normal * 2.0f : v.point;
            const F32 c[3] = {p.x, p.y, p.z};
            for (U32 k = 0; k < 3; k++)
            {
               minimum[k] = std::min(minimum[k], c[k]);
               maximum[k] = std::max(maximum[k], c[k]);
            }
         }
      }
   }
   // The polygons' box, widened by at most the line width where the outlines run.
   const F32 box[2][3] = {{0.0f, 0.0f, 0.0f}, {64.0f, 43.0f, 10.0f}};
   for (U32 k = 0; k < 3; k++)
   {
      const F32 reach = k < 2 ? 2.0f : 0.0f;
      EXPECT_LE(minimum[k], box[0][k]) << k;
      EXPECT_GE(minimum[k], box[0][k] - reach) << k;
      EXPECT_GE(maximum[k], box[1][k]) << k;
      EXPECT_LE(maximum[k], box[1][k] + reach) << k;
   }

   // Face corners count from 1 and run on across polygons.
   const std::regex face("f\\t(\\d+)/(\\d+)\\t(\\d+)/(\\d+)\\t(\\d+)/(\\d+)");
   U32 vertexLines = 0;
   U32 faceLines = 0;
   S32 lowest = 1 << 30;
   S32 highest = 0;
   std::istringstream lines(text);
   for (std::string line; std::getline(lines, line);)
   {
      if (line.rfind("v\t", 0) == 0)
         vertexLines++;
      std::smatch m;
      if (std::regex_match(line, m, face))
      {
         faceLines++;
         for (U32 k = 1; k <= 5; k += 2)
         {
            EXPECT_EQ(m[k].str(), m[k + 1].str());
            lowest = std::min(lowest, std::stoi(m[k].str()));
            highest = std::max(highest, std::stoi(m[k].str()));
         }
      }
   }
   EXPECT_EQ(faceLines, triangles);
   EXPECT_EQ(vertexLines, vertices);
   EXPECT_EQ(lowest, 1);
   EXPECT_LE(highest, S32(vertexLines));

   int status = 0;
   const std::string info = runCommand("assimp info '" + path + "'", status);
   ASSERT_EQ(status, 0) << info;
   std::smatch m;
   ASSERT_TRUE(std::regex_search(info, m, std::regex("Faces:\\s+(\\d+)")));
   EXPECT_EQ(std::stoul(m[1].str()), triangles);
   const std::string point = "\\(([-0-9.e]+) ([-0-9.e]+) ([-0-9.e]+)\\)";
   ASSERT_TRUE(std::regex_search(info, m, std::regex("Minimum point\\s+" + point)));
   for (U32 k = 0; k < 3; k++)
      EXPECT_NEAR(std::stof(m[k + 1].str()), minimum[k], 1e-4f) << "minimum " << k;
   ASSERT_TRUE(std::regex_search(info, m, std::regex("Maximum point\\s+" + point)));
   for (U32 k = 0; k < 3; k++)
      EXPECT_NEAR(std::stof(m[k + 1].str()), maximum[k], 1e-4f) << "maximum " << k;
   for (const auto& [name, count] : trianglesByName)
   {
      ASSERT_TRUE(std::regex_search(info, m, std::regex("\\(" + name + "\\): \\[(\\d+) / 0 / (\\d+) \\|")))
          << name;
      EXPECT_EQ(std::stoul(m[2].str()), count) << name;
   }
   ASSERT_TRUE(std::regex_search(info, m, std::regex("Meshes:\\s+(\\d+)")));
   EXPECT_EQ(std::stoul(m[1].str()), trianglesByName.size());

   // One polygon alone numbers from 1.
   CityVertPolyObject* hall = Sim::lookupObjectOf<CityVertPolyObject>("hall");
   SimTest::callMethod(hall, {"dumpToObj", folder.file("hall.obj").c_str()});
   EXPECT_NE(readText(folder.file("hall.obj")).find("f\t1/1\t"), std::string::npos);
   // Without a "CityMissionGroup" no file is made.
   Sim::lookupObject("CityMissionGroup")->deleteObject();
   SimTest::callFunction({"dumpCityToObj", folder.file("none.obj").c_str()});
   EXPECT_FALSE(std::ifstream(folder.file("none.obj")).good());
}

TEST_F(CityDumps, OutlinesAreWidenedByTheOutlineMaterialsLineWidth)
{
   loadCity();
   CityVertPolyObject* tower = Sim::lookupObjectOf<CityVertPolyObject>("tower");
   ASSERT_TRUE(tower && tower->getLayout());
   // The materials are made when the city first draws.
   tower->getLayout()->updateMaterial();
   MatInstance* outline = tower->getLayout()->outlineInstance();
   ASSERT_TRUE(outline && outline->getMaterial());
   Material* material = outline->getMaterial();
   // The outline vertex with the longest offset normal shows the width it was pushed out by.
   const GFXVertexPCNT* probe = nullptr;
   U32 probeLine = 0;
   U32 line = 0;
   for (const CityBatch& batch : tower->mesh().batches())
   {
      line++;
      for (U32 v = 0; v < batch.vertexCount; v++, line += 2)
      {
         const GFXVertexPCNT& vertex = tower->mesh().vertices()[batch.startVertex + v];
         if (batch.category == CityBatchOutline && (!probe || vertex.normal.len() > probe->normal.len()))
         {
            probe = &vertex;
            probeLine = line;
         }
      }
      line += batch.triangleCount;
   }
   ASSERT_TRUE(probe && probe->normal.len() > 0.0f);
   const struct
   {
      F32 lineWidth;
      F32 width;
   } cases[] = {{4.0f, 4.0f}, {0.0f, 2.0f}, {0.5f, 0.5f}};
   for (const auto& c : cases)
   {
      material->mLineWidth[0] = c.lineWidth;
      const std::string path = folder.file("tower.obj");
      SimTest::callMethod(tower, {"dumpToObj", path.c_str()});
      std::istringstream lines(readText(path));
      std::string text;
      for (U32 i = 0; i <= probeLine; i++)
         std::getline(lines, text);
      const Point3F p = probe->point + probe->normal * c.width;
      char expected[256];
      std::snprintf(expected, sizeof(expected), "v\t%f\t%f\t%f", F64(p.x), F64(p.y), F64(p.z));
      EXPECT_EQ(text, expected) << c.lineWidth;
   }
}
} // namespace
