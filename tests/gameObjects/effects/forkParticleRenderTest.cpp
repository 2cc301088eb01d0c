// The particle-kit node's drawing on the recording device: the corners of each shape kind and of
// the orientation flags, the encounter scale, jitter, colours and texture rectangles, the vertex count,
// buffer size and start vertex of each emitter's instance, which passes draw, the per-pass buffers, the draw
// limit of 4096 primitives an emitter, the shared index buffers and a missing texture logged once.

#include "app/gameInterface.h"
#include "forkParticle.h"
#include "game/display/displayTestSupport.h"
#include "gameObjects/effects/forkParticleEmitterNode.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "gfx/sim/debugDrawer.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "support/testSupport.h"

#include <cmath>
#include <vector>

namespace
{
/// Keeps a copy of every particle instance it is given.
class CatchingBin : public RenderBinManager
{
public:
   void submitInstance(RenderInst* inst) override
   {
      caught.push_back(*static_cast<ParticleRenderInst*>(inst));
   }
   std::vector<ParticleRenderInst> caught;
};

class ForkRenderTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      SceneManager::createGlobal();
      device.applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      pass = SimTest::make<RenderPassManager>();
      bin = new CatchingBin;
      ASSERT_TRUE(bin->registerWithSim());
      bin->addRenderInstType("Particle");
      pass->addManager(bin);
   }
   void TearDown() override
   {
      DisplayFixture::TearDown();
      SceneManager::destroyGlobal();
      for (int i = 0; i < FrkParticleSystem::Count; i++)
         FrkParticleSystem::global(i)->clear();
      FrkDataServer::instance().clear();
   }

   /// A started node of an effect with these emitter sections, stepped once by 'seconds'.
   ForkParticleEmitterNode* node(const std::string& sections, F32 seconds = 1.0f,
                                 const std::string& fields = "")
   {
      static int count = 0;
      const std::string name = "fx" + std::to_string(count++);
      writeEffect(name, "psb 1\n" + sections);
      const std::string made = Con::evaluateScript(
          ("return new ForkParticleEmitterNode() { startsActive = true; emissionGain = 0; effectName = \"" +
           name + "\"; " + fields + " };")
              .c_str());
      auto* found = Sim::lookupObjectOf<ForkParticleEmitterNode>(made.c_str());
      EXPECT_NE(found, nullptr);
      EXPECT_NE(found->particleSystem(), nullptr) << sections;
      if (found && found->particleSystem())
      {
         FrkParticleSystem::global(found->particleSystem()->systemIndex())->update(seconds);
         found->advanceFrame(seconds);
      }
      return found;
   }

   /// Submits the node in a pass of the type; the caught instances.
   std::vector<ParticleRenderInst> submit(ForkParticleEmitterNode* node, ScenePassType type = SPT_Diffuse)
   {
      bin->caught.clear();
      SceneRenderState state(SceneManager::global(), type, SceneViewState::fromDevice(), pass, false);
      node->submitRenderInstances(&state);
      return bin->caught;
   }

   static const GFXVertexPCT* vertices(const ParticleRenderInst& inst)
   {
      auto* buffer = static_cast<GFXTest::RecordingVertexBuffer*>(inst.vertexBuffer->get());
      return reinterpret_cast<const GFXVertexPCT*>(buffer->bytes().data()) + inst.startVertex;
   }

   static void expectPoint(const Point3F& actual, const Point3F& expected, const char* what)
   {
      EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
      EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
      EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
   }

   GFXTest::RecordingDevice device;
   RenderPassManager* pass = nullptr;
   CatchingBin* bin = nullptr;
};

/// One particle of size 2 at the node (the origin), no texture.
std::string one(const std::string& body)
{
   return "emitter one\nrate 1\nlife 10\nsize 2\n" + body + "end\n";
}
} // namespace

TEST_F(ForkRenderTest, EachShapeAndOrientationPlacesItsCorners)
{
   // The view and world are the identity: A0 = x, A1 = y, A2 = z.
   const struct
   {
      const char* name;
      std::string body;
      std::vector<Point3F> corners;
   } rows[] = {
       {"diamond", "", {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}}},
       {"square", "shape 1\n", {{-1, 0, 1}, {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}}},
       {"square by flag", "flags 0x8000000\n", {{-1, 0, 1}, {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}}},
       {"triangle", "shape 3\n", {{0, 0, 0.577f}, {-0.5f, 0, -0.288f}, {0.5f, 0, -0.288f}}},
       {"point", "shape 4\n", {{0, 0, 0}}},
       {"size scales", "sizeScale 2 0.5\n", {{0, 0, 0.5f}, {-2, 0, 0}, {0, 0, -0.5f}, {2, 0, 0}}},
       // Face x: X = (0,0,1), Y = (0,1,0).
       {"face x", "flags 0x8\n", {{0, 1, 0}, {0, 0, -1}, {0, -1, 0}, {0, 0, 1}}},
       // Face y: X = (1,0,0), Y = (0,0,1), as the view here.
       {"face y", "flags 0x20\n", {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}}},
       // A quarter turn about Z (the view axis y) takes X to -z... X = x turned about y by 90
       // degrees is -z, Y = z turned is x.
       {"rotated", "rotation 1.5707964\n", {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}}},
       // Along the velocity (kit y up = engine z): Y = z, Z = A1 = y, X = y x z = x.
       {"velocity", "flags 0x4000000\nvelocity 0 1 0\n", {{0, 0, 2}, {-1, 0, 1}, {0, 0, 0}, {1, 0, 1}}},
       // Radial, the particle 1 along engine y from the emitter: Z = y, Y = x, X = y x x = -z.
       {"radial", "flags 0x80000\nvelocity 0 0 -1\n", {{1, 1, 0}, {0, 1, 1}, {-1, 1, 0}, {0, 1, -1}}},
   };
   for (const auto& row : rows)
   {
      // The moving one is stepped 1 s more, so its particle sits 1 up.
      ForkParticleEmitterNode* made = node(one(row.body), 1.0f);
      if (row.body.find("velocity") != std::string::npos)
      {
         FrkParticleSystem::global(0)->update(1.0f);
         made->advanceFrame(1.0f);
         // The first particle moved to z = 1; the one made in this step is listed after it.
      }
      const auto caught = submit(made);
      ASSERT_EQ(caught.size(), 1u) << row.name;
      const GFXVertexPCT* v = vertices(caught[0]);
      for (size_t i = 0; i < row.corners.size(); i++)
         expectPoint(v[i].point, row.corners[i], row.name);
   }
}

TEST_F(ForkRenderTest, ColoursAndTextureRectanglesComeFromTheEmitterAndTheParticle)
{
   ForkParticleEmitterNode* made =
       node(one("colour 0.5 1 0.25 1\nparticleColour 1 0.5 1 0.2\nframe a.png 0.25 0.5 0.75 1\n"), 1.0f);
   const auto caught = submit(made);
   ASSERT_EQ(caught.size(), 1u);
   const GFXVertexPCT* v = vertices(caught[0]);
   // (0.5 * 1) * 255 + 0.5 = 128; (1 * 0.5) = 128; 0.25 -> 64; 0.2 -> 51.
   const U32 colour = GFXVertexColor(ColorI(128, 128, 64, 51)).packed;
   const Point2F uv[4] = {{0.25f, 0.5f}, {0.25f, 1.0f}, {0.75f, 1.0f}, {0.75f, 0.5f}};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(v[i].color.packed, colour) << i;
      EXPECT_FLOAT_EQ(v[i].texCoord.x, uv[i].x) << i;
      EXPECT_FLOAT_EQ(v[i].texCoord.y, uv[i].y) << i;
   }

   // A scrolling texture moves both corners by the scroll speed times the particle's age.
   ForkParticleEmitterNode* scrolled =
       node(one("flags2 0x200\nscroll 0.5 0.25\nframe a.png 0 0 0.5 0.5\n"), 1.0f);
   FrkParticleSystem::global(0)->update(1.0f);
   scrolled->advanceFrame(1.0f);
   const auto moved = submit(scrolled);
   ASSERT_EQ(moved.size(), 1u);
   const GFXVertexPCT* w = vertices(moved[0]);
   EXPECT_FLOAT_EQ(w[0].texCoord.x, 0.5f);
   EXPECT_FLOAT_EQ(w[0].texCoord.y, 0.25f);
   EXPECT_FLOAT_EQ(w[2].texCoord.x, 1.0f);
   EXPECT_FLOAT_EQ(w[2].texCoord.y, 0.75f);
}

TEST_F(ForkRenderTest, EmittersShareOneBufferEachWithItsInstance)
{
   ForkParticleEmitterNode* made = node("emitter quads\nrate 10\nlife 10\nend\n"
                                        "emitter tris\nrate 5\nlife 10\nshape 3\nend\n"
                                        "emitter dots\nrate 7\nlife 10\nshape 4\nend\n"
                                        "emitter strip\nrate 3\nlife 10\nshape 2\nend\n",
                                        1.0f, "glow = true;");
   made->setEmissionGain(0.75f);
   const auto caught = submit(made);
   ASSERT_EQ(caught.size(), 4u);
   const struct
   {
      U32 start, vertices, primitives;
      GFXPrimitiveType type;
      bool quadIndices;
   } rows[] = {{0, 40, 20, GFXTriangleList, true},
               {40, 15, 5, GFXTriangleList, false},
               {55, 7, 7, GFXPointList, false},
               {62, 12, 10, GFXTriangleStrip, false}};
   for (size_t i = 0; i < 4; i++)
   {
      const ParticleRenderInst& inst = caught[i];
      EXPECT_EQ(inst.startVertex, rows[i].start) << i;
      EXPECT_EQ(inst.vertexCount, rows[i].vertices) << i;
      EXPECT_EQ(inst.primitiveCount, rows[i].primitives) << i;
      EXPECT_EQ(inst.primitiveType, U32(rows[i].type)) << i;
      EXPECT_EQ(inst.type, RenderInstType::Particle().key());
      EXPECT_TRUE(inst.isTranslucent);
      EXPECT_EQ(inst.blendStyle, ParticleRenderInst::BlendAdditive);
      EXPECT_EQ(inst.systemState, U32(ParticleRenderInst::DrawInPlace));
      EXPECT_FLOAT_EQ(inst.softnessDistance, 0.1f);
      EXPECT_FLOAT_EQ(inst.emissionGain, 0.75f);
      EXPECT_TRUE(inst.glow);
      EXPECT_EQ(inst.vertexBuffer, &made->vertexBuffer(0));
      EXPECT_EQ(inst.modelViewProj, caught[0].modelViewProj);
      auto* indices = static_cast<GFXTest::RecordingPrimitiveBuffer*>(inst.primitiveBuffer->get());
      if (rows[i].quadIndices)
      {
         ASSERT_EQ(indices->indices().size(), 4096u * 6);
         const U16 second[6] = {4, 5, 6, 6, 7, 4};
         for (U32 k = 0; k < 6; k++)
            EXPECT_EQ(indices->indices()[6 + k], second[k]);
         EXPECT_EQ(indices->indices().back(), 4 * 4095);
      }
      else
      {
         ASSERT_EQ(indices->indices().size(), 4096u * 3);
         EXPECT_EQ(indices->indices()[12287], 12287);
      }
   }
   // 74 vertices: a buffer of the next power of two.
   EXPECT_EQ(made->vertexBufferSize(0), 128u);
   // It grows but never shrinks.
   made->killEffect();
   made->resetNode();
   FrkParticleSystem::global(0)->update(0.2f);
   made->advanceFrame(0.2f);
   ASSERT_EQ(submit(made).size(), 3u);
   EXPECT_EQ(made->vertexBufferSize(0), 128u);
}

TEST_F(ForkRenderTest, ThreeEmittersOfQuadsTrianglesAndPointsNeed62Vertices)
{
   ForkParticleEmitterNode* made = node("emitter a\nrate 10\nlife 10\nend\n"
                                        "emitter b\nrate 5\nlife 10\nshape 3\nend\n"
                                        "emitter c\nrate 7\nlife 10\nshape 4\nend\n");
   const auto caught = submit(made);
   ASSERT_EQ(caught.size(), 3u);
   EXPECT_EQ(caught[0].startVertex, 0u);
   EXPECT_EQ(caught[1].startVertex, 40u);
   EXPECT_EQ(caught[2].startVertex, 55u);
   EXPECT_EQ(made->vertexBufferSize(0), 64u);
}

TEST_F(ForkRenderTest, ReflectionsDrawOnlyWhenAskedIntoTheirOwnBufferAndShadowsNever)
{
   ForkParticleEmitterNode* plain = node(one(""));
   EXPECT_EQ(submit(plain, SPT_Reflect).size(), 0u);
   EXPECT_EQ(submit(plain, SPT_Shadow).size(), 0u);
   EXPECT_EQ(submit(plain, SPT_Diffuse).size(), 1u);

   ForkParticleEmitterNode* mirrored = node(one(""), 1.0f, "renderInReflections = true;");
   const auto diffuse = submit(mirrored, SPT_Diffuse);
   const auto reflected = submit(mirrored, SPT_Reflect);
   ASSERT_EQ(diffuse.size(), 1u);
   ASSERT_EQ(reflected.size(), 1u);
   EXPECT_NE(diffuse[0].vertexBuffer->get(), reflected[0].vertexBuffer->get());
   EXPECT_EQ(submit(mirrored, SPT_Shadow).size(), 0u);

   // Nothing is drawn without particles or without an effect.
   ForkParticleEmitterNode* quiet = node("emitter none\nrate 0\nend\n");
   EXPECT_EQ(submit(quiet).size(), 0u);
   quiet->killEffect();
   EXPECT_EQ(submit(quiet).size(), 0u);
}

TEST_F(ForkRenderTest, TheEncounterScaleWidensCornersOnlyForANodeThatAsks)
{
   // The node's scale (here the encounter's) enters the view axes the corners are built from.
   struct ScaleGuard
   {
      Point3F (*kept)() = gGameInterface.encounterRenderScale;
      ~ScaleGuard() { gGameInterface.encounterRenderScale = kept; }
   } guard;
   gGameInterface.encounterRenderScale = []() { return Point3F(2.0f, 3.0f, 4.0f); };
   const struct
   {
      bool asks;
      std::vector<Point3F> corners;
   } rows[] = {{false, {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}}},
               {true, {{0, 0, 4}, {-2, 0, 0}, {0, 0, -4}, {2, 0, 0}}}};
   for (const auto& row : rows)
   {
      ForkParticleEmitterNode* made = node(one(""));
      made->setUseRenderScale(row.asks);
      const auto caught = submit(made);
      ASSERT_EQ(caught.size(), 1u);
      for (size_t k = 0; k < row.corners.size(); k++)
         expectPoint(vertices(caught[0])[k].point, row.corners[k], row.asks ? "scaled" : "plain");
   }
}

TEST_F(ForkRenderTest, JitterMovesEachParticleItsDistanceAlongOneOfFourDirections)
{
   // Ten diamonds at the origin with X = x and Y = z: each centre lands on one of the four
   // points 0.5 away along +-x or +-z, and the draws do not all pick the same one.
   ForkParticleEmitterNode* made = node("emitter shaky\nrate 10\nlife 10\njitter 0.5\nend\n");
   const auto caught = submit(made);
   ASSERT_EQ(caught.size(), 1u);
   ASSERT_EQ(caught[0].vertexCount, 40u);
   const GFXVertexPCT* v = vertices(caught[0]);
   std::vector<Point3F> seen;
   for (U32 i = 0; i < 10; i++)
   {
      Point3F centre(0, 0, 0);
      for (U32 k = 0; k < 4; k++)
         centre += v[4 * i + k].point * 0.25f;
      EXPECT_NEAR(centre.y, 0.0f, 1e-5f) << i;
      EXPECT_NEAR(std::fabs(centre.x) + std::fabs(centre.z), 0.5f, 1e-5f) << i;
      EXPECT_TRUE(std::fabs(centre.x) < 1e-5f || std::fabs(centre.z) < 1e-5f) << i;
      bool known = false;
      for (const Point3F& other : seen)
         known = known || (other - centre).len() < 1e-4f;
      if (!known)
         seen.push_back(centre);
   }
   EXPECT_GT(seen.size(), 1u);
}

TEST_F(ForkRenderTest, AnEmitterDrawsAtMost4096PrimitivesAFrame)
{
   // 5000 live particles, then an emitter of 10 drawn after them.
   const struct
   {
      const char* shape;
      U32 vertices;
      U32 primitives;
      U32 perParticle;
   } rows[] = {{"0", 4096 * 4, 4096 * 2, 4},
               {"1", 4096 * 4, 4096 * 2, 4},
               {"3", 4096 * 3, 4096, 3},
               {"4", 5000, 5000, 1},
               {"2", 12288, 12286, 4}};
   for (const auto& row : rows)
   {
      ForkParticleEmitterNode* made =
          node(std::string("emitter big\nrate 5000\nlife 10\nmaxParticles 5000\nshape ") + row.shape +
               "\nend\nemitter small\nrate 10\nlife 10\nshape " + row.shape + "\nend\n");
      ASSERT_EQ(made->particleSystem()->particleCount(), 5010u) << row.shape;
      const auto caught = submit(made);
      ASSERT_EQ(caught.size(), 2u) << row.shape;
      EXPECT_EQ(caught[0].vertexCount, row.vertices) << row.shape;
      EXPECT_EQ(caught[0].primitiveCount, row.primitives) << row.shape;
      EXPECT_EQ(caught[1].startVertex, row.vertices) << row.shape;
      EXPECT_EQ(caught[1].vertexCount, 10 * row.perParticle) << row.shape;
      made->deleteObject();
   }
}

TEST_F(ForkRenderTest, AMissingTextureIsLoggedOncePerNode)
{
   VL2Test::ConsoleCapture capture;
   ForkParticleEmitterNode* made = node(one("frame art\\\\gone.png 0 0 1 1\n"));
   for (int frame = 0; frame < 3; frame++)
      ASSERT_EQ(submit(made).size(), 1u);
   U32 lines = 0;
   for (const std::string& line : capture.lines())
      if (line.find(
              "Failed to load texture core/art/ForkResourcesUni64/gone.png when creating fork effect") !=
          std::string::npos)
         lines++;
   EXPECT_EQ(lines, 1u);
   EXPECT_EQ(submit(made)[0].diffuseTexture, nullptr);
}

TEST_F(ForkRenderTest, TheDebugGlobalsQueueParticleBoxesNodeBoxesAndAxes)
{
   ForkParticleEmitterNode* made = node(one(""));
   DebugDrawer* drawer = DebugDrawer::instance();
   ASSERT_NE(drawer, nullptr);
   const DebugDrawer::DebugPrimitive* before = drawer->newest();
   gDebugParticleBoxes = true;
   // A second particle joins: each gets a white box of its half size (1) in the frame step.
   FrkParticleSystem::global(0)->update(1.0f);
   made->advanceFrame(1.0f);
   submit(made);
   gDebugParticleBoxes = false;
   gDebugParticleTransforms = true;
   submit(made);
   gDebugParticleTransforms = false;

   struct Queued
   {
      ColorF colour;
      Point3F a, b;
   };
   std::vector<Queued> queued; // oldest first
   for (const DebugDrawer::DebugPrimitive* p = drawer->newest(); p && p != before; p = p->next)
      queued.insert(queued.begin(), Queued{p->color, p->a, p->b});
   // A box is queued as its twelve edges: four boxes, then three axis lines.
   ASSERT_EQ(queued.size(), 4u * 12 + 3);
   std::vector<Queued> shapes;
   for (size_t first = 0; first < 48; first += 12)
   {
      Queued box{queued[first].colour, queued[first].a, queued[first].a};
      for (size_t i = first; i < first + 12; i++)
      {
         EXPECT_FLOAT_EQ(queued[i].colour.blue, box.colour.blue) << i;
         for (const Point3F& corner : {queued[i].a, queued[i].b})
         {
            box.a.set(std::min(box.a.x, corner.x), std::min(box.a.y, corner.y), std::min(box.a.z, corner.z));
            box.b.set(std::max(box.b.x, corner.x), std::max(box.b.y, corner.y), std::max(box.b.z, corner.z));
         }
      }
      shapes.push_back(box);
   }
   shapes.insert(shapes.end(), queued.begin() + 48, queued.end());
   queued = shapes;

   const struct
   {
      ColorF colour;
      Point3F a, b;
   } expected[] = {
       {ColorF(1, 1, 1, 1), Point3F(-1, -1, -1), Point3F(1, 1, 1)},
       {ColorF(1, 1, 1, 1), Point3F(-1, -1, -1), Point3F(1, 1, 1)},
       // The node's world box (the particles' box times 1.1), then the half-size 0.5 box.
       {ColorF(0, 0, 1, 1), Point3F(-1.1f, -1.1f, -1.1f), Point3F(1.1f, 1.1f, 1.1f)},
       {ColorF(0, 1, 0, 1), Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)},
       {ColorF(1, 0, 0, 1), Point3F(0, 0, 0), Point3F(1, 0, 0)},
       {ColorF(0, 1, 0, 1), Point3F(0, 0, 0), Point3F(0, 1, 0)},
       {ColorF(0, 0, 1, 1), Point3F(0, 0, 0), Point3F(0, 0, 1)},
   };
   for (size_t i = 0; i < queued.size(); i++)
   {
      EXPECT_FLOAT_EQ(queued[i].colour.red, expected[i].colour.red) << i;
      EXPECT_FLOAT_EQ(queued[i].colour.green, expected[i].colour.green) << i;
      EXPECT_FLOAT_EQ(queued[i].colour.blue, expected[i].colour.blue) << i;
      expectPoint(queued[i].a, expected[i].a, "first corner");
      expectPoint(queued[i].b, expected[i].b, "second corner");
   }
}
