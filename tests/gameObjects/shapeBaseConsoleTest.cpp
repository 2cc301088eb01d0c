// ShapeBase's script face: each method's answer from script, the slot range refused with each
// method's failure result, argument-count limits, and the exports before the engine starts with
// their not-initialised lines and defaults.

#include "console/consoleInternal.h"
#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseData.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "materials/material.h"
#include "math/mTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Drives one shape from three sides, by evaluating script text, by calling engine exports through
// raw function pointers and by installing host callbacks, then compares the returned text, the
// shape's own fields and the captured console lines. The fixture gives each test a fresh shape
// that scripts call Crate and C++ reaches through a pointer, so a change made on one side can be
// checked on the other. Within a test, the table rows and calls share that shape and run in order,
// so many expected values depend on the steps before them. The export tests also depend on whether
// the engine counts as initialised at the moment of the call.
class ShapeBaseConsoleTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      shape = makeShape();
      // Scripts in the tests address the object by this name, so it has to be set before the first
      // eval.
      shape->assignName("Crate");
   }
   ShapeBase* shape = nullptr;
};

// The rows are one running story rather than separate cases. Damage of 0.5 against a maximum of 2
// gives the 0.25 share, and a level of 5 is then cut to 2. Moving, adding or removing a row can
// change the answers of those after it.
TEST_F(ShapeBaseConsoleTest, MethodsAnswerFromScript)
{
   // Several rows join bool answers with @, so each digit is one call. In "110" a destroyed shape
   // also counts as disabled. In "1110" pause, resume and the first stop succeed, while the second
   // stop finds nothing left to stop. playThread without a name gives 0 while the thread is
   // already playing and 1 once it is paused. The row that sets maxDamage to 0 comes last because
   // it changes the datablock behind the earlier damage figures.
   const struct
   {
      const char* script;
      const char* result;
   } steps[] = {
       {"Crate.getDamageState();", "Enabled"},
       {"Crate.applyDamage(0.5); return Crate.getDamageLevel();", "0.5"},
       {"Crate.applyDamage(0); Crate.applyDamage(-5); return Crate.getDamageLevel();", "0.5"},
       {"return Crate.getDamagePercent();", "0.25"},
       {"Crate.setDamageLevel(5); return Crate.getDamageLevel();", "2"},
       {"return Crate.setDamageState(\"destroyed\");", "1"},
       {"return Crate.isDestroyed() @ Crate.isDisabled() @ Crate.isEnabled();", "110"},
       {"return Crate.setDamageState(\"broken\");", "0"},
       {"return Crate.setDamageState(\"Enabled\") @ Crate.getDamageState();", "1Enabled"},
       {"Crate.setRepairRate(-1); return Crate.getRepairRate();", "0"},
       {"Crate.setRechargeRate(-1); return Crate.getRechargeRate();", "-1"},
       {"Crate.setEnergyLevel(50); return Crate.getEnergyLevel() SPC Crate.getEnergyPercent();", "10 1"},
       {"Crate.setDamageFlash(2); return Crate.getDamageFlash();", "1"},
       {"Crate.setWhiteOut(2); return Crate.getWhiteOut();", "1.5"},
       {"Crate.setWhiteOut(-1); return Crate.getWhiteOut();", "0"},
       {"return Crate.getDefaultCameraFov() SPC Crate.getCameraFov();", "75 75"},
       {"Crate.setCameraFov(300); return Crate.getCameraFov();", "120"},
       {"return Crate.getControllingClient() SPC Crate.getControllingObject();", "0 0"},
       {"return Crate.playThread(0, \"open\") @ Crate.playThread(0);", "10"},
       {"return Crate.pauseThread(0) @ Crate.playThread(0) @ Crate.stopThread(0) @ Crate.stopThread(0);",
        "1110"},
       {"return Crate.playThread(1, \"nothing\");", "0"},
       {"return Crate.setThreadDir(0, true) @ Crate.setThreadTimeScale(0, 2) @ Crate.setThreadPosition(0, "
        "0.5);",
        "111"},
       {"return Crate.destroyThread(0) @ Crate.stopThread(0) @ Crate.setThreadDir(0, false);", "100"},
       {"return Crate.playAudio(0, OneShotSound) @ Crate.playAudio(0, BoxData) @ Crate.stopAudio(0);", "101"},
       {"return Crate.canCloak() @ Crate.isCloaked();", "10"},
       {"Crate.setCloaked(true); return Crate.isCloaked();", "1"},
       {"Crate.setShapeName(\"Box one\"); return Crate.getShapeName();", "Box one"},
       {"Crate.setShapeName(\"\"); return Crate.getShapeName();", ""},
       {"Crate.setSkinName(\"base=blue\"); return Crate.getSkinName() SPC Crate.skin;",
        "base=blue base=blue"},
       {"return Crate.getModelFile();", "shapes/box.dts"},
       {"Crate.setHidden(true); return Crate.isHidden();", "1"},
       {"Crate.setHidden(false); return Crate.isHidden();", "0"},
       {"return Crate.setVelocity(\"1 2 3\") SPC Crate.getVelocity();", "1 0 0 0"},
       // A datablock that takes no damage gives no share of it, not a division by zero.
       {"BoxData.maxDamage = 0; Crate.setDamageLevel(1); return Crate.getDamagePercent();", "0"},
   };
   // The script text is added to the failure message because the loop shares one source line,
   // which would not tell which row failed.
   for (const auto& step : steps)
      EXPECT_EQ(eval(step.script), step.result) << step.script;
}

TEST_F(ShapeBaseConsoleTest, SlotsOutsideTheRangeGiveEachMethodsFailure)
{
   // Slot 0 is filled first so that the two checks at the end have something to lose. If a refused
   // slot were clamped to 0 instead, the stop, pause or destroy calls would disturb this thread or
   // sound.
   eval("Crate.playThread(0, \"spin\"); Crate.playAudio(0, LoopingSound);");
   // Each entry is used as a format string and holds exactly one %s for the slot. A further
   // conversion would read an argument that is not passed, and a literal percent sign would have
   // to be doubled.
   const char* const calls[] = {
       "playThread(%s, \"spin\")",
       "playThread(%s)",
       "stopThread(%s)",
       "pauseThread(%s)",
       "destroyThread(%s)",
       "setThreadDir(%s, 0)",
       "setThreadTimeScale(%s, 2)",
       "setThreadPosition(%s, 0.5)",
       "playAudio(%s, OneShotSound)",
       "stopAudio(%s)",
   };
   // The two values lie on either side of the valid range, and thread and sound methods must
   // refuse both.
   for (const char* slot : {"4", "-1"})
      for (const char* call : calls)
      {
         // The longest call, playAudio with its profile name, fills 27 characters, so 128 leaves
         // ample room. snprintf would cut a longer one short, and the script would then fail for
         // the wrong reason.
         char script[128];
         std::snprintf(script, sizeof(script), call, slot);
         EXPECT_EQ(eval((std::string("return Crate.") + script + ";").c_str()), "0") << script;
      }
   // Reads the fields directly, since a return value of 0 alone would not show that slot 0 was
   // left as it was.
   EXPECT_EQ(shape->animThreads[0].state, ShapeBase::Play);
   EXPECT_TRUE(shape->soundSlots[0].active);
}

TEST_F(ShapeBaseConsoleTest, ArgumentCountsAreCheckedWhereTheyAreRegistered)
{
   // Drops whatever was logged during set-up, so that a line found below can only come from the
   // call with too few arguments.
   mCapture.clear();
   EXPECT_EQ(eval("return Crate.applyDamage();"), "");
   // This is the check that proves the refusal: applyDamage returns void, so its empty result
   // would look the same had the call been accepted.
   EXPECT_FALSE(mCapture.all().empty());
   // Methods without arguments take any count.
   EXPECT_EQ(eval("return Crate.getDamageState(1, 2, 3);"), "Enabled");
   // One argument too many gives an empty string, not the "0" or "1" that playThread itself
   // answers, which shows that the method was never entered.
   EXPECT_EQ(eval("return Crate.playThread(0, \"open\", 7);"), "");
}

// Hosts and the console's documentation read these texts: arguments and defaults are written
// spaced inside their parentheses, with a text default as two double quotes.
TEST_F(ShapeBaseConsoleTest, PrototypesAndHeadersKeepTheirDocumentedSpacing)
{
   // Each row is checked twice, against the export's prototype and against the script method's
   // header. defaultText lists only the arguments that have defaults, counted from the end:
   // mountImage's "( true, "" )" belongs to loaded and skinTag, while image and slot must be
   // given. Type spelling counts too, so "const char *" and "const char*" are different texts
   // here.
   const struct
   {
      const char* className;
      const char* name;
      const char* prototype;
      const char* returnText;
      const char* argText;
      const char* defaultText;
   } methods[] = {
       {"ShapeBase", "applyDamage", "virtual void applyDamage( F32 amount )", "void", "( F32 amount )", ""},
       {"ShapeBase", "getDamageLevel", "virtual F32 getDamageLevel()", "F32", "()", ""},
       {"ShapeBase", "setInvincibleMode", "virtual void setInvincibleMode( F32 time, F32 speed )", "void",
        "( F32 time, F32 speed )", ""},
       {"ShapeBase", "getLookAtPoint", "virtual const char* getLookAtPoint( F32 distance, S32 typeMask )",
        "const char*", "( F32 distance, S32 typeMask )", "( 2000, 0xFFFFFFFF )"},
       {"ShapeBase", "getModelFile", "virtual const char * getModelFile()", "const char *", "()", ""},
       {"ShapeBase", "playThread", "virtual bool playThread( S32 slot, const char* name )", "bool",
        "( S32 slot, const char* name )", "( \"\" )"},
       {"ShapeBase", "mountImage",
        "virtual bool mountImage( ShapeBaseImageData* image, S32 slot, bool loaded, const char* skinTag )",
        "bool", "( ShapeBaseImageData* image, S32 slot, bool loaded, const char* skinTag )",
        "( true, \"\" )"},
       {"ShapeBase", "getMountSlot", "virtual S32 getMountSlot( ShapeBaseImageData* image )", "S32",
        "( ShapeBaseImageData* image )", ""},
       {"ShapeBaseData", "checkDeployPos", "virtual bool checkDeployPos( TransformF txfm )", "bool",
        "( TransformF txfm )", ""},
       {"ShapeBaseData", "getDeployTransform",
        "virtual TransformF getDeployTransform( Point3F pos, Point3F normal )", "TransformF",
        "( Point3F pos, Point3F normal )", ""},
   };
   for (const auto& m : methods)
   {
      // Builds the export's symbol from class and method, for example fnShapeBase_applyDamage.
      const std::string binding = std::string("fn") + m.className + "_" + m.name;
      EXPECT_STREQ(ConsoleTest::exportPrototype(binding.c_str()), m.prototype) << binding;
      Namespace* ns = Namespace::findExisting(ConsoleTest::intern(m.className));
      // ASSERT is used here and for the entry because the following lines dereference the
      // pointers. A failure ends the whole test, so later rows are not checked in that run.
      ASSERT_NE(ns, nullptr) << m.className;
      Namespace::Entry* entry = ns->entryNamed(ConsoleTest::intern(m.name));
      ASSERT_TRUE(entry && entry->mHeader) << m.name;
      EXPECT_STREQ(entry->mHeader->returnString, m.returnText) << m.name;
      EXPECT_STREQ(entry->mHeader->argString, m.argText) << m.name;
      EXPECT_STREQ(entry->mHeader->defaultArgString, m.defaultText) << m.name;
   }
   // Callback prototypes keep the spacing of their own declarations: validateCameraFov has no
   // spaces inside its parentheses, whereas the others do.
   ConsoleTest::expectExportPrototypes({
       {"cbShapeBase_validateCameraFov", "virtual F32 validateCameraFov(F32 fov)"},
       {"cbShapeBaseData_onImpact",
        "virtual void onImpact( ShapeBase* obj, SceneObject *collObj, VectorF vec, F32 len )"},
       {"cbShapeBaseData_onCollision",
        "virtual void onCollision( ShapeBase* obj, SceneObject *collObj, VectorF vec, F32 len )"},
       {"cbShapeBaseData_onTrigger", "virtual void onTrigger( ShapeBase* obj, S32 index, bool state )"},
   });
}

TEST_F(ShapeBaseConsoleTest, ExportsNeedAStartedEngine)
{
   // An export takes its arguments as one record passed by value. The casts from a plain address
   // are not checked by the compiler, so these typedefs must match the exports' real signatures
   // exactly.
   typedef void (*ApplyDamage)(EngineArgRecord<ShapeBase*, F32>);
   typedef F32 (*GetDamageLevel)(EngineArgRecord<ShapeBase*>);
   auto applyDamage = ApplyDamage(ConsoleTest::findExport("fnShapeBase_applyDamage")->address());
   auto getDamageLevel = GetDamageLevel(ConsoleTest::findExport("fnShapeBase_getDamageLevel")->address());
   mCapture.clear();
   applyDamage({shape, 1.0f});
   // A default of 0 and an undamaged shape look alike through the getter, so the field is read as
   // well, and the log lines confirm that both calls were turned away.
   EXPECT_EQ(shape->damageLevel, 0.0f);
   EXPECT_EQ(getDamageLevel({shape}), 0.0f);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling ShapeBase::applyDamage"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling ShapeBase::getDamageLevel"));
   {
      // The engine counts as initialised only until the closing brace. The same call now takes
      // effect, and the level is 1 rather than 2, so the refused call was not kept and applied
      // later.
      ConsoleTest::EngineInitializedScope started;
      applyDamage({shape, 1.0f});
      EXPECT_EQ(getDamageLevel({shape}), 1.0f);
   }
   // Only checks that these names can be found. Looking up an export does not need a started
   // engine, as the first lines of this test already rely on.
   for (const char* name : {"fnShapeBase_create", "fnShapeBaseData_create", "fnShapeBase_setDamageState",
                            "fnShapeBase_playThread", "fnShapeBase_playAudio", "fnShapeBase_setMeshHidden",
                            "fnShapeBase_getEnergyPercent", "fnShapeBase_startFade"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
}

// Calls the exports first without and then with a started engine on the same shape. Where the two
// answers differ, such as a target count of 0 and then 1, the first is shown to be the default and
// not the shape's real answer.
TEST_F(ShapeBaseConsoleTest, ViewAndTargetExportsGiveTheirDefaultsBeforeStartUp)
{
   typedef Point3F (*PointQuery)(EngineArgRecord<ShapeBase*>);
   typedef TransformF (*TransformQuery)(EngineArgRecord<ShapeBase*>);
   typedef TransformF (*SlotTransform)(EngineArgRecord<ShapeBase*, S32>);
   typedef const UTF16* (*LookAtPoint)(EngineArgRecord<ShapeBase*, F32, S32>);
   typedef S32 (*TargetCount)(EngineArgRecord<ShapeBase*>);
   typedef const UTF16* (*TargetName)(EngineArgRecord<ShapeBase*, S32>);
   typedef void (*ChangeMaterial)(EngineArgRecord<ShapeBase*, const UTF16*, Material*, Material*>);
   typedef void (*DumpMeshes)(EngineArgRecord<ShapeBase*>);
   typedef bool (*CheckDeployPos)(EngineArgRecord<ShapeBaseData*, TransformF>);
   auto find = [](const char* name) { return ConsoleTest::findExport(name)->address(); };
   // Exports exchange text as UTF-16, unlike the script side. The string is a named local so that
   // the pointer from c_str stays valid during the call.
   const std::u16string mapTo = u"boxMat";
   const TransformF origin;

   mCapture.clear();
   EXPECT_EQ(PointQuery(find("fnShapeBase_getEyePoint"))({shape}), Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(PointQuery(find("fnShapeBase_getEyeVector"))({shape}), Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_EQ(PointQuery(find("fnShapeBase_getAIRepairPoint"))({shape}), Point3F(0.0f, 0.0f, 0.0f));
   // The default transform is the identity, not all zeros: the axis is a unit z with angle 0, and
   // the rotation flag is set.
   for (const TransformF& result : {TransformQuery(find("fnShapeBase_getEyeTransform"))({shape}),
                                    SlotTransform(find("fnShapeBase_getSlotTransform"))({shape, 0})})
   {
      EXPECT_EQ(result.position, Point3F(0.0f, 0.0f, 0.0f));
      EXPECT_EQ(result.orientation.axis, Point3F(0.0f, 0.0f, 1.0f));
      EXPECT_EQ(result.orientation.angle, 0.0f);
      EXPECT_TRUE(result.hasRotation);
   }
   // The record has no default arguments, so both values are spelled out. The mask -1 has the same
   // bits as the documented 0xFFFFFFFF.
   EXPECT_EQ(String(LookAtPoint(find("fnShapeBase_getLookAtPoint"))({shape, 2000.0f, -1})), String(""));
   EXPECT_EQ(TargetCount(find("fnShapeBase_getTargetCount"))({shape}), 0);
   EXPECT_EQ(String(TargetName(find("fnShapeBase_getTargetName"))({shape, 0})), String(""));
   ChangeMaterial(find("fnShapeBase_changeMaterial"))({shape, mapTo.c_str(), nullptr, nullptr});
   DumpMeshes(find("fnShapeBase_dumpMeshVisibility"))({shape});
   EXPECT_FALSE(CheckDeployPos(find("fnShapeBaseData_checkDeployPos"))({shape->shapeData, origin}));

   // The message names the method as Class::method, not by the fn symbol used for the lookup.
   for (const char* method :
        {"ShapeBase::getEyePoint", "ShapeBase::getEyeVector", "ShapeBase::getEyeTransform",
         "ShapeBase::getLookAtPoint", "ShapeBase::getAIRepairPoint", "ShapeBase::getSlotTransform",
         "ShapeBase::getTargetCount", "ShapeBase::getTargetName", "ShapeBase::changeMaterial",
         "ShapeBase::dumpMeshVisibility", "ShapeBaseData::checkDeployPos"})
      EXPECT_TRUE(
          mCapture.has(ConsoleLogLevelError,
                       (std::string("EngineAPI: Engine not initialized when calling ") + method).c_str()))
          << method;
   // Neither the material error nor the mesh lines: the calls never reached the shape.
   EXPECT_FALSE(
       mCapture.has(ConsoleLogLevelError, "ShapeBase::changeMaterial failed: New material does not exist!"));
   EXPECT_FALSE(mCapture.has(ConsoleLogLevelNormal, "0 - Box - forceHidden = false, visibility = 1.000000"));

   // Started only after all the default checks, and it lasts until the end of the test body.
   ConsoleTest::EngineInitializedScope started;
   EXPECT_EQ(TargetCount(find("fnShapeBase_getTargetCount"))({shape}), 1);
   EXPECT_EQ(String(TargetName(find("fnShapeBase_getTargetName"))({shape, 0})), String("boxMat"));
   const TransformF slot4 = SlotTransform(find("fnShapeBase_getSlotTransform"))({shape, 4});
   EXPECT_EQ(slot4.orientation.axis, Point3F(0.0f, 0.0f, 1.0f));
   EXPECT_TRUE(CheckDeployPos(find("fnShapeBaseData_checkDeployPos"))({shape->shapeData, origin}));
}
} // namespace

// C linkage leaves parameter types out of the symbol, so a signature here that differs from the
// definition would still link and then misread its arguments. Keep both in step.
extern "C"
{
   void set_cbShapeBaseData_onDamage(void (*)(SimObject*, SimObject*, F32));
   void set_cbShapeBaseData_onDisabled(void (*)(SimObject*, SimObject*, const char*));
   void set_cbShapeBaseData_onImpact(void (*)(SimObject*, SimObject*, SimObject*, const VectorF*, F32));
   void set_cbShapeBaseData_onForceUncloak(void (*)(SimObject*, SimObject*, const char*));
   void set_cbShapeBase_validateCameraFov(F32 (*)(SimObject*, F32));
}

namespace
{
/// What the host functions received, one line per call.
std::vector<std::string> gHostCalls;

// Gives "0" for null, which is how an impact without another object appears in the recorded line.
std::string idOf(SimObject* object)
{
   return object ? std::to_string(object->getId()) : "0";
}
} // namespace

TEST_F(ShapeBaseConsoleTest, AHostTakesTheCallbacksOverFromTheScripts)
{
   // The list is global because the setters take plain function pointers, and only lambdas without
   // captures convert to those. It therefore outlives a test and must be emptied first.
   gHostCalls.clear();
   set_cbShapeBaseData_onDamage(
       [](SimObject* data, SimObject* object, F32 delta)
       { gHostCalls.push_back("damage " + idOf(data) + " " + idOf(object) + " " + std::to_string(delta)); });
   set_cbShapeBaseData_onDisabled(
       [](SimObject* data, SimObject* object, const char* last)
       { gHostCalls.push_back("disabled " + idOf(data) + " " + idOf(object) + " " + last); });
   set_cbShapeBaseData_onImpact(
       [](SimObject*, SimObject* object, SimObject* other, const VectorF* vector, F32 length)
       {
          gHostCalls.push_back("impact " + idOf(object) + " " + idOf(other) + " " +
                               std::to_string(vector->z) + " " + std::to_string(length));
       });
   set_cbShapeBaseData_onForceUncloak([](SimObject*, SimObject* object, const char* reason)
                                      { gHostCalls.push_back("uncloak " + idOf(object) + " " + reason); });
   // Unlike the others, this callback returns a value, and that value replaces the requested
   // angle: 100 becomes 50.
   set_cbShapeBase_validateCameraFov([](SimObject*, F32 fov) { return fov / 2.0f; });

   // Empties the script log before the first event, so the closing check covers everything sent
   // while the host functions are installed.
   eval("$log = \"\";");
   shape->applyDamage(0.5f);
   eval("Crate.setDamageState(\"Disabled\");");
   // Passes no other object and a vector with only z set, which should be recorded as "0 3.000000
   // 2.000000" after the shape's id, std::to_string printing six decimals.
   shape->shapeData->invokeScriptOnImpact(shape, nullptr, VectorF(0.0f, 0.0f, 3.0f), 2.0f);
   shape->shapeData->invokeScriptOnForceUncloak(shape, "hit");
   // The host answers only where the object has a script method of that name.
   eval("Crate.setCameraFov(100);");
   const F32 unasked = shape->cameraFovValue();
   // The method only has to exist for the host to be asked. Its body does not decide the result,
   // as the angle ends at 50 and not at 10.
   eval("function ShapeBase::validateCameraFov(%this, %fov) { return 10; }");
   eval("Crate.setCameraFov(100);");
   const F32 asked = shape->cameraFovValue();

   // The slots are not part of the fixture, so they are cleared by hand or these lambdas would go
   // on receiving events in later tests. The angles were copied beforehand for the checks below.
   set_cbShapeBaseData_onDamage(nullptr);
   set_cbShapeBaseData_onDisabled(nullptr);
   set_cbShapeBaseData_onImpact(nullptr);
   set_cbShapeBaseData_onForceUncloak(nullptr);
   set_cbShapeBase_validateCameraFov(nullptr);

   const std::string data = idOf(shape->shapeData);
   const std::string self = idOf(shape);
   // Compares the whole list, so an extra, repeated or reordered call fails as well. The disabled
   // line carries the state the shape had before the change, Enabled.
   EXPECT_EQ(gHostCalls, (std::vector<std::string>{"damage " + data + " " + self + " 0.500000",
                                                   "disabled " + data + " " + self + " Enabled",
                                                   "impact " + self + " 0 3.000000 2.000000",
                                                   "uncloak " + self + " hit"}));
   EXPECT_EQ(unasked, 100.0f);
   EXPECT_EQ(asked, 50.0f);
   // The scripts heard nothing while the host held the slots.
   EXPECT_EQ(log(), "");
}

TEST_F(ShapeBaseConsoleTest, CallsThatChangeNothingSendNothing)
{
   struct Case
   {
      const char* before;
      const char* repeat;
      const char* result;
      U32 mask;
   };
   // The cases build on each other: the second needs the thread that the first starts in slot 0.
   // Sound masks are shifted by the slot number, so slot 2 uses SoundMaskN << 2, while slot 0 of
   // the threads needs no shift.
   const Case cases[] = {
       {"Crate.playThread(0, \"open\"); Crate.setThreadTimeScale(0, 2);", "Crate.setThreadTimeScale(0, 2)",
        "1", ShapeBase::ThreadMaskN},
       // A time scale of 0 counts as forward.
       {"Crate.setThreadTimeScale(0, 0);", "Crate.setThreadDir(0, true)", "1", ShapeBase::ThreadMaskN},
       {"Crate.playAudio(1, LoopingSound);", "Crate.playAudio(1, LoopingSound)", "1",
        ShapeBase::SoundMaskN << 1},
       {"Crate.stopAudio(2);", "Crate.stopAudio(2)", "1", ShapeBase::SoundMaskN << 2},
       {"Crate.setCloaked(true);", "Crate.setCloaked(true)", "", ShapeBase::CloakMask},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.repeat);
      eval(c.before);
      // Clears the bits set by the first call. Otherwise they would still be there below and the
      // repeat would seem to have sent something.
      shape->clearDirtyBits(~0u);
      // A repeat that changes nothing still reports success. setCloaked returns nothing, hence its
      // empty result.
      EXPECT_EQ(eval((std::string("return ") + c.repeat + ";").c_str()), c.result);
      // Looks only at the bits that belong to this case, so other dirty bits do not matter.
      EXPECT_EQ(shape->dirtyMask() & c.mask, 0u);
   }
   // The direction call left the stored scale at 0 and did not turn it into a positive number.
   EXPECT_EQ(shape->animThreads[0].timeScale, 0.0f);

   // An object not yet registered takes its cloak at once; a registered one moves to it.
   ShapeBase unregistered;
   unregistered.setCloaked(true);
   EXPECT_EQ(unregistered.cloakAmount, 1.0f);
   // The last case already switched this shape's cloak on, yet the amount is still 0: the flag
   // changes at once and the amount follows later.
   EXPECT_EQ(shape->cloakAmount, 0.0f);
}
