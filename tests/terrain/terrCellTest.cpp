// Terrain render cells: the tree's buffers, holes, edge clamping, layer masks, region refreshes,
// and the level-of-detail walk against a brute-force reference of every cell.

#include "terrain/terrCell.h"
#include "terrain/terrCellMaterial.h"

#include "core/resourceManager.h"
#include "gfx/recordingDevice.h"
#include "lighting/lightManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/zones/sceneSimpleZone.h"
#include "scene/zones/sceneZoneSpaceManager.h"
#include "terrain/terrVertex.h"
#include "terrain/terrainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
class TerrCellTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
      mDevice.reset(new GFXTest::RecordingDevice);
   }
   void TearDown() override
   {
      mRoot.reset();
      mBlock.reset();
      mDevice.reset();
      Con::writeVariable("$pref::Terrain::lodScale", "1");
      ScriptRunTest::ScriptFixture::TearDown();
   }

   /// A block on the file and its tree.
   TerrCell* build(const TerrainTest::CurrentFile& file)
   {
      // Each build its own file: the resource manager keeps loaded files by name.
      const std::string name = "cells" + std::to_string(mBuilds++) + ".ter";
      mFolder.write(name, file.bytes());
      Resource<TerrainFile> resource =
          ResourceManager::instance().loadResource(Korvex::Path(mFolder.file(name).c_str()));
      EXPECT_FALSE(resource.isNull());
      mBlock.reset(new TerrainBlock());
      mBlock->attachFile(resource);
      mRoot.reset(TerrCell::buildTree(mBlock.get()));
      return mRoot.get();
   }

   /// The leaf whose origin is (x, y).
   static TerrCell* leafAt(TerrCell* cell, S32 x, S32 y)
   {
      if (!cell->child(0))
         return cell->getOrigin() == Point2I(x, y) ? cell : nullptr;
      for (U32 i = 0; i < 4; i++)
         if (TerrCell* found = leafAt(cell->child(i), x, y))
            return found;
      return nullptr;
   }

   static U32 trianglesOf(const TerrCell* cell)
   {
      GFXPrimitive primitive;
      GFXVertBufferRef vertices;
      GFXPrimBufferRef indices;
      cell->fillDrawPrimitive(primitive, vertices, indices);
      return primitive.numPrimitives;
   }

   static const TerrVertex* verticesOf(const TerrCell* cell)
   {
      const auto* buffer = static_cast<const GFXTest::RecordingVertexBuffer*>(cell->vertexBuffer());
      return reinterpret_cast<const TerrVertex*>(buffer->bytes().data());
   }

   VL2Test::TempFolder mFolder;
   std::unique_ptr<GFXTest::RecordingDevice> mDevice;
   std::unique_ptr<TerrainBlock> mBlock;
   std::unique_ptr<TerrCell> mRoot;
   U32 mBuilds = 0;
};

void collectAll(TerrCell* cell, Vector<TerrCell*>& out)
{
   out.push_back(cell);
   for (U32 i = 0; i < 4; i++)
      if (cell->child(i))
         collectAll(cell->child(i), out);
}
} // namespace

TEST_F(TerrCellTest, TheTreeEndsInLeavesOf64WithBuffersBelowTheRoot)
{
   TerrCell* root = build(TerrainTest::CurrentFile(256));
   EXPECT_FALSE(root->hasVertexBuffer());
   Vector<TerrCell*> cells;
   collectAll(root, cells);
   ASSERT_EQ(1u + 4u + 16u, cells.size());
   for (TerrCell* cell : cells)
   {
      if (cell == root)
         continue;
      EXPECT_TRUE(cell->hasVertexBuffer());
      EXPECT_EQ(4485u, cell->vertexBuffer()->vertexCount());
      EXPECT_EQ(32u, cell->vertexBuffer()->vertexSize());
      EXPECT_FALSE(cell->hasOwnIndices());
      EXPECT_EQ(8704u, trianglesOf(cell));
      EXPECT_EQ(cell->getSize() == 64, cell->child(0) == nullptr);
   }

   GFXPrimBufferRef shared;
   TerrCell::buildSharedIndices(shared);
   ASSERT_TRUE(shared);
   EXPECT_EQ(26112u, shared->indexCount());
   EXPECT_EQ(8704u, shared->primitives()[0].numPrimitives);
   const auto& indices = static_cast<GFXTest::RecordingPrimitiveBuffer*>(shared.get())->indices();
   // Quad (0, 0) is even: (a, a + 65, a + 66), (a, a + 66, a + 1); quad (1, 0) the other diagonal.
   EXPECT_EQ((std::vector<U16>{0, 65, 66, 0, 66, 1, 2, 1, 66, 2, 66, 67}),
             std::vector<U16>(indices.begin(), indices.begin() + 12));
   // The skirts follow the grid, edge by edge (top, bottom, left, right), 64 quads each.
   const struct
   {
      U32 edge, k;
      std::vector<U16> quad;
   } skirts[] = {
       {0, 0, {4225, 0, 1, 4226, 4225, 1}},          {1, 0, {4161, 4160, 4290, 4161, 4290, 4291}},
       {1, 5, {4166, 4165, 4295, 4166, 4295, 4296}}, {2, 0, {65, 0, 4355, 65, 4355, 4356}},
       {2, 2, {195, 130, 4357, 195, 4357, 4358}},    {3, 0, {4420, 64, 129, 4421, 4420, 129}},
       {3, 1, {4421, 129, 194, 4422, 4421, 194}},
   };
   for (const auto& skirt : skirts)
   {
      const size_t at = 64 * 64 * 6 + (skirt.edge * 64 + skirt.k) * 6;
      EXPECT_EQ(skirt.quad, std::vector<U16>(indices.begin() + at, indices.begin() + at + 6))
          << skirt.edge << " " << skirt.k;
   }

   // The caller's index buffer stays when the cell has none of its own.
   GFXPrimitive primitive;
   GFXVertBufferRef vertices;
   GFXPrimBufferRef mine = shared;
   leafAt(root, 0, 0)->fillDrawPrimitive(primitive, vertices, mine);
   EXPECT_EQ(shared.get(), mine.get());
   EXPECT_EQ(4485u, primitive.numVertices);
}

TEST_F(TerrCellTest, HolesTakeOutTheirQuadsAndTheSkirtsBesideThem)
{
   TerrainTest::CurrentFile file(128);
   file.layers[30 + 30 * 128] = 255; // inside leaf (0, 0)
   file.layers[64 + 0 * 128] = 255;  // the first vertex of leaf (64, 0)
   TerrCell* root = build(file);

   TerrCell* middle = leafAt(root, 0, 0);
   ASSERT_TRUE(middle->hasOwnIndices());
   EXPECT_EQ(8702u, trianglesOf(middle));

   // Vertex 0 of a cell: its grid quad, its top-skirt and its left-skirt quads go.
   TerrCell* corner = leafAt(root, 64, 0);
   EXPECT_EQ(8698u, trianglesOf(corner));

   // A leaf without holes keeps the shared buffer.
   TerrCell* clean = leafAt(root, 0, 64);
   EXPECT_FALSE(clean->hasOwnIndices());
   EXPECT_EQ(8704u, trianglesOf(clean));
}

TEST_F(TerrCellTest, OuterCellsClampToTheMapAndSkirtsHangOneStrideDown)
{
   TerrainTest::CurrentFile file(128);
   for (U32 y = 0; y < 128; y++)
      for (U32 x = 0; x < 128; x++)
         file.heights[x + y * 128] = U16((x + 2 * y) * 32);
   TerrCell* root = build(file);
   const TerrVertex* vertices = verticesOf(leafAt(root, 64, 64));
   // Column 64 of the last leaf would be x = 128: it stays on 127, as does row 64.
   const TerrVertex& last = vertices[64 * 65 + 64];
   EXPECT_FLOAT_EQ(127.0f, last.point[0]);
   EXPECT_FLOAT_EQ(127.0f, last.point[1]);
   EXPECT_FLOAT_EQ(127.0f + 2 * 127.0f, last.point[2]);
   const TerrVertex& first = vertices[0];
   EXPECT_FLOAT_EQ(64.0f, first.point[0]);
   EXPECT_FLOAT_EQ(64.0f + 128.0f, first.point[2]);
   // Tangent Z: the step to the next sample along x (which wraps at the right edge).
   EXPECT_FLOAT_EQ(1.0f, first.tangentZ);
   // The top skirt hangs one stride (one unit here) below the grid, with the opposite tangent.
   const TerrVertex& skirt = vertices[4225 + 3];
   EXPECT_FLOAT_EQ(67.0f, skirt.point[0]);
   EXPECT_FLOAT_EQ(67.0f + 128.0f - 1.0f, skirt.point[2]);
   EXPECT_FLOAT_EQ(-1.0f, skirt.tangentZ);

   // A level-1 cell of a 256 map samples every second point.
   TerrainTest::CurrentFile wide(256);
   TerrCell* bigRoot = build(wide);
   const TerrVertex* coarse = verticesOf(bigRoot->child(1));
   EXPECT_FLOAT_EQ(128.0f + 2.0f, coarse[1].point[0]);
}

TEST_F(TerrCellTest, LayerMasksTakeLayersUpTo63)
{
   TerrainTest::CurrentFile file(128);
   file.layers[1] = 31;
   file.layers[2] = 63;
   file.layers[3] = 64;
   file.layers[4] = 255;
   file.layers[70] = 5; // in leaf (64, 0)
   TerrCell* root = build(file);
   const U64 expected = (U64(1) << 0) | (U64(1) << 31) | (U64(1) << 63);
   EXPECT_EQ(expected, leafAt(root, 0, 0)->getLayerMask());
   EXPECT_EQ(expected | (U64(1) << 5), root->getLayerMask());
}

TEST_F(TerrCellTest, AZeroSizedRegionOnASharedEdgeRefreshesBothCells)
{
   TerrainTest::CurrentFile file(128);
   TerrCell* root = build(file);
   TerrCell* left = leafAt(root, 0, 0);
   TerrCell* right = leafAt(root, 64, 0);
   ASSERT_FALSE(left->hasOwnIndices());

   mBlock->file()->setLayerIndex(64, 10, 255);
   root->refreshRegion(RectI(64, 10, 0, 0), true);
   // The left cell's last column is no quad's first vertex: its own buffer keeps every quad.
   ASSERT_TRUE(left->hasOwnIndices());
   EXPECT_EQ(8704u, trianglesOf(left));
   // The right cell loses the quad and the left-skirt quad of row 10.
   ASSERT_TRUE(right->hasOwnIndices());
   EXPECT_EQ(8700u, trianglesOf(right));
   EXPECT_FALSE(leafAt(root, 0, 64)->hasOwnIndices());

   // Filling the hole again returns both to the shared buffer.
   mBlock->file()->setLayerIndex(64, 10, 0);
   root->refreshRegion(RectI(64, 10, 0, 0), true);
   EXPECT_FALSE(left->hasOwnIndices());
   EXPECT_FALSE(right->hasOwnIndices());
}

// A cell's edge vertices read the samples one beyond the cell (the tangent and the normal's
// central differences), so an edit of the sample just past either edge refreshes the cell.
TEST_F(TerrCellTest, AHeightEditJustPastACellsEdgeRefreshesItsEdgeVertices)
{
   struct Case
   {
      S32 editX;
      S32 leafX;
      U32 column;
      const char* what;
   } cases[] = {
       {65, 0, 64, "one past the left leaf's last column"},
       {63, 64, 0, "one before the right leaf's first column"},
   };
   for (const Case& c : cases)
   {
      TerrainTest::CurrentFile file(128);
      TerrCell* root = build(file);
      mBlock->file()->setHeight(U32(c.editX), 10, TerrainFile::fixedHeight(4.0f));
      root->refreshRegion(RectI(c.editX, 10, 0, 0), false);
      const TerrVertex& edge = verticesOf(leafAt(root, c.leafX, 0))[10 * 65 + c.column];
      const TerrainFile* heights = mBlock->file();
      const U32 x = U32(c.leafX) + c.column;
      EXPECT_FLOAT_EQ((heights->getHeight(x + 1, 10) - heights->getHeight(x, 10)) / 32.0f, edge.tangentZ)
          << c.what;
      Point3F normal;
      mBlock->smoothNormalAt(Point2F(edge.point[0], edge.point[1]), &normal, true, false);
      EXPECT_FLOAT_EQ(normal.x, edge.normal[0]) << c.what;
   }
}

TEST_F(TerrCellTest, ACellsMaterialIsMadeOnceAndFollowsItsLayers)
{
   TerrainTest::CurrentFile file(128);
   TerrCell* root = build(file);
   TerrCell* leaf = leafAt(root, 0, 0);
   ASSERT_EQ(leaf->getLayerMask(), 1u);
   TerrainCellMaterial* material = leaf->cellMaterial();
   ASSERT_NE(material, nullptr);
   EXPECT_EQ(leaf->cellMaterial(), material) << "made on the first request only";
   EXPECT_EQ(material->layerMask(), 1u);

   // A layer painted into the leaf reaches its mask, its material and every cell above it.
   mBlock->file()->setLayerIndex(10, 10, 5);
   root->refreshRegion(RectI(10, 10, 0, 0), true);
   EXPECT_EQ(leaf->getLayerMask(), (U64(1) << 5) | 1u);
   EXPECT_EQ(material->layerMask(), (U64(1) << 5) | 1u);
   EXPECT_EQ(root->getLayerMask(), (U64(1) << 5) | 1u);
   EXPECT_EQ(leafAt(root, 64, 64)->getLayerMask(), 1u);

   // Dropped, the next request makes a material for the current mask.
   root->dropMaterials();
   EXPECT_EQ(leaf->cellMaterial()->layerMask(), (U64(1) << 5) | 1u);
}

namespace
{
/// The pixels of a cell's geometric error seen from lodPos, as the walk computes them.
U32 errorPixels(const TerrCell* cell, const Point3F& lodPos, F32 squareSize, F32 worldToScreen)
{
   F32 distance = (cell->getBounds().getCenter() - lodPos).len() - cell->getRadius();
   if (!(distance > 0.0f))
      distance = 0.001f;
   const F64 pixels = std::ceil(F64((cell->getSize() / 64) * squareSize) / distance * worldToScreen);
   return pixels >= 4294967295.0 ? 0xFFFFFFFFu : U32(pixels);
}

/// Brute force over every cell: a cell is drawn when its own error is below the screen error (or
/// it is a leaf) and every ancestor below the root was too coarse to draw whole.
std::vector<TerrCell*> referenceCells(TerrCell* root, const Point3F& lodPos, U32 screenError, F32 squareSize,
                                      F32 worldToScreen)
{
   std::vector<TerrCell*> drawn;
   std::vector<std::pair<TerrCell*, std::vector<TerrCell*>>> all;
   std::vector<std::pair<TerrCell*, std::vector<TerrCell*>>> stack = {{root, {}}};
   while (!stack.empty())
   {
      auto entry = stack.back();
      stack.pop_back();
      all.push_back(entry);
      std::vector<TerrCell*> ancestors = entry.second;
      ancestors.push_back(entry.first);
      for (U32 i = 0; i < 4; i++)
         if (entry.first->child(i))
            stack.push_back({entry.first->child(i), ancestors});
   }
   for (const auto& [cell, ancestors] : all)
   {
      if (cell == root)
         continue;
      bool parentsVisited = true;
      for (TerrCell* ancestor : ancestors)
         if (ancestor != root && screenError > errorPixels(ancestor, lodPos, squareSize, worldToScreen))
            parentsVisited = false;
      const bool whole =
          screenError > errorPixels(cell, lodPos, squareSize, worldToScreen) || !cell->child(0);
      if (parentsVisited && whole)
         drawn.push_back(cell);
   }
   std::sort(drawn.begin(), drawn.end());
   return drawn;
}
} // namespace

TEST_F(TerrCellTest, TheWalkDrawsWhatABruteForceOfEveryCellDraws)
{
   TerrainTest::CurrentFile file(512);
   for (U32 y = 0; y < 512; y++)
      for (U32 x = 0; x < 512; x++)
         file.heights[x + y * 512] = U16((x * 7 + y * 3) % 4000);
   TerrCell* root = build(file);
   const F32 squareSize = mBlock->getSquareSize();

   SceneTest::PrivateScene scene;
   // Seen from far above with a wide view, so nothing is culled; the level-of-detail point moves.
   const MatrixF place(EulerAnglesF(1.5707964f, 0.0f, 0.0f), Point3F(256.0f, 256.0f, 5000.0f));
   const ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100000.0f, place);
   SceneRenderState state(&scene.manager, SPT_Diffuse,
                          SceneViewState(frustum, RectI(0, 0, 800, 600), MatrixF(), MatrixF()),
                          SimTest::make<RenderPassManager>());
   // No zone traversal ran for this state: the frustum alone decides.
   state.getCullingState().setDisableZoneCulling(true);
   const F32 worldToScreen = state.getWorldToScreenScale().y;
   ASSERT_GT(worldToScreen, 0.0f);
   const U32 outdoor = 0;
   ASSERT_FALSE(state.getCullingState().isCulled(root->getOrientedBox(), &outdoor, 1));

   const Point3F lodPoints[] = {{0.0f, 0.0f, 0.0f},       {256.0f, 256.0f, 40.0f},   {500.0f, 20.0f, 300.0f},
                                {-2000.0f, 100.0f, 0.0f}, {256.0f, 256.0f, 5000.0f}, {64.0f, 448.0f, 10.0f}};
   const F32 lodScales[] = {1.0f, 0.25f, 4.0f};
   for (F32 lodScale : lodScales)
   {
      Con::writeVariable("$pref::Terrain::lodScale", String::formatted("%g", lodScale).chars());
      const U32 screenError = U32(F32(mBlock->getScreenError()) * lodScale);
      for (const Point3F& lodPos : lodPoints)
      {
         SCOPED_TRACE(
             String::formatted("lodScale %g at %g %g %g", lodScale, lodPos.x, lodPos.y, lodPos.z).chars());
         Vector<TerrCell*> cells;
         root->collectVisibleCells(&state, lodPos, cells);
         std::vector<TerrCell*> walked(cells.begin(), cells.end());
         std::sort(walked.begin(), walked.end());
         EXPECT_EQ(referenceCells(root, lodPos, screenError, squareSize, worldToScreen), walked);
      }
   }

   // With the scale at 0 every branch is walked down to its 64 leaves.
   Con::writeVariable("$pref::Terrain::lodScale", "0");
   Vector<TerrCell*> cells;
   root->collectVisibleCells(&state, Point3F(0.0f, 0.0f, 1e6f), cells);
   EXPECT_EQ(64u, cells.size());
   for (TerrCell* cell : cells)
      EXPECT_EQ(64u, cell->getSize());
}

TEST_F(TerrCellTest, ZoneBitsMarkTheZonesEachCellOverlaps)
{
   // Zone 1 holds the leaf at the origin whole and reaches 3 units into the other three; zone 2
   // lies away from the terrain.
   SceneTest::PrivateScene scene;
   std::vector<std::unique_ptr<SceneSimpleZone>> zones;
   for (const auto& [centre, size] : {std::make_pair(Point3F(32.0f, 32.0f, 0.0f), 70.0f),
                                      std::make_pair(Point3F(400.0f, 400.0f, 0.0f), 10.0f)})
   {
      zones.push_back(std::make_unique<SceneSimpleZone>());
      zones.back()->setZoneGroup(0);
      zones.back()->setScale(Point3F(size, size, size));
      MatrixF place;
      place.setPosition(centre);
      zones.back()->setTransform(place);
      scene.manager.insertObject(zones.back().get());
   }
   SceneZoneSpaceManager* manager = scene.manager.getZoneManager();
   manager->updateZoningState();
   ASSERT_EQ(3u, manager->getNumZones());

   TerrCell* root = build(TerrainTest::CurrentFile(128));
   root->refreshZones(manager);
   struct Row
   {
      TerrCell* cell;
      bool interiorOnly, inFirst;
   };
   const Row rows[] = {{leafAt(root, 0, 0), true, true},
                       {leafAt(root, 64, 0), false, true},
                       {leafAt(root, 0, 64), false, true},
                       {leafAt(root, 64, 64), false, true},
                       {root, false, true}};
   for (const Row& row : rows)
   {
      ASSERT_NE(nullptr, row.cell);
      const Point2I origin = row.cell->getOrigin();
      SCOPED_TRACE(::testing::Message()
                   << "cell " << origin.x << "," << origin.y << " of " << row.cell->getSize());
      ASSERT_EQ(3u, row.cell->zoneOverlap().size());
      EXPECT_FALSE(row.cell->zoneOverlap()[0]);
      EXPECT_EQ(row.inFirst, row.cell->zoneOverlap()[1]);
      EXPECT_FALSE(row.cell->zoneOverlap()[2]);
      EXPECT_EQ(row.interiorOnly, row.cell->isInteriorOnly());
   }

   // Without the zones every cell is outdoors and in none of the freed ones.
   for (std::unique_ptr<SceneSimpleZone>& zone : zones)
      scene.manager.extractObject(zone.get());
   manager->updateZoningState();
   root->refreshZones(manager);
   for (const Row& row : rows)
   {
      EXPECT_FALSE(row.cell->isInteriorOnly());
      for (bool inZone : row.cell->zoneOverlap())
         EXPECT_FALSE(inZone);
   }
}

TEST(TerrCellDebug, OutlinesBlendFromRedAtTheRootToGreenAndStayGreenBelowLevelThree)
{
   struct Case
   {
      U32 level;
      U8 red, green;
   } cases[] = {{0, 255, 0}, {1, 170, 85}, {2, 85, 170}, {3, 0, 255}, {4, 0, 255}, {6, 0, 255}};
   for (const Case& c : cases)
   {
      const ColorI color = TerrCell::boundsDebugColor(c.level);
      EXPECT_EQ(color.red, c.red) << c.level;
      EXPECT_EQ(color.green, c.green) << c.level;
      EXPECT_EQ(color.blue, 0) << c.level;
      EXPECT_EQ(color.alpha, 255) << c.level;
   }
}

TEST_F(TerrCellTest, WarmingMakesEachDrawnCellsMaterialsAndThePrePassOnlyWhereItIsUsed)
{
   TerrainTest::CurrentFile file(128);
   TerrCell* root = build(file);
   Vector<TerrCell*> cells;
   collectAll(root, cells);
   for (TerrCell* cell : cells)
      ASSERT_EQ(cell->existingMaterial(), nullptr);

   // For each setting: whether the cells' pre-pass variants are made.
   struct Case
   {
      F32 shaderModel;
      bool basicLighting;
      bool prePass;
   } cases[] = {{3.0f, false, true}, {2.0f, false, false}, {3.0f, true, false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.shaderModel << (c.basicLighting ? " basic" : ""));
      mDevice->storeShaderModelVersion(c.shaderModel);
      SceneTest::PrivateScene scene;
      BasicLightManager lighting;
      if (c.basicLighting)
         lighting.activate(&scene.manager);
      root->dropMaterials();
      root->warmMaterials();
      if (c.basicLighting)
         lighting.deactivate();
      // The root draws nothing: it gets no material.
      EXPECT_EQ(root->existingMaterial(), nullptr);
      for (TerrCell* cell : cells)
      {
         if (cell == root)
            continue;
         const TerrainCellMaterial* material = cell->existingMaterial();
         ASSERT_NE(material, nullptr);
         EXPECT_TRUE(material->hasReflectVariant());
         EXPECT_EQ(material->hasPrePassVariant(), c.prePass);
      }
   }
   mDevice->storeShaderModelVersion(3.0f);
}
