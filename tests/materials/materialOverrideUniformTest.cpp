#include "materials/materialOverrideUniform.h"

#include "console/simTestSupport.h"
#include "core/strings/internTable.h"
#include "materials/matInstance.h"
#include "materials/materialParameters.h"
#include "materials/materialTestSupport.h"
#include "materials/recordedConstants.h"
#include "math/mFrustum.h"
#include "renderBins/renderBinManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "shaderGeneration/generatorFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using MaterialTest::MaterialFixture;
using MaterialTest::RecordedConstants;
using MaterialTest::UniformShader;

namespace
{
/// Passes on fake shaders: pass i declares the names of list i (an empty list declares every name).
class FakePassMaterial : public ProcessedMaterial
{
public:
   FakePassMaterial(Material& material, std::vector<std::vector<std::string>> passNames)
       : ProcessedMaterial(material), mPassNames(std::move(passNames))
   {
   }
   bool build(const ShaderFeatureSet&, const GFXVertFormat*, const FeatureAdjust&) override
   {
      clearPasses();
      shaders.clear();
      for (const std::vector<std::string>& names : mPassNames)
      {
         PassData* pass = new PassData;
         UniformShader* shader = new UniformShader(names);
         pass->shader = shader;
         mPasses.push_back(pass);
         lookUpHandles(*pass);
         shaders.push_back(shader);
      }
      refreshStateKeys(U32(-1));
      collectShaderConstants();
      createParameters(mDefaultParameters);
      return true;
   }
   bool preparePass(SceneRenderState*, const SceneData&, U32 pass) override { return pass < mPasses.size(); }

   RecordedConstants& constants(U32 pass) { return *shaders[pass]->buffer; }
   std::vector<UniformShader*> shaders;

private:
   std::vector<std::vector<std::string>> mPassNames;
};

class FakePassInstance : public MatInstance
{
public:
   FakePassInstance(Material& material, std::vector<std::vector<std::string>> passNames)
       : MatInstance(material), mPassNames(std::move(passNames))
   {
   }
   FakePassMaterial& fake() { return *static_cast<FakePassMaterial*>(processedMaterial()); }

   /// Sets up every pass and writes its scene constants, as a bin does.
   void drawAllPasses(const SceneData& data)
   {
      for (U32 pass = 0; preparePass(nullptr, data, pass); pass++)
         applySceneConstants(nullptr, data);
   }

protected:
   ProcessedMaterial* newProcessedMaterial() override { return new FakePassMaterial(*mMaterial, mPassNames); }

private:
   std::vector<std::vector<std::string>> mPassNames;
};

class OverrideTest : public MaterialFixture
{
protected:
   void SetUp() override
   {
      MaterialFixture::SetUp();
      generator.reset(new ShaderGenTest::GeneratorFixture(OpenGL));
      format = ShaderGenTest::makeFormat(ShaderGenTest::MeshFormat);
      eval("new Material(Overridden) {};");
      data.init(nullptr);
      data.visibility = 0.25f;
   }
   void TearDown() override
   {
      generator.reset();
      MaterialFixture::TearDown();
   }

   std::unique_ptr<FakePassInstance> makeInstance(std::vector<std::vector<std::string>> passNames)
   {
      std::unique_ptr<FakePassInstance> instance(new FakePassInstance(*material("Overridden"), passNames));
      EXPECT_TRUE(instance->initFeatures(ShaderFeatureSet(), &format));
      return instance;
   }
   MaterialOverrideUniform* overrides(const char* name)
   {
      return dynamic_cast<MaterialOverrideUniform*>(Sim::lookupObject(name));
   }

   std::unique_ptr<ShaderGenTest::GeneratorFixture> generator;
   GFXVertFormat format;
   SceneData data;
};
} // namespace

TEST_F(OverrideTest, ParameterTableWritesThePassesOfItsMask)
{
   // "$a" is in both passes, "$b" only in pass 1, "$c" in none.
   std::unique_ptr<FakePassInstance> instance = makeInstance({{"$a"}, {"$a", "$b"}});
   MaterialParameterTable& table = instance->processedMaterial()->parameters();
   ASSERT_EQ(table.passCount(), 2u);
   MaterialParameterHandle* a = instance->getMaterialParameterHandle("$a");
   MaterialParameterHandle* c = instance->getMaterialParameterHandle("$c");
   MaterialParameterHandle* b = instance->getMaterialParameterHandle("$b");
   EXPECT_EQ(a->index, 0);
   EXPECT_EQ(c->index, -1);
   // A missing name leaves no entries behind: the next name starts where it would have.
   EXPECT_EQ(b->index, 2);
   // The same name under another tag is another handle on the same entries.
   MaterialParameterHandle* tagged = instance->getMaterialParameterHandle("$a", 7);
   EXPECT_NE(tagged, a);
   EXPECT_EQ(tagged->index, 0);
   EXPECT_EQ(tagged->tag, 7);

   RecordedConstants& pass0 = instance->fake().constants(0);
   RecordedConstants& pass1 = instance->fake().constants(1);
   struct Case
   {
      U32 mask;
      bool pass0Written;
      bool pass1Written;
   };
   const Case cases[] = {{0u, true, true}, {1u, false, true}, {2u, true, false}, {~0u, false, false}};
   for (const Case& test : cases)
   {
      SCOPED_TRACE(test.mask);
      pass0.values.clear();
      pass1.values.clear();
      table.set(*a, 2.0f, test.mask);
      table.set(*b, Point2F(1.0f, 2.0f), test.mask);
      table.set(*c, 5.0f, test.mask);
      EXPECT_EQ(pass0.values.count("$a"), test.pass0Written ? 1u : 0u);
      EXPECT_EQ(pass1.values.count("$a"), test.pass1Written ? 1u : 0u);
      EXPECT_EQ(pass0.values.count("$b"), 0u);
      EXPECT_EQ(pass1.values.count("$b"), test.pass1Written ? 1u : 0u);
      EXPECT_EQ(pass0.values.count("$c") + pass1.values.count("$c"), 0u);
   }
}

TEST_F(OverrideTest, HandlesAreCachedByNameAndTagAndSurviveRebuilds)
{
   std::unique_ptr<FakePassInstance> instance = makeInstance({{"$a"}});
   MaterialParameterHandle* first = instance->getMaterialParameterHandle("$a");
   EXPECT_EQ(instance->getMaterialParameterHandle("$a"), first);
   EXPECT_NE(instance->getMaterialParameterHandle("$a", 1), first);
   // Names are compared with their case.
   EXPECT_EQ(instance->getMaterialParameterHandle("$A")->index, -1);

   ASSERT_TRUE(instance->rebuild());
   EXPECT_EQ(instance->getMaterialParameterHandle("$a"), first);
   EXPECT_EQ(first->index, 0);
   EXPECT_EQ(first->tag, -1);
   instance->processedMaterial()->parameters().set(*first, 3.0f);
   EXPECT_EQ(instance->fake().constants(0).values["$a"], std::vector<F32>{3.0f});
}

TEST_F(OverrideTest, EntriesFoundByNameAndPass)
{
   eval("new MaterialOverrideUniform(Entries) {};");
   MaterialOverrideUniform* o = overrides("Entries");
   ASSERT_NE(o, nullptr);
   const U32 version = o->version();
   eval("Entries.setStageFloatOverride(\"$glow\", 1, 0.5);");
   eval("Entries.setStageFloatOverride(\"$glow\", 1, 0.75);");
   ASSERT_EQ(o->floats().size(), 1u);
   EXPECT_EQ(o->floats()[0].value, 0.75f);
   EXPECT_EQ(o->floats()[0].pass, 1);
   eval("Entries.setStageFloatOverride(\"$glow\", 2, 0.25);");
   EXPECT_EQ(o->floats().size(), 2u);
   EXPECT_EQ(o->version(), version + 2);

   // The keyed fields: writing finds or adds the entry, reading gives its value or "".
   eval("Entries.float4[\"$teamColor\"] = \"1 0.5 0.25 1\";");
   eval("Entries.float2[\"$offset\"] = \"3 4\";");
   eval("Entries.float[\"$fade\"] = 0.5;");
   EXPECT_EQ(eval("return Entries.float4[\"$teamColor\"];"), "1 0.5 0.25 1");
   EXPECT_EQ(eval("return Entries.float2[\"$offset\"];"), "3 4");
   EXPECT_EQ(eval("return Entries.float[\"$fade\"];"), "0.5");
   EXPECT_EQ(eval("return Entries.float[\"$none\"];"), "");
   // A float entry of one pass is not the field's entry.
   EXPECT_EQ(eval("return Entries.float[\"$glow\"];"), "");
   EXPECT_EQ(o->float4s().size(), 1u);

   mCapture.clear();
   eval("Entries.dumpOverrides();");
   const std::vector<std::string> lines = linesAt(0);
   const std::vector<std::string> expected = {"Entries dump...",
                                              "\tfloat[$glow] == 0.750000",
                                              "\tfloat[$glow] == 0.250000",
                                              "\tfloat[$fade] == 0.500000",
                                              "\tfloat2[$offset] == 3.000000 4.000000",
                                              "\tfloat4[$teamColor] == 1.000000 0.500000 0.250000 1.000000"};
   EXPECT_EQ(lines, expected);

   // A kind takes 255 entries; the 256th is refused with an error and changes nothing.
   for (U32 i = 0; i < 300; i++)
      o->float3Entry(gInternTable->intern(("$many" + std::to_string(i)).c_str(), true));
   EXPECT_EQ(o->float3s().size(), 255u);
   EXPECT_EQ(linesAt(2).back(), "MaterialOverrideUniform - too many float3 entries");
   const U32 full = o->version();
   o->float3Entry(gInternTable->intern("$another", true)).value = Point3F(1.0f, 1.0f, 1.0f);
   EXPECT_EQ(o->version(), full);
   EXPECT_EQ(o->float3s().size(), 255u);
   o->float3Entry(gInternTable->intern("$many0", true)).value = Point3F(2.0f, 2.0f, 2.0f);
   EXPECT_EQ(o->float3s()[0].value.x, 2.0f);
}

TEST_F(OverrideTest, InstanceWritesItsOverridesIntoThePasses)
{
   eval("new MaterialOverrideUniform(Tint) {};");
   eval("Tint.float4[\"$teamColor\"] = \"0.5 0.25 1 1\";");
   eval("Tint.setStageFloatOverride(\"$glow\", 1, 0.75);");
   std::unique_ptr<FakePassInstance> instance = makeInstance({{}, {}, {}});
   const String keyBefore = instance->passStateKey(0).text;
   instance->setUserObject(overrides("Tint"));
   // The override object's id joins the state keys.
   EXPECT_NE(instance->passStateKey(0).text, keyBefore);

   instance->drawAllPasses(data);
   for (U32 pass = 0; pass < 3; pass++)
   {
      SCOPED_TRACE(pass);
      RecordedConstants& constants = instance->fake().constants(pass);
      // The override replaces the material's white team colour.
      EXPECT_EQ(constants.values["$teamColor"], (std::vector<F32>{0.5f, 0.25f, 1.0f, 1.0f}));
      // The pass-1 entry reaches pass 1 only.
      EXPECT_EQ(constants.values.count("$glow"), pass == 1 ? 1u : 0u);
      EXPECT_EQ(constants.values["$visibility"], std::vector<F32>{0.25f});
   }

   // An entry added after binding is bound at the next draw; "$visibility" takes the scene's place.
   eval("Tint.float[\"$visibility\"] = 0.5;");
   instance->drawAllPasses(data);
   EXPECT_EQ(instance->overrideBinding().flags & MaterialOverrideBinding::ControlsVisibility, 1);
   EXPECT_EQ(instance->overrideBinding().counts[0], 2u);
   for (U32 pass = 0; pass < 3; pass++)
      EXPECT_EQ(instance->fake().constants(pass).values["$visibility"], std::vector<F32>{0.5f});

   // A rebuild rebinds the entries to the new passes.
   ASSERT_TRUE(instance->rebuild());
   instance->drawAllPasses(data);
   EXPECT_EQ(instance->fake().constants(2).values["$teamColor"], (std::vector<F32>{0.5f, 0.25f, 1.0f, 1.0f}));

   // Deleting the object leaves the instance drawing the material's own values.
   eval("Tint.delete();");
   EXPECT_EQ(instance->userObject(), nullptr);
   instance->drawAllPasses(data);
   EXPECT_EQ(instance->fake().constants(0).values["$teamColor"], (std::vector<F32>{1.0f, 1.0f, 1.0f, 1.0f}));
   EXPECT_EQ(instance->fake().constants(0).values["$visibility"], std::vector<F32>{0.25f});

   // Clearing builds the keys with object id 0 in place of the unset id.
   instance->clearUserObject();
   const std::string unset = keyBefore.chars();
   ASSERT_EQ(unset.substr(unset.size() - 10), "4294967295");
   EXPECT_EQ(instance->passStateKey(0).text.chars(), unset.substr(0, unset.size() - 10) + "0");
}

// A batch set up by one instance draws instances of the same set-up with their own override
// objects: each object's values go in, and what one object wrote beyond the next one's entries is
// the material's own again.
TEST_F(OverrideTest, AnInstanceWritesOtherObjectsValuesAndLeavesNoneOfThemBehind)
{
   eval("new MaterialOverrideUniform(Wide) {};");
   eval("Wide.float4[\"$teamColor\"] = \"1 0 0 1\";");
   eval("Wide.float[\"$alphaTestValue\"] = 0.75;");
   eval("new MaterialOverrideUniform(NarrowA) {};");
   eval("NarrowA.float4[\"$teamColor\"] = \"0 1 0 1\";");
   eval("new MaterialOverrideUniform(NarrowB) {};");
   eval("NarrowB.float4[\"$teamColor\"] = \"0 0 1 1\";");
   std::unique_ptr<FakePassInstance> instance = makeInstance({{}});
   ASSERT_TRUE(instance->preparePass(nullptr, data, 0));
   instance->applySceneConstants(nullptr, data);
   RecordedConstants& constants = instance->fake().constants(0);
   const std::vector<F32> ownAlphaTest = constants.values["$alphaTestValue"];
   ASSERT_EQ(ownAlphaTest.size(), 1u);
   ASSERT_NE(ownAlphaTest[0], 0.75f);

   const struct
   {
      const char* object;
      std::vector<F32> teamColor;
      F32 alphaTest;
   } steps[] = {
       {"Wide", {1, 0, 0, 1}, 0.75f},
       {"NarrowA", {0, 1, 0, 1}, ownAlphaTest[0]},
       {"NarrowB", {0, 0, 1, 1}, ownAlphaTest[0]},
       {"Wide", {1, 0, 0, 1}, 0.75f},
       {"NarrowB", {0, 0, 1, 1}, ownAlphaTest[0]},
       {nullptr, {1, 1, 1, 1}, ownAlphaTest[0]},
   };
   for (const auto& step : steps)
   {
      SCOPED_TRACE(step.object ? step.object : "no object");
      instance->applySceneConstantsWith(nullptr, data, step.object ? overrides(step.object) : nullptr);
      EXPECT_EQ(constants.values["$teamColor"], step.teamColor);
      EXPECT_EQ(constants.values["$alphaTestValue"], std::vector<F32>{step.alphaTest});
   }
   // An entry added to an object whose entries were bound is bound at its next draw.
   eval("NarrowB.float[\"$alphaTestValue\"] = 0.5;");
   instance->applySceneConstantsWith(nullptr, data, overrides("NarrowB"));
   EXPECT_EQ(constants.values["$alphaTestValue"], std::vector<F32>{0.5f});
   // The instance's own object (none here) is untouched by all of this.
   EXPECT_EQ(instance->userObject(), nullptr);
   instance->applySceneConstants(nullptr, data);
   EXPECT_EQ(constants.values["$alphaTestValue"], ownAlphaTest);
}

// A bin drawing clones of one set-up writes each clone's values from the snapshot taken at
// submission, through the handles bound for the entries' layout; a snapshot of another layout, or
// one coming before any object went in through those handles, is refused and writes nothing.
TEST_F(OverrideTest, SnapshotsWriteTheValuesTakenThroughHandlesOfTheirLayout)
{
   const StringTableEntry teamColor = gInternTable->intern("$teamColor");
   const StringTableEntry glow = gInternTable->intern("$glow");
   MaterialOverrideUniform* objects[3];
   for (MaterialOverrideUniform*& object : objects)
      object = SimTest::make<MaterialOverrideUniform>();
   objects[0]->float4Entry(teamColor).value = Point4F(1, 0, 0, 1);
   objects[0]->floatEntry(glow, 1).value = 0.5f;
   objects[1]->float4Entry(teamColor).value = Point4F(0, 1, 0, 1);
   objects[1]->floatEntry(glow, 1).value = 0.25f;
   objects[2]->float4Entry(teamColor).value = Point4F(0, 0, 1, 1);
   EXPECT_EQ(objects[0]->layoutId(), objects[1]->layoutId());
   EXPECT_NE(objects[0]->layoutId(), objects[2]->layoutId());
   std::vector<std::vector<U8>> memory;
   std::vector<const MaterialOverrideSnapshot*> snapshots;
   for (MaterialOverrideUniform* object : objects)
   {
      memory.emplace_back(object->snapshotBytes());
      snapshots.push_back(object->writeSnapshot(memory.back().data()));
   }
   EXPECT_EQ(snapshots[0]->valueCount, 5u);
   // Changed after its snapshot: the draw still writes what was submitted.
   objects[1]->float4Entry(teamColor).value = Point4F(1, 1, 0, 1);

   std::unique_ptr<FakePassInstance> instance = makeInstance({{}, {}});
   RecordedConstants* constants[2] = {&instance->fake().constants(0), &instance->fake().constants(1)};
   ASSERT_TRUE(instance->preparePass(nullptr, data, 0));
   EXPECT_FALSE(instance->applySnapshotConstants(nullptr, data, *snapshots[0]));
   instance->applySceneConstantsWith(nullptr, data, objects[0]);
   const struct
   {
      U32 pass;
      U32 snapshot;
      bool written;
      std::vector<F32> teamColor;
   } steps[] = {
       {0, 1, true, {0, 1, 0, 1}},
       {0, 0, true, {1, 0, 0, 1}},
       {1, 1, true, {0, 1, 0, 1}},
       {1, 2, false, {0, 1, 0, 1}},
   };
   for (const auto& step : steps)
   {
      SCOPED_TRACE(step.snapshot);
      ASSERT_TRUE(instance->preparePass(nullptr, data, step.pass));
      EXPECT_EQ(instance->applySnapshotConstants(nullptr, data, *snapshots[step.snapshot]), step.written);
      EXPECT_EQ(constants[step.pass]->values["$teamColor"], step.teamColor);
   }
   // The pass-1 entry went in on pass 1 only, with the snapshot's value.
   EXPECT_EQ(constants[0]->values.count("$glow"), 0u);
   EXPECT_EQ(constants[1]->values["$glow"], std::vector<F32>{0.25f});
}

// The values hash is kept between uses; every way of writing a value (an entry written through its
// accessor, a setter, a keyed field, an entry added at zero) makes it follow, so that it always
// equals the hash of an object made afresh with the same values.
TEST_F(OverrideTest, ValuesHashFollowsEveryWrite)
{
   const StringTableEntry teamColor = gInternTable->intern("$teamColor");
   const StringTableEntry width = gInternTable->intern("$lineWidth");
   eval("new MaterialOverrideUniform(Hashed) {};");
   MaterialOverrideUniform* object = overrides("Hashed");
   object->setFloat4(teamColor, Point4F(1, 0, 0, 1));
   const struct
   {
      const char* what;
      std::function<void()> write;
      Point4F colour;
      std::vector<F32> widths;
   } steps[] = {
       {"the same value set again",
        [&] { object->setFloat4(teamColor, Point4F(1, 0, 0, 1)); },
        Point4F(1, 0, 0, 1),
        {}},
       {"a new value set",
        [&] { object->setFloat4(teamColor, Point4F(0, 1, 0, 1)); },
        Point4F(0, 1, 0, 1),
        {}},
       {"through the accessor",
        [&] { object->float4Entry(teamColor).value.x = 0.5f; },
        Point4F(0.5f, 1, 0, 1),
        {}},
       {"a keyed field",
        [&] { eval("Hashed.float4[\"$teamColor\"] = \"0 0 1 1\";"); },
        Point4F(0, 0, 1, 1),
        {}},
       {"an entry added at zero", [&] { object->setFloat(width, 0.0f); }, Point4F(0, 0, 1, 1), {0.0f}},
       {"that entry set", [&] { object->setFloat(width, 2.0f); }, Point4F(0, 0, 1, 1), {2.0f}},
   };
   for (const auto& step : steps)
   {
      SCOPED_TRACE(step.what);
      object->valuesHash();
      step.write();
      MaterialOverrideUniform* fresh = SimTest::make<MaterialOverrideUniform>();
      fresh->setFloat4(teamColor, step.colour);
      for (F32 value : step.widths)
         fresh->setFloat(width, value);
      EXPECT_EQ(object->valuesHash(), fresh->valuesHash());
   }
}

// Mesh submission reads the first pass's key numbers noted on the instance: they follow every
// change of the keys (a compile, an override object set or cleared, a rebuild), and stand for the
// "Default" key before any compile.
TEST_F(OverrideTest, TheFirstPassKeyIsNotedWheneverTheKeysChange)
{
   eval("new MaterialOverrideUniform(Keyed) {};");
   FakePassInstance uncompiled(*material("Overridden"), {{}});
   std::unique_ptr<FakePassInstance> instance = makeInstance({{}, {}});
   const struct
   {
      const char* what;
      std::function<void()> change;
      /// Whether the key's text differs from the step before's.
      bool newText;
   } steps[] = {
       {"compiled", [] {}, true},
       {"an object set", [&] { instance->setUserObject(overrides("Keyed")); }, true},
       {"rebuilt", [&] { instance->rebuild(); }, false},
       {"the object cleared", [&] { instance->clearUserObject(); }, true},
   };
   auto expectNoted = [](const MatInstance& noted)
   {
      const PassStateKey& key = noted.passStateKey(0);
      EXPECT_EQ(noted.firstPassKey().shaderId, key.shaderId);
      EXPECT_EQ(noted.firstPassKey().setupId, key.setupId);
      EXPECT_EQ(noted.firstPassKey().textHash, key.textHash);
      EXPECT_EQ(noted.firstPassKey().sortKey, key.sortKey());
   };
   expectNoted(uncompiled);
   U32 lastHash = 0;
   for (const auto& step : steps)
   {
      SCOPED_TRACE(step.what);
      step.change();
      expectNoted(*instance);
      EXPECT_EQ(instance->firstPassKey().textHash != lastHash, step.newText);
      lastHash = instance->firstPassKey().textHash;
   }
}

// Clearing names object 0 in the keys only where an object was set (deleted since or not): an
// instance that never had one keeps the keys of its siblings and batches with them.
TEST_F(OverrideTest, ClearingKeysNameNoObjectOnlyAfterOneWasSet)
{
   struct Case
   {
      const char* what;
      std::function<void(FakePassInstance&)> before;
      const char* objectText;
   };
   const Case cases[] = {
       {"never set", [](FakePassInstance&) {}, "4294967295"},
       {"set", [this](FakePassInstance& i) { i.setUserObject(overrides("Held")); }, "0"},
       {"set and deleted",
        [this](FakePassInstance& i)
        {
           eval("new MaterialOverrideUniform(Gone) {};");
           i.setUserObject(overrides("Gone"));
           eval("Gone.delete();");
        },
        "0"},
       {"set, cleared and rebuilt",
        [this](FakePassInstance& i)
        {
           i.setUserObject(overrides("Held"));
           i.clearUserObject();
           i.rebuild();
        },
        "4294967295"},
   };
   eval("new MaterialOverrideUniform(Held) {};");
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      std::unique_ptr<FakePassInstance> sibling = makeInstance({{}});
      std::unique_ptr<FakePassInstance> instance = makeInstance({{}});
      c.before(*instance);
      instance->clearUserObject();
      const String expected = String::formatted("%u", material("Overridden")->getId()) +
                              instance->processedMaterial()->describePass(0) + c.objectText;
      EXPECT_EQ(String(instance->passStateKey(0).text), expected);
      // Each fake pass has a shader of its own, so only the texts can agree.
      EXPECT_EQ(instance->passStateKey(0).text == sibling->passStateKey(0).text,
                std::string(c.objectText) == "4294967295");
   }
}

// Passes marked lit are flagged on the render state as each is set up, so the bins carry their
// elements on undrawn; a rebuild keeps the marks.
TEST_F(OverrideTest, PassesMarkedLitAreFlaggedOnTheRenderStateAndSurviveARebuild)
{
   std::unique_ptr<FakePassInstance> instance = makeInstance({{}, {}, {}});
   instance->processedMaterial()->setLitPassBits(0x2);
   MatrixF camera;
   ViewFrustum frustum(false, -0.1f, 0.1f, 0.075f, -0.075f, 0.1f, 100.0f, camera);
   SceneRenderState state(nullptr, SPT_Diffuse,
                          SceneViewState(frustum, RectI(0, 0, 8, 8), MatrixF(), MatrixF()), nullptr);
   for (bool rebuilt : {false, true})
   {
      SCOPED_TRACE(rebuilt);
      if (rebuilt)
      {
         ASSERT_TRUE(instance->rebuild());
      }
      std::vector<bool> flags;
      for (U32 pass = 0; instance->preparePass(&state, data, pass); pass++)
         flags.push_back(state.isLitPass());
      EXPECT_EQ(flags, (std::vector<bool>{false, true, false}));
   }
}
