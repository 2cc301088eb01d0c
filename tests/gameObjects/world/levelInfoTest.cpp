// The level's information: what it pushes into the scene, the decal bias, the clear colour and the
// sound system when added, applied or updated; its update on the wire; the ambience it takes and
// gives back.

#include "gameObjects/world/levelInfo.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "core/stream/bitStream.h"
#include "lighting/common/decalManager.h"
#include "renderBins/renderPassStateToken.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxSoundscape.h"
#include "sfx/sfxSystemTestSupport.h"

#include <limits>
#include <vector>

namespace
{
// Checks that LevelInfo hands its fields on to the scene manager, the decal and clear colour
// statics and the sound system. The fixture brings up the sound system and the global scene
// manager, and keeps pointers to the scene and the soundscape manager for the checks. Tests change
// fields by script or directly, then trigger the hand-over by adding the object, calling
// updateScene(), inspecting it or unpacking an update. Ambiences are made with datablock ids,
// because an update carries the id and the receiver looks the object up by it.
class LevelInfoTest : public SFXSystemFixture
{
protected:
   void SetUp() override
   {
      SFXSystemFixture::SetUp();
      SceneManager::createGlobal();
      scene = SceneManager::global();
      soundscapes = system->getSoundscapeManager();
      // A failed assertion here keeps the test body from running, so tests can use the pointer
      // without checking it, while TearDown() still runs.
      ASSERT_NE(soundscapes, nullptr);
   }
   void TearDown() override
   {
      SceneManager::destroyGlobal();
      // These two statics outlive the fixture and are written when a level applies its settings.
      // They go back to the values in the table of defaults below, so that no test sees another's
      // settings.
      DecalManager::smDecalBias = 0.0015f;
      RenderFormatToken::smCanvasClearColor = ColorI(255, 0, 255, 255);
      SFXSystemFixture::TearDown();
   }

   LevelInfo* level(const char* name = nullptr) { return SimTest::make<LevelInfo>(name); }

   SFXAmbience* ambience(const char* name)
   {
      // A datablock id, as a networked datablock has.
      SFXAmbience* made = new SFXAmbience;
      made->assignName(name);
      // The datablock id has to be assigned before registering. Without one from that range, the
      // id could not be sent in the few bits an update has for it.
      EXPECT_TRUE(made->assignDataBlockId());
      EXPECT_TRUE(made->registerWithSim());
      return SimTest::inRoot(made);
   }

   SceneManager* scene = nullptr;
   SFXSoundscapeManager* soundscapes = nullptr;
};
} // namespace

TEST_F(LevelInfoTest, FieldsStartAtTheirDefaults)
{
   // The name is needed because the rows are read through script, which also checks that each
   // field is exposed and how its value is printed.
   LevelInfo* info = level("TheLevel");
   const struct
   {
      const char* field;
      const char* value;
   } rows[] = {
       {"nearClip", "0.1"},
       {"visibleDistance", "1000"},
       {"decalBias", "0.0015"},
       {"fogColor", "0.5 0.5 0.5 1"},
       {"fogDensity", "0"},
       {"fogDensityOffset", "0"},
       {"fogAtmosphereHeight", "0"},
       {"canvasClearColor", "255 0 255 255"},
       {"ambientLightBlendPhase", "1"},
       {"advancedLightmapSupport", "0"},
       {"soundAmbience", ""},
       {"soundDistanceModel", "Linear"},
   };
   for (const auto& row : rows)
      EXPECT_STREQ(Con::evaluateScriptFormatted("return TheLevel.%s;", row.field), row.value) << row.field;
   // The object reports itself as a ghost although it is not ghostable.
   EXPECT_TRUE(info->isGhost());
   EXPECT_FALSE(info->isGhostable());
   EXPECT_FALSE(info->isScopeAlways());
}

TEST_F(LevelInfoTest, ApplyingPushesTheSettingsOut)
{
   // Assigning the fields and applying them are separate: the script ends with updateScene(),
   // which hands all of them over together.
   LevelInfo* info = level("TheLevel");
   Con::evaluateScript("TheLevel.visibleDistance = 321; TheLevel.decalBias = 0.25;"
                       "TheLevel.fogDensity = 0.5; TheLevel.fogDensityOffset = 3;"
                       "TheLevel.fogAtmosphereHeight = 7; TheLevel.fogColor = \"0.1 0.2 0.3 0.4\";"
                       "TheLevel.canvasClearColor = \"1 2 3 4\"; TheLevel.updateScene();");
   EXPECT_FLOAT_EQ(scene->getVisibleDistance(), 321.0f);
   EXPECT_FLOAT_EQ(DecalManager::smDecalBias, 0.25f);
   EXPECT_FLOAT_EQ(scene->getFogData().density, 0.5f);
   EXPECT_FLOAT_EQ(scene->getFogData().densityOffset, 3.0f);
   EXPECT_FLOAT_EQ(scene->getFogData().atmosphereHeight, 7.0f);
   EXPECT_FLOAT_EQ(scene->getFogData().color.blue, 0.3f);
   EXPECT_EQ(RenderFormatToken::smCanvasClearColor, ColorI(1, 2, 3, 4));

   // A near clip that is not above 0 (NaN is not) becomes 0.001, in the field too.
   for (F32 nearClip : {0.0f, -2.0f, std::numeric_limits<F32>::quiet_NaN()})
   {
      info->mNearClip = nearClip;
      info->updateScene();
      // NaN makes every ordered comparison false, so a test for "less than or equal to 0" would
      // let it through. Only asking whether the value is above 0 and replacing it otherwise
      // catches all three inputs.
      EXPECT_FLOAT_EQ(info->mNearClip, 0.001f);
      EXPECT_FLOAT_EQ(scene->getNearClip(), 0.001f);
   }
   EXPECT_STREQ(Con::evaluateScript("return TheLevel.nearClip;"), "0.001");
}

TEST_F(LevelInfoTest, BlendPhaseIsTruncatedToWholeMilliseconds)
{
   LevelInfo* info = level();
   const struct
   {
      F32 phase;
      U32 ms;
   } rows[] = {{0.0015f, 1}, {0.0009f, 0}, {1.0f, 1000}, {2.5f, 2500}};
   for (const auto& row : rows)
   {
      info->mAmbientLightBlendPhase = row.phase;
      info->updateScene();
      EXPECT_EQ(scene->ambientLight().duration(), row.ms) << row.phase;
   }
}

TEST_F(LevelInfoTest, TheLastAppliedLevelWins)
{
   LevelInfo* first = level();
   LevelInfo* second = level();
   first->mVisibleDistance = 100.0f;
   second->mVisibleDistance = 200.0f;
   // The second level is applied first, so the result of 100 shows that the order of calls decides
   // and not the order of creation.
   second->updateScene();
   first->updateScene();
   EXPECT_FLOAT_EQ(scene->getVisibleDistance(), 100.0f);
   second->updateScene();
   EXPECT_FLOAT_EQ(scene->getVisibleDistance(), 200.0f);
}

TEST_F(LevelInfoTest, TakesTheGlobalAmbienceAndGivesTheDefaultBack)
{
   SFXSoundscapeEntry* global = soundscapes->getGlobalEntry();
   // The default is remembered before any level exists, so the later checks compare against a
   // value no level has touched.
   SFXAmbience* original = soundscapes->getDefaultAmbience();

   // Without an ambience of its own, the object named "AudioAmbienceDefault" is taken.
   SFXAmbience* named = ambience("AudioAmbienceDefault");
   LevelInfo* info = level();
   // The level stores the ambience it found by name in its own field as well as in the global
   // entry.
   EXPECT_EQ(info->mSoundAmbience, named);
   EXPECT_EQ(global->getAmbience(), named);
   info->deleteObject();
   EXPECT_EQ(global->getAmbience(), original);

   // A level without any ambience still restores the default.
   named->deleteObject();
   // The global entry is moved away from the default first. Otherwise the last check would pass
   // even if nothing were restored.
   global->setAmbience(ambience("Elsewhere"));
   LevelInfo* bare = level();
   EXPECT_EQ(bare->mSoundAmbience, nullptr);
   bare->deleteObject();
   EXPECT_EQ(global->getAmbience(), original);
}

TEST_F(LevelInfoTest, TheDistanceModelReachesTheSoundSystem)
{
   // The object is built by hand instead of with level(), since the model must be set before
   // registering: this test checks what the add alone hands over.
   LevelInfo* info = new LevelInfo;
   info->mSoundDistanceModel = SFXDistanceModelLogarithmic;
   ASSERT_TRUE(info->registerWithSim());
   SimTest::inRoot(info);
   EXPECT_EQ(system->getDistanceModel(), SFXDistanceModelLogarithmic);
}

namespace
{
/// Packs 'from' and reads it into 'to' through the same bits.
U32 roundTrip(LevelInfo* from, LevelInfo* to, std::vector<U8>& buffer)
{
   // The buffer is cleared on each call and left filled for the caller, who can read the same bits
   // again by hand.
   buffer.assign(1024, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   from->packUpdate(nullptr, 1, &out);
   const U32 bits = U32(out.getBitPosition());
   BitStream in(buffer.data(), S32(buffer.size()));
   to->unpackUpdate(nullptr, &in);
   // The input stream spans the whole buffer, so reading too far would go unnoticed without this
   // comparison of positions.
   EXPECT_EQ(U32(in.getBitPosition()), bits);
   return bits;
}
} // namespace

TEST_F(LevelInfoTest, UpdateCarriesEveryFieldInItsOrder)
{
   SFXAmbience* sound = ambience("Wind");
   LevelInfo* from = level();
   from->mNearClip = 0.5f;
   from->mVisibleDistance = 750.0f;
   from->mDecalBias = 0.002f;
   from->mFogData.density = 0.25f;
   from->mFogData.densityOffset = 4.0f;
   from->mFogData.atmosphereHeight = 9.0f;
   from->mFogData.color = ColorF(1.0f, 0.0f, 0.5f, 1.0f);
   from->mCanvasClearColor = ColorI(10, 20, 30, 40);
   from->mReserved = 3.0f;
   from->mAdvancedLightmapSupport = true;
   from->mAmbientLightBlendPhase = 2.0f;
   from->mAmbientLightBlendCurve = EaseF(2, 5);
   // Only the first curve parameter is set. The second keeps its starting value, which is the -1
   // read back further down.
   from->mAmbientLightBlendCurve.param[0] = 0.5f;
   from->mSoundAmbience = sound;
   from->mSoundDistanceModel = 1;

   std::vector<U8> buffer;
   LevelInfo* to = level();
   roundTrip(from, to, buffer);
   EXPECT_FLOAT_EQ(to->mNearClip, 0.5f);
   EXPECT_FLOAT_EQ(to->mVisibleDistance, 750.0f);
   EXPECT_FLOAT_EQ(to->mFogData.atmosphereHeight, 9.0f);
   EXPECT_EQ(to->mCanvasClearColor, ColorI(10, 20, 30, 40));
   EXPECT_FLOAT_EQ(to->mReserved, 3.0f);
   EXPECT_TRUE(to->mAdvancedLightmapSupport);
   EXPECT_EQ(to->mAmbientLightBlendCurve.dir, 2);
   EXPECT_EQ(to->mAmbientLightBlendCurve.type, 5);
   EXPECT_EQ(to->mSoundAmbience, sound);
   EXPECT_EQ(to->mSoundDistanceModel, 1);
   // An update to an added object applies at once.
   EXPECT_FLOAT_EQ(scene->getVisibleDistance(), 750.0f);
   EXPECT_EQ(soundscapes->getGlobalEntry()->getAmbience(), sound);
   EXPECT_EQ(system->getDistanceModel(), SFXDistanceModelLogarithmic);

   // The bits after the networking base's part, read by hand in the table's order.
   NetObject base;
   BitStream in(buffer.data(), S32(buffer.size()));
   base.unpackUpdate(nullptr, &in);
   F32 f = 0.0f;
   auto nextFloat = [&in, &f]()
   {
      in.readF32(f);
      return f;
   };
   // Exact comparison is right even for values such as 0.002, since a float crosses the wire with
   // all its bits.
   EXPECT_EQ(nextFloat(), 0.5f);
   EXPECT_EQ(nextFloat(), 750.0f);
   EXPECT_EQ(nextFloat(), 0.002f);
   EXPECT_EQ(nextFloat(), 0.25f);
   EXPECT_EQ(nextFloat(), 4.0f);
   EXPECT_EQ(nextFloat(), 9.0f);
   U8 bytes[8];
   in.readBytes(8, bytes);
   // Both colours take one byte per channel, fog first and clear colour after it. The fog's 0.5
   // becomes 127.5 and is sent as 128, so a fog colour can come back slightly changed, while the
   // clear colour is already in bytes.
   EXPECT_EQ(std::vector<U8>(bytes, bytes + 8), (std::vector<U8>{255, 0, 128, 255, 10, 20, 30, 40}));
   EXPECT_EQ(nextFloat(), 3.0f);
   EXPECT_TRUE(in.getFlag());
   EXPECT_EQ(nextFloat(), 2.0f);
   S32 dir = 0, type = 0;
   in.readU32(dir);
   in.readU32(type);
   EXPECT_EQ(dir, 2);
   EXPECT_EQ(type, 5);
   EXPECT_EQ(nextFloat(), 0.5f);
   EXPECT_EQ(nextFloat(), -1.0f);
   EXPECT_TRUE(in.getFlag());
   EXPECT_FALSE(in.getFlag());
   // The id is sent as its distance from 3 in 10 bits, so ids from 3 to 1026 fit. The distance
   // model follows in a single bit, which has room for the values 0 and 1 only.
   EXPECT_EQ(in.readIntBits(10), U32(sound->getId()) - 3u);
   EXPECT_EQ(in.readIntBits(1), 1u);
}

TEST_F(LevelInfoTest, AnUnresolvableAmbienceIsReportedAndCleared)
{
   LevelInfo* from = level();
   from->mSoundAmbience = ambience("Gone");
   std::vector<U8> buffer(1024, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   from->packUpdate(nullptr, 1, &out);
   // The id is read before the deletion, because the level's pointer is cleared when its ambience
   // goes. The update was packed earlier still and so names an object that no longer exists when
   // it is unpacked.
   const SimObjectId goneId = from->mSoundAmbience->getId();
   from->mSoundAmbience->deleteObject();

   LevelInfo* to = level();
   // Capturing begins after the receiving level is added, so the message found can only come from
   // unpacking.
   ConsoleTest::LevelCapture capture;
   BitStream in(buffer.data(), S32(buffer.size()));
   to->unpackUpdate(nullptr, &in);
   EXPECT_EQ(to->mSoundAmbience, nullptr);
   EXPECT_TRUE(capture.has(ConsoleLogLevelError,
                           "sfxResolve - Could not resolve networked SFXAmbience datalock with id '" +
                               std::to_string(goneId) + "'"));
   // Without its own ambience the global entry returns to the default.
   EXPECT_EQ(soundscapes->getGlobalEntry()->getAmbience(), soundscapes->getDefaultAmbience());
}

TEST_F(LevelInfoTest, InspectingAppliesAndMarksEveryPartWhileAnUpdateBeforeTheAddWaits)
{
   LevelInfo* info = level();
   info->mVisibleDistance = 432.0f;
   info->inspectPostApply();
   EXPECT_FLOAT_EQ(scene->getVisibleDistance(), 432.0f);
   // All 32 bits are set, so whichever part of the state a mask bit stands for is sent again.
   EXPECT_EQ(info->dirtyMask(), 0xFFFFFFFFu);

   // The new distance is not applied to the scene, which stays at 432. Only that makes it visible
   // whether the unpacking below touches the scene.
   info->mVisibleDistance = 654.0f;
   std::vector<U8> buffer(1024, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   info->packUpdate(nullptr, 1, &out);
   // This level is never registered. Unpacking fills its fields but leaves the scene alone, unlike
   // the update to an added level in the test of the field order.
   LevelInfo waiting;
   BitStream in(buffer.data(), S32(buffer.size()));
   waiting.unpackUpdate(nullptr, &in);
   EXPECT_FLOAT_EQ(waiting.mVisibleDistance, 654.0f);
   EXPECT_FLOAT_EQ(scene->getVisibleDistance(), 432.0f);
}

// A level keeps no pointer to a deleted ambience, whether a script named it or the default was
// taken: it then has none, the field reads empty and the update carries none.
TEST_F(LevelInfoTest, ADeletedAmbienceLeavesTheLevelWithoutOne)
{
   SFXAmbience* taken = ambience("AudioAmbienceDefault");
   LevelInfo* info = level("DeletedAmbienceLevel");
   // If the default had not been taken, the null check after the deletion would prove nothing.
   ASSERT_EQ(info->mSoundAmbience, taken);
   taken->deleteObject();
   EXPECT_EQ(info->mSoundAmbience, nullptr);

   SFXAmbience* named = ambience("NamedLevelAmbience");
   Con::evaluateScript("DeletedAmbienceLevel.soundAmbience = \"NamedLevelAmbience\";");
   ASSERT_EQ(info->mSoundAmbience, named);
   // This time the deletion goes through script and concerns an ambience assigned by name, so both
   // ways of getting an ambience and both ways of losing it are covered.
   Con::evaluateScript("NamedLevelAmbience.delete();");
   EXPECT_EQ(info->mSoundAmbience, nullptr);
   EXPECT_STREQ(Con::evaluateScript("return DeletedAmbienceLevel.soundAmbience;"), "");
   EXPECT_EQ(soundscapes->getGlobalEntry()->getAmbience(), soundscapes->getDefaultAmbience());
   // Deleting a level whose ambience has already gone must work as well, with the pointer null by
   // then.
   info->deleteObject();
}
