// Prefabs over a local connection: ghosted only while the editors run, the ghost takes the server's
// box, placement, scale and file name (and a reloaded file's new box), loads nothing itself, goes
// when editing ends; a moved prefab hands its children's new places to their local ghosts at once;
// a broken update leaves the ghost as it was, and damaged copies of a whole update are used or
// refused.

#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/world/prefab.h"
#include "gameObjects/world/trigger.h"

#include "console/consoleTestSupport.h"
#include "core/stream/bitStream.h"
#include "core/util/journal/process.h"
#include "core/volume.h"
#include "scene/sceneManager.h"
#include "sim/netConnection.h"
#include "support/byteMutation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <random>
#include <string>
#include <sys/stat.h>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// With both children off the origin the loaded box differs from a default one, so the box checks
// below can tell a loaded file from an unloaded one.
const char* const kBoxes = "$ThisPrefab = new SimGroup() {\n"
                           "   new SceneObject() { position = \"1 0 0\"; };\n"
                           "   new SceneObject() { position = \"0 -2 0.5\"; };\n"
                           "};\n";
// The dataBlock is looked up by name when the file runs, so SetUp declares PrefabTrigger before a
// test can place this prefab.
const char* const kWithTrigger = "$ThisPrefab = new SimGroup() {\n"
                                 "   new Trigger() { dataBlock = PrefabTrigger; position = \"2 0 0\"; };\n"
                                 "};\n";

class PrefabLoopbackTest : public ShapeFixture
{
protected:
   // The scene manager, the datablock and both files are in place before the client connects, so a
   // test can place a prefab straight away.
   void SetUp() override
   {
      ShapeFixture::SetUp();
      SceneManager::createGlobal();
      eval("datablock TriggerData(PrefabTrigger) { tickPeriodMS = 0; };");
      mGame.folder().write("prefabs/boxes.cs", kBoxes);
      mGame.folder().write("prefabs/trigger.cs", kWithTrigger);
      connectLocalClient();
   }
   // The prefab goes first, while the connection still stands, and the two passes let its removal
   // reach the client. The editor flag is global and has to be cleared, or the next test would
   // start with editing on. The scene manager outlives the fixture's own teardown, which may still
   // remove scene objects.
   void TearDown() override
   {
      if (prefab && !prefab->isDeleted())
         prefab->deleteObject();
      SceneManager::setEditorEnabled(false);
      passes(2);
      ShapeFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   /// A server prefab of the file, in the root group.
   void place(const char* file, const char* fields = "")
   {
      // The extra fields come last in the declaration, so a test sets the position or scale before
      // the prefab is registered and its file is loaded.
      prefab = dynamic_cast<Prefab*>(Sim::lookupObject(
          eval((std::string("return new Prefab(EditedPrefab) { filename = \"game:/prefabs/") + file + "\"; " +
                fields + " };")
                   .c_str())
              .c_str()));
      // A failed ASSERT in a helper returns from the helper alone; the calling test runs on.
      ASSERT_NE(prefab, nullptr);
      Sim::rootGroup()->addObject(prefab);
   }
   /// The editors start: every object hears of it, as the edit manager tells them.
   void startEditing()
   {
      // The flag is raised before the prefab is told. The prefab is the one object told here, so
      // place() must have run first. The passes then give the connection time to create the ghost.
      SceneManager::setEditorEnabled(true);
      prefab->enterEditMode();
      passes(4);
   }
   // Looked up anew on every call, so it turns null once the ghost is gone; a pointer kept from an
   // earlier call would not show that.
   Prefab* ghost() const { return dynamic_cast<Prefab*>(prefab->clientObject()); }

   // Owned by the simulation; this is a plain pointer that stays null until place() sets it.
   Prefab* prefab = nullptr;
};

// The comparison is exact, with no tolerance: the box must arrive with the very values the server
// holds.
void expectSameBox(const Box3F& a, const Box3F& b)
{
   EXPECT_EQ(a.minExtents, b.minExtents);
   EXPECT_EQ(a.maxExtents, b.maxExtents);
}

TEST_F(PrefabLoopbackTest, OnlyAnEditedPrefabIsGhostedAndItsGhostShowsTheServersPlacement)
{
   // The scale is not 1 so that the object box, which leaves it out, and the world box, which
   // includes it, are distinct checks further down.
   place("boxes.cs", "position = \"3 4 5\"; scale = \"2 2 2\";");
   startGhosting();
   // Outside the editors the prefab is kept out of the scene as well as off the network, yet its
   // file has been loaded.
   EXPECT_FALSE(prefab->isGhostable());
   EXPECT_EQ(prefab->getSceneManager(), nullptr);
   EXPECT_EQ(ghost(), nullptr) << "not ghosted outside the editors";
   EXPECT_NE(prefab->getTypeMask() & StaticObjectType, 0u);

   startEditing();
   EXPECT_TRUE(prefab->isGhostable());
   EXPECT_NE(prefab->getSceneManager(), nullptr);
   Prefab* shown = ghost();
   ASSERT_NE(shown, nullptr);
   EXPECT_TRUE(shown->isClientObject());
   EXPECT_EQ(std::string(shown->getFile().chars()), "game:/prefabs/boxes.cs");
   EXPECT_EQ(shown->transformRef().getPosition(), Point3F(3, 4, 5));
   EXPECT_EQ(shown->getScale(), Point3F(2, 2, 2));
   expectSameBox(shown->getObjBox(), prefab->getObjBox());
   expectSameBox(shown->getWorldBox(), prefab->getWorldBox());
   // The children are the server's: the ghost runs no file.
   EXPECT_EQ(prefab->childCount(), 2u);
   EXPECT_EQ(shown->childGroup(), nullptr);
   EXPECT_EQ(shown->childCount(), 0u);
   EXPECT_EQ(Prefab::getPrefabByChild(prefab->childAt(0)), prefab);

   // Entering again changes nothing.
   prefab->enterEditMode();
   passes(2);
   // The same pointer means the ghost was kept, not deleted and created again.
   EXPECT_EQ(ghost(), shown);

   // The global editor flag is still on here: leaving edit mode by itself has to take the prefab
   // out of the scene and off the client.
   prefab->leaveEditMode();
   passes(4);
   EXPECT_EQ(ghost(), nullptr) << "the client's copy goes with the editors";
   EXPECT_FALSE(prefab->isGhostable());
   EXPECT_EQ(prefab->getSceneManager(), nullptr);
   // Ending the edit takes away the client's copy alone; the server's children stay loaded.
   EXPECT_EQ(prefab->childCount(), 2u);
}

TEST_F(PrefabLoopbackTest, APrefabAddedWhileEditingIsGhostedAtOnce)
{
   startGhosting();
   // Here the flag is up before the prefab exists and enterEditMode() is not called, so adding the
   // prefab must itself notice that editing is on.
   SceneManager::setEditorEnabled(true);
   place("boxes.cs");
   passes(4);
   ASSERT_NE(ghost(), nullptr);
   expectSameBox(ghost()->getObjBox(), prefab->getObjBox());
}

TEST_F(PrefabLoopbackTest, MovesScalesAndAReloadedFileReachTheGhost)
{
   place("boxes.cs");
   startGhosting();
   startEditing();
   ASSERT_NE(ghost(), nullptr);

   // A turn about z together with an uneven scale makes the world box depend on both, so losing
   // either one on the way would show.
   prefab->setTransform(MatrixF(EulerAnglesF(0, 0, 1.5f), Point3F(-7, 8, 1)));
   prefab->setScale(Point3F(1, 3, 0.5f));
   passes(4);
   for (U32 i = 0; i < 16; i++)
      EXPECT_FLOAT_EQ(ghost()->transformRef()[i], prefab->transformRef()[i]) << i;
   EXPECT_EQ(ghost()->getScale(), Point3F(1, 3, 0.5f));
   expectSameBox(ghost()->getWorldBox(), prefab->getWorldBox());

   // The file changes on disk: the server reloads and the ghost takes the new box.
   Korvex::FS::startFileChangeNotifications();
   mGame.folder().write("prefabs/boxes.cs",
                        "$ThisPrefab = new SimGroup() { new SceneObject() { position = \"0 0 9\"; }; };");
   // A time 1000 seconds ahead makes the modification time differ even when both writes fall
   // within the same second.
   const time_t later = time(nullptr) + 1000;
   timespec times[2] = {{later, 0}, {later, 0}};
   ASSERT_EQ(utimensat(AT_FDCWD, mGame.native("prefabs/boxes.cs").c_str(), times, 0), 0);
   // The reload happens inside this call, so the server's child count is checked before any packet
   // is sent; the passes after it carry the new box to the ghost.
   Process::processEvents();
   ASSERT_EQ(prefab->childCount(), 1u);
   passes(4);
   expectSameBox(ghost()->getObjBox(), prefab->getObjBox());
   EXPECT_EQ(ghost()->getScale(), Point3F(1, 3, 0.5f));
}

TEST_F(PrefabLoopbackTest, AMovedPrefabPlacesItsChildrensLocalGhostsAtOnce)
{
   place("trigger.cs");
   // Editing stays off in this test. The trigger is ghosted in its own right, although the prefab
   // holding it is not.
   startGhosting();
   ASSERT_EQ(prefab->childCount(), 1u);
   Trigger* child = dynamic_cast<Trigger*>(prefab->childAt(0));
   ASSERT_NE(child, nullptr);
   Trigger* childGhost = dynamic_cast<Trigger*>(child->clientObject());
   ASSERT_NE(childGhost, nullptr);
   EXPECT_EQ(childGhost->transformRef().getPosition(), Point3F(2, 0, 0));

   // No packet in between: the ghost is placed by the prefab itself.
   prefab->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(10, 20, 30)));
   // The child's place in the file is added to the prefab's: (2, 0, 0) + (10, 20, 30) = (12, 20,
   // 30).
   EXPECT_EQ(child->transformRef().getPosition(), Point3F(12, 20, 30));
   EXPECT_EQ(childGhost->transformRef().getPosition(), Point3F(12, 20, 30));
   // The scale stretches the child's offset too: x becomes 10 + 2 * 2 = 14, while y and z keep 20
   // and 30 because their offsets are 0.
   prefab->setScale(Point3F(2, 1, 1));
   EXPECT_EQ(childGhost->transformRef().getPosition(), Point3F(14, 20, 30));
   EXPECT_EQ(childGhost->getScale(), Point3F(2, 1, 1));
}

TEST_F(PrefabLoopbackTest, TheGhostRefusesAFileOfItsOwn)
{
   place("boxes.cs");
   startGhosting();
   startEditing();
   ASSERT_NE(ghost(), nullptr);
   ConsoleTest::LevelCapture capture;
   // The file named here exists and its datablock is declared, so the child count of 0 below comes
   // from the refusal and not from a load that failed.
   ghost()->setFile(String("game:/prefabs/trigger.cs"));
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
       "Prefab::setFile( game:/prefabs/trigger.cs ) - Should not be called on a client-side Prefab."));
   EXPECT_EQ(std::string(ghost()->getFile().chars()), "game:/prefabs/boxes.cs");
   EXPECT_EQ(ghost()->childCount(), 0u);
}

TEST_F(PrefabLoopbackTest, ABrokenUpdateLeavesTheGhostAsItWas)
{
   place("boxes.cs", "position = \"1 1 1\";");
   startGhosting();
   startEditing();
   Prefab* shown = ghost();
   ASSERT_NE(shown, nullptr);
   const Box3F box = shown->getObjBox();
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();

   // A case spoils one part of an otherwise well-formed packet. The box's other values are -1, -1
   // for the minimum and 1, 1, 1 for the maximum, so a first value of 100 puts the minimum x above
   // the maximum x.
   struct Case
   {
      const char* name;
      F32 boxValue;  // written as the box's first value
      F32 matrixValue;  // written as the matrix's first value
      bool cut;  // the packet ends inside the matrix
   };
   const Case cases[] = {
       {"non-finite box", nan, 1.0f, false},
       {"inverted box", 100.0f, 1.0f, false},
       {"non-finite matrix", -1.0f, std::numeric_limits<F32>::infinity(), false},
       {"cut short", -1.0f, 1.0f, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      U8 buffer[512] = {};
      BitStream stream(buffer, sizeof(buffer));
      // SceneObject's part: no dynamic fields, no flags, no mount.
      stream.putFlag(false);
      stream.putFlag(false);
      stream.putFlag(false);
      const F32 values[6] = {c.boxValue, -1, -1, 1, 1, 1};
      for (F32 value : values)
         stream.writeF32(value);
      stream.putFlag(true);
      // This name differs from the ghost's and comes before the matrix. When the matrix is the bad
      // part the name has already been read, so finding the old name afterwards shows that nothing
      // is applied until the whole update has been accepted.
      stream.writeStringObject(String("game:/prefabs/other.cs"));
      stream.putFlag(true);
      stream.writeF32(c.matrixValue);
      // Values 0, 5, 10 and 15 are the diagonal of the 4 by 4 matrix, the first being the case's
      // own value. The cut case stops after 8 values in all, half way through the matrix.
      for (U32 i = 1; i < (c.cut ? 8u : 19u); i++)
         stream.writeF32(i % 5 == 0 ? 1.0f : 0.0f);
      // The bit count is rounded up to whole bytes, and the reader gets just that length, so the
      // cut packet runs out instead of reading on into the zeroed rest of the buffer.
      BitStream reading(buffer, (stream.getBitPosition() + 7) / 8);
      // Recording an empty text clears the error, so the one found after the unpacking belongs to
      // this case. It is cleared again afterwards to keep it from the next case.
      NetConnection::recordPacketError("%s", "");
      shown->unpackUpdate(client, &reading);
      EXPECT_TRUE(NetConnection::hasPacketError());
      NetConnection::recordPacketError("%s", "");
      expectSameBox(shown->getObjBox(), box);
      EXPECT_EQ(shown->transformRef().getPosition(), Point3F(1, 1, 1));
      EXPECT_EQ(std::string(shown->getFile().chars()), "game:/prefabs/boxes.cs");
   }
}

// The finite test comes first because NaN makes comparisons false and infinities could still pass
// the ordering. Equal corners count as a proper box, so a flat one is accepted.
bool finiteBox(const Box3F& box)
{
   const Point3F* corners[2] = {&box.minExtents, &box.maxExtents};
   for (const Point3F* corner : corners)
      if (!std::isfinite(corner->x) || !std::isfinite(corner->y) || !std::isfinite(corner->z))
         return false;
   return box.minExtents.x <= box.maxExtents.x && box.minExtents.y <= box.maxExtents.y &&
          box.minExtents.z <= box.maxExtents.z;
}

TEST_F(PrefabLoopbackTest, DamagedCopiesOfAWholeUpdateAreUsedOrRefused)
{
   place("boxes.cs", "position = \"1 2 3\"; scale = \"2 1 1\";");
   U8 buffer[1024] = {};
   BitStream stream(buffer, sizeof(buffer));
   // The update is packed directly, without editors or ghosting. The mask asks for all state
   // except the mount, and no connection is passed.
   prefab->packUpdate(nullptr, ~0u & ~U32(SceneObject::MountedMask), &stream);
   const std::string whole(reinterpret_cast<const char*>(buffer), (stream.getBitPosition() + 7) / 8);

   // The whole update reads back as it was written.
   {
      // The ghost is not registered before it unpacks, so reading an update must not rely on the
      // object being in the simulation.
      Prefab shown;
      shown.becomeGhost(0);
      BitStream reading(const_cast<char*>(whole.data()), S32(whole.size()));
      shown.unpackUpdate(client, &reading);
      EXPECT_FALSE(reading.hasError());
      expectSameBox(shown.getObjBox(), prefab->getObjBox());
      EXPECT_EQ(shown.transformRef().getPosition(), Point3F(1, 2, 3));
      EXPECT_EQ(shown.getScale(), Point3F(2, 1, 1));
      EXPECT_EQ(std::string(shown.getFile().chars()), "game:/prefabs/boxes.cs");
   }

   // The fixed seed gives the same damage on each run, so the copy number in a failure message
   // points to a repeatable case.
   std::mt19937 random(33138);
   for (U32 i = 0; i < 2000; i++)
   {
      std::string copy = VL2Test::mutateBytes(whole, random, 0);
      // Eight zero bytes of padding follow the copy but are left out of the length given to the
      // stream, so a read that runs slightly past the end stays within the string.
      copy.resize(copy.size() + 8, '\0');
      Prefab* shown = new Prefab();
      shown->becomeGhost(0);
      BitStream reading(&copy[0], S32(copy.size() - 8));
      shown->unpackUpdate(client, &reading);
      // Whether the copy was used or refused is not checked, as either is allowed; the error is
      // just cleared for the next round.
      NetConnection::recordPacketError("%s", "");
      // The ghost must register in both outcomes, and the checks after it hold for both: a usable
      // box, a finite matrix and no children, whatever file name the damaged copy carried.
      ASSERT_TRUE(shown->registerWithSim()) << "damaged copy " << i;
      EXPECT_TRUE(finiteBox(shown->getObjBox())) << "damaged copy " << i;
      for (U32 k = 0; k < 16; k++)
         EXPECT_TRUE(std::isfinite(shown->transformRef()[k])) << "damaged copy " << i;
      EXPECT_EQ(shown->childCount(), 0u);
      shown->deleteObject();
   }
}
} // namespace
