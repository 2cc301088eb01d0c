/*
 * Checks how file-backed sound streams are found by name, opened, cloned and refused, using small
 * sounds generated per test. The fixture registers the wave and Vorbis readers before a test and
 * removes them after it, because the registry is shared by the whole process. Tests write
 * candidate files into a temporary folder and learn from the dynamic type of the returned stream
 * which reader took them. A separate in-memory source misbehaves only when duplicated, which lets
 * a stream open normally and then fail to clone. Where a refusal must explain itself, the console
 * is captured around that one call and compared whole.
 */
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
#include <sys/stat.h>
#include <thread>

using namespace SFXTestMedia;

namespace
{
/// The readers registered as the sound module registers them, and native paths mounted.
class SFXFileStreamTest : public testing::Test
{
protected:
   void SetUp() override
   {
      // The order counts: when a name has both a wave and an Ogg file, the reader registered first
      // is expected to win.
      SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
      SFXFileStream::registerExtension(".ogg", &SFXVorbisStream::create);
   }
   void TearDown() override
   {
      // The registry is static and outlives the fixture, so entries left here would still be
      // present when the next test registers its own.
      SFXFileStream::unregisterExtension(".wav");
      SFXFileStream::unregisterExtension(".ogg");
   }

   /// Which reader opened 'path': "wav", "ogg" or "none".
   static std::string openedBy(const std::string& path)
   {
      // The caller owns the stream. A failed open gives null, and dynamic_cast of null is null
      // too, so failure falls through both tests to "none".
      std::unique_ptr<SFXFileStream> stream(SFXFileStream::create(path.c_str()));
      if (dynamic_cast<SFXWavStream*>(stream.get()))
         return "wav";
      if (dynamic_cast<SFXVorbisStream*>(stream.get()))
         return "ogg";
      return "none";
   }

   // Declared before the folder, so it is destroyed after it: the mount outlasts the files that
   // tests reach through it.
   ZipTest::NativeRoot mRoot;
   VL2Test::TempFolder mFolder;
};

/// Bytes in memory behind a stream that may lack a duplicate, or whose duplicate may not seek or
/// may hold other bytes.
class HandleStream : public Stream
{
public:
   // Describes what duplicate() hands out. The cases below fill it by position, so the order of
   // made, seeks and bytes must stay.
   struct Duplicate
   {
      bool made = true;
      bool seeks = true;
      std::string bytes;
   };

   // 'seeks' governs this stream alone; 'duplicate' governs the one made from it. That is how a
   // source can open without trouble and fail only on cloning.
   HandleStream(const std::string& bytes, bool seeks, const Duplicate& duplicate)
       : mInner(SFXStreamTest::memoryStream(bytes)), mSeeks(seeks), mDuplicate(duplicate)
   {
      mStatus = Ok;
   }
   bool readBytes(U32 count, void* buffer) override
   {
      const bool ok = mInner->readBytes(count, buffer);
      // Status lives in this object, not in the inner stream, so it has to be copied after each
      // forwarded read or seek; otherwise a caller would keep seeing Ok after a failed or short
      // read.
      mStatus = mInner->getStatus();
      return ok;
   }
   bool writeBytes(U32, const void*) override { return false; }
   bool supports(U32 mask) const override
   {
      // Clears the write bit, and the position bit as well when seeking is off, before asking the
      // inner stream. Asked for StreamPosition alone with mSeeks false, the inner stream is asked
      // about a mask of 0.
      return mInner->supports(mask & ~StreamWrite & (mSeeks ? ~0u : ~U32(StreamPosition)));
   }
   U32 tell() const override { return mInner->tell(); }
   bool seek(U32 position) override
   {
      const bool ok = mInner->seek(position);
      mStatus = mInner->getStatus();
      return ok;
   }
   U32 totalSize() override { return mInner->totalSize(); }
   Stream* duplicate() override
   {
      if (!mDuplicate.made)
         return nullptr;
      // The copy gets a description with made = false, so duplicating the duplicate gives null and
      // the chain ends after one generation.
      Duplicate none;
      none.made = false;
      return new HandleStream(mDuplicate.bytes, mDuplicate.seeks, none);
   }

private:
   std::unique_ptr<MemStream> mInner;
   bool mSeeks;
   Duplicate mDuplicate;
};
} // namespace

TEST_F(SFXFileStreamTest, AFailedCloneSaysWhyAndGivesNothing)
{
   const std::string wav = wavFile(1, 8000, 16, 200);
   const std::string ogg = oggFile(1, 22050, 5000);
   HandleStream::Duplicate none;
   none.made = false;
   // Holds a valid Ogg file, so the lack of seeking is the only thing that can make it fail; the
   // next one seeks but holds no Ogg data.
   HandleStream::Duplicate unseekable{true, false, ogg};
   HandleStream::Duplicate garbage{true, true, std::string(4096, 'x')};
   const struct
   {
      const char* name;
      SFXFileStream* (*create)(Stream*);
      // Refers to the wav and ogg strings above, which must therefore outlive the table; the
      // duplicate and the lines are copies.
      const std::string& bytes;
      HandleStream::Duplicate duplicate;
      std::vector<std::string> lines;
   } cases[] = {
       {"wave without a duplicate",
        &SFXWavStream::create,
        wav,
        none,
        {"SFXFileStream::SFXFileStream() - Failed to clone source stream"}},
       {"vorbis without a duplicate",
        &SFXVorbisStream::create,
        ogg,
        none,
        {"SFXFileStream::SFXFileStream() - Failed to clone source stream"}},
       {"vorbis whose duplicate cannot seek",
        &SFXVorbisStream::create,
        ogg,
        unseekable,
        {"SFXVorbisStream::SFXVorbisStream() - Source stream does not allow seeking"}},
       {"vorbis whose duplicate holds no vorbis",
        &SFXVorbisStream::create,
        ogg,
        garbage,
        {"SFXVorbisStream::SFXVorbisStream() - Opening Vorbis stream failed"}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::unique_ptr<SFXFileStream> stream(c.create(new HandleStream(c.bytes, true, c.duplicate)));
      ASSERT_TRUE(stream);
      // Starts after the stream has opened, so only what clone() prints is compared. The
      // comparison is of the whole list: an extra line fails as much as a missing one.
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(stream->clone(), nullptr);
      EXPECT_EQ(console.lines(), c.lines);
   }
}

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

   // A registered ending is dropped before candidates are formed, so "door.ogg" finds door.wav
   // first. An unregistered one is kept: "x.mp3" leads to x.mp3.ogg, while z.mp3 is not opened
   // under its bare name although it holds wave data. "broken" shows that a candidate its reader
   // rejects does not end the search.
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
      // exists() must agree with create() on each name, including z.mp3, where a file of exactly
      // that name is present and the answer is still false.
      EXPECT_EQ(SFXFileStream::exists(mFolder.file(c.name).c_str()), std::string(c.opened) != "none");
   }
}

TEST_F(SFXFileStreamTest, UnregisteringAnExtensionKeepsTheOthersPaired)
{
   writeFile(mFolder.file("bell.wav"), wavFile(1, 8000, 16, 100));
   writeFile(mFolder.file("bell.ogg"), oggFile(1, 8000, 2000));
   // The ending matches without regard to case. Had the remaining ending been left paired with the
   // wave reader, bell.ogg would not open as "ogg".
   SFXFileStream::unregisterExtension(".WAV");
   EXPECT_EQ(openedBy(mFolder.file("bell")), "ogg");
   // ".wav" is now an extension nobody registered: "bell.wav.ogg" is tried.
   EXPECT_EQ(openedBy(mFolder.file("bell.wav")), "none");
   // Removing an ending that is no longer registered must leave the remaining one alone.
   SFXFileStream::unregisterExtension(".wav");
   EXPECT_EQ(openedBy(mFolder.file("bell")), "ogg");
   // Restores the pair that TearDown removes.
   SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
}

TEST_F(SFXFileStreamTest, OnlyRegularFilesAreOpened)
{
   ASSERT_EQ(mkfifo(mFolder.file("pipe.wav").c_str(), 0600), 0);
   // A directory bearing a candidate's name must be passed over, letting the search go on to
   // folder.ogg.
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
   // The second number counts the bits of a whole frame: 2 channels of 16 bits make 32.
   EXPECT_EQ(resource->getFormat(), SFXFormat(2, 32, 22050));
   // Milliseconds: 33075 frames at 22050 Hz last 1.5 seconds.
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
      // Guards against a failed decode, since an empty reference would leave nothing to compare
      // the clones with.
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
      // The second condition guarantees at least one clone even if the reader finishes before this
      // loop begins.
      while (!done.load() || clones == 0)
      {
         std::unique_ptr<SFXStream> clone(stream->clone());
         auto* positionable = dynamic_cast<IPositionable<U32>*>(clone.get());
         // A missing clone yields U32_MAX, which is 3 modulo 4 and so counts as bad at once. The
         // short circuit below then keeps readSome from getting null and substr from throwing on a
         // start beyond the end. A start equal to the size is allowed: both sides are then empty.
         const U32 start = positionable ? positionable->getPosition() : U32_MAX;
         if (start % 4 != 0 || start > c.samples.size() ||
             SFXStreamTest::readSome(clone.get(), 4096) != c.samples.substr(start, 4096))
            ++bad;
         ++clones;
      }
      // The join must come before readByThread is examined, and before the stream the thread reads
      // is destroyed.
      reader.join();
      EXPECT_EQ(bad, 0u) << "of " << clones << " clones";
      // Compares inside EXPECT_TRUE so that a mismatch prints two sizes, not 160000 bytes of sound
      // twice.
      EXPECT_TRUE(readByThread == c.samples) << readByThread.size() << " bytes read of " << c.samples.size();
   }
}

TEST_F(SFXFileStreamTest, AWaveFormatThatDoesNotPlayIsNamedOnceAndWiderPcmPlays)
{
   const std::string samples = pcmBytes(100, 2, 32);
   // An extensible format chunk: the plain 16 bytes, the extension's size, valid bits, channel
   // mask and the sub-format, whose first two bytes are its tag.
   Chunk extensible = formatChunk(0xFFFE, 2, 44100, 24);
   // The length is passed explicitly because the literal contains zero bytes; without it the
   // string would end after its first byte.
   const std::string extension("\x16\x00\x18\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00\x00\x10\x00"
                               "\x80\x00\x00\xaa\x00\x38\x9b\x71",
                               24);
   extensible.data += extension;
   const struct
   {
      const char* name;
      std::string file;
      const char* held;
   } refused[] = {
       {"float32", riffFile({formatChunk(3, 2, 44100, 32), dataChunk(samples)}), "32-bit IEEE float (tag 3)"},
       {"float64", riffFile({formatChunk(3, 1, 44100, 64), dataChunk(samples)}), "64-bit IEEE float (tag 3)"},
       {"adpcm", riffFile({formatChunk(2, 1, 22050, 4), dataChunk(samples)}),
        "4-bit Microsoft ADPCM (tag 2)"},
       {"pcm12", riffFile({formatChunk(1, 2, 44100, 12), dataChunk(samples)}), "12-bit PCM (tag 1)"},
       {"extensible", riffFile({extensible, dataChunk(samples)}),
        "WAVE_FORMAT_EXTENSIBLE (tag 0xFFFE) holding 24-bit PCM (tag 1)"},
   };
   for (const auto& c : refused)
   {
      SCOPED_TRACE(c.name);
      const std::string path = mFolder.file(std::string(c.name) + ".wav");
      writeFile(path, c.file);
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(openedBy(path), "none");
      // A sound opens again for each use: the reason is said the first time.
      EXPECT_EQ(openedBy(path), "none");
      // Two opens and a list of exactly one line prove that the reason is not repeated. Each case
      // has its own path, so an earlier case cannot silence a later one.
      EXPECT_EQ(console.lines(),
                std::vector<std::string>{"SFXFileStream::create - " + path + ": the sound is " + c.held +
                                         "; only plain PCM (tag 1) of 8, 16, 24 or 32 bits plays"});
   }
   // 24- and 32-bit PCM open, and say nothing.
   for (U32 bits : {24u, 32u})
   {
      const std::string path = mFolder.file("pcm" + std::to_string(bits) + ".wav");
      writeFile(path, wavFile(2, 44100, bits, 100));
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(openedBy(path), "wav") << bits;
      EXPECT_TRUE(console.lines().empty()) << bits;
   }
}

TEST_F(SFXFileStreamTest, AChainedOggStreamOfPartsInOtherFormatsIsRefusedAndSaysWhy)
{
   // One format serves the whole stream: a part of other channels or another rate cannot play.
   const std::string path = mFolder.file("chain.ogg");
   // Joining two complete Ogg files end to end makes a chained stream. The first part is an
   // ordinary mono sound, so the refusal shows that later parts are examined at opening.
   writeFile(path, oggFile(1, 22050, 5000, 0.3f, 11) + oggFile(2, 44100, 5000, 0.3f, 12));
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(openedBy(path), "none");
   EXPECT_EQ(console.lines(),
             std::vector<std::string>{"SFXFileStream::create - " + path +
                                      ": part 2 of the chained stream has 2 channels at 44100 "
                                      "Hz, part 1 has 1 at 22050 Hz; every part must match"});
}
