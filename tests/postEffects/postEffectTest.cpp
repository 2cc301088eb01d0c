// Post effects and their manager without a device: enabling through the script callback, on-demand
// effects, macros and the shader-rebuild flag, script constants and their upload by shader type,
// textures set by index, target sizes, the manager's lists and its frame records.

#include "postEffects/postEffect.h"
#include "support/testPaths.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/scriptObjectTestSupport.h"
#include "console/simTestSupport.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "lighting/recordingLightManager.h"
#include "platformPOSIX/posixVolume.h"
#include "postEffects/postEffectManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
/// A constant handle of a chosen type.
class FakeHandle : public GFXShaderConstHandle
{
public:
   // The base's valid flag is set here by hand, as no shader resolves this handle. Type and
   // element count are the two inputs the upload tests vary.
   FakeHandle(GFXConstType type, U32 elements) : mType(type), mElements(elements) { mValid = true; }
   const String& name() const override { return mName; }
   GFXConstType constType() const override { return mType; }
   U32 arraySize() const override { return mElements; }
   S32 samplerRegister() const override { return -1; }

private:
   String mName = "$value";
   GFXConstType mType;
   U32 mElements;
};

/// Records what is written into it as text.
class RecordingBuffer : public GFXShaderConstBuffer
{
public:
   GFXShader* shader() override { return nullptr; }
   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override { return String(); }
   void setFloat(GFXShaderConstHandle*, F32 value) override { log("float " + num(value)); }
   void setFloat2(GFXShaderConstHandle*, const Point2F& v) override
   {
      log("float2 " + num(v.x) + " " + num(v.y));
   }
   void setFloat3(GFXShaderConstHandle*, const Point3F& v) override
   {
      log("float3 " + num(v.x) + " " + num(v.y) + " " + num(v.z));
   }
   void setFloat4(GFXShaderConstHandle*, const Point4F& v) override
   {
      log("float4 " + num(v.x) + " " + num(v.y) + " " + num(v.z) + " " + num(v.w));
   }
   // Logs just x and w of each element, enough to show that both ends of a vector arrived. Three
   // elements holding (1,0,0,2), (3,0,0,4) and zeros read "array 1,2 3,4 0,0".
   void setFloat4Array(GFXShaderConstHandle*, const Point4F* values, U32 count) override
   {
      std::string text = "array";
      for (U32 i = 0; i < count; i++)
      {
         text += ' ';
         text += num(values[i].x);
         text += ',';
         text += num(values[i].w);
      }
      log(text);
   }
   // An identity matrix is logged as a word; otherwise entry 3, the x part of the translation,
   // stands for the whole. A matrix moved to (7,0,0) gives "matrix 7", so a matrix that differs
   // elsewhere would log the same text.
   void setMatrix(GFXShaderConstHandle*, const MatrixF& matrix, GFXConstType) override
   {
      log(matrix.isIdentity() ? "matrix identity" : "matrix " + num(matrix[3]));
   }

   // One entry per upload call, in call order. An upload that was skipped shows up as a missing
   // entry, so tests compare the whole vector.
   std::vector<std::string> writes;

private:
   // %g drops trailing zeros, so 2.0 reads "2" and 0.5 stays "0.5"; the expected strings in the
   // tests rely on that form.
   static std::string num(F32 value)
   {
      char text[32];
      snprintf(text, sizeof(text), "%g", value);
      return text;
   }
   void log(const std::string& text) { writes.push_back(text); }
};

class PostEffectTest : public SimTest::SimFixture
{
protected:
   // The base fixture comes first, since creating the manager and running script both build on
   // what it sets up. $log is emptied so that letters appended by an earlier test cannot reach
   // this one.
   void SetUp() override
   {
      SimFixture::SetUp();
      // The manager is global. Only a test that found none creates one, and the answer is kept so
      // that TearDown destroys no manager that was there before.
      mOwnsManager = PostEffectManager::get() == nullptr;
      if (mOwnsManager)
         PostEffectManager::createGlobal();
      Con::evaluateScript("$log = \"\";");
   }
   // The base teardown runs while the manager still exists, so an effect removed during it can
   // still leave the manager's lists. Destroying the manager first would break that order.
   void TearDown() override
   {
      SimFixture::TearDown();
      // A static that outlives the test, and one test switches it off through its script variable;
      // without this reset later tests would run with effects off.
      PostEffectManager::smEnabled = true;
      if (mOwnsManager)
         PostEffectManager::destroyGlobal();
   }

   // Builds a script declaration from the two strings, e.g. new PostEffect(PfxSize) { target =
   // "$outTex"; };. Each field must therefore be a full statement with its semicolon. Script
   // callbacks have to be defined before this call when the fields contain isEnabled = true,
   // because onEnabled then runs during the declaration. The result is null if no object of that
   // name exists or it is of another type.
   static PostEffect* define(const std::string& name, const std::string& fields)
   {
      Con::evaluateScript(("new PostEffect(" + name + ") { " + fields + " };").c_str());
      return dynamic_cast<PostEffect*>(Sim::lookupObject(name.c_str()));
   }
   static std::string log() { return Con::readVariable("$log"); }
   static PostEffectManager& manager() { return *PostEffectManager::get(); }
   // Searches just the two timings that need no bin name. An effect that runs before or after a
   // bin is reported as not listed even when enabled; those tests read effectList with the bin's
   // name instead.
   static bool listed(PostEffect* effect)
   {
      for (PostEffectManager::Timing timing :
           {PostEffectManager::AfterDiffuse, PostEffectManager::EndOfFrame})
         for (PostEffect* entry : manager().effectList(timing))
            if (entry == effect)
               return true;
      return false;
   }

   bool mOwnsManager = false;
};
} // namespace

TEST_F(PostEffectTest, OnEnabledDecidesWhetherTheEffectJoinsTheManager)
{
   struct Case
   {
      const char* name;
      const char* callback;
      bool enabled;
   };
   const Case cases[] = {
       {"PfxYes", "return true;", true},
       {"PfxNo", "return false;", false},
       // Without a callback the answer is empty, which refuses the enable.
       {"PfxUndefined", nullptr, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // The doubled percent sign survives formatting as one, giving the script parameter %this;
      // the two %s take the effect's name and the callback's body.
      if (c.callback)
         Con::evaluateScriptFormatted("function %s::onEnabled(%%this) { $log = $log @ \"e\"; %s }", c.name,
                                      c.callback);
      PostEffect* effect = define(c.name, "renderTime = PFXEndOfFrame;");
      ASSERT_NE(effect, nullptr);
      // toggle answers with the resulting state as text, not with whether a change was asked for:
      // a refused enable gives "0".
      EXPECT_EQ(SimTest::callMethod(effect, {"toggle"}), c.enabled ? "1" : "0");
      EXPECT_EQ(effect->isEnabled(), c.enabled);
      EXPECT_EQ(listed(effect), c.enabled);
      // Also called on the effects that refused, where disabling must be harmless and leave them
      // unlisted.
      effect->disable();
      EXPECT_FALSE(listed(effect));
   }
}

TEST_F(PostEffectTest, EnabledInItsDefinitionJoinsAfterOnAdd)
{
   Con::evaluateScript("function PfxEarly::onAdd(%this) { $log = $log @ \"a\"; }"
                       "function PfxEarly::onEnabled(%this) { $log = $log @ \"e\"; return true; }"
                       "function PfxEarly::onDisabled(%this) { $log = $log @ \"d\"; }");
   // The field asks for enabling while the object is still being built. The log "ae" proves that
   // onAdd had run before onEnabled was asked, so a script may prepare in onAdd what onEnabled
   // needs.
   PostEffect* effect = define("PfxEarly", "isEnabled = true;");
   ASSERT_NE(effect, nullptr);
   EXPECT_EQ(log(), "ae");
   EXPECT_TRUE(listed(effect));
   EXPECT_EQ(std::string(Con::evaluateScript("return PFXSet.isMember(PfxEarly);")), "1");

   // Writing the field runs the sequences; the text written is not what the field then holds.
   Con::evaluateScript("PfxEarly.isEnabled = 0;");
   // The write of 0 added exactly one "d": the disable sequence ran once, and onEnabled was not
   // asked again.
   EXPECT_EQ(log(), "aed");
   EXPECT_FALSE(effect->isEnabled());
   Con::evaluateScript("PfxEarly.isEnabled = \"TRUE\";");
   EXPECT_TRUE(effect->isEnabled());

   // Removal takes it out of the manager.
   effect->deleteObject();
   // Demands an empty list, not just the absence of this effect, so the check also fails if
   // another effect is left in the manager at this timing. The pointer is not used after the
   // deletion.
   EXPECT_TRUE(manager().effectList(PostEffectManager::AfterDiffuse).empty());
}

TEST_F(PostEffectTest, OnDemandEffectsRefuseEnable)
{
   Con::evaluateScript("function PfxDemand::onEnabled(%this) { $log = $log @ \"e\"; return true; }");
   PostEffect* effect = define("PfxDemand", "renderTime = PFXTexGenOnDemand; isEnabled = true;");
   ASSERT_NE(effect, nullptr);
   // The definition has already asked once through isEnabled; this asks again directly. The
   // callback would agree, so the empty log below shows that the refusal comes before the script
   // is consulted.
   effect->enable();
   EXPECT_FALSE(effect->isEnabled());
   EXPECT_EQ(log(), "");
   // The manager refuses on its own as well, so going past enable() does not get an on-demand
   // effect into a list.
   EXPECT_FALSE(manager()._addEffect(effect));
}

TEST_F(PostEffectTest, MacrosMarkTheShaderForRebuildOnlyWhenTheyChange)
{
   PostEffect* effect = define("PfxMacros", "");
   ASSERT_NE(effect, nullptr);
   // A new effect starts with a rebuild requested, though no macro has been set yet.
   EXPECT_TRUE(effect->needsShaderUpdate());

   struct Step
   {
      const char* call;
      bool update;
   };
   // The steps share one effect and build on each other, so their order matters. KEY is added
   // empty, set to 2, then "key" joins it as a second macro. Removing KEY leaves "key", which is
   // why the first clear still counts as a change and the second does not.
   const Step steps[] = {
       {"setShaderMacro(\"KEY\");", true},       {"setShaderMacro(\"KEY\", \"\");", false},
       {"setShaderMacro(\"KEY\", 2);", true},    {"setShaderMacro(\"KEY\", 2);", false},
       {"setShaderMacro(\"key\", 2);", true}, // keys compare with case
       {"removeShaderMacro(\"OTHER\");", false}, {"removeShaderMacro(\"KEY\");", true},
       {"clearShaderMacros();", true},           {"clearShaderMacros();", false},
   };
   for (const Step& step : steps)
   {
      // The failure message names the script call, as the expectations below are the same for all
      // steps.
      SCOPED_TRACE(step.call);
      // A rebuild without a device clears the flag and leaves the effect invalid.
      EXPECT_FALSE(effect->_setupShader());
      EXPECT_FALSE(effect->needsShaderUpdate());
      Con::evaluateScript((std::string("PfxMacros.") + step.call).c_str());
      EXPECT_EQ(effect->needsShaderUpdate(), step.update);
   }
   EXPECT_TRUE(effect->shaderMacros().empty());
}

namespace
{
/// A light manager that tells the activation signal when it switches on and off, as every
/// manager does.
class PlainLightManager : public RecordingLightManager
{
public:
   void activate(SceneManager* scene) override
   {
      // The base records the call before the signal goes out, so a listener that looks at the
      // recording already finds this activation in it. The flag passed on is true here and false
      // in deactivate.
      RecordingLightManager::activate(scene);
      activateSignal().raise(getId().chars(), true);
   }
   void deactivate() override
   {
      RecordingLightManager::deactivate();
      activateSignal().raise(getId().chars(), false);
   }
};
} // namespace

// Activating a light manager and reloading (down the chain of members, without a shader to
// recompile) ask every effect for a rebuild; deactivating asks nothing.
TEST_F(PostEffectTest, LightManagersAndReloadAskForAShaderRebuild)
{
   // The member is declared inside its parent, which makes it part of the parent's chain; reload
   // is later called on the parent alone and must reach both.
   Con::evaluateScript("new PostEffect(PfxParent) { new PostEffect(PfxMember) {}; };");
   PostEffect* parent = dynamic_cast<PostEffect*>(Sim::lookupObject("PfxParent"));
   PostEffect* member = dynamic_cast<PostEffect*>(Sim::lookupObject("PfxMember"));
   ASSERT_NE(parent, nullptr);
   ASSERT_NE(member, nullptr);
   // Clears the rebuild request on both effects, so that a flag seen after a step can only come
   // from that step. The failed build itself is of no interest here.
   auto rebuilt = [&]()
   {
      parent->_setupShader();
      member->_setupShader();
   };
   PlainLightManager lights;
   struct Step
   {
      const char* what;
      std::function<void()> run;
      bool update;
   };
   // Activation has to come before deactivation, as the same light manager goes through both.
   const Step steps[] = {
       {"activating", [&]() { lights.activate(nullptr); }, true},
       {"deactivating", [&]() { lights.deactivate(); }, false},
       {"reloading", [&]() { Con::evaluateScript("PfxParent.reload();"); }, true},
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.what);
      rebuilt();
      step.run();
      EXPECT_EQ(parent->needsShaderUpdate(), step.update);
      EXPECT_EQ(member->needsShaderUpdate(), step.update);
   }

   // A removed effect hears no more activations.
   parent->deleteObject();
   lights.activate(nullptr);
   lights.deactivate();
}

TEST_F(PostEffectTest, CompilingTheDefinedMaterialsBuildsTheEffectsShader)
{
   PostEffect* effect = define("PfxCompiled", "");
   ASSERT_NE(effect, nullptr);
   ASSERT_TRUE(effect->needsShaderUpdate());
   // The call names no effect; it has to find this one by itself. The assertion above it makes
   // sure a request was pending, otherwise the cleared flag would prove nothing.
   Con::evaluateScript("compileDefinedMaterials();");
   // Without a device the rebuild leaves the effect invalid, but it ran: the request is cleared.
   EXPECT_FALSE(effect->needsShaderUpdate());
   EXPECT_FALSE(effect->isValid());
}

TEST_F(PostEffectTest, ScriptConstantsAreDirtyOnlyWhenChanged)
{
   PostEffect* effect = define("PfxConsts", "");
   ASSERT_NE(effect, nullptr);
   RecordingBuffer buffer;
   FakeHandle handle(GFXConstFloat, 1);
   // The lookup returns a pointer to const, while the test must set the handle that a shader would
   // normally supply. The constant is looked up by name at each use, so no pointer is held across
   // script calls that change it.
   auto constant = [&](const char* name)
   { return const_cast<PostEffect::EffectConst*>(effect->findEffectConst(name)); };

   Con::evaluateScript("PfxConsts.setShaderConst(\"$a\", \"0.5\");");
   ASSERT_NE(constant("$a"), nullptr);
   EXPECT_TRUE(constant("$a")->dirty);
   constant("$a")->handle = &handle;
   constant("$a")->setToBuffer(&buffer);
   EXPECT_FALSE(constant("$a")->dirty);

   // The same text again is no change, so the constant stays clean and the next upload can skip
   // it.
   Con::evaluateScript("PfxConsts.setShaderConst(\"$a\", \"0.5\");");
   EXPECT_FALSE(constant("$a")->dirty);
   Con::evaluateScript("PfxConsts.setShaderConst(\"$a\", \"0.75\");");
   EXPECT_TRUE(constant("$a")->dirty);
   constant("$a")->setToBuffer(&buffer);
   constant("$a")->setToBuffer(&buffer); // clean: nothing written
   // The same number given as a float counts as a change, although the text already held reads
   // 0.75.
   Con::evaluateScript("PfxConsts.setShaderFloatConst(\"$a\", 0.75);");
   EXPECT_TRUE(constant("$a")->dirty);
   // Two writes for three changes: the float set last is dirty but never uploaded, and the second
   // of the paired uploads found the constant clean.
   EXPECT_EQ(buffer.writes, (std::vector<std::string>{"float 0.5", "float 0.75"}));
}

TEST_F(PostEffectTest, ConstantsUploadByTheShadersType)
{
   PostEffect* effect = define("PfxUpload", "");
   ASSERT_NE(effect, nullptr);
   MatrixF moved;
   moved.setPosition(Point3F(7.0f, 0.0f, 0.0f));
   struct Case
   {
      const char* what;
      GFXConstType type;
      U32 elements;
      std::function<void()> set;
      const char* written;
   };
   // All cases write to the same constant, so each one also replaces the kind of value left by the
   // one before, such as text after a matrix. The shader's type picks the call: text is parsed to
   // fit it, a plain float is not spread over a vector and gives zeros, and text cannot fill a
   // matrix. In an array a tab starts the next element, and elements without text are zero.
   const Case cases[] = {
       {"text on float", GFXConstFloat, 1, [&] { effect->setShaderConst("$v", String("2.5")); }, "float 2.5"},
       {"float on float", GFXConstFloat, 1, [&] { effect->setShaderConst("$v", 1.5f); }, "float 1.5"},
       {"text on vector", GFXConstFloat3, 1, [&] { effect->setShaderConst("$v", String("1 2 3")); },
        "float3 1 2 3"},
       {"float on vector", GFXConstFloat2, 1, [&] { effect->setShaderConst("$v", 4.0f); }, "float2 0 0"},
       {"matrix on matrix", GFXConstFloat4x4, 1, [&] { effect->setShaderConst("$v", moved); }, "matrix 7"},
       {"text on matrix", GFXConstFloat4x4, 1, [&] { effect->setShaderConst("$v", String("1 2 3")); },
        "matrix identity"},
       {"text on other type", GFXConstInt4, 1, [&] { effect->setShaderConst("$v", String("1 2 3 4")); },
        "float4 1 2 3 4"},
       {"tab-separated array", GFXConstInt4, 3,
        [&] { effect->setShaderConst("$v", String("1 0 0 2\t3 0 0 4")); }, "array 1,2 3,4 0,0"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      RecordingBuffer buffer;
      FakeHandle handle(c.type, c.elements);
      c.set();
      auto* constant = const_cast<PostEffect::EffectConst*>(effect->findEffectConst("$v"));
      ASSERT_NE(constant, nullptr);
      // Forced so that the upload happens in each case, whether or not the new value was counted
      // as a change; dirtiness has its own test.
      constant->dirty = true;
      constant->handle = &handle;
      constant->setToBuffer(&buffer);
      EXPECT_EQ(buffer.writes, std::vector<std::string>{c.written});
      // The handle dies at the end of this pass while the constant lives on in the effect, so the
      // pointer must not stay behind.
      constant->handle = nullptr;
   }
}

TEST_F(PostEffectTest, SetTextureIgnoresStagesOutsideTheEight)
{
   PostEffect* effect = define("PfxTextures", "texture[0] = \"$inTex\"; texture[7] = \"#named\";");
   ASSERT_NE(effect, nullptr);
   // 8 and -1 are the nearest indexes beyond each end of the valid range 0 to 7.
   Con::evaluateScript("PfxTextures.setTexture(8, \"x\"); PfxTextures.setTexture(-1, \"y\");");
   // Checks all the stages, so a rejected index that wrapped round or was clamped onto stage 0 or
   // 7 would show as a changed name.
   for (U32 i = 0; i < PostEffect::NumTextures; i++)
      EXPECT_TRUE(String(effect->mTexFilename[i]) == (i == 0 ? "$inTex" : i == 7 ? "#named" : ""));
   Con::evaluateScript("PfxTextures.setTexture(3, \"$backBuffer\");");
   EXPECT_TRUE(effect->mTexFilename[3] == String("$backBuffer"));
}

TEST_F(PostEffectTest, TargetSizeFromSizeOrScaleWithinLimits)
{
   PostEffect* effect = define("PfxSize", "target = \"$outTex\";");
   ASSERT_NE(effect, nullptr);
   EXPECT_TRUE(effect->hasOwnTarget());
   struct Case
   {
      Point2I size;
      Point2F scale;
      Point2I expected;
   };
   // No device: the active target is absent, so scales apply to 0 x 0 and sides become 1.
   const Case cases[] = {
       {Point2I(256, 0), Point2F(1, 1), Point2I(256, 1)},
       {Point2I(0, 0), Point2F(0.5f, 0.5f), Point2I(1, 1)},
       {Point2I(0, 0), Point2F(0, 0), Point2I(1, 1)},
       // Sides are clamped to the largest texture the card makes (a plain default without one).
       {Point2I(2000000000, 3), Point2F(1, 1), Point2I(8192, 3)},
       {Point2I(-5, 7), Point2F(1, 1), Point2I(1, 7)},
   };
   for (const Case& c : cases)
   {
      // The fields are set directly on the object, so computeTargetSize must cope with raw values:
      // a height of 0 and a width of -5 both come out as 1, and 2000000000 is cut to 8192 while
      // the other side keeps its 3.
      effect->mTargetSize = c.size;
      effect->mTargetScale = c.scale;
      EXPECT_EQ(effect->computeTargetSize(), c.expected) << c.size.x << " " << c.size.y;
   }
   // Only the OpenGL device gives the linear back-buffer target a texture of its own.
   PostEffect* linear = define("PfxLinearHere", "target = \"$backbufferLinear\";");
   ASSERT_NE(linear, nullptr);
   EXPECT_FALSE(linear->hasOwnTarget());
}

TEST_F(PostEffectTest, ManagerListsRunHighestPriorityFirstAndIgnoreBinNameCase)
{
   // Defines the callback before the effect, since isEnabled in the definition asks it at once and
   // without an answer the effect would not join.
   auto effectWith = [](const std::string& name, const std::string& fields)
   {
      Con::evaluateScriptFormatted("function %s::onEnabled(%%this) { return true; }", name.c_str());
      return define(name, fields + " isEnabled = true;");
   };
   PostEffect* low = effectWith("PfxLow", "renderTime = PFXBeforeBin; renderBin = \"AL_PrePassBin\"; "
                                          "renderPriority = 1;");
   PostEffect* high = effectWith("PfxHigh", "renderTime = PFXBeforeBin; renderBin = \"al_prepassbin\"; "
                                            "renderPriority = 3;");
   PostEffect* middle = effectWith("PfxMiddle", "renderTime = PFXBeforeBin; renderBin = \"AL_PREPASSBIN\"; "
                                                "renderPriority = 2;");
   PostEffect* after = effectWith("PfxAfter", "renderTime = PFXAfterBin; renderBin = \"AL_PrePassBin\";");
   // A reference to the manager's own list, not a copy, so the checks after the removal below see
   // the updated list. The bin name here has yet another casing. The effects joined with
   // priorities 1, 3, 2, so neither joining order nor its reverse could pass for the expected 3,
   // 2, 1.
   const Vector<PostEffect*>& before = manager().effectList(PostEffectManager::BeforeBin, "Al_PrePassBin");
   ASSERT_EQ(before.size(), 3u);
   EXPECT_EQ(before[0], high);
   EXPECT_EQ(before[1], middle);
   EXPECT_EQ(before[2], low);
   ASSERT_EQ(manager().effectList(PostEffectManager::AfterBin, "AL_PREPASSBIN").size(), 1u);
   // The same bin name with another timing is a separate list: this effect does not appear among
   // the three above.
   EXPECT_EQ(manager().effectList(PostEffectManager::AfterBin, "AL_PREPASSBIN")[0], after);

   // Removal keeps the order of the others; a second removal finds nothing.
   EXPECT_TRUE(manager()._removeEffect(middle));
   EXPECT_FALSE(manager()._removeEffect(middle));
   EXPECT_EQ(before[0], high);
   EXPECT_EQ(before[1], low);
}

TEST_F(PostEffectTest, FrameRecordsFlipAtEveryFrameEndEvenWithEffectsOff)
{
   // The script variable is tied to the static flag, so the assignment takes effect at once.
   // TearDown sets it back.
   Con::evaluateScript("$pref::enablePostEffects = false;");
   EXPECT_FALSE(PostEffectManager::smEnabled);
   MatrixF first;
   first.setPosition(Point3F(1.0f, 0.0f, 0.0f));
   MatrixF second;
   second.setPosition(Point3F(2.0f, 0.0f, 0.0f));
   // The x position marks which record is which. This fills the current record with 1; the frame
   // end makes it the last one, and writing 2 afterwards must leave that 1 untouched. The next
   // frame end moves the 2 over in the same way. If the flip were skipped with effects off, the
   // last record would not follow.
   manager().setFrameMatrices(first, MatrixF());
   GFXDevice::eventSignal().raise(GFXDeviceEventEndOfFrame);
   manager().setFrameMatrices(second, MatrixF());
   EXPECT_EQ(manager().getLastFrameState().worldToCamera.getPosition(), Point3F(1.0f, 0.0f, 0.0f));
   EXPECT_EQ(manager().getFrameState().worldToCamera.getPosition(), Point3F(2.0f, 0.0f, 0.0f));
   GFXDevice::eventSignal().raise(GFXDeviceEventEndOfFrame);
   EXPECT_EQ(manager().getLastFrameState().worldToCamera.getPosition(), Point3F(2.0f, 0.0f, 0.0f));
}

TEST_F(PostEffectTest, DumpWithoutShaderGivesNoPath)
{
   PostEffect* effect = define("PfxDump", "");
   ASSERT_NE(effect, nullptr);
   // The definition names no shader and nothing has been built, so there is nothing to dump and
   // the answer is empty text.
   EXPECT_EQ(SimTest::callMethod(effect, {"dumpShaderDisassembly"}), "");
}

TEST_F(PostEffectTest, TheGameFolderDefinesTheCorePostEffects)
{
   // The files tested are the files shipped in the game folder.
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   // Created before the scripts run, so that it catches what they log while loading.
   ConsoleTest::LevelCapture capture;
   const std::string scripts = VL2Test::sourcePath("/game/core/scripts/");
   for (const char* file : {"shaders.cs", "lighting.cs", "postFx.cs"})
      Con::evaluateScript(("exec(\"" + scripts + file + "\");").c_str());
   for (const ConsoleTest::LevelCapture::Line& line : capture.all())
      EXPECT_NE(line.level, 2u) << line.text;
   for (const char* name : {"GlowPostFx", "LensFlarePostFx", "MotionBlurCameraFX", "MotionBlurObjectFX",
                            "UnderwaterFogPostFx", "BL_ShadowFilterPostFx"})
   {
      PostEffect* effect = dynamic_cast<PostEffect*>(Sim::lookupObject(name));
      if (!effect)
      {
         // Reports the missing name and goes on, so one run lists all the absent effects and the
         // null pointer is never used.
         ADD_FAILURE() << name << " is missing";
         continue;
      }
      // Each starts disabled and accepts being enabled, but for the on-demand filter.
      EXPECT_FALSE(effect->isEnabled()) << name;
      effect->enable();
      EXPECT_EQ(effect->isEnabled(), effect->mRenderTime != PFXTexGenOnDemand) << name;
   }
   // Reached even after failed checks, because EXPECT and ADD_FAILURE do not leave the function.
   // An ASSERT added above would return early and leave the mount in place for later tests.
   Korvex::FS::mountSystem().unmount(root.get());
}

TEST_F(PostEffectTest, ExportsCarryTheirPrototypesAndNeedAnInitialisedEngine)
{
   const std::pair<const char*, const char*> prototypes[] = {
       {"fnPostEffect_enable", "virtual void enable()"},
       {"fnPostEffect_toggle", "virtual bool toggle()"},
       {"fnPostEffect_setShaderMacro", "virtual void setShaderMacro( const char* key, const char* value )"},
       {"fnPostEffect_setShaderFloatConst",
        "virtual void setShaderFloatConst( const char* name, F32 value )"},
       {"fnPostEffect_setTexture", "virtual void setTexture( S32 index, const char *filePath )"},
       {"fnPostEffect_dumpShaderDisassembly", "virtual String dumpShaderDisassembly()"},
       {"fnPostEffect_getAspectRatio", "virtual F32 getAspectRatio()"},
       {"fndumpRandomNormalMap", "void dumpRandomNormalMap()"},
   };
   // The comparison is exact, spacing included: setTexture has "const char *filePath" where
   // setShaderMacro has "const char* key".
   for (const auto& [binding, prototype] : prototypes)
      EXPECT_STREQ(ConsoleTest::exportPrototype(binding), prototype) << binding;

   // The callback would agree to the enable, so the effect staying disabled below can only come
   // from the export's own check.
   Con::evaluateScript("function PfxHost::onEnabled(%this) { return true; }");
   PostEffect* effect = define("PfxHost", "");
   ASSERT_NE(effect, nullptr);
   ConsoleTest::LevelCapture capture;
   // The export is found by name as a bare address, so the compiler cannot check this signature;
   // it must match the export's argument record, or the call below is undefined.
   typedef void (*EnableExport)(EngineArgRecord<PostEffect*>);
   EnableExport enable = EnableExport(ConsoleTest::findExport("fnPostEffect_enable")->address());
   // Calls the export directly instead of through the console, with the engine not initialised. It
   // must log the error and return without touching the effect.
   enable({effect});
   EXPECT_FALSE(effect->isEnabled());
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "EngineAPI: Engine not initialized when calling PostEffect::enable"));
}
