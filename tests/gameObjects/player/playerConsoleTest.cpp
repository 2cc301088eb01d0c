// The player's engine-API face: every export refuses to run before the engine has started, with its
// line, and runs once it has; the callback slots take over from the script methods; the console
// types; damage locations and states as the script queries answer them.

#include "console/console.h"
#include "console/consoleTestSupport.h"
#include "console/dynamicTypes.h"
#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "gameObjects/player/playerTestSupport.h"
#include "gameObjects/staticShape.h"
#include "math/mathTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Declared by hand with C linkage, so the test can call the setter by its symbol. The host
// receives the datablock, the player, the old pose text and the new one; passing a null host gives
// the callback back to the script method.
extern "C" void set_cbPlayerData_onPoseChange(void (*host)(SimObject*, SimObject*, const char*, const char*));

namespace
{
using PlayerTestSupport::PlayerFixture;

// The export's signature is deduced from the arguments themselves, so they must have exactly the
// parameter types of the export: a Point3F by value, a ShapeBase* and not a Player*. The return
// type cannot be deduced and is named by the caller.
template<class R, class... A> EngineReturnValueType<R> callExport(const char* name, Player* player, A... args)
{
   return ConsoleTest::callMethodExport<R, void(A...)>(name, player, args...);
}

/// As callExport for a method of signature 'Sig', whose text arguments travel as UTF-16.
template<class R, class Sig, class... V>
EngineReturnValueType<R> callExportAs(const char* name, Player* player, V... values)
{
   // 'Sig' keeps the declared types while 'values' carry what is really passed: u"wave" goes in as
   // char16_t text for a parameter that 'Sig' calls const char*.
   return ConsoleTest::callMethodExport<R, Sig>(name, player, values...);
}

typedef void ActionSignature(const char*, bool, bool);
typedef void ArmSignature(const char*);

class PlayerConsoleTest : public PlayerFixture
{
};

// The same exports are called twice, first before the engine has started and then inside a started
// scope, so the neutral results of the first round (false, 0) can be told from real answers in the
// second.
TEST_F(PlayerConsoleTest, EveryExportWaitsForTheEngine)
{
   Player* player = makePlayer();
   // A typed null: a bare nullptr would make callExport deduce std::nullptr_t instead of
   // ShapeBase*.
   ShapeBase* none = nullptr;
   const Point3F p(0, 0, 1);
   const struct
   {
      const char* name;
      // std::function lets lambdas with captures (p, none) and without them share one table.
      std::function<void(Player*)> call;
   } exports[] = {
       {"allowAllPoses", [](Player* o) { callExport<void>("fnPlayer_allowAllPoses", o); }},
       {"allowCrouching", [](Player* o) { callExport<void>("fnPlayer_allowCrouching", o, false); }},
       {"allowJetJumping", [](Player* o) { callExport<void>("fnPlayer_allowJetJumping", o, false); }},
       {"allowJumping", [](Player* o) { callExport<void>("fnPlayer_allowJumping", o, false); }},
       {"allowProne", [](Player* o) { callExport<void>("fnPlayer_allowProne", o, false); }},
       {"allowSprinting", [](Player* o) { callExport<void>("fnPlayer_allowSprinting", o, false); }},
       {"allowSwimming", [](Player* o) { callExport<void>("fnPlayer_allowSwimming", o, false); }},
       {"checkDismountPoint",
        [p](Player* o) { EXPECT_FALSE(callExport<bool>("fnPlayer_checkDismountPoint", o, p, p)); }},
       {"clearControlObject", [](Player* o) { callExport<void>("fnPlayer_clearControlObject", o); }},
       {"getControlObject", [](Player* o) { EXPECT_EQ(callExport<S32>("fnPlayer_getControlObject", o), 0); }},
       {"getDamageLocation", [p](Player* o) { callExport<const char*>("fnPlayer_getDamageLocation", o, p); }},
       {"getNumDeathAnimations",
        [](Player* o) { EXPECT_EQ(callExport<S32>("fnPlayer_getNumDeathAnimations", o), 0); }},
       {"getPose", [](Player* o) { callExport<const char*>("fnPlayer_getPose", o); }},
       {"getState", [](Player* o) { callExport<const char*>("fnPlayer_getState", o); }},
       {"setActionThread",
        [](Player* o)
        {
           // The inner parentheses keep the comma of the template arguments from splitting the
           // macro's argument in two.
           EXPECT_FALSE(
               (callExportAs<bool, ActionSignature>("fnPlayer_setActionThread", o, u"wave", false, true)));
        }},
       {"setArmThread", [](Player* o)
        { EXPECT_FALSE((callExportAs<bool, ArmSignature>("fnPlayer_setArmThread", o, u"wave"))); }},
       {"setControlObject",
        [none](Player* o) { EXPECT_FALSE(callExport<bool>("fnPlayer_setControlObject", o, none)); }},
   };
   ConsoleTest::expectEachWaitsForTheEngine(mCapture, "Player", player, exports);
   // Nothing ran.
   EXPECT_TRUE(player->jumpingAllowed);
   // The calls passed false, so a flag that is still true proves that the export returned before
   // it reached the player.
   EXPECT_TRUE(player->crouchingAllowed);
   EXPECT_EQ(player->bodyAction.actionIndex, PlayerData::NullAction);

   {
      // The exports are expected to work within this block, which is why all calls that should
      // take effect stand inside it.
      ConsoleTest::EngineInitializedScope started;
      callExport<void>("fnPlayer_allowJumping", player, false);
      EXPECT_FALSE(player->jumpingAllowed);
      // The biped has two death sequences, "death1" and "Death2"; before the start the same call
      // gave 0.
      EXPECT_EQ(callExport<S32>("fnPlayer_getNumDeathAnimations", player), 2);
      EXPECT_TRUE(
          (callExportAs<bool, ActionSignature>("fnPlayer_setActionThread", player, u"wave", false, true)));
      // "wave" is the last entry of the biped's action table: the built-in actions take 0 to 27,
      // then come look 28, death1 29, Death2 30 and wave 31.
      EXPECT_EQ(player->bodyAction.actionIndex, 31u);
      Player* other = makePlayer("BipedData", Point3F(5, 0, 0));
      // Held as ShapeBase* so that the deduced signature matches the export's parameter; passing
      // 'other' directly would deduce Player*.
      ShapeBase* shape = other;
      EXPECT_TRUE(callExport<bool>("fnPlayer_setControlObject", player, shape));
      // The controlled object travels as its id, and 0 stands for none, as the first round showed.
      EXPECT_EQ(callExport<S32>("fnPlayer_getControlObject", player), S32(other->getId()));
      // A null object is answered with false but is not ignored: it releases the object controlled
      // so far, as the next line checks.
      EXPECT_FALSE(callExport<bool>("fnPlayer_setControlObject", player, none));
      EXPECT_EQ(player->controlObject(), nullptr);
   }
   // These are checked for presence alone and are not called.
   for (const char* name :
        {"fnPlayer_create", "fnPlayerData_create", "fnPlayer_staticGetType", "fnPlayerData_staticGetType"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
   // The prototype text carries the parameter names as well as the types, so renaming a parameter
   // in the export changes it.
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnPlayer_checkDismountPoint"),
                "virtual bool checkDismountPoint(Point3F oldPos, Point3F pos)");
}

TEST_F(PlayerConsoleTest, AnInstalledHostTakesTheCallbackFromTheScript)
{
   // Static because the host is a plain function pointer: a lambda converts to one only when it
   // captures nothing, so its results have to live outside the stack frame.
   static S32 calls = 0;
   static SimObject* seenData = nullptr;
   static std::string poses;
   auto setter = set_cbPlayerData_onPoseChange;
   setter(
       [](SimObject* data, SimObject*, const char* oldPose, const char* newPose)
       {
          calls++;
          seenData = data;
          poses = std::string(oldPose) + " " + newPose;
       });
   Player* player = makePlayer();
   // A new player stands, so this is a change from Stand to Sprint and the host sees both names in
   // that order.
   player->changePose(SprintPose);
   // The host is removed before the checks, so no later pose change in the process can reach this
   // lambda.
   setter(nullptr);
   // The host was already installed while the player was made, so a count of 1 also shows that
   // creating a player raises no pose change.
   EXPECT_EQ(calls, 1);
   EXPECT_EQ(seenData, playerData("BipedData"));
   EXPECT_EQ(poses, "Stand Sprint");
   // The host replaces the script method and is not called in addition to it; otherwise the
   // script's log would hold a line too.
   EXPECT_EQ(log().find("onPoseChange"), std::string::npos);
   // Without the host the script method hears it.
   player->changePose(StandPose);
   // The old pose comes first: Sprint was left, Stand was entered.
   EXPECT_NE(log().find("onPoseChange Sprint Stand;"), std::string::npos);
   // The remaining callback slots are looked up by name without installing anything in them.
   for (const char* slot :
        {"cbPlayerData_animationDone", "cbPlayerData_doDismount", "cbPlayerData_onEnterLiquid",
         "cbPlayerData_onEnterMissionArea", "cbPlayerData_onLeaveLiquid", "cbPlayerData_onLeaveMissionArea",
         "cbPlayerData_onStartSprintMotion", "cbPlayerData_onStartSwim", "cbPlayerData_onStopSprintMotion",
         "cbPlayerData_onStopSwim"})
      EXPECT_NE(ConsoleTest::findExport(slot), nullptr) << slot;
}

TEST_F(PlayerConsoleTest, StatesPosesAndDamageLocations)
{
   // With the player at the origin, the heights in the rows are also heights above its feet.
   Player* player = makePlayer("BipedData", Point3F(0, 0, 0));
   // Object height 2.1 lies above 0.85 x 2.3 = 1.955; 1.0 below 0.55 x 2.3 = 1.265.
   const struct
   {
      Point3F at;
      const char* location;
      // The order of the words depends on the location: a head cell names left or right first
      // ("left_front"), torso and legs name front or back first ("front_left"). An x of exactly 0
      // counts as left on torso and legs, but as right on the head.
      const char* modifier;
   } rows[] = {{Point3F(-0.2f, 0.2f, 2.1f), "head", "left_front"},
               {Point3F(0.2f, 0.2f, 1.0f), "legs", "front_right"},
               {Point3F(0.0f, 0.2f, 1.0f), "legs", "front_left"},
               {Point3F(0.0f, 0.2f, 1.5f), "torso", "front_left"},
               {Point3F(-0.2f, -0.2f, 1.5f), "torso", "back_left"},
               {Point3F(0.2f, -0.2f, 0.5f), "legs", "back_right"},
               {Point3F(0.0f, 0.0f, 50.0f), "head", "right_front"},
               {Point3F(-0.1f, -0.3f, 2.2f), "head", "left_back"},
               // Head cells past the box's far side: with the default fractions 1, x at or beyond the
               // depth is the middle column and y at or beyond the width the middle row.
               {Point3F(0.2f, -0.3f, 2.1f), "head", "right_back"},
               {Point3F(5.0f, -0.3f, 2.1f), "head", "middle_back"},
               {Point3F(-0.2f, 5.0f, 2.1f), "head", "left_middle"},
               {Point3F(5.0f, 5.0f, 2.1f), "head", "middle_middle"},
               {Point3F(0.2f, 5.0f, 2.1f), "head", "right_middle"},
               {Point3F(5.0f, 0.2f, 2.1f), "head", "middle_front"}};
   for (const auto& row : rows)
   {
      const char* location = nullptr;
      const char* modifier = nullptr;
      // Both results start as null, so an output that is not written fails the text comparison and
      // cannot repeat the previous row's answer.
      player->getDamageLocation(row.at, &location, &modifier);
      EXPECT_STREQ(location, row.location) << row.at.x << " " << row.at.y << " " << row.at.z;
      EXPECT_STREQ(modifier, row.modifier) << row.at.x << " " << row.at.y << " " << row.at.z;
   }

   EXPECT_STREQ(player->getState(), "Move");
   // The motion state is set directly and stays at Recover from here on, so the answers that
   // follow also show the precedence: Dead before Mounted, Mounted before Recover, Recover before
   // Move.
   player->motionState = Player::MotionRecover;
   EXPECT_STREQ(player->getState(), "Recover");
   StaticShape* seat = new StaticShape();
   seat->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("CrateData"));
   ASSERT_TRUE(seat->registerWithSim());
   Sim::rootGroup()->addObject(seat);
   ASSERT_TRUE(seat->attachMountedObject(player, 0, MatrixF::Identity));
   EXPECT_STREQ(player->getState(), "Mounted");
   // A mount named by the seat's persistent id but not resolved yet counts: asking resolves it.
   seat->detachMountedObject(player);
   player->assignMountPersistentId(seat->getOrCreatePersistentId());
   EXPECT_STREQ(player->getState(), "Mounted");
   EXPECT_EQ(player->mountParent(), seat);
   // The player is still mounted here, so "Dead" has to win over "Mounted".
   player->setDamageState(ShapeBase::Disabled);
   EXPECT_STREQ(player->getState(), "Dead");
   // The mount is undone before the poses are walked through; changePose takes hold even though
   // the player is still disabled.
   seat->detachMountedObject(player);
   for (S32 pose = 0; pose < NumPoses; pose++)
   {
      player->changePose(PlayerPose(pose));
      EXPECT_STREQ(player->poseName(), Player::poseText(pose));
   }
   EXPECT_STREQ(Player::poseText(SwimPose), "Swim");

   // Damage at the limit disables a server player; repaired below it, it is enabled again.
   Player* hurt = makePlayer("BipedData", Point3F(5, 0, 0));
   hurt->applyDamage(5.0f);
   EXPECT_EQ(hurt->damageState, ShapeBase::Disabled);
   // The type bits move with the damage state: a disabled player is found as a corpse and no
   // longer as a player, and enabling it swaps the bits back.
   EXPECT_TRUE(hurt->getTypeMask() & CorpseObjectType);
   EXPECT_FALSE(hurt->getTypeMask() & PlayerObjectType);
   hurt->setDamageLevel(0.5f);
   EXPECT_EQ(hurt->damageState, ShapeBase::Enabled);
   EXPECT_TRUE(hurt->getTypeMask() & PlayerObjectType);
   // A destroyed player is never brought back by a change of its damage level.
   hurt->setDamageState(ShapeBase::Destroyed);
   // 0.25 is below the 0.5 that enabled the player a moment ago, so only the Destroyed state can
   // be what holds it back.
   hurt->setDamageLevel(0.25f);
   EXPECT_EQ(hurt->damageState, ShapeBase::Destroyed);
   // An index past the last pose gives an empty text and not a null pointer.
   EXPECT_STREQ(Player::poseText(7), "");
}

TEST_F(PlayerConsoleTest, ThePoseTypeNamesTheFivePosesByTheirValues)
{
   ConsoleBaseType* type = ConsoleBaseType::lookupByName("TypePlayerPose");
   ASSERT_NE(type, nullptr);
   EXPECT_EQ(type->typeId(), TypePlayerPose);
   const EngineEnumTable* table = type->enumTable();
   ASSERT_NE(table, nullptr);
   EXPECT_EQ(table->count, 5u);
   const struct
   {
      S32 value;
      const char* name;
      // Not always lower case, whatever the field is called: "CROUCH" and "sWIM" make sure that
      // letter case is ignored in both directions.
      const char* lowerCase;
   } rows[] = {{0, "Stand", "stand"},
               {1, "Sprint", "sprint"},
               {2, "Crouch", "CROUCH"},
               {3, "Prone", "prone"},
               {4, "Swim", "sWIM"}};
   for (const auto& row : rows)
   {
      // Looked up by value and not by position, so the row's number is what ties the name to the
      // pose.
      const EngineEnumTable::Value* entry = table->findByValue(row.value);
      ASSERT_NE(entry, nullptr) << row.value;
      EXPECT_STREQ(entry->name, row.name);
      EXPECT_STREQ(Player::poseText(row.value), row.name);
      // Texts are read without regard to letter case and written back as the table names them.
      EXPECT_STREQ(Con::formatThroughType(TypePlayerPose, row.lowerCase, nullptr, 0), row.name);
   }
   // A text naming no pose reads as the standing pose; a value outside the table has no name.
   EXPECT_STREQ(Con::formatThroughType(TypePlayerPose, "Crawl", nullptr, 0), "Stand");
   // -1 and 5 are the first values on either side of the valid range 0 to 4.
   EXPECT_STREQ(Player::poseText(-1), "");
   EXPECT_STREQ(Player::poseText(5), "");

   // The pose a player reports follows its pose.
   Player* player = makePlayer();
   // The first row asks for Stand, the pose a new player already holds, so a change to the same
   // pose is covered too.
   for (const auto& row : rows)
   {
      player->changePose(PlayerPose(row.value));
      EXPECT_STREQ(player->poseName(), row.name);
   }
}
} // namespace
