// The null provider and its device: voices timed by the virtual clock that the main loop advances.

#include "sfx/null/sfxNullDevice.h"

#include "platform/platformTime.h"
#include "sfx/null/sfxNullProvider.h"
#include "sfx/sfxBuffer.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxFakeStream.h"
#include "sfx/sfxVoice.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/// A provider of another back-end that registers under a name of its choice.
class NamedProvider : public SFXProvider
{
public:
   explicit NamedProvider(const char* name) : SFXProvider(name) {}
   // The test calls this itself, after the object is built, and so picks the moment from which the
   // name is registered.
   void init() override { registerProvider(this); }
   // No device is ever made from this provider; the tests only look it up by name.
   SFXDevice* createDevice(const String&, bool, S32) override { return nullptr; }
};

/// 8-bit mono at 1000 Hz, so samples and milliseconds are the same numbers.
ThreadSafeRef<SFXStream> streamOf(U32 milliseconds)
{
   // One frame is one byte, so `streamOf(1500)` holds 1500 bytes and lasts 1500 ms.
   return ThreadSafeRef<SFXStream>(
       new FakeSFXStream(SFXFormat(1, 8, 1000), FakeSFXStream::pattern(milliseconds)));
}
} // namespace

TEST(SFXNullProviderTest, ProvidersAndDevicesAreFoundByNameInAnyCase)
{
   SFXNullProvider provider;
   provider.init();
   EXPECT_EQ(SFXProvider::findProvider("null"), &provider);
   EXPECT_EQ(SFXProvider::findProvider("NULL"), &provider);
   // For providers an empty name matches nothing, while `findDeviceInfo("")` below does yield a
   // device.
   EXPECT_EQ(SFXProvider::findProvider(""), nullptr);
   {
      // The newest registration of a name wins, and one that goes is no longer found.
      NamedProvider other("Null");
      other.init();
      EXPECT_EQ(SFXProvider::findProvider("Null"), &other);
   }
   EXPECT_EQ(SFXProvider::findProvider("Null"), &provider);
   // Initialising again neither doubles the registration nor the device list.
   provider.init();
   EXPECT_EQ(provider.getDeviceInfo().size(), 1u);
   // A provider linked to itself would turn a walk along `getNextProvider()` into an endless loop.
   EXPECT_EQ(provider.getNextProvider() == &provider, false);

   SFXDeviceInfo* info = provider.findDeviceInfo("");
   // This has to be an ASSERT, because the lines below dereference `info`.
   ASSERT_TRUE(info);
   EXPECT_EQ(String(info->name), String("SFX Null Device"));
   EXPECT_EQ(String(info->driver), String("Null"));
   EXPECT_FALSE(info->hasHardware);
   EXPECT_EQ(info->maxBuffers, 8);

   struct Case
   {
      const char* name;
      // Whether `createDevice` returns a device at all: an empty name picks one, while an unknown
      // name gives null and not some default.
      bool made;
   } cases[] = {{"SFX Null Device", true}, {"sfx null device", true}, {"", true}, {"Speakers", false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // The caller owns the device that `createDevice` returns, so each case deletes its own
      // before the next begins.
      std::unique_ptr<SFXDevice> device(provider.createDevice(c.name, false, 8));
      EXPECT_EQ(bool(device), c.made);
      if (device)
      {
         // The device reports its own spelling of the name, not the one it was asked for.
         EXPECT_EQ(String(device->getName()), String("SFX Null Device"));
      }
   }
}

TEST(SFXNullDeviceTest, VoiceLimitIsAtLeastEight)
{
   SFXNullProvider provider;
   provider.init();
   SFXDescription description;
   // One value lies below the floor of eight and one above it: 4 is raised to 8, 32 stays 32.
   for (S32 asked : {4, 32})
   {
      SCOPED_TRACE(asked);
      std::unique_ptr<SFXDevice> device(provider.createDevice("", false, asked));
      StrongRefPtr<SFXBuffer> buffer = device->createBuffer(streamOf(100), &description);
      EXPECT_EQ(buffer->getStatus(), SFXBuffer::STATUS_Ready);
      S32 limit = asked > 8 ? asked : 8;
      // Holding the references keeps the voices alive, so that they go on counting against the
      // limit.
      std::vector<StrongRefPtr<SFXVoice>> voices;
      for (S32 i = 0; i < limit; i++)
      {
         voices.push_back(device->createVoice(false, buffer));
         EXPECT_TRUE(voices.back());
      }
      // One voice over the limit is refused with null, and the count checked next shows that the
      // refused voice was not added to it.
      EXPECT_EQ(device->createVoice(false, buffer), nullptr);
      EXPECT_EQ(device->getVoiceCount(), U32(limit));
      // Voices go first, then the buffer they play, and the device last, when the pass ends.
      voices.clear();
      buffer = nullptr;
   }
}

TEST(SFXNullDeviceTest, VoicesRunOnGameTime)
{
   enum Op
   {
      Play,
      PlayLooping,
      Pause,
      Stop,
      Seek,
      Advance,
      /// Moves game time to the value itself.
      AdvanceTo,
   };
   struct Step
   {
      // Each step applies `op` and then expects `status` and `position`. `value` is a time in
      // milliseconds for the advancing steps and a position for Seek; the other steps ignore it.
      Op op;
      U32 value;
      SFXStatus status;
      U32 position;
   };
   struct Case
   {
      const char* name;
      bool looping;
      std::vector<Step> steps;
   };
   const SFXStatus Playing = SFXStatusPlaying, Stopped = SFXStatusStopped, Paused = SFXStatusPaused;
   // The sound lasts 1500 ms. Played once, it reads 1499 a millisecond before the end, then
   // Stopped at position 0, not 1500. Looping, 1400 + 600 = 2000 wraps to 500, and 3000 more is
   // two whole passes, so it reads 500 again. A seek before the first play shows only once the
   // voice plays: until then status and position stay Null and 0.
   const Case cases[] = {
       {"plays exactly its duration",
        false,
        {{Play, 0, Playing, 0},
         {Advance, 1499, Playing, 1499},
         {Advance, 1, Stopped, 0},
         {Advance, 500, Stopped, 0}}},
       {"a looping voice wraps",
        true,
        {{PlayLooping, 0, Playing, 0},
         {Advance, 1400, Playing, 1400},
         {Advance, 600, Playing, 500},
         {Advance, 3000, Playing, 500}}},
       {"pause and resume go on where it stopped",
        false,
        {{Play, 0, Playing, 0},
         {Advance, 400, Playing, 400},
         {Pause, 0, Paused, 400},
         {Advance, 1000, Paused, 400},
         {Play, 0, Playing, 400},
         {Advance, 100, Playing, 500},
         {Advance, 999, Playing, 1499},
         {Advance, 1, Stopped, 0}}},
       {"stop stops",
        false,
        {{Play, 0, Playing, 0},
         {Advance, 300, Playing, 300},
         {Stop, 0, Stopped, 0},
         {Advance, 200, Stopped, 0},
         {Play, 0, Playing, 0},
         {Advance, 100, Playing, 100}}},
       {"a position set before the start is where it starts",
        false,
        {{Seek, 600, SFXStatusNull, 0},
         {Play, 0, Playing, 600},
         {Advance, 100, Playing, 700},
         {Advance, 800, Stopped, 0}}},
       // Game time one behind the position makes the start tick the largest tick there is.
       {"a position set before the start one past game time",
        false,
        {{AdvanceTo, 599, SFXStatusNull, 0},
         {Seek, 600, SFXStatusNull, 0},
         {Play, 0, Playing, 600},
         {Advance, 899, Playing, 1499},
         {Advance, 1, Stopped, 0}}},
       {"seeking a running or paused voice",
        false,
        {{Play, 0, Playing, 0},
         {Advance, 100, Playing, 100},
         {Seek, 1000, Playing, 1000},
         {Pause, 0, Paused, 1000},
         {Seek, 200, Paused, 200},
         {Advance, 50, Paused, 200},
         {Play, 0, Playing, 200}}},
   };

   SFXNullProvider provider;
   provider.init();
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // A fresh device, buffer and voice for each case keep voice state from carrying over. The
      // clock does carry over, so positions must depend on time elapsed and not on its absolute
      // value.
      std::unique_ptr<SFXDevice> device(provider.createDevice("", false, 8));
      SFXDescription description;
      // Looping is set here, before the buffer is made from the description, and again by the
      // argument of `play`; the cases keep the two in agreement.
      description.mIsLooping = c.looping;
      StrongRefPtr<SFXBuffer> buffer = device->createBuffer(streamOf(1500), &description);
      StrongRefPtr<SFXVoice> voice = device->createVoice(false, buffer);
      for (U32 i = 0; i < c.steps.size(); i++)
      {
         const Step& step = c.steps[i];
         SCOPED_TRACE(i);
         switch (step.op)
         {
         case Play:
            // This also serves as resume: after a Pause step it has to go on from the held
            // position.
            voice->play(false);
            break;
         case PlayLooping:
            voice->play(true);
            break;
         case Pause:
            voice->pause();
            break;
         case Stop:
            voice->stop();
            break;
         case Seek:
            voice->setPosition(step.value);
            break;
         case Advance:
            Platform::advanceTime(step.value);
            break;
         case AdvanceTo:
            // Earlier cases have moved the clock on by thousands of milliseconds, so the step
            // relies on unsigned wraparound: from 9000 to 599 the difference is 2^32 - 8401, which
            // takes a 32-bit clock round to 599.
            Platform::advanceTime(step.value - Platform::virtualMillis());
            break;
         }
         // The test calls no device update between steps, so the voice must reflect the new time
         // as soon as the clock has moved.
         EXPECT_EQ(voice->getStatus(), step.status);
         EXPECT_EQ(voice->getPosition(), step.position);
      }
      voice = nullptr;
      buffer = nullptr;
   }
}
