#include "sfx/sfxFileStream.h"

#include "core/util/zip/zipTestSupport.h"
#include "sfx/media/sfxVorbisStream.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/sfxResource.h"
#include "sfx/sfxStreamTestSupport.h"
#include "sfx/sfxTestMedia.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <sys/stat.h>

using namespace SFXTestMedia;

namespace
{
/// The readers registered as the sound module registers them, and native paths mounted.
class SFXFileStreamTest : public testing::Test
{
protected:
   void SetUp() override
   {
      SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
      SFXFileStream::registerExtension(".ogg", &SFXVorbisStream::create);
   }
   void TearDown() override
   {
      SFXFileStream::unregisterExtension(".wav");
      SFXFileStream::unregisterExtension(".ogg");
   }

   /// Which reader opened 'path': "wav", "ogg" or "none".
   static std::string openedBy(const std::string& path)
   {
      std::unique_ptr<SFXFileStream> stream(SFXFileStream::create(path.c_str()));
      if (dynamic_cast<SFXWavStream*>(stream.get()))
         return "wav";
      if (dynamic_cast<SFXVorbisStream*>(stream.get()))
         return "ogg";
      return "none";
   }

   ZipTest::NativeRoot mRoot;
   VL2Test::TempFolder mFolder;
};
} // namespace

TEST_F(SFXFileStreamTest, CandidateNamesAreTriedInRegistrationOrder)
{
   const std::string wav = wavFile(1, 8000, 16, 100);
   const std::string ogg = oggFile(1, 8000, 2000);
   writeFile(mFolder.file("door.wav"), wav);
   writeFile(mFolder.file("door.ogg"), ogg);
   writeFile(mFolder.file("wind.ogg"), ogg);
   writeFile(mFolder.file("x.mp3.ogg"), ogg);
   writeFile(mFolder.file("y.mp3.wav"), wav);
   writeFile(mFolder.file("y.mp3.ogg"), ogg);
   writeFile(mFolder.file("z.mp3"), wav);
   writeFile(mFolder.file("broken.wav"), "RIFF");
   writeFile(mFolder.file("broken.ogg"), ogg);

   struct Case
   {
      const char* name;
      const char* opened;
   } cases[] = {
       {"door", "wav"},   {"door.wav", "wav"}, {"door.ogg", "wav"}, {"DOOR.OGG", "wav"},
       {"wind", "ogg"},   {"wind.wav", "ogg"}, {"x.mp3", "ogg"},    {"y.mp3", "wav"},
       {"z.mp3", "none"}, {"broken", "ogg"},   {"missing", "none"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(openedBy(mFolder.file(c.name)), c.opened);
      EXPECT_EQ(SFXFileStream::exists(mFolder.file(c.name).c_str()), std::string(c.opened) != "none");
   }
}

TEST_F(SFXFileStreamTest, UnregisteringAnExtensionKeepsTheOthersPaired)
{
   writeFile(mFolder.file("bell.wav"), wavFile(1, 8000, 16, 100));
   writeFile(mFolder.file("bell.ogg"), oggFile(1, 8000, 2000));
   SFXFileStream::unregisterExtension(".WAV");
   EXPECT_EQ(openedBy(mFolder.file("bell")), "ogg");
   // ".wav" is now an extension nobody registered: "bell.wav.ogg" is tried.
   EXPECT_EQ(openedBy(mFolder.file("bell.wav")), "none");
   SFXFileStream::unregisterExtension(".wav");
   EXPECT_EQ(openedBy(mFolder.file("bell")), "ogg");
   SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
}

TEST_F(SFXFileStreamTest, OnlyRegularFilesAreOpened)
{
   ASSERT_EQ(mkfifo(mFolder.file("pipe.wav").c_str(), 0600), 0);
   ASSERT_EQ(mkdir(mFolder.file("folder.wav").c_str(), 0700), 0);
   writeFile(mFolder.file("folder.ogg"), oggFile(1, 8000, 2000));
   // Nobody writes into the pipe: an open that waited for a writer would never return.
   EXPECT_EQ(openedBy(mFolder.file("pipe")), "none");
   EXPECT_EQ(openedBy(mFolder.file("folder")), "ogg");
}

TEST_F(SFXFileStreamTest, ResourceKeepsNameFormatAndDuration)
{
   writeFile(mFolder.file("step.wav"), wavFile(2, 22050, 16, 33075));
   Resource<SFXResource> resource = SFXResource::load(mFolder.file("step").c_str());
   ASSERT_FALSE(resource.isNull());
   EXPECT_EQ(resource->getFormat(), SFXFormat(2, 32, 22050));
   EXPECT_EQ(resource->getDuration(), 1500u);
   std::unique_ptr<SFXStream> stream(resource->openStream());
   ASSERT_TRUE(stream);
   EXPECT_EQ(stream->getSampleCount(), 33075u);

   EXPECT_TRUE(SFXResource::load(mFolder.file("nothing").c_str()).isNull());
}

TEST_F(SFXFileStreamTest, ClonesMadeWhileAnotherThreadReadsStartWhereTheReaderStood)
{
   // A voice that moves its stream clones it on the main thread while the pool reads the same
   // stream from its file. Each clone starts on a whole frame the reader had reached and reads on
   // from there, and the reader's own data is unharmed.
   std::string wavSamples;
   const std::string wav = wavFile(2, 8000, 16, 40000, &wavSamples);
   const std::string ogg = oggFile(2, 8000, 40000);
   writeFile(mFolder.file("clonedWave.wav"), wav);
   writeFile(mFolder.file("clonedVorbis.ogg"), ogg);
   struct Case
   {
      const char* name;
      std::string samples;
   };
   const Case cases[] = {{"clonedWave.wav", wavSamples}, {"clonedVorbis.ogg", decodeOgg(ogg)}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      ASSERT_FALSE(c.samples.empty());
      std::unique_ptr<SFXFileStream> stream(SFXFileStream::create(mFolder.file(c.name).c_str()));
      ASSERT_TRUE(stream);
      std::atomic<bool> done{false};
      std::string readByThread;
      std::thread reader(
          [&]
          {
             readByThread = SFXStreamTest::readAll(stream.get(), 12);
             done.store(true);
          });
      U32 clones = 0, bad = 0;
      while (!done.load() || clones == 0)
      {
         std::unique_ptr<SFXStream> clone(stream->clone());
         auto* positionable = dynamic_cast<IPositionable<U32>*>(clone.get());
         const U32 start = positionable ? positionable->getPosition() : U32_MAX;
         if (start % 4 != 0 || start > c.samples.size() ||
             SFXStreamTest::readSome(clone.get(), 4096) != c.samples.substr(start, 4096))
            ++bad;
         ++clones;
      }
      reader.join();
      EXPECT_EQ(bad, 0u) << "of " << clones << " clones";
      EXPECT_TRUE(readByThread == c.samples) << readByThread.size() << " bytes read of " << c.samples.size();
   }
}
