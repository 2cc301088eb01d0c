// The editor drawing of spaces on the recording device: sound spaces, zones and occlusion volumes
// fill their body in their own colour and outline it, blended without depth writes; a body of its
// own is drawn instead of the box, scaled with the object; an override material or a space's own
// editor material draws nothing. Spaces submit their drawing only to the editor's diffuse pass,
// take their editor material for the length of edit mode and send their placement and scale.

#include "console/simTestSupport.h"
#include "core/stream/bitStream.h"
#include "gameObjects/occlusionVolume.h"
#include "gameObjects/world/sfxSpace.h"
#include "gameObjects/world/zone.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "math/mFrustum.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/zones/scenePolyhedralObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
class SpaceDrawingTest : public SimTest::SimFixture
{
protected:
   /// The colour of each drawing step in order (a filled body may take one draw per face).
   std::vector<U32> drawnColours() const
   {
      std::vector<U32> colours;
      for (const GFXTest::RecordingDevice::Draw& draw : device.draws)
      {
         EXPECT_GE(draw.vertices.size(), sizeof(GFXVertexPCT));
         if (draw.vertices.size() < sizeof(GFXVertexPCT))
            continue;
         const U32 colour = reinterpret_cast<const GFXVertexPCT*>(draw.vertices.data())->color.packed;
         if (colours.empty() || colours.back() != colour)
            colours.push_back(colour);
      }
      return colours;
   }
   /// The points of the filled draws.
   std::vector<Point3F> filledPoints() const
   {
      std::vector<Point3F> points;
      for (const GFXTest::RecordingDevice::Draw& draw : device.draws)
      {
         if (draw.state.fillMode == GFXFillWireframe)
            continue;
         const GFXVertexPCT* v = reinterpret_cast<const GFXVertexPCT*>(draw.vertices.data());
         for (size_t i = 0; i < draw.vertices.size() / sizeof(GFXVertexPCT); i++)
            points.push_back(v[i].point);
      }
      return points;
   }
   static U32 packed(U8 r, U8 g, U8 b, U8 a) { return GFXVertexColor(ColorI(r, g, b, a)).packed; }

   GFXTest::RecordingDevice device;
};

TEST_F(SpaceDrawingTest, SpacesFillAndOutlineTheirBodyInTheirColours)
{
   std::unique_ptr<SFXSpace> sound = std::make_unique<SFXSpace>();
   std::unique_ptr<Zone> zone = std::make_unique<Zone>();
   std::unique_ptr<OcclusionVolume> occluder = std::make_unique<OcclusionVolume>();
   const struct
   {
      SceneSpace* space;
      U32 fill;
      U32 wire;
   } cases[] = {
       {sound.get(), packed(244, 135, 18, 45), packed(0, 0, 0, 255)},
       {zone.get(), packed(255, 0, 0, 45), packed(0, 0, 0, 255)},
       {occluder.get(), packed(255, 255, 255, 45), packed(0, 0, 0, 255)},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.space->getClassName());
      device.draws.clear();
      c.space->renderObject(nullptr, nullptr, nullptr);
      ASSERT_GE(device.draws.size(), 2u);
      EXPECT_EQ(drawnColours(), (std::vector<U32>{c.fill, c.wire}));
      for (const GFXTest::RecordingDevice::Draw& draw : device.draws)
      {
         EXPECT_TRUE(draw.state.blendEnable);
         EXPECT_EQ(draw.state.blendSrc, GFXBlendSrcAlpha);
         EXPECT_EQ(draw.state.blendDest, GFXBlendInvSrcAlpha);
         EXPECT_TRUE(draw.state.zEnable);
         EXPECT_FALSE(draw.state.zWriteEnable);
         EXPECT_EQ(draw.state.cullMode, GFXCullNone);
      }
      EXPECT_NE(device.draws.front().state.fillMode, GFXFillWireframe);
      EXPECT_EQ(device.draws.back().state.fillMode, GFXFillWireframe);

      // Any override material (never used here, only tested) draws nothing.
      device.draws.clear();
      c.space->renderObject(nullptr, nullptr, reinterpret_cast<MatInstance*>(&device));
      EXPECT_TRUE(device.draws.empty());
   }
}

TEST_F(SpaceDrawingTest, ABodyOfItsOwnIsDrawnInsteadOfTheBoxAndScaled)
{
   std::unique_ptr<OcclusionVolume> occluder = std::make_unique<OcclusionVolume>();
   occluder->setScale(Point3F(2, 2, 2));
   MatrixF at;
   at.setPosition(Point3F(10, 0, 0));
   occluder->setTransform(at);

   occluder->renderObject(nullptr, nullptr, nullptr);
   const size_t boxPoints = filledPoints().size();
   ASSERT_GT(boxPoints, 0u);

   // A wedge: the box with its top edge on the +y side pulled down to the middle.
   Polyhedron wedge =
       ScenePolyhedron::fromBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
   for (Point3F& point : wedge.pointList)
      if (point.y > 0 && point.z > 0)
         point.z = 0;
   occluder->setPolyhedron(wedge);
   ASSERT_FALSE(occluder->isBox());
   device.draws.clear();
   occluder->renderObject(nullptr, nullptr, nullptr);
   const std::vector<Point3F> points = filledPoints();
   EXPECT_EQ(points.size(), boxPoints) << "the same faces";
   // Every drawn corner is one of the wedge's, scaled by 2 and moved to x = 10.
   bool pulledDown = false;
   for (const Point3F& p : points)
   {
      bool known = false;
      for (const Point3F& corner : wedge.pointList)
         known = known || (p - (corner * 2.0f + Point3F(10, 0, 0))).len() < 1e-4f;
      EXPECT_TRUE(known) << p.x << " " << p.y << " " << p.z;
      pulledDown = pulledDown || (p.y > 0 && std::fabs(p.z) < 1e-4f);
   }
   EXPECT_TRUE(pulledDown);
}
} // namespace

// A space's editor material is a new instance of the material named after its class.
TEST_F(SpaceDrawingTest, TheEditorMaterialIsNamedAfterTheClass)
{
   Zone zone;
   EXPECT_EQ(zone.createEditorMaterial(), nullptr) << "no such material";
   Material* material = SimTest::make<Material>("EditorZoneMaterial");
   MatInstance* instance = zone.createEditorMaterial();
   ASSERT_NE(instance, nullptr);
   EXPECT_EQ(instance->getMaterial(), material);
   delete instance;
}

namespace
{
/// Counts the instances handed to it instead of giving them to bins.
class CountingPassTest : public RenderPassManager
{
public:
   void addInstance(RenderInst* inst) override
   {
      if (inst->type == RenderInstType::Editor().key())
         editorInstances++;
   }
   U32 editorInstances = 0;
};
} // namespace

TEST_F(SpaceDrawingTest, OnlyTheEditorsDiffusePassGetsTheDrawing)
{
   SceneTest::PrivateScene scene;
   Zone zone;
   MatrixF camera;
   ViewFrustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 1000.0f, camera);
   const struct
   {
      bool editor;
      ScenePassType type;
      U32 submitted;
   } cases[] = {
       {true, SPT_Diffuse, 1},
       {false, SPT_Diffuse, 0},
       {true, SPT_Reflect, 0},
       {true, SPT_Shadow, 0},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.editor << " " << c.type);
      CountingPassTest pass;
      SceneRenderState state(&scene.manager, c.type,
                             SceneViewState(frustum, RectI(0, 0, 64, 64), MatrixF(), MatrixF()), &pass);
      SceneManager::setEditorEnabled(c.editor);
      zone.submitRenderInstances(&state);
      SceneManager::setEditorEnabled(false);
      EXPECT_EQ(pass.editorInstances, c.submitted);
   }
}

TEST_F(SpaceDrawingTest, EditModeLendsTheSpaceItsMaterialWhichDrawsIt)
{
   SimTest::make<Material>("EditorZoneMaterial");
   Zone zone;
   zone.enterEditMode();
   zone.renderObject(nullptr, nullptr, nullptr);
   EXPECT_TRUE(device.draws.empty()) << "the editor material draws the space";
   zone.leaveEditMode();
   zone.renderObject(nullptr, nullptr, nullptr);
   EXPECT_FALSE(device.draws.empty()) << "the material went with edit mode";
}

TEST_F(SpaceDrawingTest, UpdatesCarryThePlacementAndScale)
{
   Zone sent;
   MatrixF at;
   at.setPosition(Point3F(4, -2, 7));
   sent.setTransform(at);
   sent.setScale(Point3F(2, 3, 4));
   U8 buffer[512];
   BitStream out(buffer, sizeof(buffer));
   sent.packUpdate(nullptr, SceneSpace::TransformMask, &out);

   Zone received;
   BitStream in(buffer, (out.getBitPosition() + 7) / 8);
   received.unpackUpdate(nullptr, &in);
   EXPECT_FALSE(in.hasError());
   EXPECT_EQ(received.transformPosition(), Point3F(4, -2, 7));
   EXPECT_EQ(received.getScale(), Point3F(2, 3, 4));
}
