// Zones and their bodies: the box's body, a body of its own saved and loaded again in order,
// points on a face, hostile level-file texts, bodies on the wire (including broken updates), the
// sound ambience and the zone id before and after the scene holds the zone.

#include "gameObjects/world/zone.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/stream/bitStream.h"
#include "scene/sceneManager.h"
#include "scene/sceneTestSupport.h"
#include "scene/zones/scenePolyhedralObject.h"
#include "scene/zones/sceneZoneSpaceManager.h"
#include "sfx/sfxAmbience.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Gives each test a simulation and a global scene, and helpers to make zones from script and read
// back what they save.
class ZoneObjectTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      SceneManager::createGlobal();
   }
   void TearDown() override
   {
      // The base tear-down runs first, while the global scene still exists, so that objects of the
      // simulation can still leave the scene as they go.
      SimFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   // Creates the zone the way a level file does and finds it again by name. The result is null
   // when the script made no object of that name or the object is not a Zone, so callers check it
   // before use.
   static Zone* scripted(const char* name, const std::string& fields)
   {
      Con::evaluateScript((std::string("new Zone(") + name + ") { " + fields + " };").c_str());
      return dynamic_cast<Zone*>(Sim::lookupObject(name));
   }

   static std::string saved(SimObject* object)
   {
      return SimTest::written([object](Stream& stream) { object->write(stream, 0); });
   }

   // Collects the plane, point and edge records of a saved zone in file order, leaving out
   // ordinary fields and lines indented more deeply.
   static std::vector<std::string> bodyLines(const std::string& text)
   {
      std::vector<std::string> lines;
      // A match is CR, LF and three spaces, five characters in all. The search resumes one
      // character on, so the line end that closes one record can also open the next.
      for (size_t at = text.find("\r\n   "); at != std::string::npos; at = text.find("\r\n   ", at + 1))
      {
         // The line end is looked for from at + 2, past the CR LF of the match itself. With a
         // match at 0 and the next line end at 21, the line is the 16 characters from position 5,
         // such as point = "0 0 0"; without its indent.
         const std::string line = text.substr(at + 5, text.find("\r\n", at + 2) - at - 5);
         // rfind with position 0 can match only at the start, which makes it a prefix test.
         if (line.rfind("plane = ", 0) == 0 || line.rfind("point = ", 0) == 0 ||
             line.rfind("edge = ", 0) == 0)
            lines.push_back(line);
      }
      return lines;
   }
};

/// A tetrahedron with corners at the origin and the three unit axes, planes facing inwards.
const char* const kTetrahedron =
    "plane = \"1 0 0 0\"; plane = \"0 1 0 0\"; plane = \"0 0 1 0\"; plane = \"-0.57735 -0.57735 -0.57735 "
    "0.57735\";"
    "point = \"0 0 0\"; point = \"1 0 0\"; point = \"0 1 0\"; point = \"0 0 1\";"
    "edge = \"1 2 0 3\"; edge = \"0 2 0 2\"; edge = \"0 1 0 1\"; edge = \"2 3 1 2\"; edge = \"1 3 1 3\";"
    "edge = \"0 3 2 3\";";

TEST(ScenePolyhedronTest, TheBoxBodyHasItsPointsPlanesAndEdgesInOrder)
{
   // The half sizes 1, 2 and 3 differ, so a mix-up of two axes changes the numbers.
   const Polyhedron body = ScenePolyhedron::fromBox(Box3F(Point3F(-1, -2, -3), Point3F(1, 2, 3)));
   ASSERT_EQ(body.pointList.size(), 8u);
   ASSERT_EQ(body.planeList.size(), 6u);
   ASSERT_EQ(body.edgeList.size(), 12u);
   // The first four points go round the bottom and the next four repeat them at the top, so point
   // i + 4 lies straight above point i.
   const Point3F points[] = {{-1, -2, -3}, {-1, 2, -3}, {1, 2, -3}, {1, -2, -3},
                             {-1, -2, 3},  {-1, 2, 3},  {1, 2, 3},  {1, -2, 3}};
   for (U32 i = 0; i < 8; i++)
      EXPECT_EQ(body.pointList[i], points[i]) << i;
   // A point is on the inner side when normal · point + d is not negative. For the first plane, x
   // = -1 gives -1 + 1 = 0, on the face, and the centre gives 1, inside.
   const PlaneF planes[] = {{1, 0, 0, 1}, {0, -1, 0, 2}, {-1, 0, 0, 1},
                            {0, 1, 0, 2}, {0, 0, 1, 3},  {0, 0, -1, 3}};
   for (U32 i = 0; i < 6; i++)
   {
      EXPECT_EQ(body.planeList[i].getNormal(), planes[i].getNormal()) << i;
      EXPECT_FLOAT_EQ(body.planeList[i].d, planes[i].d) << i;
   }
   // Edge i*3: (faces i, 4; points n, i); i*3+1: (faces 5, i; points n+4, i+4); i*3+2: (faces p, i; points
   // i+4, i).
   const U32 edges[][4] = {{0, 4, 1, 0}, {5, 0, 5, 4}, {3, 0, 4, 0}, {1, 4, 2, 1},
                           {5, 1, 6, 5}, {0, 1, 5, 1}, {2, 4, 3, 2}, {5, 2, 7, 6},
                           {1, 2, 6, 2}, {3, 4, 0, 3}, {5, 3, 4, 7}, {2, 3, 7, 3}};
   // In the rule above, n is the next and p the previous of the four sides, wrapping round: for i
   // = 3, n is 0 and p is 2. Row 9 is therefore {3, 4, 0, 3} and row 11 is {2, 3, 7, 3}.
   for (U32 i = 0; i < 12; i++)
   {
      const Polyhedron::Edge& edge = body.edgeList[i];
      EXPECT_EQ((std::vector<U32>{edge.face[0], edge.face[1], edge.vertex[0], edge.vertex[1]}),
                (std::vector<U32>(edges[i], edges[i] + 4)))
          << i;
      // Both ends lie on both faces.
      for (U32 end = 0; end < 2; end++)
         for (U32 face = 0; face < 2; face++)
            EXPECT_FLOAT_EQ(body.planeList[edge.face[face]].distToPlane(body.pointList[edge.vertex[end]]),
                            0.0f);
   }
   // Every plane faces in: the centre is on the inner side of all.
   EXPECT_TRUE(ScenePolyhedron::containsPoint(body, Point3F(0, 0, 0)));
   // The box body must pass the same check that decides whether a body can be used.
   EXPECT_TRUE(ScenePolyhedron::isUsable(body));
}

// A zone given no planes gets a body built from its box, but that body is derived and must not
// leak into the level file. Otherwise the zone would load again as one with a body of its own.
TEST_F(ZoneObjectTest, WithoutPlanesTheZoneIsItsBoxAndSavesNoBody)
{
   Zone* zone = scripted("Room", "");
   ASSERT_NE(zone, nullptr);
   EXPECT_TRUE(zone->isBox());
   EXPECT_EQ(zone->getPolyhedron().pointList.size(), 8u);
   EXPECT_EQ(zone->getPolyhedron().planeList.size(), 6u);
   EXPECT_EQ(zone->getPolyhedron().edgeList.size(), 12u);
   const std::string text = saved(zone);
   EXPECT_TRUE(bodyLines(text).empty()) << text;
   // Searches the whole text, and so also finds a plane record that bodyLines would pass over
   // because of its indent.
   EXPECT_EQ(text.find("plane ="), std::string::npos);
   // The field reads as empty although the built body has six planes.
   EXPECT_STREQ(Con::evaluateScript("return Room.plane;"), "");
}

TEST_F(ZoneObjectTest, ABodyOfItsOwnSavesAndLoadsInTheSameOrder)
{
   Zone* zone = scripted("Tetra", kTetrahedron);
   ASSERT_NE(zone, nullptr);
   ASSERT_FALSE(zone->isBox());
   // The object box comes from the body's points: the least and greatest coordinates of the four
   // corners are 0 and 1 on each axis.
   EXPECT_EQ(zone->getObjBox().minExtents, Point3F(0, 0, 0));
   EXPECT_EQ(zone->getObjBox().maxExtents, Point3F(1, 1, 1));
   const std::string text = saved(zone);
   const std::vector<std::string> lines = bodyLines(text);
   // Four planes, four points and six edges make 14 lines: planes at 0 to 3, points at 4 to 7 and
   // edges at 8 to 13. Edges refer to planes and points by index, so the order within each list
   // has to survive.
   ASSERT_EQ(lines.size(), 14u) << text;
   EXPECT_EQ(lines[0], "plane = \"1 0 0 0\";");
   EXPECT_EQ(lines[3], "plane = \"-0.57735 -0.57735 -0.57735 0.57735\";");
   EXPECT_EQ(lines[4], "point = \"0 0 0\";");
   EXPECT_EQ(lines[8], "edge = \"1 2 0 3\";");
   EXPECT_EQ(lines[13], "edge = \"0 3 2 3\";");
   EXPECT_NE(text.find("\r\n\r\n   plane = "), std::string::npos) << "an empty line, then three spaces";

   std::string copy = text;
   // Renames the saved object, brackets included, so that running the text makes a second zone and
   // the lookup cannot find the first one by mistake.
   copy.replace(copy.find("(Tetra)"), 7, "(TetraCopy)");
   Con::evaluateScript(copy.c_str());
   Zone* loaded = dynamic_cast<Zone*>(Sim::lookupObject("TetraCopy"));
   ASSERT_NE(loaded, nullptr);
   EXPECT_FALSE(loaded->isBox());
   // Saving the loaded zone must give the same lines, which checks order and number formatting in
   // both directions.
   EXPECT_EQ(bodyLines(saved(loaded)), lines);
   EXPECT_EQ(loaded->getObjBox().maxExtents, Point3F(1, 1, 1));
}

TEST_F(ZoneObjectTest, PointsOnAFaceAreInsideAndScaleIsTakenOut)
{
   Zone* zone = scripted("Tetra", kTetrahedron);
   ASSERT_NE(zone, nullptr);
   // Default zone scale 10: the body reaches 10 along each axis.
   struct Case
   {
      Point3F point;
      bool inside;
   };
   // World points are divided by the scale before the test. (3,3,3) becomes 0.3 on each axis, and
   // the sum 0.9 is within the slanted face at 1; (4,4,4) sums to 1.2 and is out. (0,5,5) lies on
   // two faces at once and counts as inside. At x = -0.01 the point is just 0.001 outside in body
   // space, so any tolerance has to be smaller than that.
   const Case cases[] = {
       {{1, 1, 1}, true},  {{0, 5, 5}, true}, {{5, 0, 0}, true},   {{-0.01f, 1, 1}, false},
       {{4, 4, 4}, false}, {{3, 3, 3}, true}, {{11, 0, 0}, false}, {{0, 0, 0}, true},
   };
   for (const Case& c : cases)
      EXPECT_EQ(zone->pointInside(c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
}

TEST_F(ZoneObjectTest, HostileBodyTextsAppendNothing)
{
   struct Case
   {
      const char* field;
      const char* text;
   };
   // The texts have too few numbers, words in place of numbers, values that are not finite, a
   // negative index, or 1e39, which is beyond the largest 32-bit float of about 3.4e38.
   const Case cases[] = {
       {"plane", ""},           {"plane", "1 0 0"},   {"plane", "nan 0 0 1"}, {"plane", "1 0 0 inf"},
       {"plane", "1 0 0 1e39"}, {"point", "1 2"},     {"point", "a b c"},     {"point", "0 0 -nan"},
       {"edge", "1 2 3"},       {"edge", "0 1 2 -1"}, {"edge", "x 1 2 3"},
   };
   for (const Case& c : cases)
   {
      ConsoleTest::LevelCapture capture;
      // This zone is never registered, so no box body is filled in, and empty lists mean that the
      // text added nothing.
      Zone zone;
      zone.storeFieldValue(gInternTable->intern(c.field), nullptr, c.text);
      EXPECT_TRUE(zone.getPolyhedron().planeList.empty() && zone.getPolyhedron().pointList.empty() &&
                  zone.getPolyhedron().edgeList.empty())
          << c.field << " " << c.text;
      EXPECT_TRUE(
          capture.has(ConsoleLogLevelError, std::string("Zone - bad ") + c.field + " '" + c.text + "'"))
          << c.field << " " << c.text;
      // One bad text gives one line; the capture is made anew for each case, so the counts do not
      // add up.
      EXPECT_EQ(capture.all().size(), 1u);
   }

   // A body whose edge names a plane it does not have falls back to the box with one line.
   {
      ConsoleTest::LevelCapture capture;
      // The edge asks for plane 7 when plane 0 is the only one. Each record is well formed on its
      // own, so the fault shows only when the body is checked as a whole.
      Zone* broken = scripted("Broken", "plane = \"1 0 0 0\"; point = \"0 0 0\"; edge = \"0 7 0 0\";");
      ASSERT_NE(broken, nullptr);
      EXPECT_TRUE(broken->isBox());
      // The six planes are the box's: the single plane that was read has been replaced, not added
      // to.
      EXPECT_EQ(broken->getPolyhedron().planeList.size(), 6u);
      EXPECT_EQ(capture.all().size(), 1u);
      EXPECT_TRUE(bodyLines(saved(broken)).empty());
   }

   // Past 255 records a list the next one is refused.
   Zone many;
   // Fills the plane list exactly to its limit, the largest count that fits the 8 bits used for
   // counts in the update test below.
   for (U32 i = 0; i < ScenePolyhedron::MaxEntries; i++)
      many.appendPolyhedronText('p', "1 0 0 0");
   // The capture starts after the list is full, so its single line can come only from the refused
   // record.
   ConsoleTest::LevelCapture more;
   many.appendPolyhedronText('p', "1 0 0 0");
   EXPECT_EQ(many.getPolyhedron().planeList.size(), ScenePolyhedron::MaxEntries);
   EXPECT_EQ(more.all().size(), 1u);
}

TEST_F(ZoneObjectTest, TheBodyTravelsInUpdatesAndBrokenOnesAreRefused)
{
   Zone* zone = scripted("Tetra", kTetrahedron);
   ASSERT_NE(zone, nullptr);
   U8 buffer[4096];
   BitStream out(buffer, sizeof(buffer));
   // Packs with the body's mask alone, so the stream holds little besides the polyhedron.
   zone->packUpdate(nullptr, ScenePolyhedralZone::PolyhedronMask, &out);
   const U32 bits = out.getBitPosition();

   Zone copy;
   // Rounds the bits up to whole bytes, so 9 bits give 2 bytes. The reader then ends where the
   // writer stopped and cannot run on into the rest of the buffer.
   BitStream in(buffer, (bits + 7) / 8);
   copy.unpackUpdate(nullptr, &in);
   EXPECT_FALSE(in.hasError());
   EXPECT_FALSE(copy.isBox());
   const Polyhedron& a = zone->getPolyhedron();
   const Polyhedron& b = copy.getPolyhedron();
   ASSERT_EQ(b.planeList.size(), a.planeList.size());
   ASSERT_EQ(b.pointList.size(), a.pointList.size());
   ASSERT_EQ(b.edgeList.size(), a.edgeList.size());
   for (U32 i = 0; i < a.edgeList.size(); i++)
      EXPECT_EQ(b.edgeList[i].face[1], a.edgeList[i].face[1]);

   // A box sends no body.
   Zone* box = scripted("Box", "");
   BitStream boxOut(buffer, sizeof(buffer));
   box->packUpdate(nullptr, ScenePolyhedralZone::PolyhedronMask, &boxOut);
   const U32 boxBits = boxOut.getBitPosition();
   // The planes of a box body alone would take 6 × 4 × 32 = 768 bits, so fewer than 100 shows that
   // no body was written.
   EXPECT_LT(boxBits, 100u);

   // Counts past the bits left, and indices past the lists, break the update and change nothing.
   struct Broken
   {
      U32 planes, points, edges, badIndex;
   };
   // In turn: 255 planes announced and one sent; 200 points announced and one sent; a face index
   // of 1 with a single plane; a vertex index of 3 with a single point.
   const Broken broken[] = {{255, 0, 0, 0}, {1, 200, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 2}};
   for (const Broken& c : broken)
   {
      Polyhedron body;
      body.planeList.setSize(c.planes == 255 ? 1 : c.planes);
      body.pointList.setSize(c.points == 200 ? 1 : c.points);
      U8 bytes[512] = {};
      BitStream write(bytes, sizeof(bytes));
      write.writeIntBits(c.planes, 8);
      // With a count of 255, one plane of four floats follows, and the stream ends after 8 + 128
      // bits, or 17 bytes. The reader has to notice from the bits left that the announced planes
      // cannot be there.
      for (U32 i = 0; i < (c.planes == 255 ? 1u : c.planes) * 4; i++)
         write.writeF32(0.5f);
      if (c.planes != 255)
      {
         write.writeIntBits(c.points, 8);
         for (U32 i = 0; i < (c.points == 200 ? 1u : c.points) * 3; i++)
            write.writeF32(0.5f);
         if (c.points != 200)
         {
            // An edge is two face indices and then two vertex indices, 8 bits each. One of them is
            // bad, the first or the last, so both kinds are checked against their own list.
            write.writeIntBits(c.edges, 8);
            write.writeIntBits(c.badIndex == 1 ? 1 : 0, 8);
            write.writeIntBits(0, 8);
            write.writeIntBits(0, 8);
            write.writeIntBits(c.badIndex == 2 ? 3 : 0, 8);
         }
      }
      // The target starts as a box with six planes, so a refused read that had already stored its
      // one plane would show in the count.
      Polyhedron target = ScenePolyhedron::fromBox(Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1)));
      BitStream read(bytes, (write.getBitPosition() + 7) / 8);
      EXPECT_FALSE(ScenePolyhedron::unpack(&read, target)) << c.planes << " " << c.points;
      EXPECT_EQ(target.planeList.size(), 6u);
   }
}

TEST_F(ZoneObjectTest, SoundAmbienceAndZoneId)
{
   Con::evaluateScript("new SFXAmbience(RoomAmbience) {};");
   Zone* zone = scripted("Hall", "soundAmbience = \"RoomAmbience\";");
   ASSERT_NE(zone, nullptr);
   EXPECT_EQ(zone->getSoundAmbience(), dynamic_cast<SFXAmbience*>(Sim::lookupObject("RoomAmbience")));
   // Naming an ambience that does not exist clears the earlier one.
   Con::evaluateScript("Hall.soundAmbience = \"NoSuchAmbience\";");
   EXPECT_EQ(zone->getSoundAmbience(), nullptr);
   // A zone made from script is registered and held by the scene, and so has an id above 0; the
   // unregistered one below answers -1.
   EXPECT_GT(atoi(Con::evaluateScript("return Hall.getZoneId();")), 0);

   Zone loose;
   EXPECT_EQ(loose.getZoneIdOrNone(), -1);
   EXPECT_FALSE(Zone::getStaticClassRep()->mRenderEnabled);
}

// Called from script without an argument, a dump zones the zone's area first: an object moved
// into the zone since the last zoning update is listed.
TEST_F(ZoneObjectTest, AScriptDumpWithoutArgumentUpdatesTheZoningFirst)
{
   // The mover is one unit wide. It is first zoned at x = 100, well outside this room, and then
   // moved to the origin with no zoning update after it.
   Zone* zone = scripted("Hall", "position = \"0 0 0\"; scale = \"10 10 10\";");
   ASSERT_NE(zone, nullptr);
   SceneTest::BoxObject mover;
   mover.setObjBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
   MatrixF outside;
   outside.setPosition(Point3F(100.0f, 0.0f, 0.0f));
   mover.setTransform(outside);
   SceneManager::global()->insertObject(&mover);
   SceneManager::global()->getZoneManager()->updateZoningState();
   mover.setTransform(MatrixF());

   const std::string moverText = mover.describeForDebug().chars();
   // Captures the console during one call and tells whether the mover's description was printed.
   const auto listsMover = [&moverText](const char* call)
   {
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript(call);
      return capture.contains(moverText);
   };
   // Passing false dumps the zoning as it stands. This call has to come first, because the dump
   // without an argument brings the zoning up to date and the mover would then be listed by both.
   EXPECT_FALSE(listsMover("Hall.dumpZoneState(false);"));
   EXPECT_TRUE(listsMover("Hall.dumpZoneState();"));
   // The mover is a local object, so the scene must let go of it before it goes out of scope.
   SceneManager::global()->extractObject(&mover);
}

// A zone keeps no pointer to a deleted ambience: it then has none. An ambience it named before is
// no longer watched.
TEST_F(ZoneObjectTest, ADeletedAmbienceLeavesTheZoneWithoutOne)
{
   Con::evaluateScript("new SFXAmbience(CaveAmbience) {}; new SFXAmbience(HallAmbience) {};");
   SFXAmbience* cave = dynamic_cast<SFXAmbience*>(Sim::lookupObject("CaveAmbience"));
   ASSERT_NE(cave, nullptr);
   Zone* zone = scripted("Cave", "soundAmbience = \"HallAmbience\";");
   ASSERT_NE(zone, nullptr);
   // Replaces HallAmbience, so the zone must stop watching that one. Its deletion next must leave
   // the new ambience in place.
   zone->setSoundAmbience(cave);
   Con::evaluateScript("HallAmbience.delete();");
   EXPECT_EQ(zone->getSoundAmbience(), cave);

   cave->deleteObject();
   EXPECT_EQ(zone->getSoundAmbience(), nullptr);
   // The script field follows the pointer and reads as empty, not as the name of the deleted
   // object.
   EXPECT_STREQ(Con::evaluateScript("return Cave.soundAmbience;"), "");
}

TEST_F(ZoneObjectTest, TheAmbienceTravelsAndAnUnknownOneLeavesTheGhostAsItWas)
{
   Con::evaluateScript("new SFXAmbience(CryptAmbience) {}; new SFXAmbience(VaultAmbience) {};");
   SFXAmbience* crypt = dynamic_cast<SFXAmbience*>(Sim::lookupObject("CryptAmbience"));
   SFXAmbience* vault = dynamic_cast<SFXAmbience*>(Sim::lookupObject("VaultAmbience"));
   ASSERT_NE(crypt, nullptr);
   Zone* zone = scripted("Crypt", "soundAmbience = \"CryptAmbience\";");
   ASSERT_NE(zone, nullptr);
   const U32 mask = Zone::AmbienceMask;
   struct Row
   {
      /// Whether the ambience is gone by the time the update arrives.
      bool gone;
      SFXAmbience* before;
      SFXAmbience* after;
      const char* error;
   };
   // The row with the missing ambience has to stay last: the name is taken away and not given
   // back, so later rows could not resolve it.
   const Row rows[] = {
       {false, nullptr, crypt, nullptr},
       {false, vault, crypt, nullptr},
       {true, vault, vault,
        "sceneambientsoundobject::unpackupdate - bad packet: sfxresolve - could not resolve local "
        "sfxambience datablock with name 'cryptambience'"},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.error ? row.error : "resolved");
      U8 buffer[512];
      BitStream out(buffer, sizeof(buffer));
      zone->packUpdate(nullptr, mask, &out);
      // The update was packed while the ambience still had its name, and the reader looks it up by
      // name. Clearing the name now makes that lookup fail, yet the object and the zone's pointer
      // to it stay valid.
      if (row.gone)
         crypt->assignName("");
      Zone copy;
      // Gives the receiving zone a known state; with vault set beforehand, a failed lookup can be
      // seen to keep vault instead of clearing it.
      copy.setSoundAmbience(row.before);
      ConsoleTest::LevelCapture capture;
      BitStream in(buffer, (out.getBitPosition() + 7) / 8);
      copy.unpackUpdate(nullptr, &in);
      EXPECT_EQ(copy.getSoundAmbience(), row.after);
      std::vector<std::string> errors;
      // Lines of other levels are ignored, and case is folded because the expected text is written
      // in lower case.
      for (const auto& line : capture.all())
         if (line.level == ConsoleLogLevelError)
            errors.push_back(VL2Test::lowerCase(line.text));
      EXPECT_EQ(errors, row.error ? std::vector<std::string>{row.error} : std::vector<std::string>{});
   }
}
} // namespace
