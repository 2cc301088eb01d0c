// Sound datablocks: validation of descriptions, their network form with its quantisation, the
// references between datablocks on the wire and their resolution, the fallback description of
// tracks and the name types.

#include "sfx/sfxSystemTestSupport.h"

#include "console/scriptEval.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxPlayList.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxTypes.h"
#include "support/testSupport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace
{
// Drives sound datablocks through validation, packing, unpacking, registration and preload, then
// checks what is left in their fields. One process plays both sides: a server object is packed
// into a byte buffer, a second stream over the same bytes feeds a fresh object, and references
// resolve against objects in the same Sim. On the receiving side a reference is first a
// placeholder, an id or a name, and sfxResolve or the preload turns it into a pointer. The later
// tests delete the named object and check that the holder's field, its saved text and its packed
// form do without it.
class SFXDescriptionTest : public SFXSystemFixture
{
protected:
   /// The description as a client receives it: packed, unpacked into a fresh object, registered.
   SFXDescription* sendToClient(SFXDescription& server)
   {
      // Writer and reader are separate streams over one buffer, so reading starts again at the
      // first bit. Each call overwrites what the last one packed, and the client has to be
      // unpacked before anything else uses the buffer.
      BitStream out(mBuffer, sizeof(mBuffer));
      server.packData(&out);
      EXPECT_FALSE(out.hasError());
      BitStream in(mBuffer, sizeof(mBuffer));
      SFXDescription* client = new SFXDescription();
      client->unpackData(&in);
      // A gtest ASSERT returns from a void function and cannot be used in this one, which returns
      // a pointer. A failed registration is therefore recorded and the client is still handed
      // back.
      EXPECT_TRUE(client->registerWithSim());
      return SimTest::inRoot(client);
   }

   // Shared by the helper and the tests that pack by hand. gtest builds a new fixture object for
   // each test, so it starts zeroed there, but within a test it keeps the bytes of the previous
   // packing.
   U8 mBuffer[2048] = {};
};

// NaN compares false with every number, so a clamp made of comparisons can let it through. An
// infinity would be clamped to a bound. Both need cases of their own.
const F32 kNaN = std::numeric_limits<F32>::quiet_NaN();
const F32 kInfinity = std::numeric_limits<F32>::infinity();
} // namespace

// Runs a table of cases: the setter of each row spoils some fields of a new description and its
// checker reads the corrected values back. No row sees the values of another.
TEST_F(SFXDescriptionTest, ValidationCorrectsEveryFieldIntoItsRange)
{
   struct Case
   {
      const char* name;
      std::function<void(SFXDescription&)> set;
      std::function<void(const SFXDescription&)> check;
   } cases[] = {
       {"levels, fades and distances",
        [](SFXDescription& d)
        {
           // The corrections differ in kind. Volume 2 is cut to its upper bound 1, a fade of -3
           // rises to 0, but pitch -1 becomes 1 and not 0. The maximum distance has to lie above
           // the minimum, so 5 and 5 give 5.01.
           d.mVolume = 2.0f;
           d.mPitch = -1.0f;
           d.mFadeInTime = -3.0f;
           d.mMinDistance = 5.0f;
           d.mMaxDistance = 5.0f;
        },
        [](const SFXDescription& d)
        {
           EXPECT_FLOAT_EQ(d.mVolume, 1.0f);
           EXPECT_FLOAT_EQ(d.mPitch, 1.0f);
           EXPECT_FLOAT_EQ(d.mFadeInTime, 0.0f);
           EXPECT_FLOAT_EQ(d.mMaxDistance, 5.01f);
        }},
       {"cones too wide", [](SFXDescription& d) { d.mConeInsideAngle = 400, d.mConeOutsideAngle = 90; },
        [](const SFXDescription& d)
        {
           // The outer cone may not be narrower than the inner one. Inner 400 is cut to 360, and
           // outer 90 is then too narrow and is raised to 360. In the next case inner -10 becomes
           // 0, so an outer cone of 90 is left alone.
           EXPECT_EQ(d.mConeInsideAngle, 360);
           EXPECT_EQ(d.mConeOutsideAngle, 360);
        }},
       {"a negative inner cone",
        [](SFXDescription& d) { d.mConeInsideAngle = -10, d.mConeOutsideAngle = 90; },
        [](const SFXDescription& d)
        {
           EXPECT_EQ(d.mConeInsideAngle, 0);
           EXPECT_EQ(d.mConeOutsideAngle, 90);
        }},
       {"negative rolloff means the global one", [](SFXDescription& d) { d.mRolloffFactor = -0.5f; },
        [](const SFXDescription& d) { EXPECT_FLOAT_EQ(d.mRolloffFactor, -1.0f); }},
       {"a rolloff of 0 stays", [](SFXDescription& d) { d.mRolloffFactor = 0.0f; },
        [](const SFXDescription& d) { EXPECT_FLOAT_EQ(d.mRolloffFactor, 0.0f); }},
       {"custom reverb only in 3D", [](SFXDescription& d) { d.mUseCustomReverb = true; },
        [](const SFXDescription& d) { EXPECT_FALSE(d.mUseCustomReverb); }},
       {"reverb ranges",
        [](SFXDescription& d)
        {
           // The setter turns on neither 3D nor custom reverb, so this also shows that the reverb
           // values are brought into range when the reverb is not in use.
           d.mReverb.direct = 2000;
           d.mReverb.roomHF = 5;
           d.mReverb.occlusionRoomRatio = 11.0f;
        },
        [](const SFXDescription& d)
        {
           EXPECT_EQ(d.mReverb.direct, 1000);
           EXPECT_EQ(d.mReverb.roomHF, 0);
           EXPECT_FLOAT_EQ(d.mReverb.occlusionRoomRatio, 10.0f);
        }},
       {"streaming settings that would starve a stream",
        [](SFXDescription& d) { d.mStreamPacketSize = 0, d.mStreamReadAhead = 0; },
        [](const SFXDescription& d)
        {
           // Both settings have a lower bound of 1. The case after this one tests the other end,
           // where 300 becomes 255 and 40 becomes 16.
           EXPECT_EQ(d.mStreamPacketSize, 1);
           EXPECT_EQ(d.mStreamReadAhead, 1);
        }},
       {"streaming settings beyond the wire",
        [](SFXDescription& d) { d.mStreamPacketSize = 300, d.mStreamReadAhead = 40; },
        [](const SFXDescription& d)
        {
           EXPECT_EQ(d.mStreamPacketSize, 255);
           EXPECT_EQ(d.mStreamReadAhead, 16);
        }},
       {"values that are not numbers take their defaults",
        [](SFXDescription& d)
        {
           // Infinities go to the defaults and not to the nearest bound: a plain clamp would turn
           // an outside volume of minus infinity into 0, while 1 is expected.
           d.mVolume = kNaN;
           d.mMinDistance = kInfinity;
           d.mConeOutsideVolume = -kInfinity;
        },
        [](const SFXDescription& d)
        {
           EXPECT_FLOAT_EQ(d.mVolume, 1.0f);
           EXPECT_FLOAT_EQ(d.mMinDistance, 1.0f);
           EXPECT_FLOAT_EQ(d.mConeOutsideVolume, 1.0f);
        }},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      c.check(*description(c.set));
   }
}

// Compares what a client reads with what the server held. Fractions lose precision on the wire, so
// the expected values are written as the step that arrives over the number of steps, while
// distances and fade times come through unchanged.
TEST_F(SFXDescriptionTest, ClientsReadTheQuantisedValues)
{
   SFXDescription server;
   server.mVolume = 0.5f;
   server.mPitch = 1.5f;
   server.mPriority = 1.0f;
   server.mIsLooping = true;
   server.mIs3D = true;
   server.mMinDistance = 2.5f;
   server.mMaxDistance = 40.0f;
   server.mScatterDistance = Point3F(1.0f, 2.0f, 3.0f);
   server.mConeInsideAngle = 90;
   server.mConeOutsideAngle = 270;
   server.mConeOutsideVolume = 0.25f;
   server.mUseCustomReverb = true;
   // The server object is packed without a call to validate() or a registration, so this value is
   // still out of range when packing begins. The client must nevertheless end up with 1000.
   server.mReverb.direct = 2000;
   server.mReverb.occlusionRoomRatio = 2.5f;
   server.mReverb.obstructionLFRatio = 0.5f;
   server.mReverb.flags = 0xff;
   server.mFadeInTime = 0.75f;
   server.mStreamPacketSize = 4;
   server.mParameters[2] = ConsoleTest::intern("Volume");

   SFXDescription* client = sendToClient(server);
   // Six bits give the steps 0 to 63 and the fraction is cut off: 0.5 * 63 = 31.5 becomes 31,
   // about 0.492. The outside volume follows the same way, 0.25 * 63 = 15.75 becoming 15.
   EXPECT_FLOAT_EQ(client->mVolume, 31.0f / 63.0f);
   // The low six bits of trunc(1.5 * 63) = 94.
   EXPECT_FLOAT_EQ(client->mPitch, 30.0f / 63.0f);
   EXPECT_FLOAT_EQ(client->mPriority, 1.0f);
   EXPECT_TRUE(client->mIsLooping);
   EXPECT_TRUE(client->mIs3D);
   EXPECT_FLOAT_EQ(client->mMinDistance, 2.5f);
   EXPECT_FLOAT_EQ(client->mMaxDistance, 40.0f);
   EXPECT_FLOAT_EQ(client->mScatterDistance.z, 3.0f);
   EXPECT_EQ(client->mConeInsideAngle, 90);
   EXPECT_EQ(client->mConeOutsideAngle, 270);
   EXPECT_FLOAT_EQ(client->mConeOutsideVolume, 15.0f / 63.0f);
   EXPECT_TRUE(client->mUseCustomReverb);
   EXPECT_EQ(client->mReverb.direct, 1000);
   // This ratio is scaled by its upper bound 10 before it is cut to seven bits: 2.5 / 10 * 127 =
   // 31.75 becomes 31, which reads back as about 2.44.
   EXPECT_FLOAT_EQ(client->mReverb.occlusionRoomRatio, 31.0f / 127.0f * 10.0f);
   EXPECT_FLOAT_EQ(client->mReverb.obstructionLFRatio, 63.0f / 127.0f);
   // Six bits of flags travel: the reverb instances 2 and 3 are lost.
   EXPECT_EQ(client->mReverb.flags, 63);
   EXPECT_FLOAT_EQ(client->mFadeInTime, 0.75f);
   EXPECT_EQ(client->mStreamPacketSize, 4);
   // EXPECT_EQ on character pointers compares addresses, not text. It holds only if the client
   // interned the received name, as the server side did.
   EXPECT_EQ(client->mParameters[2], ConsoleTest::intern("Volume"));
   EXPECT_EQ(client->mParameters[0], nullptr);

   // Values a patched server sends that are not numbers arrive as the defaults.
   SFXDescription patched;
   patched.mIs3D = true;
   // Set directly and packed without validate(), which would have replaced these values before
   // they reached the stream.
   patched.mFadeInTime = kNaN;
   patched.mMinDistance = kInfinity;
   patched.mScatterDistance.x = kNaN;
   patched.mFadeInEase.param[0] = kNaN;
   SFXDescription* cleaned = sendToClient(patched);
   EXPECT_FLOAT_EQ(cleaned->mFadeInTime, 0.0f);
   EXPECT_FLOAT_EQ(cleaned->mMinDistance, 1.0f);
   EXPECT_FLOAT_EQ(cleaned->mScatterDistance.x, 0.0f);
   EXPECT_FLOAT_EQ(cleaned->mFadeInEase.param[0], -1.0f);

   // Without 3D no custom reverb is sent or kept.
   SFXDescription flat;
   flat.mUseCustomReverb = true;
   flat.validate();
   EXPECT_FALSE(sendToClient(flat)->mUseCustomReverb);
}

// A source group travels by name: a client without a source of that name says so, keeps the
// description without the group and still reads every value after it.
TEST_F(SFXDescriptionTest, ASourceGroupTheClientLacksIsReportedAndTheRestStillArrives)
{
   Con::evaluateScript("datablock SFXDescription(GroupOnlyDescription) {};"
                       "new SFXSource(ServerOnlyGroup) { description = GroupOnlyDescription; };");
   SFXSource* group = dynamic_cast<SFXSource*>(Sim::lookupObject("ServerOnlyGroup"));
   ASSERT_NE(group, nullptr);
   SFXDescription server;
   // The group has to exist while the description is packed, because its name is taken from the
   // object. It is deleted afterwards, so that the lookup on the client's side finds nothing.
   server.mSourceGroup = group;
   server.mIs3D = true;
   server.mMinDistance = 2.5f;
   server.mMaxDistance = 40.0f;
   BitStream out(mBuffer, sizeof(mBuffer));
   server.packData(&out);
   // Cleared before the group is deleted, so that the server object on the stack does not keep a
   // pointer to freed memory.
   server.mSourceGroup = nullptr;
   group->deleteObject();

   VL2Test::ConsoleCapture capture;
   BitStream in(mBuffer, sizeof(mBuffer));
   SFXDescription client;
   client.unpackData(&in);
   EXPECT_TRUE(
       capture.contains("SFXDescription::unpackData: sfxReadAndResolve - no SFXSource 'ServerOnlyGroup'"));
   EXPECT_EQ(client.mSourceGroup, nullptr);
   EXPECT_TRUE(client.mIs3D);
   // The stream has no markers between fields. If the client failed to consume the whole group
   // name, this and the later values would be read from the wrong bits.
   EXPECT_FLOAT_EQ(client.mMinDistance, 2.5f);
   EXPECT_FLOAT_EQ(client.mMaxDistance, 40.0f);
   EXPECT_FALSE(in.hasError());
}

// Checks the wire form of a reference, its placeholder in the slot and its resolution. A set flag
// says that there is a reference, a second one tells name from id, and then the id or the name
// follows. The failing cases after the table use hand-written bits and a placeholder made by a
// cast.
TEST_F(SFXDescriptionTest, ReferencesTravelByIdOrByName)
{
   // Ids are sent in ten bits, counted from 3. So 3 is sent as 0 and 1026 as 1023, the largest
   // value that fits, while 1027 would need 1024 and goes by name.
   struct Case
   {
      SimObjectId id;
      const char* name;
      bool byName;
      U32 sent;
   } cases[] = {
       {3, "SentFirst", false, 0},
       {1026, "SentLast", false, 1023},
       {1027, "SentByName", true, 0},
       {2000, "SentByNameToo", true, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Must come before the registration, which is where the object gets its id. The ASSERT after
      // it confirms the id, since the expected bits depend on it.
      Sim::forceNextObjectId(c.id);
      SFXDescription* desc = new SFXDescription();
      ASSERT_TRUE(desc->registerWithSimNamed(c.name));
      ASSERT_EQ(desc->getId(), c.id);

      U8 buffer[256] = {};
      BitStream out(buffer, sizeof(buffer));
      sfxWriteTrack(&out, desc);
      // A reader of its own for the raw bits. The stream used for sfxReadTrack below begins again
      // at the first bit.
      BitStream bits(buffer, sizeof(buffer));
      EXPECT_TRUE(bits.getFlag());
      EXPECT_EQ(bits.getFlag(), c.byName);
      if (!c.byName)
      {
         EXPECT_EQ(bits.readIntBits(10), c.sent);
      }

      BitStream in(buffer, sizeof(buffer));
      void* slot = nullptr;
      sfxReadTrack(&in, &slot);
      if (!c.byName)
      {
         // Until it is resolved, the slot holds an id as twice its value plus one: 3 is stored as
         // 7 and 1026 as 2053. It must not be used as a pointer before sfxResolve has replaced it.
         EXPECT_EQ(reinterpret_cast<uintptr_t>(slot), uintptr_t(c.id) * 2 + 1);
      }
      SFXDescription* resolved = static_cast<SFXDescription*>(slot);
      String error;
      EXPECT_TRUE(sfxResolve(&resolved, error));
      EXPECT_EQ(resolved, desc);
      desc->deleteObject();
   }

   // Nothing resolves: the slot is cleared and the error names the class and the reference.
   U8 buffer[64] = {};
   BitStream out(buffer, sizeof(buffer));
   out.putFlag(true);
   out.putFlag(false);
   // Written by hand for an id that no object has. 14 is sent, the reader adds 3 to get 17, and
   // the slot then holds 17 * 2 + 1 = 35.
   out.writeIntBits(17 - 3, 10);
   BitStream in(buffer, sizeof(buffer));
   void* slot = nullptr;
   sfxReadTrack(&in, &slot);
   EXPECT_EQ(reinterpret_cast<uintptr_t>(slot), 35u);
   SFXDescription* unresolved = static_cast<SFXDescription*>(slot);
   String error;
   EXPECT_FALSE(sfxResolve(&unresolved, error));
   EXPECT_EQ(unresolved, nullptr);
   EXPECT_STREQ(error.chars(),
                "sfxResolve - Could not resolve networked SFXDescription datalock with id '17'");

   // A reference by name is held as the address of the interned name, stored in a slot typed as an
   // object pointer. The cast builds that state directly, without a stream.
   SFXDescription* named =
       reinterpret_cast<SFXDescription*>(const_cast<char*>(ConsoleTest::intern("Nowhere")));
   EXPECT_FALSE(sfxResolve(&named, error));
   EXPECT_EQ(error.chars(), "sfxResolve - Could not resolve local SFXDescription datablock with name '" +
                                ConsoleTest::spelling("Nowhere") + "'");

   // A track's description that does not resolve fails its preload.
   std::memset(buffer, 0, sizeof(buffer));
   BitStream trackOut(buffer, sizeof(buffer));
   trackOut.putFlag(true);
   trackOut.putFlag(false);
   trackOut.writeIntBits(17 - 3, 10);
   // These writes follow the order in which SFXProfile::unpackData reads: the description
   // reference, eight flags, the file name, one more flag. They must change together with it, or
   // the name would be read from the wrong place.
   for (int i = 0; i < 8; i++)
      trackOut.putFlag(false);
   trackOut.writePackedString("beep");
   trackOut.putFlag(false);
   BitStream trackIn(buffer, sizeof(buffer));
   SFXProfile* clientProfile = new SFXProfile();
   clientProfile->unpackData(&trackIn);
   // Registration succeeds although the description is still a placeholder. The missing object
   // shows up in preload, which returns false and passes on the message of sfxResolve.
   ASSERT_TRUE(clientProfile->registerWithSim());
   SimTest::inRoot(clientProfile);
   EXPECT_EQ(clientProfile->getFileName(), String("beep"));
   EXPECT_FALSE(clientProfile->preload(false, error));
   EXPECT_STREQ(error.chars(),
                "sfxResolve - Could not resolve networked SFXDescription datalock with id '17'");
}

// The order of the steps is the test. First no description exists and registration fails, then
// there is one and it is taken, and at last one named AudioEffects is preferred although the other
// is older and still there.
TEST_F(SFXDescriptionTest, TracksFallBackToAudioEffectsOrTheFirstDescription)
{
   {
      VL2Test::ConsoleCapture capture;
      SFXProfile* orphan = new SFXProfile();
      EXPECT_FALSE(orphan->registerWithSimNamed("Orphan"));
      EXPECT_TRUE(capture.contains("SFXTrack(Orphan)::onAdd: The profile is missing a description!"));
      // Registration failed, so the object was not put into a group and the test deletes it
      // itself.
      orphan->deleteObject();
   }
   SFXDescription* first = description();
   SFXProfile* withFirst = SimTest::make<SFXProfile>();
   EXPECT_EQ(withFirst->getDescription(), first);

   SFXDescription* effects = new SFXDescription();
   ASSERT_TRUE(effects->registerWithSimNamed("AudioEffects"));
   SimTest::inRoot(effects);
   SFXProfile* withEffects = SimTest::make<SFXProfile>();
   EXPECT_EQ(withEffects->getDescription(), effects);
}

// Calls the console type directly on a local pointer that stands for a field. One name of the
// right class sets it, and formatting turns it back into the name.
TEST_F(SFXDescriptionTest, NameTypesTakeOneObjectOfTheirClass)
{
   SFXDescription* desc = new SFXDescription();
   ASSERT_TRUE(desc->registerWithSimNamed("NamedDescription"));
   SimTest::inRoot(desc);
   SFXProfile* track = new SFXProfile(desc, "", false);
   ASSERT_TRUE(track->registerWithSimNamed("NamedTrack"));
   SimTest::inRoot(track);

   SFXTrack* slot = nullptr;
   const char* trackName[] = {"NamedTrack"};
   Con::parseTypedValue(TypeSFXTrackName, &slot, 0, 1, trackName, nullptr, 0);
   EXPECT_EQ(slot, track);
   EXPECT_STREQ(Con::formatTypedValue(TypeSFXTrackName, &slot, 0, nullptr, 0), "NamedTrack");

   {
      VL2Test::ConsoleCapture capture;
      const char* two[] = {"NamedTrack", "NamedTrack"};
      Con::parseTypedValue(TypeSFXTrackName, &slot, 0, 2, two, nullptr, 0);
      EXPECT_TRUE(capture.contains("(TypeSFXTrackName) Cannot set multiple args to a single SFXTrack."));
      // Too many arguments leave the slot as it was. An object of the wrong class, tested next,
      // empties it instead.
      EXPECT_EQ(slot, track);
   }

   // A description is no track.
   const char* descriptionName[] = {"NamedDescription"};
   Con::parseTypedValue(TypeSFXTrackName, &slot, 0, 1, descriptionName, nullptr, 0);
   EXPECT_EQ(slot, nullptr);
   EXPECT_STREQ(Con::formatTypedValue(TypeSFXTrackName, &slot, 0, nullptr, 0), "");
}

// An older script's channel names the description's source group through the game's mapping; only
// a channel number reaches that script line, so a channel text cannot run script of its own.
TEST_F(SFXDescriptionTest, AnOlderChannelMapsToItsSourceGroupAndRunsNothingElse)
{
   Con::evaluateScript("datablock SFXDescription(ChannelGroupDescription) {};"
                       "new SFXSource(ChannelMusic) { description = ChannelGroupDescription; };"
                       "$ran = 0;"
                       "function sfxOldChannelToGroup(%channel) { if (%channel == 3) return ChannelMusic; "
                       "return \"\"; }");
   struct Row
   {
      const char* channel;
      bool resolved;
   };
   // Pasted into a call in script, the fourth text would close the parenthesis after 3, set $ran
   // to 1 and open a new one to balance the rest. It has to be rejected even though it begins with
   // a valid channel.
   const Row rows[] = {{"3", true},           {"-3", false}, {"8", false}, {"3 ); $ran = 1; ( 3", false},
                       {"1234567890", false}, {"", false}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.channel);
      VL2Test::ConsoleCapture capture;
      const std::string made = Con::evaluateScript(
          (std::string("return new SFXDescription() { channel = \"") + row.channel + "\"; };").c_str());
      auto* description = dynamic_cast<SFXDescription*>(Sim::lookupObject(made.c_str()));
      ASSERT_NE(description, nullptr);
      EXPECT_EQ(description->mSourceGroup == Sim::lookupObject("ChannelMusic"), row.resolved);
      // An empty channel means that none was given, so it stays unresolved without a message. The
      // other unresolved rows must be reported.
      EXPECT_EQ(capture.contains("SFXDescription::onAdd - could not resolve channel"),
                !row.resolved && row.channel[0] != '\0');
      description->deleteObject();
   }
   // The default -1 would show that the variable is missing. Reading 0 proves that the setup
   // script ran and that no channel text changed the value.
   EXPECT_EQ(Con::readIntVariable("$ran", -1), 0) << "the channel text ran as script";
}

// A description keeps no pointer to a deleted source group: the field then reads empty, and a
// group it named before is no longer watched.
TEST_F(SFXDescriptionTest, ADeletedSourceGroupLeavesTheDescriptionWithoutOne)
{
   // The group is changed before FirstGroup is deleted. If the description still watched the first
   // group, that deletion would empty a field which by then names the second.
   Con::evaluateScript("datablock SFXDescription(GroupsDescription) {};"
                       "new SFXSource(FirstGroup) { description = GroupsDescription; };"
                       "new SFXSource(SecondGroup) { description = GroupsDescription; };"
                       "datablock SFXDescription(GroupedDescription) { sourceGroup = FirstGroup; };"
                       "GroupedDescription.sourceGroup = SecondGroup; FirstGroup.delete();");
   EXPECT_STREQ(Con::evaluateScript("return GroupedDescription.sourceGroup;"), "SecondGroup");
   Con::evaluateScript("SecondGroup.delete();");
   EXPECT_STREQ(Con::evaluateScript("return GroupedDescription.sourceGroup;"), "");
   Con::evaluateScript("GroupedDescription.delete();");
}

// A track keeps no pointer to a deleted description, however it came by it: the field then reads
// empty, a new source of the track has none, and the track saves and sends without one.
TEST_F(SFXDescriptionTest, ADeletedDescriptionLeavesItsTracksWithoutOne)
{
   // The last part creates a source for each track, so the sound system needs a device, here one
   // without real output.
   ASSERT_TRUE(createNullDevice());
   SFXTestMedia::writeFile(mFolder.file("held.wav"), SFXTestMedia::wavFile(1, 1000, 8, 100));
   const std::string file = mFolder.file("held.wav");
   auto track = [](const char* name) { return Sim::lookupObjectOf<SFXTrack>(name); };
   struct Case
   {
      const char* name;
      /// Makes the track holding the description named HeldDescription.
      std::function<SFXTrack*()> make;
   } cases[] = {
       {"a datablock's field",
        [&]
        {
           Con::evaluateScript(("datablock SFXProfile(HeldTrack) { description = HeldDescription; "
                                "filename = \"" +
                                file + "\"; };")
                                   .c_str());
           return track("HeldTrack");
        }},
       {"the field set on a play list",
        [&]
        {
           // The list begins with another description, which is deleted after the change. That
           // must not empty the field, while the later deletion of HeldDescription must.
           Con::evaluateScript("datablock SFXDescription(OtherDescription) {};"
                               "datablock SFXPlayList(HeldTrack) { description = OtherDescription; };"
                               "HeldTrack.description = HeldDescription; OtherDescription.delete();");
           return track("HeldTrack");
        }},
       {"the fallback description",
        [&]
        {
           // Renamed for a moment so that a play list without a description picks it as its
           // fallback. The old name is then put back, because the test looks for it in the saved
           // text.
           Con::evaluateScript("HeldDescription.setName(AudioEffects); datablock SFXPlayList(HeldTrack) {};"
                               "AudioEffects.setName(HeldDescription);");
           return track("HeldTrack");
        }},
       {"a client's preload",
        [&]
        {
           SFXDescription* held = Sim::lookupObjectOf<SFXDescription>("HeldDescription");
           SFXPlayList server;
           server.setDescription(held);
           BitStream out(mBuffer, sizeof(mBuffer));
           server.packData(&out);
           BitStream in(mBuffer, sizeof(mBuffer));
           SFXPlayList* client = new SFXPlayList();
           client->unpackData(&in);
           String error;
           // Here the preload comes before the registration, so the placeholder is already a
           // pointer to HeldDescription when the list is registered.
           EXPECT_TRUE(client->preload(false, error)) << error.chars();
           EXPECT_TRUE(client->registerWithSimNamed("HeldTrack"));
           return SimTest::inRoot(client);
        }},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Made anew in each case, because the previous one ended with its deletion. The track is
      // deleted at the end of the loop for the same reason: its name is used again.
      Con::evaluateScript("datablock SFXDescription(HeldDescription) {};");
      SFXDescription* held = Sim::lookupObjectOf<SFXDescription>("HeldDescription");
      ASSERT_NE(held, nullptr);
      SFXTrack* holder = c.make();
      ASSERT_NE(holder, nullptr);
      ASSERT_EQ(holder->getDescription(), held);
      held->deleteObject();

      EXPECT_EQ(holder->getDescription(), nullptr);
      EXPECT_STREQ(holder->lookupFieldValue(ConsoleTest::intern("description"), nullptr), "");
      // Played: a source of it reads the defaults, or none is made.
      if (SFXSource* source = system->createSource(holder))
      {
         EXPECT_EQ(source->getDescription(), nullptr);
         source->deleteObject();
      }
      const std::string saved = SimTest::written([&](Stream& stream) { holder->write(stream, 0); });
      // Both sides are in lower case, so the name is found however it is capitalised. The quotes
      // limit the match to a whole value.
      EXPECT_EQ(VL2Test::lowerCase(saved).find("\"helddescription\""), std::string::npos) << saved;
      // Sent: the client receives no description.
      BitStream out(mBuffer, sizeof(mBuffer));
      holder->packData(&out);
      BitStream in(mBuffer, sizeof(mBuffer));
      // Created by class name because the cases mix profiles and play lists. It is not registered,
      // so the unique_ptr owns it.
      std::unique_ptr<SFXTrack> received(
          dynamic_cast<SFXTrack*>(AbstractClassRep::createInstanceByName(holder->getClassName())));
      ASSERT_NE(received, nullptr);
      received->unpackData(&in);
      String error;
      // Having no description is not an error here, unlike a reference that cannot be resolved.
      // The preload does not put a fallback in its place either.
      EXPECT_TRUE(received->preload(false, error)) << error.chars();
      EXPECT_EQ(received->getDescription(), nullptr);
      holder->deleteObject();
   }
}

// Every slot by which a sound datablock names another reads empty once that one is deleted, and
// the holder then saves and sends without it (a play list takes the description there is).
TEST_F(SFXDescriptionTest, ADeletedDatablockEmptiesEverySoundSlotNamingIt)
{
   Con::evaluateScript("datablock SFXDescription(SlotDescription) {};");
   struct Case
   {
      const char* target;
      const char* holder;
      const char* field;
   } cases[] = {
       {"SFXProfile(Named) { description = SlotDescription; }", "SFXPlayList", "track[2]"},
       {"SFXState(Named)", "SFXPlayList", "state[2]"},
       {"SFXState(Named)", "SFXState", "includedStates[1]"},
       {"SFXState(Named)", "SFXState", "excludedStates[3]"},
       {"SFXEnvironment(Named)", "SFXAmbience", "environment"},
       {"SFXPlayList(Named) { description = SlotDescription; }", "SFXAmbience", "soundTrack"},
       {"SFXState(Named)", "SFXAmbience", "states[3]"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.holder) + "." + c.field);
      // A target with a body in braces needs just a semicolon, while one without gets an empty
      // body: "SFXState(Named)" becomes "datablock SFXState(Named) {};".
      const std::string target =
          std::string("datablock ") + c.target + (std::strchr(c.target, '{') ? ";" : " {};");
      const std::string holder =
          std::string("datablock ") + c.holder + "(Holder) { " + c.field + " = Named; };";
      Con::evaluateScript((target + holder).c_str());
      SimDataBlock* held = Sim::lookupObjectOf<SimDataBlock>("Holder");
      ASSERT_NE(held, nullptr);
      const std::string read = std::string("return Holder.") + c.field + ";";
      // Proves that the slot was filled before the deletion. Otherwise the check for an empty one
      // would pass even if the assignment had done nothing.
      ASSERT_EQ(VL2Test::lowerCase(Con::evaluateScript(read.c_str())), "named");
      Con::evaluateScript("Named.delete();");

      EXPECT_STREQ(Con::evaluateScript(read.c_str()), "");
      const std::string saved = SimTest::written([&](Stream& stream) { held->write(stream, 0); });
      EXPECT_EQ(VL2Test::lowerCase(saved).find("\"named\""), std::string::npos) << saved;
      BitStream out(mBuffer, sizeof(mBuffer));
      held->packData(&out);
      EXPECT_FALSE(out.hasError());
      held->deleteObject();
   }
}

// From unpacking to preloading, a client's datablock keeps the references it received apart from
// its links: script reads the links empty meanwhile, and saving or packing it takes no id or name
// for an object. The preload then resolves them.
TEST_F(SFXDescriptionTest, AClientsLinksReadEmptyUntilThePreloadResolvesThem)
{
   Con::evaluateScript("datablock SFXDescription(LinkedDescription) {}; datablock SFXState(Linked) {};"
                       "datablock SFXEnvironment(LinkedEnvironment) {};");
   struct Case
   {
      const char* holder;
      const char* field;
      const char* named;
   } cases[] = {
       {"SFXPlayList", "description", "LinkedDescription"},
       {"SFXPlayList", "state[2]", "Linked"},
       {"SFXPlayList", "track[5]", "LinkedTrack"},
       {"SFXState", "includedStates[1]", "Linked"},
       {"SFXState", "excludedStates[3]", "Linked"},
       {"SFXAmbience", "environment", "LinkedEnvironment"},
       {"SFXAmbience", "soundTrack", "LinkedTrack"},
       {"SFXAmbience", "states[3]", "Linked"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.holder) + "." + c.field);
      // LinkedTrack and ServerHolder are made and deleted in each case, while the three datablocks
      // created above the table serve them all.
      Con::evaluateScript((std::string("datablock SFXPlayList(LinkedTrack) {}; datablock ") + c.holder +
                           "(ServerHolder) { " + c.field + " = " + c.named + "; };")
                              .c_str());
      SimDataBlock* server = Sim::lookupObjectOf<SimDataBlock>("ServerHolder");
      ASSERT_NE(server, nullptr);
      BitStream out(mBuffer, sizeof(mBuffer));
      server->packData(&out);
      BitStream in(mBuffer, sizeof(mBuffer));
      SimDataBlock* client = dynamic_cast<SimDataBlock*>(AbstractClassRep::createInstanceByName(c.holder));
      ASSERT_NE(client, nullptr);
      client->unpackData(&in);
      // Registered before the preload, unlike the play list of the deletion test, because script
      // needs the name to read the field while it is unresolved.
      ASSERT_TRUE(client->registerWithSimNamed("ClientHolder"));
      SimTest::inRoot(client);

      const std::string read = std::string("return ClientHolder.") + c.field + ";";
      EXPECT_STREQ(Con::evaluateScript(read.c_str()), "");
      const std::string saved = SimTest::written([&](Stream& stream) { client->write(stream, 0); });
      // With the quotes, a search for Linked does not match LinkedDescription or LinkedTrack,
      // which may rightly be in the text.
      const std::string quoted = "\"" + VL2Test::lowerCase(c.named) + "\"";
      EXPECT_EQ(VL2Test::lowerCase(saved).find(quoted), std::string::npos) << saved;
      U8 again[2048] = {};
      BitStream packed(again, sizeof(again));
      client->packData(&packed);
      EXPECT_FALSE(packed.hasError());

      String error;
      EXPECT_TRUE(client->preload(false, error)) << error.chars();
      // Server and client share one Sim, so the received id or name resolves to the object that
      // the server's field names.
      EXPECT_EQ(VL2Test::lowerCase(Con::evaluateScript(read.c_str())), VL2Test::lowerCase(c.named));
      Con::evaluateScript("ClientHolder.delete(); ServerHolder.delete(); LinkedTrack.delete();");
   }
}
