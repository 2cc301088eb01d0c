// Sound profiles: the buffer a whole-file profile shares between its sounds and a streamed one makes
// per sound, and the reload when the profile's own file changes on disk.

#include "core/resourceManager.h"
#include "core/util/path.h"
#include "sfx/sfxBuffer.h"
#include "sfx/sfxSystemTestSupport.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace
{
class SFXProfileTest : public SFXSystemFixture
{
protected:
   /// Counts the profile's changed signal.
   struct ChangeCounter
   {
      U32 count = 0;
      SFXProfile* last = nullptr;
      void changed(SFXProfile* profile)
      {
         count++;
         last = profile;
      }
   };
};
} // namespace

TEST_F(SFXProfileTest, WholeFilesShareOneBufferAndStreamsMakeOneEach)
{
   ASSERT_TRUE(createNullDevice());
   SFXProfile* whole = profile(description(), 100);
   SFXBuffer* first = whole->getBuffer();
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(whole->getBuffer(), first);

   SFXProfile* streamed = profile(description([](SFXDescription& d) { d.mIsStreaming = true; }), 100);
   // The new buffers are held, so that a freed one cannot hand its address to the next.
   StrongRefPtr<SFXBuffer> one = streamed->getBuffer();
   StrongRefPtr<SFXBuffer> two = streamed->getBuffer();
   ASSERT_NE(one.get(), nullptr);
   ASSERT_NE(two.get(), nullptr);
   EXPECT_NE(one.get(), two.get());
}

TEST_F(SFXProfileTest, OnlyAChangeOfItsOwnFileReloadsTheProfile)
{
   ASSERT_TRUE(createNullDevice());
   SFXProfile* track = profile(description(), 100);
   ChangeCounter counter;
   track->getChangedSignal().insertByOrder(&counter, &ChangeCounter::changed);
   StrongRefPtr<SFXBuffer> before = track->getBuffer();
   ASSERT_NE(before.get(), nullptr);
   const String file = track->getFileName();

   // Another file, and the same path in other letters, leave the profile alone.
   std::string shouted = file.chars();
   std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                  [](unsigned char c) { return char(std::toupper(c)); });
   ASSERT_NE(shouted, file.chars());
   for (const std::string& other : {mFolder.file("other.wav"), shouted})
   {
      ResourceManager::instance().changedSignal().raise(Korvex::Path(other.c_str()));
      EXPECT_EQ(counter.count, 0u) << other;
      EXPECT_EQ(track->getBuffer(), before.get()) << other;
   }

   // Its own file: the buffer is dropped, the file read again and the change told.
   ResourceManager::instance().changedSignal().raise(Korvex::Path(file));
   EXPECT_EQ(counter.count, 1u);
   EXPECT_EQ(counter.last, track);
   SFXBuffer* after = track->getBuffer();
   ASSERT_NE(after, nullptr);
   EXPECT_NE(after, before.get());
   EXPECT_FLOAT_EQ(track->getSoundDuration(), 0.1f);
   track->getChangedSignal().removeDelegate(&counter, &ChangeCounter::changed);
}
