/*
 * Checks how the match manager is exposed to the console: which calls resolve, which prototype and
 * documentation texts its exports carry, what its console types accept, and what a few script
 * calls change. Tests that address the manager from script first name it "Match", then run script
 * text and compare the C++ state or the value returned. Where the outcome is printed text, a
 * ConsoleCapture opened before the call collects the lines to search.
 */
#include "console/consoleInternal.h"
#include "console/scriptObjectTestSupport.h"
#include "console/scriptObjects.h"
#include "console/simObjectTypes.h"
#include "game/match/matchFixture.h"
#include "game/plans/planEditor.h"
#include "support/testSupport.h"

#include <string>
#include <vector>

using GameTest::MatchLevelFixture;

namespace
{
// Adds nothing to the base fixture; its name becomes the suite name these tests are listed and
// filtered under.
class Registration : public MatchLevelFixture
{
};

/// Whether a call with the arguments resolves: a refused call prints the console's usage error.
bool resolves(const std::string& call)
{
   // Must exist before the script runs, because the verdict rests only on the lines printed during
   // the call.
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript(call.c_str());
   // Any one of the three messages means refused: a bad argument count, an unknown function or an
   // object that was not found. Other errors are ignored, so true says that the call reached its
   // function, not that it did anything useful.
   for (const std::string& line : capture.lines())
      if (line.find("wrong number of arguments") != std::string::npos ||
          line.find("Unknown command") != std::string::npos ||
          line.find("Unable to find") != std::string::npos)
         return false;
   return true;
}

TEST_F(Registration, MethodsResolveWithTheirArgumentCounts)
{
   // Without this name the method rows could not find their object, and the rows that expect true
   // would fail.
   manager->assignName("Match");
   const struct
   {
      // Script text run as it stands. Rows probe the edges of the accepted counts:
      // updateActiveScenery passes with zero or one argument and fails with two, and
      // addCameraShake passes with zero to two and fails with three.
      const char* call;
      bool ok;
   } cases[] = {
       {"Match.getNumDoorTypes();", true},
       {"Match.getNumDoorTypes(1);", false},
       {"Match.getDoorObjectName(0);", true},
       {"Match.getDoorObjectName();", false},
       {"Match.getNumSceneryObjects();", true},
       {"Match.getSceneryObjectName(0);", true},
       {"Match.removeTriggerByName(\"noSuchTrigger\");", true},
       {"Match.onTurnStart();", true},
       {"Match.TestCollision();", true},
       {"setWallRenderInfo(1, true, a, b, c, 0, 1, 0, \"\");", false},
       {"getUnitTeam();", false},
       {"getTriggerHere(1, 2);", false},
       {"getFirstTriggerWithPrefix(\"a\", 1);", true},
       {"Match.selectZone(\"a\");", true},
       {"Match.selectZone();", false},
       {"Match.getSelectedZoneName();", true},
       {"Match.getSelectedZoneScreenArea(1);", false},
       {"Match.setZoneDragModePos(1, \"2 3\");", true},
       {"Match.updateActiveScenery();", true},
       {"Match.updateActiveScenery(true);", true},
       {"Match.updateActiveScenery(true, 1);", false},
       {"Match.setCurrentStadium(\"none\", false, 1);", false},
       {"Match.registerSceneryPrefabs();", false},
       {"Match.fixSceneryCollisionEntries();", true},
       {"Match.resetDynamicPrefabs();", true},
       {"registerDynamicPrefab(a, b, c, 0, d, e);", false},
       {"replaceDynamicPrefab(192, a, b, c);", false},
       {"addZoneNameColor(a, 1, 2, 3);", false},
       {"changeTerrainBlockHere(1);", false},
       {"printTrigger();", false},
       {"Match.initialiseGame();", true},
       {"Match.initialiseGame(1);", false},
       {"Match.encounterPositionToWorldPosition(1, 2);", true},
       {"Match.encounterPositionToWorldPosition(1);", false},
       {"Match.addCameraShake();", true},
       {"Match.addCameraShake(1);", true},
       {"Match.addCameraShake(1, \"2 3\");", true},
       {"Match.addCameraShake(1, \"2 3\", 4);", false},
       {"redoScriptLists(1);", false},
       {"addLight(1);", false},
       {"addSceneryObject(1, 2, 3, 4);", false},
       {"deformBox(1, 2, 3);", false},
       {"selectUnitByNumber();", false},
       {"setCoopPingLocation2(1, 2);", false},
   };
   // The rows run in order on one manager, so state set by an earlier call, such as a selected
   // zone, is still there for later ones. The call text is added to the message to tell which row
   // failed.
   for (const auto& c : cases)
      EXPECT_EQ(resolves(c.call), c.ok) << c.call;
   // The leading return makes evaluateScript hand back the method's value, here the door name for
   // index 5.
   EXPECT_EQ(Con::evaluateScript("return Match.getDoorObjectName(5);"), std::string("Basic Door"));
   EXPECT_EQ(Con::evaluateScript("return Match.getSceneryObjectName(0);"), std::string(""));

   // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare addresses.
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnDedavudeZozoroz_create"), "DedavudeZozoroz* create()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnDedavudeZozoroz_staticGetType"),
                "const EngineTypeInfo* staticGetType()");
}

// A host binds the manager's exports by these prototype and documentation texts.
TEST_F(Registration, ExportsCarryTheirPrototypeAndDocumentationTexts)
{
   // Each pair is an export name and its expected text. Adjacent literals join without a
   // separator, so every piece has to carry its own space at the break, as in "String " before
   // "wallMaterialName".
   ConsoleTest::expectExportPrototypes({
       {"fnDedavudeZozoroz_addCameraShake", "virtual void addCameraShake(float amount, Point2F pos)"},
       {"fnDedavudeZozoroz_applyTeamColors", "virtual void applyTeamColors()"},
       {"fnDedavudeZozoroz_cleanupTeamColors", "virtual void cleanupTeamColors()"},
       {"fnsetEstimatedWeaponMuzzleOffset",
        "void setEstimatedWeaponMuzzleOffset(GamePlayerDataWeaponType weaponType, Point3F pos)"},
       {"fnsetWallRenderInfo",
        "void setWallRenderInfo(S32 curtain, bool low, String topMaterialName, String edgeMaterialName, "
        "String "
        "wallMaterialName, F32 startZ, F32 topZ, S32 extrudeCount, String extrusionHeights, bool wallEdges)"},
       {"fnsetWallMinimapRenderInfo",
        "void setWallMinimapRenderInfo(S32 curtain, bool low, String topMaterialName, String "
        "edgeMaterialName, "
        "String wallMaterialName, F32 startZ, F32 topZ, S32 extrudeCount, String extrusionHeights, bool "
        "wallEdges)"},
   });
   const EngineFunctionInfo* create = ConsoleTest::findExport("fnDedavudeZozoroz_create");
   const EngineFunctionInfo* type = ConsoleTest::findExport("fnDedavudeZozoroz_staticGetType");
   // Fatal checks, since both pointers are dereferenced below and a missing export would otherwise
   // crash the run.
   ASSERT_NE(create, nullptr);
   ASSERT_NE(type, nullptr);
   // Line breaks are part of the compared text: one stands before @return here, two in the type's
   // text below.
   EXPECT_STREQ(create->docString(), "Create a new DedavudeZozoroz instance.\n@return A new DedavudeZozoroz "
                                     "instance with a reference count of 1.");
   EXPECT_STREQ(type->docString(), "Get the type info object for the DedavudeZozoroz class.\n\n@return The "
                                   "type info object for DedavudeZozoroz");
}

// The match's functions carry no usage text of their own: a wrong call shows the console's.
TEST_F(Registration, MatchFunctionsHaveEmptyUsageTexts)
{
   for (const char* name :
        {"pmSchedule", "doGoToBeginning", "forceGoToBeginning", "resetPFX", "preloadMaterialsWithHooks"})
   {
      // The namespace is searched by string table pointer, so the plain name has to be interned
      // first.
      Namespace::Entry* entry = Namespace::global()->entryNamed(gInternTable->intern(name));
      ASSERT_NE(entry, nullptr) << name;
      // A null usage counts as empty here; passed on directly, null would not equal "" and the
      // check would fail.
      EXPECT_STREQ(entry->mUsage ? entry->mUsage : "", "") << name;
   }
}

// Each console type is tried with the manager and with an object of another class, which must
// leave it empty.
TEST_F(Registration, ConsoleTypesNameTheManagerOnly)
{
   manager->assignName("Match");
   // A real object under this name makes the refusals below depend on its class, not on a failed
   // name lookup.
   ScriptObject* other = SimTest::make<ScriptObject>("NotAMatch");
   // Writes the arguments into value through the named console type, then returns what that type
   // prints for it, so one call covers both directions.
   const auto setAndRead = [](const char* typeName, void* value, std::vector<const char*> argv)
   {
      // A fatal assertion can't be used in a lambda that returns a string, so an unknown type is
      // recorded as a failure and left by the early return.
      const ConsoleBaseType* type = ConsoleBaseType::lookupByName(typeName);
      EXPECT_NE(type, nullptr) << typeName;
      if (!type)
         return std::string();
      // The argument count comes from the vector, which lets the two-name call below reach the
      // multiple-argument branch.
      Con::parseTypedValue(type->typeId(), value, 0, S32(argv.size()), argv.data(), nullptr, 0);
      return std::string(Con::formatTypedValue(type->typeId(), value, 0, nullptr, 0));
   };

   DedavudeZozoroz* pointer = nullptr;
   // Set by id but read back by name: the printed form is the object's name.
   EXPECT_EQ(setAndRead("TypeDedavudeZozoroz", &pointer, {manager->getIdString()}), "Match");
   EXPECT_EQ(pointer, manager);
   // An object of the wrong class clears the pointer; it doesn't keep the manager stored just
   // before.
   EXPECT_EQ(setAndRead("TypeDedavudeZozoroz", &pointer, {"NotAMatch"}), "");
   EXPECT_EQ(pointer, nullptr);
   // Set again because the last call left null; only a non-null start can show that the refused
   // call leaves the pointer alone.
   pointer = manager;
   VL2Test::ConsoleCapture capture;
   setAndRead("TypeDedavudeZozoroz", &pointer, {"Match", "Match"});
   EXPECT_TRUE(capture.contains("Cannot set multiple args to a single ConsoleObject*."));
   EXPECT_EQ(pointer, manager);

   // The same two cases for the type that stores into a SimObjectRef instead of a raw pointer.
   SimObjectRef ref;
   EXPECT_EQ(setAndRead("TypeDedavudeZozorozRef", &ref, {manager->getIdString()}), "Match");
   EXPECT_EQ(setAndRead("TypeDedavudeZozorozRef", &ref, {"NotAMatch"}), "");
   other->deleteObject();
}

TEST_F(Registration, TheTurnStartDeselectsAndTellsTheSelectionDisplay)
{
   // The selection's effect is the display's: it must hear that the selection went.
   manager->assignName("Match");
   // Static, so that the hook's lambda can reach both without a capture.
   static S32 heardUnit = 0;
   static S32 heard = 0;
   // The hook is shared by the whole program; the installed one is kept and put back straight
   // after the call, so that later tests don't run this lambda.
   const auto installed = PlanEditor::smUpdateSelectionEffectHook;
   PlanEditor::smUpdateSelectionEffectHook = [](PlanEditor&, const PlanSelection& selection)
   {
      heard++;
      heardUnit = selection.unitId;
   };
   // No unit has this id; it only has to differ from the -1 that stands for no selection.
   PlanEditor::get().selected.unitId = 5;
   Con::evaluateScript("Match.onTurnStart();");
   PlanEditor::smUpdateSelectionEffectHook = installed;
   EXPECT_EQ(PlanEditor::get().selected.unitId, -1);
   EXPECT_EQ(heard, 1);
   // The hook saw -1, not 5, so the selection is cleared before the display is told.
   EXPECT_EQ(heardUnit, -1);
}

TEST_F(Registration, RemovingATriggerByName)
{
   manager->assignName("Match");
   // Both triggers cover the same rectangle, so only the name can decide which one goes. The call
   // spells it "GONE", which shows that letter case is ignored.
   addTrigger("gone", RectF(0, 0, 10, 10));
   addTrigger("kept", RectF(0, 0, 10, 10));
   Con::evaluateScript("Match.removeTriggerByName(\"GONE\");");
   EXPECT_EQ(manager->findTrigger("gone"), nullptr);
   EXPECT_NE(manager->findTrigger("kept"), nullptr);
}
} // namespace

namespace
{
// The collision probe casts from (0, 0) to (500, 0) and prints "555" once for each object hit.
TEST_F(Registration, TheCollisionProbePrintsOneLinePerHit)
{
   manager->assignName("Match");
   // The first two units stand on the probe's line at x 100 and 300; the third is 300 away from it
   // in y and must not count.
   addSmallUnit(1, 1, Point2F(100, 0));
   addSmallUnit(2, 1, Point2F(300, 0));
   addSmallUnit(3, 1, Point2F(300, 300));
   // Opened after the units are added, so that only lines from the probe are counted.
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("Match.TestCollision();");
   S32 lines = 0;
   for (const std::string& line : capture.lines())
      lines += line.find("555") != std::string::npos ? 1 : 0;
   EXPECT_EQ(lines, 2);
}
} // namespace
