/*
 * Builds sampler-state and state-block objects from script and checks the GFXRenderStateDesc they
 * end up with. Script text goes through eval, which creates the named objects; find then fetches
 * the C++ object, and a test reads its state() or reads the fields back through script. A
 * samplerStates entry has two sides: the field refers to a sampler object, while the description
 * holds a copy of its values taken when the block is added, so the tests check the two apart. The
 * last test creates no objects and looks at the registered fields, exports and console types
 * instead.
 */
#include "gfx/gfxStateBlockData.h"

#include "console/consoleTypes.h"
#include "console/scriptObjectTestSupport.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/recordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class GFXStateBlockDataTest : public ScriptRunTest::ScriptFixture
{
protected:
   // Gives null for a name that finds no object as well as for an object of another class, so a
   // null result does not tell the two apart.
   template<class T> T* find(const char* name) { return dynamic_cast<T*>(Sim::lookupObject(name)); }
};
} // namespace

TEST_F(GFXStateBlockDataTest, ScriptBlocksShareTheBlockOfTheEqualDescription)
{
   GFXTest::RecordingDevice device;
   eval("singleton GFXSamplerStateData(TestSamplerClampPoint)\n"
        "{\n"
        "   addressModeU = GFXAddressClamp; addressModeV = GFXAddressClamp; addressModeW = GFXAddressClamp;\n"
        "   magFilter = GFXTextureFilterPoint; minFilter = GFXTextureFilterPoint;\n"
        "   mipFilter = GFXTextureFilterPoint;\n"
        "};\n"
        "singleton GFXStateBlockData(TestBlendBlock)\n"
        "{\n"
        "   blendDefined = true; blendEnable = true;\n"
        "   blendSrc = GFXBlendSrcAlpha; blendDest = GFXBlendInvSrcAlpha;\n"
        "   zDefined = true; zWriteEnable = false; zBias = 0.25;\n"
        "   stencilMask = 255;\n"
        "   samplersDefined = true;\n"
        "   samplerStates[0] = TestSamplerClampPoint;\n"
        "};\n");
   GFXStateBlockData* data = find<GFXStateBlockData>("TestBlendBlock");
   ASSERT_NE(data, nullptr);

   // The same state built by hand. setBlending marks its own group, while zDefined and
   // samplersDefined are set directly, as in the script; stencilMask is given on both sides
   // without enabling the stencil.
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.zDefined = true;
   desc.zWriteEnable = false;
   desc.zBias = 0.25f;
   desc.stencilMask = 255;
   desc.samplersDefined = true;
   desc.samplers[0] = GFXSamplerDesc::clampPoint();
   // A byte comparison covers padding too, so it holds only while both descriptions have the same
   // padding bytes.
   EXPECT_EQ(std::memcmp(&data->state(), &desc, sizeof(desc)), 0);
   // Two lookups with equal descriptions return one block, and the count of 1 shows that the
   // second lookup made nothing new.
   EXPECT_EQ(device.stateBlockFor(data->state()).get(), device.stateBlockFor(desc).get());
   EXPECT_EQ(device.madeStateBlocks.size(), 1u);
   // The sampler slots nobody named keep their defaults.
   EXPECT_EQ(data->state().samplers[1].addressModeU, GFXAddressWrap);
   EXPECT_EQ(data->state().samplers[1].magFilter, GFXTextureFilterLinear);
}

TEST_F(GFXStateBlockDataTest, SamplersAreCopiedOnceWhenTheBlockIsAdded)
{
   // The mode changes to GFXAddressBorder after the block was added, so a description that read
   // the sampler live would show Border instead of Mirror.
   eval("new GFXSamplerStateData(TestWrapSampler) { addressModeU = GFXAddressMirror; srgbSample = true; };\n"
        "new GFXStateBlockData(TestCopyBlock) { samplerStates[2] = TestWrapSampler; };\n"
        "TestWrapSampler.addressModeU = GFXAddressBorder;\n");
   GFXStateBlockData* block = find<GFXStateBlockData>("TestCopyBlock");
   ASSERT_NE(block, nullptr);
   EXPECT_EQ(block->state().samplers[2].addressModeU, GFXAddressMirror);
   EXPECT_TRUE(block->state().samplers[2].srgbSample);
   EXPECT_EQ(find<GFXSamplerStateData>("TestWrapSampler")->samplerDesc().addressModeU, GFXAddressBorder);
   // The field still refers to the sampler object itself and reads back as its id.
   EXPECT_EQ(std::string(eval("return TestCopyBlock.samplerStates[2];")),
             std::string(eval("return TestWrapSampler.getId();")));
}

// A deleted sampler-state object leaves the entries that named it empty; the description it was
// copied into keeps the copy.
TEST_F(GFXStateBlockDataTest, ADeletedSamplerLeavesItsEntriesEmpty)
{
   // Entry 1 goes from TestKeptSampler to TestGoneSampler and back, so deleting TestGoneSampler
   // must not empty an entry that has since moved on. Entries 0 and 3 both name the deleted
   // sampler, and both must be emptied.
   eval(
       "new GFXSamplerStateData(TestGoneSampler) { addressModeU = GFXAddressClamp; };\n"
       "new GFXSamplerStateData(TestKeptSampler) { addressModeU = GFXAddressMirror; };\n"
       "new GFXStateBlockData(TestLeftBlock) { samplerStates[0] = TestGoneSampler; "
       "samplerStates[3] = TestGoneSampler; samplerStates[1] = TestKeptSampler; };\n"
       "TestLeftBlock.samplerStates[1] = TestGoneSampler; TestLeftBlock.samplerStates[1] = TestKeptSampler;\n"
       "TestGoneSampler.delete();\n");
   GFXStateBlockData* block = find<GFXStateBlockData>("TestLeftBlock");
   ASSERT_NE(block, nullptr);
   EXPECT_EQ(
       std::string(eval("return TestLeftBlock.samplerStates[0] @ \"|\" @ TestLeftBlock.samplerStates[3];")),
       "|");
   EXPECT_EQ(std::string(eval("return TestLeftBlock.samplerStates[1];")),
             std::string(eval("return TestKeptSampler.getId();")));
   EXPECT_EQ(block->state().samplers[0].addressModeU, GFXAddressClamp);
   EXPECT_EQ(block->state().samplers[1].addressModeU, GFXAddressMirror);
   // An entry set afterwards is watched too.
   eval("TestLeftBlock.samplerStates[2] = TestKeptSampler; TestKeptSampler.delete();");
   EXPECT_EQ(
       std::string(eval("return TestLeftBlock.samplerStates[1] @ \"|\" @ TestLeftBlock.samplerStates[2];")),
       "|");
   // By now both samplers are gone and the entries that named them are empty; deleting the block
   // exercises its teardown in that state.
   eval("TestLeftBlock.delete();");
}

TEST_F(GFXStateBlockDataTest, AnEntryOfTheWrongClassStaysEmpty)
{
   // Entry 0 names a real object of another class, entry 1 a name that no object has.
   eval("new GFXStateBlockData(TestOtherBlock) { cullDefined = true; cullMode = GFXCullNone; };\n"
        "new GFXStateBlockData(TestWrongEntry) { samplerStates[0] = TestOtherBlock; samplerStates[1] = "
        "NoSuchSampler; };\n");
   GFXStateBlockData* block = find<GFXStateBlockData>("TestWrongEntry");
   ASSERT_NE(block, nullptr);
   EXPECT_EQ(std::string(eval("return TestWrongEntry.samplerStates[0];")), "");
   const GFXRenderStateDesc defaults;
   // Neither entry may leave a trace in the description, so it must equal a default one byte for
   // byte.
   EXPECT_EQ(std::memcmp(&block->state(), &defaults, sizeof(defaults)), 0);
   EXPECT_EQ(std::string(eval("return TestOtherBlock.cullMode;")), "GFXCullNone");
}

TEST_F(GFXStateBlockDataTest, AFieldWithoutItsDefinedFlagDoesNotMerge)
{
   eval("new GFXStateBlockData(TestDepthOnly) { zEnable = false; };");
   GFXStateBlockData* block = find<GFXStateBlockData>("TestDepthOnly");
   ASSERT_NE(block, nullptr);
   EXPECT_FALSE(block->state().zDefined);
   GFXRenderStateDesc material;
   // setDepthTest marks the depth group in material. Were the block's group merged, zEnable would
   // become false and zWriteEnable its default true; instead both keep material's values.
   material.setDepthTest(true, false);
   GFXRenderStateDesc::mergeDefined(material, block->state());
   EXPECT_TRUE(material.zEnable);
   EXPECT_FALSE(material.zWriteEnable);
}

TEST_F(GFXStateBlockDataTest, RegistrationOfTheClasses)
{
   const AbstractClassRep::Field* field =
       GFXStateBlockData::getStaticClassRep()->findField(gInternTable->intern("zSlopeBias"));
   ASSERT_NE(field, nullptr);
   EXPECT_STREQ(field->docs,
                "An additional floating-point bias based on the maximum depth slop of the triangle "
                "being rendered.  The default is zero.");
   EXPECT_EQ(field->type, TypeF32);
   const AbstractClassRep::Field* samplers =
       GFXStateBlockData::getStaticClassRep()->findField(gInternTable->intern("samplerStates"));
   ASSERT_NE(samplers, nullptr);
   EXPECT_EQ(samplers->elementCount, 16);
   EXPECT_EQ(samplers->type, GFXSamplerStateData::getStaticClassRep()->typeId());
   // The description's fill mode has no field.
   EXPECT_EQ(GFXStateBlockData::getStaticClassRep()->findField(gInternTable->intern("fillMode")), nullptr);

   EXPECT_STREQ(ConsoleTest::exportPrototype("fnGFXStateBlockData_create"), "GFXStateBlockData* create()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnGFXSamplerStateData_staticGetType"),
                "const EngineTypeInfo* staticGetType()");
   EXPECT_NE(ConsoleBaseType::lookupByName("TypeGFXSamplerStateDataRef"), nullptr);
   EXPECT_NE(ConsoleBaseType::lookupByName("TypeGFXStateBlockDataRef"), nullptr);
}
