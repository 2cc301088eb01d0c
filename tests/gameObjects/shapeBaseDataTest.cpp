// ShapeBaseData: the details, nodes and sequences its preload finds in the box shapes, its
// datablock stream (optional floats, the clamped field of view, ids resolved on clients, the mass
// rule), the client's refusal of shape files a server may not name, the CRC check, and the local
// download of a scripted datablock.

#include "gameObjects/shapeBaseData.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "support/testSupport.h"
#include "ts/tsShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// The helpers here carry a datablock along the two routes the tests need. pack and copyOf run
// packData and unpackData over a memory buffer and give a client-side block whose references are
// still ids; preloaded registers a block by file name and runs the server's preload on it. Tests
// then call preload(false, ...) on a copy to apply the client's rules, such as resolving ids and
// refusing file names. Scripted blocks such as BoxData come through data(), and console lines
// gather in mCapture, which a test clears before it looks for its own messages.
class ShapeBaseDataTest : public ShapeFixture
{
protected:
   /// The datablock's wire form.
   static std::vector<U8> pack(ShapeBaseData* source, S32* bits = nullptr)
   {
      std::vector<U8> buffer(4096);
      BitStream stream(buffer.data(), S32(buffer.size()));
      // Packing may change its source: a cameraDefaultFov of 150 is 120 in the source block
      // afterwards, not only in the stream.
      source->packData(&stream);
      // The stream starts at bit 0, so the position after writing is the length of the packed form
      // in bits.
      if (bits)
         *bits = stream.getBitPosition();
      return buffer;
   }
   /// A fresh client-side copy read from the wire form (not registered, not preloaded).
   static std::unique_ptr<ShapeBaseData> copyOf(ShapeBaseData* source)
   {
      // The stream reads from this buffer through a pointer, so the vector has to live until
      // unpackData is done.
      std::vector<U8> buffer = pack(source);
      BitStream stream(buffer.data(), S32(buffer.size()));
      // The copy never joins the Sim, so the unique_ptr alone owns it and destroys it when the
      // test lets go.
      auto copy = std::make_unique<ShapeBaseData>();
      copy->unpackData(&stream);
      return copy;
   }
   ShapeBaseData* preloaded(const char* file)
   {
      ShapeBaseData* block = new ShapeBaseData();
      // The name is interned because callers may pass the text of a short-lived std::string, while
      // the block keeps using it. It has to be set before preload, which loads the shape.
      block->shapeFile = gInternTable->intern(file);
      EXPECT_TRUE(block->registerWithSim());
      Sim::rootGroup()->addObject(block);
      String error;
      // ASSERT cannot be used in a function that returns a value, so a failed preload is recorded
      // and the block is still returned. Callers check shape() before they use it.
      EXPECT_TRUE(block->preload(true, error)) << error.chars();
      return block;
   }
};

TEST_F(ShapeBaseDataTest, PreloadFindsDetailsNodesAndSequences)
{
   ShapeBaseData* box = data("BoxData");
   ASSERT_NE(box, nullptr);
   ASSERT_NE(box->shape(), nullptr);
   const TSShape* shape = box->shape();
   // detail2, Collision-1 (index 1), LOS-10.
   EXPECT_EQ(box->collisionDetailList, Vector<S32>({1}));
   ASSERT_EQ(box->collisionBoxList.size(), 1u);
   EXPECT_EQ(box->lineOfSightDetailList, Vector<S32>({2}));
   EXPECT_EQ(box->eyeNodeIndex, shape->findNode("eye"));
   // Needed beside the line above: with no eye node, both sides of that comparison could be -1 and
   // agree.
   EXPECT_GE(box->eyeNodeIndex, 0);
   // Without "ear" and "cam" both are the eye.
   EXPECT_EQ(box->earNodeIndex, box->eyeNodeIndex);
   EXPECT_EQ(box->cameraNodeIndex, box->eyeNodeIndex);
   // Element n holds the node named "mount" plus n. The box has 0 and 2 but not 3, and the missing
   // one stays -1 without shifting the others.
   EXPECT_EQ(box->mountNodeIndex[0], shape->findNode("mount0"));
   EXPECT_EQ(box->mountNodeIndex[2], shape->findNode("mount2"));
   EXPECT_EQ(box->mountNodeIndex[3], -1);
   // Element 31 is the AI repair node, not "mount31".
   EXPECT_EQ(box->mountNodeIndex[31], shape->findNode("AIRepairNode"));
   EXPECT_NE(box->mountNodeIndex[31], shape->findNode("mount31"));
   EXPECT_EQ(box->damageSequenceIndex, shape->findSequence("Damage"));
   EXPECT_EQ(box->visibilitySequenceIndex, shape->findSequence("Visibility"));
   EXPECT_EQ(box->debrisDetailIndex, -1);
   // "cameraMaxDist" 0 rises to half the depth of a unit box.
   EXPECT_FLOAT_EQ(box->cameraMaxDist, 0.5f);
}

TEST_F(ShapeBaseDataTest, NodeAndLineOfSightVariants)
{
   // What one box variant should yield. Details are expected by name, because their indices move
   // with the number of details placed before the collision detail.
   struct Case
   {
      const char* label;
      TSShapeTest::ShapeBoxOptions options;
      std::vector<const char*> lineOfSight; // detail names, in list order
      // The first two compare node indices only. In the no-eye case they are true although there
      // is no eye, since ear, camera and eye are all -1.
      bool earIsEye, camIsEye, eye, repair;
      F32 cameraMaxDist;
   };
   TSShapeTest::ShapeBoxOptions third;
   // Three details in front put the collision detail at index 3. Its line-of-sight partner is
   // numbered by index plus 9: index 3 pairs with LOS-12, as index 1 pairs with LOS-10 in the
   // plain box.
   third.detailsBefore = 3;
   TSShapeTest::ShapeBoxOptions thirdAlone = third;
   // With no LOS-12 to pair with, the collision detail itself serves for line of sight, so the
   // list holds "Collision-1".
   thirdAlone.matchingLineOfSight = false;
   TSShapeTest::ShapeBoxOptions thirdExtra = third;
   // LOS-20 belongs to no collision detail here; such details are still used, after the paired
   // ones.
   thirdExtra.extraLineOfSight = true;
   TSShapeTest::ShapeBoxOptions noEye;
   noEye.eye = false;
   noEye.aiRepairNode = false;
   TSShapeTest::ShapeBoxOptions ownEarAndCam;
   ownEarAndCam.ear = true;
   ownEarAndCam.cam = true;
   // A box 4 deep raises cameraMaxDist to half of that, 2.0, where the unit box gives 0.5.
   ownEarAndCam.depth = 4.0f;
   const Case cases[] = {
       {"collision at 3 with LOS-12", third, {"LOS-12"}, true, true, true, true, 0.5f},
       {"collision at 3 alone", thirdAlone, {"Collision-1"}, true, true, true, true, 0.5f},
       {"unmatched LOS-20 appended", thirdExtra, {"LOS-12", "LOS-20"}, true, true, true, true, 0.5f},
       {"no eye, no repair node", noEye, {"LOS-10"}, true, true, false, false, 0.5f},
       {"own ear and cam, 4 deep", ownEarAndCam, {"LOS-10"}, false, false, true, true, 2.0f},
   };
   U32 n = 0;
   for (const Case& c : cases)
   {
      // Each case has its own file name, variant0 to variant4, so none can be handed the shape of
      // the case before.
      const std::string file = "shapes/variant" + std::to_string(n++) + ".dts";
      writeShape(file, c.options);
      ShapeBaseData* block = preloaded(file.c_str());
      const TSShape* shape = block->shape();
      ASSERT_NE(shape, nullptr) << c.label;
      // Stops the test on a wrong length, because the loop below indexes both lists.
      ASSERT_EQ(block->lineOfSightDetailList.size(), c.lineOfSight.size()) << c.label;
      for (U32 i = 0; i < c.lineOfSight.size(); i++)
         EXPECT_EQ(block->lineOfSightDetailList[i],
                   shape->findDetailByName(shape->findName(c.lineOfSight[i])))
             << c.label;
      EXPECT_EQ(block->eyeNodeIndex >= 0, c.eye) << c.label;
      EXPECT_EQ(block->earNodeIndex == block->eyeNodeIndex, c.earIsEye) << c.label;
      EXPECT_EQ(block->cameraNodeIndex == block->eyeNodeIndex, c.camIsEye) << c.label;
      EXPECT_EQ(block->mountNodeIndex[31] >= 0, c.repair) << c.label;
      EXPECT_FLOAT_EQ(block->cameraMaxDist, c.cameraMaxDist) << c.label;
   }
}

TEST_F(ShapeBaseDataTest, CollisionBoundsBeyondTheShapesAreReplacedByTheShapes)
{
   // The shape claims bounds smaller than its collision detail (the unit cube and its lid).
   std::unique_ptr<TSShape> tight = TSShapeTest::makeShapeBox();
   // These bounds are 0.5 along each side, while the collision detail is a unit cube, so its box
   // sticks out and is swapped for the bounds.
   tight->bounds = Box3F(Point3F(-0.25f, -0.25f, -0.25f), Point3F(0.25f, 0.25f, 0.25f));
   // A collision detail that shows no mesh has an inverted box.
   std::unique_ptr<TSShape> hollow = TSShapeTest::makeShapeBox();
   // Taken before the detail is added, so it is the index the new detail will get. The message
   // prints that index, not the 9 in the detail's name.
   const std::string emptyDetail = std::to_string(hollow->detailLevels.size());
   TSShapeTest::addDetail(*hollow, "Collision-9", -1.0f, 99);
   const struct
   {
      const char* file;
      // Not owned: tight and hollow above hold the shapes and outlive the table.
      TSShape* shape;
      // The hollow shape already has one good collision detail, so its bad one makes a second box.
      // The list keeps an entry for it rather than dropping it.
      U32 boxes;
      ConsoleLogLevel level;
      // Written in lower case, because the captured line is lowered before the comparison.
      std::string message;
   } cases[] = {
       {"shapes/tight.dts", tight.get(), 1, ConsoleLogLevelWarning,
        "warning: shape shapes/tight.dts collision detail 0 (collision-1) bounds exceed that of shape."},
       {"shapes/hollow.dts", hollow.get(), 2, ConsoleLogLevelError,
        "error: shape shapes/hollow.dts-collision detail 1 (collision-" + emptyDetail +
            ") bounds box invalid!"},
   };
   for (const auto& c : cases)
   {
      writeShapeFile(c.file, *c.shape);
      // Drops the lines of the previous case, so the count below covers this preload only.
      mCapture.clear();
      ShapeBaseData* block = preloaded(c.file);
      ASSERT_NE(block->shape(), nullptr) << c.file;
      ASSERT_EQ(block->collisionBoxList.size(), c.boxes) << c.file;
      // In both cases the detail at fault is the last one in the list, so last() is the box that
      // was replaced.
      EXPECT_EQ(block->collisionBoxList.last().minExtents, block->shape()->bounds.minExtents) << c.file;
      EXPECT_EQ(block->collisionBoxList.last().maxExtents, block->shape()->bounds.maxExtents) << c.file;
      // Counted instead of merely looked up, so that a message printed twice fails as well.
      S32 messages = 0;
      for (const auto& line : mCapture.all())
         if (line.level == c.level && VL2Test::lowerCase(line.text) == c.message)
            messages++;
      EXPECT_EQ(messages, 1) << c.file;
   }
}

TEST_F(ShapeBaseDataTest, OptionalFloatsTravelOnlyWhenTheyDifferFromTheirDefaults)
{
   ShapeBaseData* empty = data("EmptyData");
   S32 baseBits = 0;
   // The length with none of the optional floats sent, against which each case below is measured.
   pack(empty, &baseBits);
   auto defaults = copyOf(empty);
   EXPECT_EQ(defaults->mass, 1.0f);
   EXPECT_EQ(defaults->cameraMinDist, 0.2f);
   EXPECT_EQ(defaults->cameraDefaultFov, 75.0f);
   EXPECT_EQ(defaults->cameraMaxFov, 120.0f);

   struct Case
   {
      // A pointer to member lets one loop set and read back a different field for each case.
      F32 ShapeBaseData::*field;
      F32 value;
   };
   // The limits 10 and 100 still enclose the default field of view, 75. A limit that cut it off
   // would have the clamp change a second float, and the stream would grow by 64 bits, not 32.
   const Case cases[] = {
       {&ShapeBaseData::mass, 3.0f},
       {&ShapeBaseData::drag, 0.5f},
       {&ShapeBaseData::density, 2.0f},
       {&ShapeBaseData::maxEnergy, 7.0f},
       {&ShapeBaseData::cameraMaxDist, 4.0f},
       {&ShapeBaseData::cameraMinDist, 1.0f},
       {&ShapeBaseData::cameraDefaultFov, 60.0f},
       {&ShapeBaseData::cameraMinFov, 10.0f},
       {&ShapeBaseData::cameraMaxFov, 100.0f},
   };
   for (const Case& c : cases)
   {
      ShapeBaseData block;
      block.*c.field = c.value;
      S32 bits = 0;
      pack(&block, &bits);
      // Whatever marks a float as present or absent is already in the baseline, so one changed
      // field adds exactly its own 32 bits.
      EXPECT_EQ(bits, baseBits + 32);
      // unique_ptr has no ->* operator, hence get(). The temporary copy lives until the end of the
      // statement, long enough for the read.
      EXPECT_EQ(copyOf(&block).get()->*c.field, c.value);
   }
}

TEST_F(ShapeBaseDataTest, MassAndFieldOfViewRules)
{
   // Each result is saved in a script variable before the next assignment overwrites the mass.
   // Both 0 and -3 end as 0.01.
   eval("BoxData.mass = 0; $zero = BoxData.mass; BoxData.mass = -3; $negative = BoxData.mass;");
   EXPECT_FLOAT_EQ(F32(std::atof(Con::readVariable("$zero"))), 0.01f);
   EXPECT_FLOAT_EQ(F32(std::atof(Con::readVariable("$negative"))), 0.01f);

   // The stream bypasses the setter; the reader applies its rule.
   ShapeBaseData zeroMass;
   zeroMass.mass = 0.0f;
   EXPECT_FLOAT_EQ(copyOf(&zeroMass)->mass, 0.01f);
   zeroMass.mass = -2.0f;
   EXPECT_FLOAT_EQ(copyOf(&zeroMass)->mass, 0.01f);

   ShapeBaseData wide;
   wide.cameraDefaultFov = 150.0f;
   EXPECT_EQ(copyOf(&wide)->cameraDefaultFov, 120.0f);
   // Checked after copyOf on purpose: the clamp happens while packing and is written back to the
   // source, so 150 has become 120 in both blocks.
   EXPECT_EQ(wide.cameraDefaultFov, 120.0f);
   ShapeBaseData narrow;
   // The lower end of the same clamp: 2 rises to the default minimum of 5.
   narrow.cameraDefaultFov = 2.0f;
   EXPECT_EQ(copyOf(&narrow)->cameraDefaultFov, 5.0f);
   EXPECT_EQ(narrow.cameraDefaultFov, 5.0f);

   // A float that is no number takes its default on the client.
   ShapeBaseData broken;
   // One NaN and one infinity, so both kinds of non-finite value are covered. drag falls back to 0
   // and cameraMaxFov to 120.
   broken.drag = std::numeric_limits<F32>::quiet_NaN();
   broken.cameraMaxFov = std::numeric_limits<F32>::infinity();
   auto copy = copyOf(&broken);
   EXPECT_EQ(copy->drag, 0.0f);
   EXPECT_EQ(copy->cameraMaxFov, 120.0f);
}

TEST_F(ShapeBaseDataTest, ClientCopiesResolveTheirReferencesByIdAndReportBadOnes)
{
   ShapeBaseData* box = data("BoxData");
   auto copy = copyOf(box);
   EXPECT_EQ(copy->shapeFile, box->shapeFile);
   // Only ids have arrived at this point; the explosion and debris pointers are filled in by
   // preload(false) below.
   EXPECT_EQ(copy->explosionId, S32(Sim::lookupObject("BoxExplosion")->getId()));
   EXPECT_EQ(copy->debrisId, S32(Sim::lookupObject("BoxDebris")->getId()));
   // BoxData names no underwater explosion, and an empty reference travels as id 0.
   EXPECT_EQ(copy->underwaterExplosionId, 0);
   String error;
   ASSERT_TRUE(copy->preload(false, error)) << error.chars();
   EXPECT_EQ(copy->explosion, Sim::lookupObject("BoxExplosion"));
   EXPECT_EQ(copy->debris, Sim::lookupObject("BoxDebris"));
   EXPECT_EQ(copy->collisionDetailList, box->collisionDetailList);

   // An id that names a datablock of another class is reported and left empty.
   auto wrong = copyOf(box);
   // The box's own id does exist but names a ShapeBaseData, so the lookup finds an object and has
   // to reject it by class.
   wrong->explosionId = S32(box->getId());
   wrong->underwaterExplosionId = S32(box->getId());
   wrong->debrisId = S32(box->getId());
   mCapture.clear();
   // A bad reference is not fatal: preload still returns true and the block stays usable without
   // the effect.
   ASSERT_TRUE(wrong->preload(false, error));
   EXPECT_EQ(wrong->explosion, nullptr);
   EXPECT_EQ(wrong->debris, nullptr);
   // The longer message takes at most 88 characters with an eight-digit id, so nothing is cut off
   // before the comparison.
   char expected[128];
   std::snprintf(expected, sizeof(expected),
                 "ShapeBaseData::preload: Invalid packet, bad datablockId(explosion): 0x%x",
                 S32(box->getId()));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, expected));
   std::snprintf(expected, sizeof(expected),
                 "ShapeBaseData::preload: Invalid packet, bad datablockId(underwaterExplosion): 0x%x",
                 S32(box->getId()));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, expected));
}

TEST_F(ShapeBaseDataTest, ReferencedDatablocksThatGoAreForgotten)
{
   // Both explosion fields name the same datablock, so a single deletion has to clear two
   // references in each block.
   eval("datablock ExplosionData(GoneExplosion) {};"
        "datablock DebrisData(GoneDebris) {};"
        "datablock ShapeBaseData(GoneRefData : BoxData)"
        "{ explosion = GoneExplosion; underwaterExplosion = GoneExplosion; debris = GoneDebris; };");
   ShapeBaseData* server = data("GoneRefData");
   ASSERT_NE(server, nullptr);
   // Client copy and server block share one Sim here, so the copied ids resolve to the very
   // objects the server uses.
   auto client = copyOf(server);
   String error;
   ASSERT_TRUE(client->preload(false, error)) << error.chars();
   ASSERT_EQ(client->explosion, Sim::lookupObject("GoneExplosion"));

   // Deleted by script, or clobbered by a server's datablock of another class: both ends forget it.
   Sim::lookupObject("GoneExplosion")->deleteObject();
   // Debris must survive, which shows that only the references to the deleted datablock were
   // cleared.
   for (ShapeBaseData* block : {server, client.get()})
   {
      EXPECT_EQ(block->explosion, nullptr);
      EXPECT_EQ(block->underwaterExplosion, nullptr);
      EXPECT_EQ(block->debris, Sim::lookupObject("GoneDebris"));
   }
   // A shape of the datablock still explodes, without an explosion.
   ShapeBase* shape = makeShape("GoneRefData");
   EffectCounts::reset();
   shape->explode();
   EXPECT_EQ(EffectCounts::get().explosions, 0u);

   // A copy that went first leaves nothing behind in what it referenced.
   client.reset();
   // Deleted after the client copy is gone: a link left behind by the copy would now be followed
   // into freed memory.
   Sim::lookupObject("GoneDebris")->deleteObject();
   EXPECT_EQ(server->debris, nullptr);
   shape->deleteObject();
}

TEST_F(ShapeBaseDataTest, ClientsLoadOnlyShapeFilesAServerMayName)
{
   // A loadable shape outside the game volume: the server may load it, a client may not.
   VL2Test::TempFolder outside;
   // The temporary stream closes at the end of this statement, so the file is complete before
   // anything loads it.
   std::ofstream(outside.file("box.dts"), std::ios::binary)
       << TSShapeTest::writeShape(*TSShapeTest::makeShapeBox());
   // Kept in named strings because the table below stores only their character pointers.
   const std::string outsidePath = outside.file("box.dts");
   const std::string outsideError = "ShapeBaseData: Couldn't load shape \"" + outsidePath + "\"";
   // Loading it on the server first shows that the file itself is good, so the client's failure
   // below comes from its name.
   ShapeBaseData* serverSide = preloaded(outsidePath.c_str());
   EXPECT_NE(serverSide->shape(), nullptr);
   const struct
   {
      const char* shapeFile;
      // A good shape file with a bad debris shape must fail too, and with a different message
      // prefix.
      const char* debrisShapeName;
      const char* error;
   } cases[] = {
       {outsidePath.c_str(), "", outsideError.c_str()},
       {"../outside.dts", "", "ShapeBaseData: Couldn't load shape \"../outside.dts\""},
       {"shapes/box.dts", "/etc/hosts", "ShapeBaseData::load: Couldn't load shape \"/etc/hosts\""},
       {"shapes/missing.dts", "", "ShapeBaseData: Couldn't load shape \"shapes/missing.dts\""},
   };
   for (const auto& c : cases)
   {
      ShapeBaseData block;
      block.shapeFile = gInternTable->intern(c.shapeFile);
      block.debrisShapeName = gInternTable->intern(c.debrisShapeName);
      // The names go through the stream, as they would when a server sends them, before the
      // client's preload judges them.
      auto copy = copyOf(&block);
      String error;
      EXPECT_FALSE(copy->preload(false, error)) << c.shapeFile;
      EXPECT_STREQ(error.chars(), c.error);
      // Holds in the debris row too, where the shape file alone would load: one refused name
      // leaves the block with no shape at all.
      EXPECT_EQ(copy->shape(), nullptr);
   }
   // The same file names through the game volume load.
   ShapeBaseData good;
   // One name carries the volume prefix and the other is relative; both lead into the game volume.
   good.shapeFile = gInternTable->intern("game:/shapes/box.dts");
   good.debrisShapeName = gInternTable->intern("shapes/box.dts");
   auto copy = copyOf(&good);
   String error;
   EXPECT_TRUE(copy->preload(false, error)) << error.chars();
   EXPECT_NE(copy->shape(), nullptr);
   EXPECT_NE(copy->debrisShapeRes.getPointer(), nullptr);
}

TEST_F(ShapeBaseDataTest, ShapeChecksumsAreComparedWithTheServers)
{
   // Room for the 4 MiB blocks the file checksum reads through, as at start-up.
   if (FrameScratch::getCapacity() < (8u << 20))
      FrameScratch::init(8u << 20);
   ShapeBaseData* box = data("BoxData");
   // BoxData has been preloaded already, so the flag takes effect only through the second preload
   // below.
   box->computeCRC = true;
   String error;
   mCapture.clear();
   ASSERT_TRUE(box->preload(true, error));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelNormal, "Validation required for shape: shapes/box.dts"));
   EXPECT_NE(box->shapeCrc, 0u);

   auto same = copyOf(box);
   // The server's checksum travels in the stream, and the client's preload compares its own file
   // against it.
   EXPECT_EQ(same->shapeCrc, box->shapeCrc);
   EXPECT_TRUE(same->preload(false, error)) << error.chars();

   auto other = copyOf(box);
   // Flipping one bit is enough to make the values differ while the file stays the same, so only
   // the comparison can fail.
   other->shapeCrc ^= 1;
   EXPECT_FALSE(other->preload(false, error));
   EXPECT_STREQ(error.chars(), "Shape \"shapes/box.dts\" does not match version on server.");
}

TEST_F(ShapeBaseDataTest, DeployTransformsStandOnTheirNormal)
{
   const struct
   {
      // The expected columns follow z = the unit normal and y = z cross x. x is (0, 1, 0) cross z
      // when |z| is the larger, otherwise (0, 0, 1) cross z. For (1, 0, 1), z is (0.7071, 0,
      // 0.7071), so x is (0, 0.7071, 0) and y is (-0.5, 0, 0.5).
      Point3F normal, x, y, z;
   } cases[] = {
       {Point3F(0, 0, 1), Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1)},
       {Point3F(0, 0, 5), Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1)},
       {Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1), Point3F(1, 0, 0)},
       // |z| equal to |x| takes the second rule, and the x axis keeps its length 0.7071.
       {Point3F(1, 0, 1), Point3F(0, 0.7071068f, 0), Point3F(-0.5f, 0, 0.5f),
        Point3F(0.7071068f, 0, 0.7071068f)},
   };
   for (const auto& c : cases)
   {
      const MatrixF m = ShapeBaseData::deployTransform(Point3F(1, 2, 3), c.normal);
      for (U32 axis = 0; axis < 3; axis++)
      {
         const Point3F expected = axis == 0 ? c.x : axis == 1 ? c.y : c.z;
         const Point3F got = m.getColumn(axis);
         EXPECT_NEAR(got.x, expected.x, 1e-6f);
         EXPECT_NEAR(got.y, expected.y, 1e-6f);
         EXPECT_NEAR(got.z, expected.z, 1e-6f);
      }
      // The position is passed through untouched, whatever the normal is.
      EXPECT_EQ(m.getPosition(), Point3F(1, 2, 3));
   }
   const std::string text = eval("return BoxData.getDeployTransform(\"1 2 3\", \"0 0 1\");");
   F32 v[7] = {};
   // All seven numbers must be read: v starts at zero, so a short answer would otherwise pass the
   // check of v[6] unnoticed.
   ASSERT_EQ(
       std::sscanf(text.c_str(), "%f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 7)
       << text;
   EXPECT_EQ(v[0], 1.0f);
   EXPECT_EQ(v[2], 3.0f);
   // The last number is the rotation angle; a normal pointing straight up needs no rotation.
   EXPECT_NEAR(v[6], 0.0f, 1e-6f);
}

TEST_F(ShapeBaseDataTest, TheLocalDownloadKeepsEveryValue)
{
   // The field of view is set out of range on purpose, so that the clamp in packing is seen at
   // work in a real download.
   eval("BoxData.drag = 0.25; BoxData.cameraDefaultFov = 150; BoxData.isInvincible = true;"
        "BoxData.useEyePoint = true; BoxData.cubeReflectorDesc = \"\";");
   ShapeBaseData* box = data("BoxData");
   GameConnection* client = new GameConnection();
   ASSERT_TRUE(client->registerWithSim());
   // An empty string means the connection was accepted; otherwise the text is the reason.
   ASSERT_STREQ(client->connectLocal(), "");
   GameConnection::getLocalClientConnection()->transmitDataBlocks(1);
   // The download needs several passes of the connection before the client counts as established.
   passes(4);
   EXPECT_TRUE(client->isEstablished());
   // This is the same object that was sent, so a download that wrote back a lossy or default value
   // would show here.
   EXPECT_EQ(box->drag, 0.25f);
   EXPECT_EQ(box->cameraDefaultFov, 120.0f);
   EXPECT_TRUE(box->isInvincible);
   EXPECT_TRUE(box->useEyePoint);
   EXPECT_EQ(box->explosion, Sim::lookupObject("BoxExplosion"));
   EXPECT_NE(box->shape(), nullptr);
   EXPECT_EQ(box->collisionDetailList, Vector<S32>({1}));
}
} // namespace
