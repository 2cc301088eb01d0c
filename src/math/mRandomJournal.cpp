// The journal record of the global random seed, so that a recorded run plays back with the same
// random sequence.
//
// Record, written straight into the journal stream between recorded calls: the short string
// "math/mRandom", the U32 number 22 and the seed as a 32-bit integer. Playback reads the same three
// items and keeps only the seed.

#include "core/util/journal/journal.h"
#include "math/mRandom.h"

namespace
{
const char* const RecordSource = "math/mRandom";
const U32 RecordNumber = 22;

S32 journalRandomSeed(S32 seed)
{
   if (Stream* playback = Journal::playbackStream())
   {
      char source[256];
      U32 number = 0;
      S32 recorded = 0;
      playback->readShortString(source);
      playback->readU32(number);
      // A journal that ends early keeps the live seed rather than an unread value.
      return playback->readU32(recorded) ? recorded : seed;
   }
   if (Stream* recording = Journal::recordingStream())
   {
      recording->writeShortString(RecordSource);
      recording->writeU32(RecordNumber);
      recording->writeU32(seed);
   }
   return seed;
}

const bool sHookInstalled = (gJournalRandomSeedHook = journalRandomSeed, true);
} // namespace
