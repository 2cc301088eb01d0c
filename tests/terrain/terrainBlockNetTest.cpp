// Terrain blocks on the wire: a client ghost loads the server's file and checks its checksum, takes
// size changes, and keeps its own values when a server sends ones it cannot use.

#include "terrain/terrainBlock.h"

#include "console/scriptEval.h"
#include "core/stream/bitStream.h"
#include "gfx/recordingDevice.h"
#include "platform/platformFilePaths.h"
#include "sim/ghostTestSupport.h"
#include "sim/netGhost.h"
#include "terrain/terrCell.h"
#include "terrain/terrVertex.h"
#include "terrain/terrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <unistd.h>

using NetTest::PacketBuffer;
using TerrainTest::CurrentFile;

namespace
{
/// What a patched server sends in place of the block's own values.
struct Sent
{
   // Row by row, with the position in the last column: index 3 holds x and index 7 holds y. The
   // default is the identity, so a test that moves the block changes a single entry.
   F32 matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
   std::string name;
   U32 checksum = 0;
   F32 squareSize = 1.0f;
   U32 baseTexSize = 1024;
   U32 lightMapSize = 256;
   U32 screenError = 16;
};
// Read at the moment packUpdate runs, not when the block is made. A test must therefore fill it
// before the exchange call that should carry the values.
Sent gSent;
} // namespace

/// A block whose server side writes gSent: the client side is the block's own reader.
class TerrainBlockTestPatched : public TerrainBlock
{
   typedef TerrainBlock Parent;

public:
   DECLARE_CONOBJECT(TerrainBlockTestPatched);

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override
   {
      // Goes straight to SceneObject and passes over Parent, since TerrainBlock's own packUpdate
      // would write the real values first and the reader would never reach the ones from gSent.
      const U32 result = SceneObject::packUpdate(connection, mask, stream);
      // The mask is not looked at from here on: each group is flagged as present and written on
      // every update. The stream holds bare bits and words without names or lengths, so the
      // sequence has to be the one TerrainBlock's reader expects. One flag or word added, dropped
      // or moved shifts everything behind it.
      stream->putFlag(true);
      for (F32 value : gSent.matrix)
         stream->writeF32(value);
      stream->putFlag(true);
      stream->writeStringObject(String(gSent.name.c_str()));
      stream->writeU32(gSent.checksum);
      stream->putFlag(true);
      stream->writeF32(gSent.squareSize);
      stream->putFlag(true);
      stream->putFlag(true);
      stream->writeU32(gSent.baseTexSize);
      stream->writeU32(gSent.lightMapSize);
      stream->putFlag(true);
      stream->putFlag(true);
      stream->writeU32(gSent.screenError);
      // These are the bits SceneObject leaves over; the values written above add none of their
      // own.
      return result;
   }
};
// Registers the class for the network, so that the client end can create a ghost of it. That ghost
// inherits TerrainBlock's unpackUpdate, which is the code under test.
IMPLEMENT_CO_NETOBJECT_V1(TerrainBlockTestPatched);

namespace
{
class TerrainBlockNetTest : public NetTest::GhostFixture
{
protected:
   void SetUp() override
   {
      NetTest::GhostFixture::SetUp();
      // The scratch memory is shared by the whole process, so it is grown to 8 MiB only when it is
      // smaller and left alone when an earlier test has already done so.
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
      // gSent outlives a test. Without the reset, a NaN or a huge size set by one test would be
      // sent in the next.
      gSent = Sent();
      // Files from a server must lie inside the game folder: the test's folder is the game's.
      mSavedMainDirectory = Platform::mainScriptDirectory();
      Platform::setMainScriptDirectory(mFolder.path().c_str());
   }
   void TearDown() override
   {
      // The script directory is process-wide too, and would otherwise still name this test's
      // folder when the next test starts. The old value was kept as a string copy, which the
      // change in SetUp cannot alter.
      Platform::setMainScriptDirectory(mSavedMainDirectory.c_str());
      NetTest::GhostFixture::TearDown();
   }

   // Writes the file into the game folder, loads it, and only then registers the block. The order
   // matters: a block registered without a file makes a new one for itself. T is either the plain
   // block or the patched one.
   template<class T> T* serverBlock(const std::string& name, const CurrentFile& file)
   {
      mFolder.write(name + ".ter", file.bytes());
      T* block = new T();
      block->loadFile(Korvex::Path(mFolder.file(name + ".ter").c_str()));
      // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand in
      // a function that returns a pointer.
      EXPECT_TRUE(block->registerWithSim());
      Sim::rootGroup()->addObject(block);
      return block;
   }

   // Finds the client's copy through the ghost index, which both ends share. The result is null
   // when the object has no ghost on this connection, and also when the client's slot is empty or
   // holds something other than a terrain block.
   TerrainBlock* ghostOf(NetConnection* server, NetConnection* client, NetObject* object)
   {
      const S32 index = server->ghostIndexOf(object);
      return index < 0 ? nullptr : dynamic_cast<TerrainBlock*>(client->localGhostAt(index));
   }

   VL2Test::TempFolder mFolder;
   std::string mSavedMainDirectory;
   // A second folder that is not below the game folder, for files that exist on disk but must be
   // refused.
   VL2Test::TempFolder mOutside;
};
} // namespace

TEST_F(TerrainBlockNetTest, GhostsShareTheFileAndFollowSizeChanges)
{
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   CurrentFile file(16);
   // Heights are stored in steps of 1/32 unit, so 3200 is 100 units. One raised point gives the
   // box a top that is not zero, which makes the comparison of extents below mean something.
   file.heights[5] = 3200;
   TerrainBlock* block = serverBlock<TerrainBlock>("Shared", file);
   MatrixF placed;
   placed.setPosition(Point3F(-8.0f, 4.0f, 1.0f));
   block->setTransform(placed);
   server->markInScope(block);
   exchange(server, client);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();

   TerrainBlock* ghost = ghostOf(server, client, block);
   ASSERT_NE(nullptr, ghost);
   EXPECT_TRUE(ghost->isClientObject());
   // The same pointer is expected, not just equal contents: both ends run in one process and the
   // file is a shared resource.
   EXPECT_EQ(block->file(), ghost->file());
   // Checked first, so that two checksums that were never computed cannot pass as a match.
   EXPECT_NE(0u, block->getFileChecksum());
   EXPECT_EQ(block->getFileChecksum(), ghost->getFileChecksum());
   EXPECT_EQ(block->getObjBox().maxExtents, ghost->getObjBox().maxExtents);
   EXPECT_EQ(Point3F(-8.0f, 4.0f, 1.0f), ghost->transformRef().getPosition());
   ASSERT_NE(nullptr, ghost->getLightMap());
   EXPECT_EQ(255, ghost->getLightMap()->getBits()[0]);

   // An edit on the server object reaches its twin in the same process through the shared file.
   NetObject::linkLocalGhost(ghost, block);
   // Static because the listener must be a plain function pointer, and a lambda that captures
   // nothing can still reach a static. It is cleared by hand since a static keeps its contents if
   // the test runs again.
   static std::vector<std::pair<U32, TerrainBlock*>> raised;
   raised.clear();
   auto listen = [](U32 kind, TerrainBlock* which, const Point2I&, const Point2I&) {
      raised.push_back({kind, which});
   };
   TerrainBlock::updateSignal().insertByOrder(+listen);
   block->setGridHeight(Point2I(7, 7), 300.0f);
   block->refreshGrid(Point2I(7, 7), Point2I(7, 7), true);
   // The unary plus turns the lambda into the same function pointer as at the insert, which is how
   // the signal finds it. Left in place, the listener would go on hearing edits made by later
   // tests.
   TerrainBlock::updateSignal().removeDelegate(+listen);
   // Both signals come from refreshGrid, as setGridHeight raises none. The server's block is told
   // first and then its linked ghost.
   ASSERT_EQ(2u, raised.size());
   EXPECT_EQ(std::make_pair(2u, block), raised[0]);
   EXPECT_EQ(std::make_pair(2u, ghost), raised[1]);
   F32 height = 0.0f;
   // With a square size of 1, position (7, 7) lies exactly on the edited point, so the height is
   // read without any interpolation. No exchange has run since the edit.
   ASSERT_TRUE(ghost->heightAtPosition(Point2F(7.0f, 7.0f), &height));
   EXPECT_EQ(300.0f, height);
   EXPECT_EQ(300.0f, ghost->getObjBox().maxExtents.z);

   // Unlike heights, these two values belong to each block and not to the shared file, so the
   // ghost learns them only through an exchange. The box then spans 16 points * 2 units = 32.
   block->setSquareSize(2.0f);
   block->setLightMapSize(512);
   exchange(server, client);
   EXPECT_EQ(2.0f, ghost->getSquareSize());
   EXPECT_EQ(32.0f, ghost->getObjBox().maxExtents.x);
   EXPECT_EQ(512u, ghost->getLightMapSize());
   EXPECT_EQ(512u, ghost->getLightMap()->getWidth());
}

TEST_F(TerrainBlockNetTest, ASquareSizeChangeRebuildsTheClientCells)
{
   // A device on the client side, so that the ghost builds its cells.
   GFXTest::RecordingDevice device;
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   CurrentFile file(128);
   // Whole heights from 0 to 6 units. Since 128 leaves 2 when divided by 7, each row starts two
   // steps further along than the one before, so rows are not copies of each other.
   for (U32 i = 0; i < file.heights.size(); i++)
      file.heights[i] = U16(32 * (i % 7));
   TerrainBlock* block = serverBlock<TerrainBlock>("Cells", file);
   server->markInScope(block);
   exchange(server, client);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   TerrainBlock* ghost = ghostOf(server, client, block);
   ASSERT_NE(nullptr, ghost);
   // Cells are built for the client side only: the server's block has none, even with a device
   // present.
   EXPECT_EQ(nullptr, block->rootCell());
   ASSERT_NE(nullptr, ghost->rootCell());

   // The four leaves of a 128-sample tree: their bounds and first vertices, in the order kept.
   struct Leaf
   {
      Box3F bounds;
      Point3F firstVertex;
   };
   // Asks for the root anew on each call and copies the values out, because a rebuild may replace
   // the cells and leave old pointers useless. A missing root or child ends the loop early, which
   // the count checks of 4 then catch.
   auto leaves = [&]()
   {
      std::vector<Leaf> found;
      TerrCell* root = ghost->rootCell();
      for (U32 i = 0; i < 4 && root && root->child(i); i++)
      {
         const TerrCell* leaf = root->child(i);
         // The cast holds only while the RecordingDevice made the buffer. That buffer keeps its
         // bytes readable, so the first vertex can be taken from its start.
         const auto* buffer = static_cast<const GFXTest::RecordingVertexBuffer*>(leaf->vertexBuffer());
         const TerrVertex* vertex = reinterpret_cast<const TerrVertex*>(buffer->bytes().data());
         found.push_back({leaf->getBounds(), Point3F(vertex->point[0], vertex->point[1], vertex->point[2])});
      }
      return found;
   };
   const std::vector<Leaf> before = leaves();
   ASSERT_EQ(4u, before.size());

   block->setSquareSize(2.5f);
   exchange(server, client);
   ASSERT_EQ(2.5f, ghost->getSquareSize());
   const std::vector<Leaf> after = leaves();
   ASSERT_EQ(4u, after.size());
   for (U32 i = 0; i < 4; i++)
   {
      // The square size stretches x and y and leaves z alone: a corner at (64, 64, 6) moves to
      // (160, 160, 6). These products are exact in a float, so plain equality is enough.
      auto spread = [](const Point3F& p) { return Point3F(p.x * 2.5f, p.y * 2.5f, p.z); };
      EXPECT_EQ(spread(before[i].bounds.minExtents), after[i].bounds.minExtents) << "leaf " << i;
      EXPECT_EQ(spread(before[i].bounds.maxExtents), after[i].bounds.maxExtents) << "leaf " << i;
      EXPECT_EQ(spread(before[i].firstVertex), after[i].firstVertex) << "leaf " << i;
   }
   EXPECT_EQ(320.0f, ghost->getObjBox().maxExtents.x);
}

TEST_F(TerrainBlockNetTest, AnImportOnTheServerRebuildsTheClientCells)
{
   // An import keeping the square size still changes the shared heights: the ghost's cells follow.
   GFXTest::RecordingDevice device;
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   CurrentFile file(128);
   TerrainBlock* block = serverBlock<TerrainBlock>("Imported", file);
   server->markInScope(block);
   exchange(server, client);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   TerrainBlock* ghost = ghostOf(server, client, block);
   ASSERT_NE(nullptr, ghost);
   ASSERT_NE(nullptr, ghost->rootCell());
   // The file starts flat at zero, so any height found in the cells later must have come from the
   // import.
   EXPECT_EQ(0.0f, ghost->rootCell()->getBounds().maxExtents.z);

   GBitmap white(128, 128, false, GFXFormatA8);
   std::memset(white.getBits(), 255, white.getByteSize());
   Vector<U8> layers;
   // One layer index per sample; 0 stands for the first name in the list below.
   layers.setSize(128 * 128);
   std::memset(layers.address(), 0, layers.size());
   Vector<String> names;
   names.push_back("rock");
   ASSERT_TRUE(block->importTerrain(white, 100.0f, 1.0f, layers, names));
   exchange(server, client);
   // The square size is still what it was, so a change of size cannot be what rebuilt the cells.
   ASSERT_EQ(1.0f, ghost->getSquareSize());
   TerrCell* root = ghost->rootCell();
   ASSERT_NE(nullptr, root);
   // The import's scaling and the 1/32 steps may keep the top from being exactly 100. The test
   // asks for more than 99 and then holds the ghost to the server's own figure.
   const F32 top = block->getObjBox().maxExtents.z;
   EXPECT_LT(99.0f, top);
   EXPECT_EQ(top, ghost->getObjBox().maxExtents.z);
   EXPECT_EQ(top, root->getBounds().maxExtents.z);
   ASSERT_NE(nullptr, root->child(0));
   const auto* buffer = static_cast<const GFXTest::RecordingVertexBuffer*>(root->child(0)->vertexBuffer());
   const TerrVertex* vertex = reinterpret_cast<const TerrVertex*>(buffer->bytes().data());
   // The bounds could be right while the vertices are old, so the buffer is read as well. The
   // imported map is flat, so the first vertex is as good as another.
   EXPECT_EQ(top, vertex->point[2]);
}

TEST_F(TerrainBlockNetTest, ALayerEditInTheSharedFileReachesTheGhostWithKindFour)
{
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   Con::evaluateScript("new TerrainMaterial() { internalName = \"rockLayer\"; };"
                       "new TerrainMaterial() { internalName = \"grassLayer\"; };");
   CurrentFile file(16);
   file.names = {"rockLayer", "grassLayer"};
   TerrainBlock* block = serverBlock<TerrainBlock>("Layers", file);
   server->markInScope(block);
   exchange(server, client);
   TerrainBlock* ghost = ghostOf(server, client, block);
   ASSERT_NE(nullptr, ghost);
   Point3F normal;
   F32 height = 0.0f;
   StringTableEntry material = nullptr;
   // The material is that of the nearest sample and not of the square: (3.2, 2.9) lies in square
   // (3, 2) but rounds to sample (3, 3), the one edited below.
   ASSERT_TRUE(ghost->normalHeightMaterialAt(Point2F(3.2f, 2.9f), &normal, &height, material));
   EXPECT_STREQ("rockLayer", material);

   static std::vector<std::pair<U32, TerrainBlock*>> raised;
   raised.clear();
   auto listen = [](U32 kind, TerrainBlock* which, const Point2I&, const Point2I&) {
      raised.push_back({kind, which});
   };
   TerrainBlock::updateSignal().insertByOrder(+listen);
   // The server's edit goes into the file both share; the client's block refreshes its layers.
   block->file()->setLayerIndex(3, 3, 1);
   ghost->refreshGridLayers(Point2I(3, 3), Point2I(4, 4));
   TerrainBlock::updateSignal().removeDelegate(+listen);
   // One signal, from the ghost alone: the layer index written into the file raises nothing by
   // itself, and refreshing the ghost does not raise the signal for the server's block.
   ASSERT_EQ(1u, raised.size());
   EXPECT_EQ(std::make_pair(4u, ghost), raised[0]);
   EXPECT_TRUE(ghost->layerTextureDirty());
   ASSERT_TRUE(ghost->normalHeightMaterialAt(Point2F(3.2f, 2.9f), &normal, &height, material));
   EXPECT_STREQ("grassLayer", material);
}

TEST_F(TerrainBlockNetTest, TheHeightBelowAPointIsTheServerBlocksBesideItsGhost)
{
   // The ghost shares the server's file, so a ray finds both at once; the ghost, added last, is met
   // first, and a client block gives no height: the search keeps to server blocks.
   TerrainTest::OwnScene scene;
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   CurrentFile file(16);
   std::fill(file.heights.begin(), file.heights.end(), U16(320));
   TerrainBlock* block = serverBlock<TerrainBlock>("Beside", file);
   server->markInScope(block);
   exchange(server, client);
   TerrainBlock* ghost = ghostOf(server, client, block);
   ASSERT_NE(nullptr, ghost);
   ASSERT_EQ(block->file(), ghost->file());

   const Point3F above(3.0f, 3.0f, 5000.0f);
   // Returns the script's answer as a string of its own, so a later evaluation cannot change it
   // before it is compared.
   auto height = [](const char* call)
   { return std::string(Con::evaluateScriptFormatted("return %s;", call)); };
   // Without the second argument the search takes the first block it meets, here the ghost. With
   // true it passes over client blocks and reaches the server's. Both stand at 320 / 32 = 10
   // units.
   EXPECT_EQ(ghost, TerrainBlock::findTerrainBelow(above));
   EXPECT_EQ(block, TerrainBlock::findTerrainBelow(above, true));
   EXPECT_EQ("10", height("getTerrainHeight(\"3 3\")"));
   EXPECT_EQ("10", height("getTerrainHeightBelowPosition(3, 3, 50)"));

   // An edit of the shared file, rebuilt on both, is the height read at once.
   block->setGridHeight(Point2I(3, 3), 100.0f);
   block->refreshGrid(Point2I(3, 3), Point2I(3, 3), true);
   EXPECT_EQ("100", height("getTerrainHeight(\"3 3\")"));
   EXPECT_EQ(block, TerrainBlock::findTerrainBelow(above, true));
}

TEST_F(TerrainBlockNetTest, ClientsRefuseOtherAndMissingFiles)
{
   // For a checksum mismatch, error is the whole message. For the rows marked missing it is only
   // the beginning, and the name that was sent is appended before comparing.
   struct Row
   {
      const char* what;
      bool missing;
      std::string error;
   };
   const Row rows[] = {
       {"checksum", false, "Your terrain file doesn't match the version that is running on the server."},
       {"missing", true, "You are missing a file needed to play this mission: "},
       {"outside", true, "You are missing a file needed to play this mission: "},
       {"outsideRelative", true, "You are missing a file needed to play this mission: "},
       {"unnamed", true, "You are missing a file needed to play this mission: "},
   };
   for (const Row& row : rows)
   {
      // The packet error is static and would carry over from the row before. The connections are
      // new for each row as well, and are deleted with the block at its end.
      clearPacketError();
      NetConnection* server = ghostingServerEnd();
      NetConnection* client = ghostingClientEnd();
      TerrainBlockTestPatched* block =
          serverBlock<TerrainBlockTestPatched>(std::string("Patched") + row.what, CurrentFile(4));
      gSent.name = row.missing ? mFolder.file("gone.ter") : block->getTerrainFileName().chars();
      // A file that exists, but outside the game folder, counts as missing.
      if (std::string(row.what) == "outside")
      {
         mOutside.write("elsewhere.ter", CurrentFile(4).bytes());
         gSent.name = mOutside.file("elsewhere.ter");
      }
      // So does a relative name that climbs out of the game folder.
      if (std::string(row.what) == "outsideRelative")
      {
         mOutside.write("elsewhere.ter", CurrentFile(4).bytes());
         const std::string outside = mOutside.path();
         // Built from the last part of the other folder's path: /tmp/abc gives
         // ../abc/elsewhere.ter. It reaches the file because the two temporary folders lie side by
         // side; with different parents it would name nothing, and the row would only repeat the
         // missing case.
         gSent.name = "../" + outside.substr(outside.find_last_of('/') + 1) + "/elsewhere.ter";
      }
      // A block sent with no file name makes no file of its own on the client.
      if (std::string(row.what) == "unnamed")
         gSent.name = "";
      // Wrong in each row on purpose. The elsewhere.ter files do exist, so a client that opened
      // one would report a mismatch; the missing message shows that the location is judged before
      // the contents.
      gSent.checksum = block->getFileChecksum() + 1;
      server->markInScope(block);
      exchange(server, client);
      ASSERT_TRUE(NetConnection::hasPacketError()) << row.what;
      EXPECT_EQ(row.error + (row.missing ? gSent.name : ""), NetConnection::lastPacketError()) << row.what;
      EXPECT_EQ(nullptr, ghostOf(server, client, block)) << row.what;
      block->deleteObject();
      server->deleteObject();
      client->deleteObject();
   }
}

// Levels name their terrain relative to the game folder ("art/terrains/..."): such a name is inside.
TEST_F(TerrainBlockNetTest, ANameRelativeToTheGameFolderLoadsOnTheClient)
{
   char saved[4096];
   // The working directory belongs to the whole process, so it is saved here and put back as the
   // last step.
   ASSERT_NE(nullptr, getcwd(saved, sizeof(saved)));
   ASSERT_EQ(0, chdir(mFolder.path().c_str()));
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   TerrainBlock* block = serverBlock<TerrainBlock>("Relative", CurrentFile(4));
   gSent.name = "Relative.ter";
   gSent.checksum = block->getFileChecksum();
   server->markInScope(block);
   exchange(server, client);
   EXPECT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   TerrainBlock* ghost = ghostOf(server, client, block);
   // EXPECT together with the if below, rather than ASSERT, so that a failure still runs on to the
   // final chdir.
   EXPECT_NE(nullptr, ghost);
   if (ghost)
   {
      EXPECT_NE(nullptr, ghost->file());
   }
   block->deleteObject();
   server->deleteObject();
   client->deleteObject();
   ASSERT_EQ(0, chdir(saved));
}

TEST_F(TerrainBlockNetTest, ValuesAClientCannotUseKeepTheOldOnes)
{
   NetConnection* server = ghostingServerEnd();
   NetConnection* client = ghostingClientEnd();
   TerrainBlockTestPatched* block = serverBlock<TerrainBlockTestPatched>("Unusable", CurrentFile(4));
   gSent.name = block->getTerrainFileName().chars();
   gSent.checksum = block->getFileChecksum();
   // The first exchange sends values the client can use, which gives it something to keep: squares
   // of 3 units and an x of 5.
   gSent.squareSize = 3.0f;
   gSent.matrix[3] = 5.0f;
   server->markInScope(block);
   exchange(server, client);
   ASSERT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
   TerrainBlock* ghost = ghostOf(server, client, block);
   ASSERT_NE(nullptr, ghost);
   EXPECT_EQ(3.0f, ghost->getSquareSize());
   const Point3F placedAt = ghost->transformRef().getPosition();

   // Throws away the lines logged so far, so that the count below covers the second exchange
   // alone.
   takeLines();
   gSent.squareSize = NAN;
   gSent.matrix[7] = INFINITY;
   gSent.baseTexSize = 0xFFFFFFFFu;
   gSent.lightMapSize = 0x80000000u;
   gSent.screenError = 0xFFFFFFFFu;
   // Changing gSent tells the block nothing. Without dirty bits the exchange would have no update
   // to send.
   block->markDirtyBits(0xFFFFFFFFu);
   exchange(server, client);
   EXPECT_EQ(3.0f, ghost->getSquareSize());
   // One infinite entry turns down the whole matrix, so x stays at 5 too.
   EXPECT_EQ(placedAt, ghost->transformRef().getPosition());
   // The integers are clamped to a limit instead of being refused: 2048 and 1024 for the textures,
   // and the largest S32 for the screen error, where 0xFFFFFFFF taken as signed would be -1.
   EXPECT_EQ(2048u, ghost->getBaseTexSize());
   EXPECT_EQ(1024u, ghost->getLightMapSize());
   EXPECT_EQ(S32(0x7FFFFFFF), ghost->getScreenError());
   U32 errors = 0;
   for (const std::string& line : takeLines())
      errors += line.find("TerrainBlock::unpackUpdate - ") == 0 ? 1 : 0;
   EXPECT_EQ(2u, errors);

   // A negative size is an ordinary number and passes a test for NaN, so it needs a refusal of its
   // own. The matrix is finite again.
   gSent.squareSize = -2.0f;
   gSent.matrix[7] = 0.0f;
   block->markDirtyBits(0xFFFFFFFFu);
   exchange(server, client);
   EXPECT_EQ(3.0f, ghost->getSquareSize());
   EXPECT_EQ(0.0f, ghost->transformRef().getPosition().y);
}
