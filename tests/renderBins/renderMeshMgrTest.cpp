// The mesh, translucent and overlay bins on the recording device: which instances they keep, the
// order of their draws, and how many pass set-ups their batches cost.

#include "renderBins/renderMeshMgr.h"
#include "support/testPaths.h"

#include "console/consoleCalls.h"
#include "console/simTestSupport.h"
#include "core/strings/internTable.h"
#include "lighting/lightInfo.h"
#include "materials/materialOverrideUniform.h"
#include "materials/materialTestSupport.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "renderBins/renderTexTargetBinManager.h"
#include "renderBins/renderTranslucentMgr.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/generatorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using MaterialTest::MaterialFixture;

namespace
{
/// An instance counting its pass set-ups, by pass, and noting the visibility of each scene-constant
/// write.
class CountingInstance : public MatInstance
{
public:
   explicit CountingInstance(Material& material) : MatInstance(material) {}
   bool preparePass(SceneRenderState* state, const SceneData& sceneData, U32 pass) override
   {
      if (pass >= prepared.size())
         prepared.resize(pass + 1, 0);
      prepared[pass]++;
      if (S32(pass) == refusedPass)
         return false;
      return MatInstance::preparePass(state, sceneData, pass);
   }
   void applySceneConstants(SceneRenderState* state, const SceneData& sceneData) override
   {
      written.push_back(sceneData.visibility);
      MatInstance::applySceneConstants(state, sceneData);
   }
   void bindTextures(SceneRenderState* state, const SceneData& sceneData) override
   {
      texturesBound++;
      MatInstance::bindTextures(state, sceneData);
   }
   void applyTransforms(LazyMatrixSet& matrices, SceneRenderState* state) override
   {
      if (watchedPass)
         projections.push_back(watchedPass->storedSceneMatrix(true));
      MatInstance::applyTransforms(matrices, state);
   }
   void applyNodeTransforms(const MatrixF* transforms, U32 count) override
   {
      boneCounts.push_back(count);
      MatInstance::applyNodeTransforms(transforms, count);
   }
   std::vector<int> prepared;
   std::vector<F32> written;
   int texturesBound = 0;
   std::vector<U32> boneCounts;
   /// The pass whose stored projection each draw's transforms note.
   const RenderPassManager* watchedPass = nullptr;
   std::vector<MatrixF> projections;
   /// A pass this instance cannot set up (a material whose shader failed), -1 for none.
   S32 refusedPass = -1;
};

class MeshBinTest : public MaterialFixture
{
protected:
   void SetUp() override
   {
      MaterialFixture::SetUp();
      generator.reset(new ShaderGenTest::GeneratorFixture(OpenGL));
      generator->enrol(false);
      format = ShaderGenTest::makeFormat(ShaderGenTest::MeshFormat);
      requested.insert(MFT_VertTransform);
      requested.insert(MFT_DiffuseColor);
      pass = SimTest::make<RenderPassManager>();
   }
   void TearDown() override
   {
      for (MeshRenderInst* inst : mInstances)
         delete inst;
      mMaterials.clear();
      generator.reset();
      MaterialFixture::TearDown();
   }

   GFXTest::RecordingDevice& device() { return *generator->scope.device; }

   /// A compiled instance of a material made by script from its fields.
   CountingInstance* makeMaterial(const std::string& name, const std::string& fields)
   {
      eval(("new Material(" + name + ") { " + fields + " };").c_str());
      Material* m = material(name.c_str());
      EXPECT_NE(m, nullptr) << name;
      if (!m)
         return nullptr;
      return instanceOf(*m);
   }

   /// One more compiled instance of a material, as the clones of a team colour each are.
   CountingInstance* instanceOf(Material& m)
   {
      mMaterials.emplace_back(new CountingInstance(m));
      EXPECT_TRUE(mMaterials.back()->initFeatures(requested, &format)) << m.getName();
      return mMaterials.back().get();
   }

   /// A mesh instance whose draw is recognised by its start vertex.
   MeshRenderInst* makeInstance(MatInstance* material, U32 id,
                                const RenderInstType& type = RenderInstType::Mesh())
   {
      MeshRenderInst* inst = new MeshRenderInst;
      inst->clear();
      inst->type = type.key();
      inst->materialInstance = material;
      inst->primitive = &mPrimitive[id];
      mPrimitive[id].startVertex = id;
      mPrimitive[id].numVertices = 3;
      mPrimitive[id].numPrimitives = 1;
      inst->isTranslucent = type == RenderInstType::Translucent() || type == RenderInstType::UIOverlay();
      mInstances.push_back(inst);
      return inst;
   }

   /// The start vertices of the draws since the last call.
   std::vector<U32> takeDraws()
   {
      std::vector<U32> ids;
      for (const GFXTest::RecordingDevice::Draw& draw : device().draws)
         ids.push_back(draw.startVertex);
      device().draws.clear();
      return ids;
   }

   void render(RenderBinManager& bin, SceneRenderState* state = nullptr)
   {
      bin.sortElements();
      bin.renderElements(state);
      bin.clearElements();
   }

   std::unique_ptr<ShaderGenTest::GeneratorFixture> generator;
   GFXVertFormat format;
   ShaderFeatureSet requested;
   RenderPassManager* pass = nullptr;

private:
   std::vector<std::unique_ptr<CountingInstance>> mMaterials;
   std::vector<MeshRenderInst*> mInstances;
   GFXPrimitive mPrimitive[16];
};

/// The pass-major drawing of the texture-target bins (glow, pre-pass, motion blur) without a
/// target: each element with its own material.
class PassMajorBin : public RenderTexTargetBinManager
{
public:
   void renderElements(SceneRenderState* state) override
   {
      SceneData sceneData;
      sceneData.init(state);
      resetMatrixSet();
      PassMajorDraw draw;
      draw.materialFor = [](MeshRenderInst* inst) { return inst->materialInstance; };
      draw.setMatrices = &RenderBinManager::setInstanceMatrices;
      renderPassMajor(state, sceneData, draw);
   }
};
} // namespace

TEST_F(MeshBinTest, BatchesShareOnePassSetUp)
{
   RenderMeshMgr* bin = SimTest::make<RenderMeshMgr>();
   pass->addManager(bin);
   CountingInstance* red = makeMaterial("Red", "diffuseColor[0] = \"1 0 0 1\";");
   CountingInstance* blue = makeMaterial("Blue", "diffuseColor[0] = \"0 0 1 1\";");
   ASSERT_TRUE(red && blue);

   // Instances with the same material, primitive and lights form one batch.
   GFXPrimitive shared;
   shared.numVertices = 3;
   shared.numPrimitives = 1;
   for (U32 id = 0; id < 3; id++)
      bin->submitInstance(makeInstance(red, id));
   bin->submitInstance(makeInstance(blue, 3));
   for (const RenderBinManager::MainSortElem& element : bin->elements())
      static_cast<MeshRenderInst*>(element.inst)->primitive = &shared;
   render(*bin);
   EXPECT_EQ(takeDraws().size(), 4u);
   EXPECT_EQ(red->prepared, std::vector<int>({1}));
   EXPECT_EQ(blue->prepared, std::vector<int>({1}));

   // Other lights, other primitives or the forcing variable each start a batch.
   LightInfo first, second;
   struct Case
   {
      const char* what;
      bool otherLights;
      bool otherPrimitives;
      bool forced;
   };
   const Case cases[] = {
       {"lights", true, false, false},
       {"primitives", false, true, false},
       {"gForceNewPass", false, false, true},
   };
   for (const Case& entry : cases)
   {
      red->prepared.clear();
      for (U32 id = 0; id < 2; id++)
      {
         MeshRenderInst* inst = makeInstance(red, id);
         if (!entry.otherPrimitives)
            inst->primitive = &shared;
         inst->lights[0] = entry.otherLights && id == 1 ? &second : &first;
         bin->submitInstance(inst);
      }
      Con::writeBoolVariable("$gForceNewPass", entry.forced);
      render(*bin);
      Con::writeBoolVariable("$gForceNewPass", false);
      EXPECT_EQ(takeDraws().size(), 2u) << entry.what;
      EXPECT_EQ(red->prepared, std::vector<int>({2})) << entry.what;
   }
}

// Within a batch the texture stages are set again only when the lightmap (when the instance has
// one), the cube map, the back buffer or the reflection texture differs from the last draw's.
TEST_F(MeshBinTest, TextureStagesAreSetOnlyWhenACachedTextureChanges)
{
   RenderMeshMgr* bin = SimTest::make<RenderMeshMgr>();
   pass->addManager(bin);
   CountingInstance* red = makeMaterial("Red", "diffuseColor[0] = \"1 0 0 1\";");
   ASSERT_NE(red, nullptr);
   StrongRefPtr<GFXTest::RecordingTexture> lightA = device().makeTexture("lightA");
   StrongRefPtr<GFXTest::RecordingTexture> lightB = device().makeTexture("lightB");
   StrongRefPtr<GFXTest::RecordingTexture> mirror = device().makeTexture("mirror");
   StrongRefPtr<GFXTest::RecordingCubemap> sky = device().makeCubemap("sky");
   struct Draw
   {
      GFXTextureObject* lightmap;
      GFXCubemap* cubemap;
      GFXTextureObject* reflection;
   };
   const struct
   {
      const char* what;
      std::vector<Draw> draws;
      int bound;
   } rows[] = {
       {"no textures at all", {{nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}}, 0},
       {"one lightmap throughout", {{lightA, nullptr, nullptr}, {lightA, nullptr, nullptr}}, 1},
       {"a draw without a lightmap keeps the last one",
        {{lightA, nullptr, nullptr}, {nullptr, nullptr, nullptr}, {lightA, nullptr, nullptr}},
        1},
       {"another lightmap", {{lightA, nullptr, nullptr}, {lightB, nullptr, nullptr}}, 2},
       {"a cube map comes and goes",
        {{nullptr, sky, nullptr}, {nullptr, sky, nullptr}, {nullptr, nullptr, nullptr}},
        2},
       {"a reflection texture", {{nullptr, nullptr, mirror}, {nullptr, nullptr, nullptr}}, 2},
   };
   GFXPrimitive shared;
   shared.numVertices = 3;
   shared.numPrimitives = 1;
   for (const auto& row : rows)
   {
      red->prepared.clear();
      red->texturesBound = 0;
      U32 id = 0;
      for (const Draw& draw : row.draws)
      {
         MeshRenderInst* inst = makeInstance(red, id++);
         inst->primitive = &shared;
         inst->lightmap = draw.lightmap;
         inst->cubemap = draw.cubemap;
         inst->reflectionTexture = draw.reflection;
         bin->submitInstance(inst);
      }
      render(*bin);
      EXPECT_EQ(takeDraws().size(), row.draws.size()) << row.what;
      EXPECT_EQ(red->prepared, std::vector<int>({1})) << row.what << ": one batch";
      EXPECT_EQ(red->texturesBound, row.bound) << row.what;
   }
}

// A skinned material gets each instance's bones before its draw; an instance without bones, or a
// material that does not skin, gets none.
TEST_F(MeshBinTest, SkinnedMaterialsTakeEachInstancesBones)
{
   RenderMeshMgr* bin = SimTest::make<RenderMeshMgr>();
   pass->addManager(bin);
   CountingInstance* rigid = makeMaterial("Rigid", "diffuseColor[0] = \"1 0 0 1\";");
   requested.insert(MFT_HardwareSkinning);
   CountingInstance* skinned = makeMaterial("Skinned", "diffuseColor[0] = \"0 1 0 1\";");
   ASSERT_TRUE(rigid && skinned);
   ASSERT_TRUE(skinned->usesHardwareSkinning());
   ASSERT_FALSE(rigid->usesHardwareSkinning());
   MatrixF bones[3];
   MeshRenderInst* walking = makeInstance(skinned, 0);
   walking->boneMatrices = bones;
   walking->boneMatrixCount = 3;
   MeshRenderInst* posed = makeInstance(skinned, 1);
   MeshRenderInst* statue = makeInstance(rigid, 2);
   statue->boneMatrices = bones;
   statue->boneMatrixCount = 2;
   for (MeshRenderInst* inst : {walking, posed, statue})
      bin->submitInstance(inst);
   render(*bin);
   EXPECT_EQ(takeDraws().size(), 3u);
   EXPECT_EQ(skinned->boneCounts, std::vector<U32>({3}));
   EXPECT_TRUE(rigid->boneCounts.empty());
}

// A depth offset draws with a biased projection and puts the stored one back afterwards; without
// one the stored projection is never touched.
TEST_F(MeshBinTest, ADepthOffsetBiasesTheProjectionOnlyWhileTheBinDraws)
{
   ViewFrustum frustum(false, -0.1f, 0.1f, 0.075f, -0.075f, 0.1f, 100.0f, MatrixF());
   SceneRenderState state(nullptr, SPT_Diffuse,
                          SceneViewState(frustum, RectI(0, 0, 8, 8), MatrixF(), MatrixF()), nullptr);
   MatrixF projection;
   projection.setPosition(Point3F(0.0f, 0.0f, 0.5f));
   pass->storeSceneMatrix(true, projection);
   U32 made = 0;
   for (const char* offset : {"0", "0.001", "-0.001"})
   {
      SCOPED_TRACE(offset);
      RenderMeshMgr* bin = SimTest::make<RenderMeshMgr>();
      pass->addManager(bin);
      eval(("%bin = " + std::to_string(bin->getId()) + "; %bin.depthOffset = " + offset + ";").c_str());
      CountingInstance* red =
          makeMaterial("Offset" + std::to_string(made++), "diffuseColor[0] = \"1 0 0 1\";");
      ASSERT_NE(red, nullptr);
      red->watchedPass = pass;
      bin->submitInstance(makeInstance(red, 0));
      render(*bin, &state);
      ASSERT_EQ(red->projections.size(), 1u);
      EXPECT_EQ(red->projections[0] == projection, std::strcmp(offset, "0") == 0)
          << "the draw's projection is biased exactly when there is an offset";
      EXPECT_TRUE(pass->storedSceneMatrix(true) == projection) << "and the stored one is back after the draw";
      pass->removeManager(bin);
      bin->deleteObject();
   }
}

TEST_F(MeshBinTest, ClonesOfOneSetUpSortIntoOneBatch)
{
   RenderMeshMgr* bin = SimTest::make<RenderMeshMgr>();
   pass->addManager(bin);
   ASSERT_TRUE(makeMaterial("Red", "diffuseColor[0] = \"1 0 0 1\";"));
   ASSERT_TRUE(makeMaterial("Blue", "diffuseColor[0] = \"0 0 1 1\";"));
   // Eight clones of each material, each with its own override object, the two materials' objects
   // made in turns; submitted in that order with the keys mesh submission gives them.
   const U32 kClones = 8;
   std::vector<CountingInstance*> clones[2];
   GFXPrimitive shared;
   shared.numVertices = 3;
   shared.numPrimitives = 1;
   for (U32 i = 0; i < kClones; i++)
      for (U32 m = 0; m < 2; m++)
      {
         CountingInstance* clone = instanceOf(*material(m ? "Blue" : "Red"));
         clone->setUserObject(SimTest::make<MaterialOverrideUniform>());
         clones[m].push_back(clone);
         MeshRenderInst* inst = makeInstance(clone, 0);
         inst->primitive = &shared;
         inst->sortKey = (U64(clone->passStateKey(0).shaderId) << 32) | clone->sortKey(0);
         bin->submitInstance(inst);
      }
   ASSERT_TRUE(clones[0][0]->passStateKey(0).sameSetupAs(clones[0][1]->passStateKey(0)));
   ASSERT_FALSE(clones[0][0]->passStateKey(0).sameSetupAs(clones[1][0]->passStateKey(0)));
   render(*bin);
   EXPECT_EQ(takeDraws().size(), 2 * kClones);
   // One pass set-up for each material's clones: they lie together after the sort.
   for (U32 m = 0; m < 2; m++)
   {
      int setUps = 0;
      for (CountingInstance* clone : clones[m])
         setUps += clone->prepared.empty() ? 0 : clone->prepared[0];
      EXPECT_EQ(setUps, 1) << (m ? "Blue" : "Red");
   }
}

TEST_F(MeshBinTest, NotedSetUpsJoinOnlyTheirOwnMaterials)
{
   RenderMeshMgr* bin = SimTest::make<RenderMeshMgr>();
   pass->addManager(bin);
   ASSERT_TRUE(makeMaterial("Red", "diffuseColor[0] = \"1 0 0 1\";"));
   ASSERT_TRUE(makeMaterial("Blue", "diffuseColor[0] = \"0 0 1 1\";"));
   CountingInstance* reds[2];
   for (CountingInstance*& red : reds)
   {
      red = instanceOf(*material("Red"));
      red->setUserObject(SimTest::make<MaterialOverrideUniform>());
   }
   CountingInstance* blue = instanceOf(*material("Blue"));
   GFXPrimitive shared;
   shared.numVertices = 3;
   shared.numPrimitives = 1;
   // Two records, the second drawn with 'drawn' and carrying the set-up noted for 'noted' (none
   // when null); a copy handed another material keeps the set-up noted for the first one.
   struct Case
   {
      const char* what;
      CountingInstance* drawn;
      CountingInstance* noted;
      int setUps;
   };
   const Case cases[] = {
       {"clones of one set-up", reds[1], reds[1], 1},
       {"one clone not noted", reds[1], nullptr, 1},
       {"a copy given another material", blue, reds[1], 2},
   };
   for (const Case& entry : cases)
   {
      for (CountingInstance* instance : {reds[0], reds[1], blue})
         instance->prepared.clear();
      for (U32 id = 0; id < 2; id++)
      {
         CountingInstance* drawn = id ? entry.drawn : reds[0];
         MatInstance* noted = id ? entry.noted : reds[0];
         MeshRenderInst* inst = makeInstance(drawn, id);
         inst->primitive = &shared;
         inst->sortKey = 2 - id;
         if (noted)
         {
            inst->keyedMaterial = noted;
            inst->setupId = noted->passStateKey(0).setupId;
            inst->shaderId = noted->passStateKey(0).shaderId;
         }
         bin->submitInstance(inst);
      }
      render(*bin);
      EXPECT_EQ(takeDraws().size(), 2u) << entry.what;
      int setUps = 0;
      for (CountingInstance* instance : {reds[0], reds[1], blue})
         setUps += instance->prepared.empty() ? 0 : instance->prepared[0];
      EXPECT_EQ(setUps, entry.setUps) << entry.what;
   }
}

TEST_F(MeshBinTest, ClonesOfEqualValuesDrawOneAfterAnother)
{
   RenderMeshMgr* bin = SimTest::make<RenderMeshMgr>();
   pass->addManager(bin);
   ASSERT_TRUE(makeMaterial("Tinted", "diffuseColor[0] = \"1 1 1 1\";"));
   // Twelve clones, each with its own object and primitive, given one of two team colours in
   // turns: after the sort the draws of each colour follow one another.
   const U32 kClones = 12;
   const StringTableEntry teamColor = gInternTable->intern("$teamColor");
   std::vector<bool> red;
   for (U32 i = 0; i < kClones; i++)
   {
      CountingInstance* clone = instanceOf(*material("Tinted"));
      auto* overrides = SimTest::make<MaterialOverrideUniform>();
      red.push_back(i % 2 == 0);
      overrides->float4Entry(teamColor).value = red.back() ? Point4F(1, 0, 0, 1) : Point4F(0, 0, 1, 1);
      clone->setUserObject(overrides);
      MeshRenderInst* inst = makeInstance(clone, i);
      inst->sortKey = (U64(clone->passStateKey(0).shaderId) << 32) | clone->sortKey(0);
      bin->submitInstance(inst);
   }
   render(*bin);
   const std::vector<U32> draws = takeDraws();
   ASSERT_EQ(draws.size(), kClones);
   U32 changes = 0;
   for (U32 i = 1; i < draws.size(); i++)
      changes += red[draws[i]] != red[draws[i - 1]];
   EXPECT_EQ(changes, 1u);
}

TEST_F(MeshBinTest, DrawsOfEqualSceneDataWriteTheSceneConstantsOnce)
{
   RenderMeshMgr* bin = SimTest::make<RenderMeshMgr>();
   pass->addManager(bin);
   CountingInstance* flat = makeMaterial("Flat", "diffuseColor[0] = \"1 1 1 1\";");
   ASSERT_TRUE(flat);
   ASSERT_FALSE(flat->sceneConstantsVaryByDraw());
   GFXPrimitive shared;
   shared.numVertices = 3;
   shared.numPrimitives = 1;
   // Each draw of a batch at its own place; the values the buffer already holds are written
   // again only when the draw's scene data differ in anything but the place.
   struct Case
   {
      const char* what;
      std::vector<F32> visibilities;
      std::vector<F32> written;
   };
   const Case cases[] = {
       {"equal", {1.0f, 1.0f, 1.0f}, {1.0f}},
       {"another visibility", {1.0f, 0.5f, 0.5f, 1.0f}, {1.0f, 0.5f, 1.0f}},
   };
   std::vector<MatrixF> places(4);
   for (U32 i = 0; i < places.size(); i++)
      places[i].setPosition(Point3F(F32(i), 0.0f, 0.0f));
   for (const Case& entry : cases)
   {
      flat->written.clear();
      for (U32 id = 0; id < entry.visibilities.size(); id++)
      {
         MeshRenderInst* inst = makeInstance(flat, id);
         inst->primitive = &shared;
         inst->objectToWorld = &places[id];
         inst->visibility = entry.visibilities[id];
         bin->submitInstance(inst);
      }
      render(*bin);
      EXPECT_EQ(takeDraws().size(), entry.visibilities.size()) << entry.what;
      EXPECT_EQ(flat->written, entry.written) << entry.what;
   }

   // A batch starts afresh: the next render writes them again.
   flat->written.clear();
   for (U32 round = 0; round < 2; round++)
   {
      MeshRenderInst* inst = makeInstance(flat, round);
      inst->primitive = &shared;
      bin->submitInstance(inst);
      render(*bin);
   }
   EXPECT_EQ(flat->written, std::vector<F32>({1.0f, 1.0f}));
}

TEST_F(MeshBinTest, EachRenderReadsTheForcingVariableAnew)
{
   CountingInstance* red = makeMaterial("Red", "diffuseColor[0] = \"1 0 0 1\"; translucent = true;");
   ASSERT_TRUE(red);
   GFXPrimitive shared;
   shared.numVertices = 3;
   shared.numPrimitives = 1;
   struct Case
   {
      const char* what;
      RenderBinManager* bin;
      const RenderInstType& type;
   };
   const Case cases[] = {
       {"mesh", SimTest::make<RenderMeshMgr>(), RenderInstType::Mesh()},
       {"translucent", SimTest::make<RenderTranslucentMgr>(), RenderInstType::Translucent()},
       {"pass-major", SimTest::make<PassMajorBin>(), RenderInstType::Mesh()},
   };
   SceneTest::PrivateScene scene;
   SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   for (const Case& entry : cases)
   {
      pass->addManager(entry.bin);
      // Three instances batch together unless the variable, as set before that render, is on.
      for (bool forced : {false, true, false})
      {
         red->prepared.clear();
         for (U32 id = 0; id < 3; id++)
         {
            MeshRenderInst* inst = makeInstance(red, id, entry.type);
            inst->primitive = &shared;
            entry.bin->submitInstance(inst);
         }
         Con::writeBoolVariable("$gForceNewPass", forced);
         entry.bin->sortElements();
         entry.bin->renderElements(&state);
         entry.bin->clearElements();
         Con::writeBoolVariable("$gForceNewPass", false);
         EXPECT_EQ(takeDraws().size(), 3u) << entry.what << " forced " << forced;
         EXPECT_EQ(red->prepared, std::vector<int>({forced ? 3 : 1})) << entry.what << " forced " << forced;
      }
   }
}

TEST_F(MeshBinTest, EveryFirstPassBeforeAnySecondPass)
{
   RenderMeshMgr* bin = SimTest::make<RenderMeshMgr>();
   pass->addManager(bin);
   CountingInstance* twoStage =
       makeMaterial("TwoStage", "diffuseColor[0] = \"1 0 0 1\"; diffuseColor[1] = \"0 1 0 1\";");
   CountingInstance* single = makeMaterial("Single", "diffuseColor[0] = \"0 0 1 1\";");
   ASSERT_TRUE(twoStage && single);
   ASSERT_TRUE(twoStage->hasPass(1));
   ASSERT_FALSE(single->hasPass(1));

   bin->submitInstance(makeInstance(twoStage, 0));
   bin->submitInstance(makeInstance(single, 1));
   bin->submitInstance(makeInstance(twoStage, 2));
   // Translucent instances are not the mesh bin's.
   bin->submitInstance(makeInstance(single, 3, RenderInstType::Translucent()));
   EXPECT_EQ(bin->elements().size(), 3u);
   render(*bin);

   const std::vector<U32> draws = takeDraws();
   ASSERT_EQ(draws.size(), 5u);
   // Three first passes in any order, then the two second passes.
   std::vector<U32> firstPasses(draws.begin(), draws.begin() + 3);
   std::sort(firstPasses.begin(), firstPasses.end());
   EXPECT_EQ(firstPasses, std::vector<U32>({0, 1, 2}));
   std::vector<U32> secondPasses(draws.begin() + 3, draws.end());
   std::sort(secondPasses.begin(), secondPasses.end());
   EXPECT_EQ(secondPasses, std::vector<U32>({0, 2}));
   // Each instance has its own primitive, so each is its own batch in both passes.
   EXPECT_EQ(twoStage->prepared, std::vector<int>({2, 2}));
}

TEST_F(MeshBinTest, AnInstanceWhosePassCannotBeSetUpIsSkippedFromThatPassOn)
{
   const struct
   {
      S32 refusedPass;
      std::vector<U32> firstPasses, secondPasses;
      std::vector<int> prepared;
   } rows[] = {
       {0, {0, 2}, {0, 2}, {1}},
       {1, {0, 1, 2}, {0, 2}, {1, 1}},
   };
   for (const auto& row : rows)
   {
      RenderMeshMgr* bin = SimTest::make<RenderMeshMgr>();
      pass->addManager(bin);
      const std::string suffix = std::to_string(row.refusedPass);
      const std::string fields = "diffuseColor[0] = \"1 0 0 1\"; diffuseColor[1] = \"0 1 0 1\";";
      CountingInstance* good = makeMaterial("SetsUp" + suffix, fields);
      CountingInstance* refusing = makeMaterial("Refuses" + suffix, fields);
      ASSERT_TRUE(good && refusing);
      refusing->refusedPass = row.refusedPass;
      bin->submitInstance(makeInstance(good, 0));
      bin->submitInstance(makeInstance(refusing, 1));
      bin->submitInstance(makeInstance(good, 2));
      render(*bin);

      const std::vector<U32> draws = takeDraws();
      ASSERT_EQ(draws.size(), row.firstPasses.size() + row.secondPasses.size()) << row.refusedPass;
      std::vector<U32> first(draws.begin(), draws.begin() + row.firstPasses.size());
      std::sort(first.begin(), first.end());
      EXPECT_EQ(first, row.firstPasses) << row.refusedPass;
      std::vector<U32> second(draws.begin() + row.firstPasses.size(), draws.end());
      std::sort(second.begin(), second.end());
      EXPECT_EQ(second, row.secondPasses) << row.refusedPass;
      // The refused pass is asked once and no later pass of that instance at all.
      EXPECT_EQ(refusing->prepared, row.prepared) << row.refusedPass;
      pass->removeManager(bin);
      bin->deleteObject();
   }
}

// Every batch of the mesh and pre-pass bins opens a debug event naming the mesh, its detail and the
// pass, so a frame capture tells the sweeps of one mesh apart.
TEST_F(MeshBinTest, BatchEventsNameTheMeshItsDetailAndThePass)
{
   ViewFrustum frustum(false, -0.1f, 0.1f, 0.075f, -0.075f, 0.1f, 100.0f, MatrixF());
   SceneRenderState state(nullptr, SPT_Diffuse,
                          SceneViewState(frustum, RectI(0, 0, 8, 8), MatrixF(), MatrixF()), nullptr);
   RenderPrePassMgr* prePass = new RenderPrePassMgr(false);
   ASSERT_TRUE(prePass->registerWithSim());
   const struct
   {
      const char* what;
      RenderBinManager* bin;
   } bins[] = {
       {"mesh", SimTest::make<RenderMeshMgr>()},
       {"pre-pass", prePass},
   };
   CountingInstance* single = makeMaterial("EventSingle", "diffuseColor[0] = \"0 0 1 1\";");
   ASSERT_TRUE(single);
   for (const auto& entry : bins)
   {
      SCOPED_TRACE(entry.what);
      pass->addManager(entry.bin);
      MeshRenderInst* named = makeInstance(single, 0);
      named->debugName = "Crate";
      named->debugDetail = "detail2";
      MeshRenderInst* unnamed = makeInstance(single, 1);
      unnamed->distanceSquared = 4.0f;
      entry.bin->submitInstance(named);
      entry.bin->submitInstance(unnamed);
      device().takeCalls();
      render(*entry.bin, &state);
      std::vector<std::string> events;
      for (const std::string& call : device().takeCalls())
         if (call.find("Crate [") != std::string::npos || call.find("MESH [") != std::string::npos)
            events.push_back(call);
      EXPECT_EQ(events, (std::vector<std::string>{"beginDebugEvent 0 255 0 255 Crate [detail2] PASS 0",
                                                  "beginDebugEvent 0 255 0 255 MESH [??] PASS 0"}));
      pass->removeManager(entry.bin);
   }
   prePass->deleteObject();
}

// A pass the material marks lit draws nothing in the mesh and translucent bins: its elements are
// only carried on, and drawn by the material's next pass.
TEST_F(MeshBinTest, LitPassesCarryTheirElementsOnUndrawn)
{
   ViewFrustum frustum(false, -0.1f, 0.1f, 0.075f, -0.075f, 0.1f, 100.0f, MatrixF());
   SceneRenderState state(nullptr, SPT_Diffuse,
                          SceneViewState(frustum, RectI(0, 0, 8, 8), MatrixF(), MatrixF()), nullptr);
   const struct
   {
      const char* what;
      RenderBinManager* bin;
      const RenderInstType& type;
      const char* fields;
   } bins[] = {
       {"mesh", SimTest::make<RenderMeshMgr>(), RenderInstType::Mesh(), ""},
       {"translucent", SimTest::make<RenderTranslucentMgr>(), RenderInstType::Translucent(),
        " translucent = true;"},
   };
   U32 made = 0;
   for (const auto& entry : bins)
   {
      SCOPED_TRACE(entry.what);
      pass->addManager(entry.bin);
      const std::string suffix = std::to_string(made++);
      CountingInstance* twoStage = makeMaterial(
          "LitTwoStage" + suffix,
          std::string("diffuseColor[0] = \"1 0 0 0.5\"; diffuseColor[1] = \"0 1 0 0.5\";") + entry.fields);
      CountingInstance* single =
          makeMaterial("LitSingle" + suffix, std::string("diffuseColor[0] = \"0 0 1 0.5\";") + entry.fields);
      ASSERT_TRUE(twoStage && single);
      ASSERT_TRUE(twoStage->hasPass(1));
      twoStage->processedMaterial()->setLitPassBits(0x1);

      MeshRenderInst* far = makeInstance(twoStage, 0, entry.type);
      far->distanceSquared = 9.0f;
      MeshRenderInst* near = makeInstance(single, 1, entry.type);
      near->distanceSquared = 1.0f;
      entry.bin->submitInstance(far);
      entry.bin->submitInstance(near);
      render(*entry.bin, &state);
      // The first pass draws only the unlit material; the second draws the carried element.
      EXPECT_EQ(takeDraws(), std::vector<U32>({1, 0}));
      EXPECT_EQ(twoStage->prepared, std::vector<int>({1, 1}));
   }
}

TEST_F(MeshBinTest, OverrideAndMissingMaterials)
{
   RenderMeshMgr* bin = SimTest::make<RenderMeshMgr>();
   pass->addManager(bin);
   CountingInstance* kept = makeMaterial("Kept", "diffuseColor[0] = \"1 0 0 1\";");
   CountingInstance* dropped = makeMaterial("Dropped", "diffuseColor[0] = \"0 1 0 1\";");
   ASSERT_TRUE(kept && dropped);

   // An override answering null skips only that instance.
   struct Override
   {
      MatInstance* skip;
      MatInstance* map(MatInstance* material) { return material == skip ? nullptr : material; }
   } override{dropped};
   bin->setMatOverrideDelegate(RenderBinManager::MaterialOverride(&override, &Override::map));
   bin->submitInstance(makeInstance(kept, 0));
   bin->submitInstance(makeInstance(dropped, 1));
   render(*bin);
   EXPECT_EQ(takeDraws(), std::vector<U32>({0}));
   EXPECT_TRUE(dropped->prepared.empty());

   // Without an override or "WarningMaterial", an instance without material draws nothing.
   bin->setMatOverrideDelegate(RenderBinManager::MaterialOverride());
   bin->submitInstance(makeInstance(nullptr, 2));
   bin->submitInstance(makeInstance(kept, 3));
   render(*bin);
   EXPECT_EQ(takeDraws(), std::vector<U32>({3}));
}

TEST_F(MeshBinTest, TranslucentDrawsFarthestFirst)
{
   RenderTranslucentMgr* bin = SimTest::make<RenderTranslucentMgr>();
   pass->addManager(bin);
   CountingInstance* glass = makeMaterial("Glass", "diffuseColor[0] = \"1 1 1 0.5\"; translucent = true;");
   CountingInstance* opaque = makeMaterial("NotGlass", "diffuseColor[0] = \"1 0 0 1\";");
   ASSERT_TRUE(glass && opaque);

   const F32 distances[] = {1.0f, 9.0f, 4.0f};
   for (U32 id = 0; id < 3; id++)
   {
      MeshRenderInst* inst = makeInstance(glass, id, RenderInstType::Translucent());
      inst->distanceSquared = distances[id];
      bin->submitInstance(inst);
   }
   // A translucent instance whose material is not translucent, and an opaque one, are not kept.
   bin->submitInstance(makeInstance(opaque, 3, RenderInstType::Translucent()));
   MeshRenderInst* solid = makeInstance(glass, 4, RenderInstType::Translucent());
   solid->isTranslucent = false;
   bin->submitInstance(solid);
   EXPECT_EQ(bin->elements().size(), 3u);
   render(*bin);
   EXPECT_EQ(takeDraws(), std::vector<U32>({1, 2, 0}));
}

// A translucent material that samples the back buffer draws before every other translucent instance
// of the frame, whatever its distance, with the back buffer asked for.
TEST_F(MeshBinTest, RefractiveTranslucentMeshesDrawFirst)
{
   RenderTranslucentMgr* bin = SimTest::make<RenderTranslucentMgr>();
   pass->addManager(bin);
   CountingInstance* glass =
       makeMaterial("PlainGlass", "diffuseColor[0] = \"1 1 1 0.5\"; translucent = true;");
   eval("new ShaderData(RefractShader) { OGLVertexShaderFile = \"shaders/common/postFx/gl/postFxV.glsl\"; "
        "OGLPixelShaderFile = \"shaders/common/postFx/gl/passthruP.glsl\"; };");
   eval("new CustomMaterial(RefractGlass) { shader = RefractShader; sampler[\"backBuffer\"] = \"$backbuff\"; "
        "translucent = true; };");
   Material* refract = material("RefractGlass");
   ASSERT_TRUE(glass && refract);
   CountingInstance* refractive = instanceOf(*refract);
   ASSERT_TRUE(refractive->usesBackBuffer());

   const struct
   {
      CountingInstance* material;
      F32 distance;
   } meshes[] = {{glass, 9.0f}, {refractive, 1.0f}, {glass, 4.0f}};
   for (U32 id = 0; id < 3; id++)
   {
      MeshRenderInst* inst = makeInstance(meshes[id].material, id, RenderInstType::Translucent());
      inst->distanceSquared = meshes[id].distance;
      bin->submitInstance(inst);
      EXPECT_EQ(inst->needsBackBuffer, meshes[id].material == refractive) << id;
   }
   render(*bin);
   EXPECT_EQ(takeDraws(), std::vector<U32>({1, 0, 2}));
}

TEST_F(MeshBinTest, OverlayClearsDepthEvenWhenEmpty)
{
   RenderTranslucentOverlayMgr* bin = SimTest::make<RenderTranslucentOverlayMgr>();
   pass->addManager(bin);
   EXPECT_EQ(bin->getBinType(), String("UIOverlay"));
   device().takeCalls();
   render(*bin);
   const std::vector<std::string> calls = device().takeCalls();
   EXPECT_NE(std::find(calls.begin(), calls.end(), "clearTargets " + std::to_string(GFXClearZBuffer)),
             calls.end());

   // Only materials flagged as overlays are kept for the overlay type.
   CountingInstance* overlay = makeMaterial("Overlay", "diffuseColor[0] = \"1 1 1 1\"; UIOverlay = true;");
   CountingInstance* plain = makeMaterial("PlainOverlay", "diffuseColor[0] = \"1 1 1 1\";");
   ASSERT_TRUE(overlay && plain);
   bin->submitInstance(makeInstance(overlay, 0, RenderInstType::UIOverlay()));
   bin->submitInstance(makeInstance(plain, 1, RenderInstType::UIOverlay()));
   EXPECT_EQ(bin->elements().size(), 1u);
   render(*bin);
   EXPECT_EQ(takeDraws(), std::vector<U32>({0}));
}

// Both translucent bins are render bins of their own to scripts: a script that looks for the
// translucent bin of a pass by its class must not find the overlay bin.
TEST_F(MeshBinTest, TranslucentBinsAreSiblingRenderBins)
{
   const struct
   {
      const char* name;
      RenderBinManager* bin;
      const char* other;
   } bins[] = {
       {"RenderTranslucentMgr", SimTest::make<RenderTranslucentMgr>(), "RenderTranslucentOverlayMgr"},
       {"RenderTranslucentOverlayMgr", SimTest::make<RenderTranslucentOverlayMgr>(), "RenderTranslucentMgr"}};
   for (const auto& entry : bins)
   {
      SCOPED_TRACE(entry.name);
      AbstractClassRep* rep = AbstractClassRep::findByName(entry.name);
      ASSERT_NE(rep, nullptr);
      ASSERT_NE(rep->getParentClass(), nullptr);
      EXPECT_STREQ(rep->getParentClass()->getClassName(), "RenderBinManager");
      EXPECT_STREQ(Con::executeMethod1(entry.bin, "isMemberOfClass", entry.other), "0");
      EXPECT_STREQ(Con::executeMethod1(entry.bin, "isMemberOfClass", "RenderBinManager"), "1");
   }
}

// An instance without material inside a run of one set-up: the translucent bin steps over it and
// keeps the batch, the overlay bin ends the batch there and starts a new one after it.
TEST_F(MeshBinTest, MaterialLessInstancesEndOnlyOverlayBatches)
{
   const struct
   {
      const char* what;
      RenderBinManager* bin;
      const RenderInstType& type;
      const char* fields;
      int setUps;
   } bins[] = {
       {"translucent", SimTest::make<RenderTranslucentMgr>(), RenderInstType::Translucent(),
        "translucent = true;", 1},
       {"overlay", SimTest::make<RenderTranslucentOverlayMgr>(), RenderInstType::UIOverlay(),
        "UIOverlay = true;", 2},
   };
   U32 made = 0;
   for (const auto& entry : bins)
   {
      SCOPED_TRACE(entry.what);
      pass->addManager(entry.bin);
      CountingInstance* material =
          makeMaterial("RunOfOne" + std::to_string(made++),
                       std::string("diffuseColor[0] = \"1 1 1 0.5\"; ") + entry.fields);
      ASSERT_NE(material, nullptr);
      GFXPrimitive shared;
      shared.numVertices = 3;
      shared.numPrimitives = 1;
      const struct
      {
         CountingInstance* material;
         F32 distance;
      } meshes[] = {{material, 9.0f}, {nullptr, 7.0f}, {material, 4.0f}};
      for (U32 id = 0; id < 3; id++)
      {
         MeshRenderInst* inst = makeInstance(meshes[id].material, id, entry.type);
         inst->primitive = &shared;
         inst->distanceSquared = meshes[id].distance;
         entry.bin->submitInstance(inst);
      }
      ASSERT_EQ(entry.bin->elements().size(), 3u);
      render(*entry.bin);
      EXPECT_EQ(takeDraws().size(), 2u);
      EXPECT_EQ(material->prepared, std::vector<int>({entry.setUps}));
   }
}

TEST_F(MeshBinTest, TheGameFolderSetsUpThePassAndTheWarningMaterial)
{
   // The files tested are the files shipped in the game folder.
   const std::string scripts = VL2Test::sourcePath("/game/core/scripts/");
   eval(("exec(\"" + scripts + "renderPass.cs\");").c_str());
   eval("initRenderPass();");
   eval(("exec(\"" + scripts + "defaultMaterials.cs\");").c_str());
   EXPECT_TRUE(linesAt(2).empty()) << linesAt(2).front();

   RenderPassManager* diffuse =
       dynamic_cast<RenderPassManager*>(Sim::lookupObject("DiffuseRenderPassManager"));
   ASSERT_NE(diffuse, nullptr);
   std::vector<std::string> classes;
   for (S32 i = 0; i < diffuse->getManagerCount(); i++)
      classes.push_back(diffuse->getManager(i)->getClassName());
   // Without the post effects loaded the velocity bin stays out.
   const std::vector<std::string> expected = {
       "RenderObjectMgr",    "RenderTerrainMgr",  "RenderObjectMgr",      "RenderMeshMgr",
       "RenderImposterMgr",  "RenderMeshMgr",     "RenderOcclusionMgr",   "RenderGlowMgr",
       "RenderLensFlareMgr", "RenderParticleMgr", "RenderTranslucentMgr", "RenderTranslucentOverlayMgr",
       "RenderObjectMgr"};
   EXPECT_EQ(classes, expected);
   // The last bin takes the editors' drawing.
   EXPECT_STREQ(diffuse->getManager(diffuse->getManagerCount() - 1)->getBinType().chars(), "Editor");
   // Running it again makes nothing twice.
   eval("initRenderPass();");
   EXPECT_EQ(diffuse->getManagerCount(), S32(expected.size()));

   // A mesh without material draws with the warning material, double-sided (the device's
   // start-up fills the default features it is made with).
   manager().updateFeatureSets();
   MatInstance* warning = manager().warningMatInstance();
   ASSERT_NE(warning, nullptr);
   EXPECT_TRUE(warning->hasPass(0));
   RenderMeshMgr* bin = dynamic_cast<RenderMeshMgr*>(Sim::lookupObject("MeshBin"));
   ASSERT_NE(bin, nullptr);
   bin->submitInstance(makeInstance(nullptr, 5));
   render(*bin);
   ASSERT_EQ(device().draws.size(), 1u);
   EXPECT_EQ(device().draws[0].state.cullMode, GFXCullNone);
   EXPECT_EQ(takeDraws(), std::vector<U32>({5}));
}

TEST_F(MeshBinTest, AForcedMaterialBinDrawsEveryMeshWithItsOneMaterialPerPass)
{
   eval("new ForcedMaterialMeshMgr(ForcedBin);");
   ForcedMaterialMeshMgr* bin = dynamic_cast<ForcedMaterialMeshMgr*>(Sim::lookupObject("ForcedBin"));
   ASSERT_NE(bin, nullptr);
   pass->addManager(bin);
   CountingInstance* own = makeMaterial("OwnMaterial", "diffuseColor[0] = \"0 0 1 1\";");
   ASSERT_NE(own, nullptr);
   // The forced material is made with the manager's default features, which the device's start-up
   // fills.
   manager().updateFeatureSets();
   eval("new Material(ForcedTwoStage) { diffuseColor[0] = \"1 0 0 1\"; diffuseColor[1] = \"0 1 0 1\"; };");

   // Without a material nothing is drawn.
   EXPECT_EQ(eval("return ForcedBin.material;"), "0");
   bin->submitInstance(makeInstance(own, 0));
   render(*bin);
   EXPECT_TRUE(takeDraws().empty());

   eval("ForcedBin.material = ForcedTwoStage;");
   EXPECT_EQ(eval("return ForcedBin.material;"), eval("return ForcedTwoStage.getId();"));
   bin->submitInstance(makeInstance(own, 1));
   bin->submitInstance(makeInstance(nullptr, 2)); // no material of its own: drawn all the same
   MeshRenderInst* empty = makeInstance(own, 3);
   empty->primitive->numVertices = 0; // nothing to draw
   bin->submitInstance(empty);
   // The mesh bin's filter holds: translucent instances are not kept.
   bin->submitInstance(makeInstance(own, 4, RenderInstType::Translucent()));
   EXPECT_EQ(bin->elements().size(), 3u);
   render(*bin);
   // Every drawable instance once per pass of the forced material, none with its own.
   EXPECT_EQ(takeDraws(), std::vector<U32>({1, 2, 1, 2}));
   EXPECT_TRUE(own->prepared.empty());

   // Naming nothing drops the material: the bin draws nothing again.
   eval("ForcedBin.material = \"\";");
   EXPECT_EQ(eval("return ForcedBin.material;"), "0");
   bin->submitInstance(makeInstance(own, 5));
   render(*bin);
   EXPECT_TRUE(takeDraws().empty());
}

TEST_F(MeshBinTest, TranslucentPassesDrawObjectsInPlaceAndSecondPassesLast)
{
   RenderTranslucentMgr* bin = SimTest::make<RenderTranslucentMgr>();
   pass->addManager(bin);
   CountingInstance* twoStage =
       makeMaterial("GlassTwoStage",
                    "diffuseColor[0] = \"1 1 1 0.5\"; diffuseColor[1] = \"1 0 0 0.5\"; translucent = true;");
   CountingInstance* glass = makeMaterial("GlassOne", "diffuseColor[0] = \"0 0 1 0.5\"; translucent = true;");
   ASSERT_TRUE(twoStage && glass);
   ASSERT_TRUE(twoStage->hasPass(1));

   // An object drawing itself notes where in the draws it came.
   struct Drawer
   {
      GFXTest::RecordingDevice* device;
      std::vector<size_t> drawnAt;
      void draw(ObjectRenderInst*, SceneRenderState*, MatInstance*)
      {
         drawnAt.push_back(device->draws.size());
      }
   } drawer{&device(), {}};
   ObjectRenderInst* object = pass->allocInst<ObjectRenderInst>();
   object->clear();
   object->type = RenderInstType::ObjectTranslucent().key();
   object->isTranslucent = true;
   object->distanceSquared = 5.0f;
   object->renderDelegate = ObjectRenderInst::RenderDelegate(&drawer, &Drawer::draw);
   bin->submitInstance(object);

   const struct
   {
      CountingInstance* material;
      F32 distance;
   } meshes[] = {{twoStage, 9.0f}, {glass, 1.0f}, {twoStage, 4.0f}, {nullptr, 7.0f}};
   for (U32 id = 0; id < 4; id++)
   {
      MeshRenderInst* inst = makeInstance(meshes[id].material, id, RenderInstType::Translucent());
      inst->distanceSquared = meshes[id].distance;
      bin->submitInstance(inst);
   }
   EXPECT_EQ(bin->elements().size(), 5u);
   render(*bin);

   // Farthest first: 9, the instance without material (skipped), the object at 5, 4, 1; then the
   // second passes of the two-stage material.
   const std::vector<U32> draws = takeDraws();
   ASSERT_EQ(draws.size(), 5u);
   EXPECT_EQ(std::vector<U32>(draws.begin(), draws.begin() + 3), std::vector<U32>({0, 2, 1}));
   std::vector<U32> secondPasses(draws.begin() + 3, draws.end());
   std::sort(secondPasses.begin(), secondPasses.end());
   EXPECT_EQ(secondPasses, std::vector<U32>({0, 2}));
   EXPECT_EQ(drawer.drawnAt, std::vector<size_t>({1}));
}
