// Mixing streamed sounds, in one run, medians of 5 (processor time of the whole process):
//
// - the sound system: 16 streamed Ogg Vorbis sounds of 60 s played through sources, their stream
//   buffers and the engine's own readers (FMOD does not open the files) and the FMOD provider over
//   its stand-in, whose mix is rendered by hand in blocks of 1,024 frames until every sound has
//   stopped. Everything runs on the main thread ("$_forceAllMainThread"): rendered far faster than
//   real time, the mix would otherwise outrun readers and an update thread that keep real time;
//   on one thread each update refills the rings before the next block is mixed. The sound
//   system's clock is driven by hand and advances by one block's time for each block;
// - a plain program: the same files decoded with ov_read and summed into a float mix of the same
//   format at the sounds' volume (48 kHz stereo, each mono sample to both channels).
//
// A first, unmeasured run keeps both mixes: the ratio is printed only when they hold the same
// samples (after the sound system's silent start) and no block was mixed while a ring lacked data.
// It prints both medians and their ratio (the goal is at most 1.3), and the page faults and system
// time of each side a run.
//
//   sfxMixBench [runs]

#include "../console/benchSupport.h"
#include "console/console.h"
#include "console/sim.h"
#include "core/volume.h"
#include "platform/threads/threadPool.h"
#include "platform/timeSource.h"
#include "platformPOSIX/posixVolume.h"
#include "sfx/fmod/sfxFMODProvider.h"
#include "sfx/media/sfxVorbisStream.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSound.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestMedia.h"
#include "sfx/sfxVoice.h"
#include "support/testPaths.h"

#include "fmodControl.h"

#include <vorbis/vorbisfile.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const U32 Voices = 16;
const U32 Seconds = 60;
const U32 Block = 1024;

double processSeconds()
{
   timespec now;
   clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
   return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/// Page faults and system time of the process so far.
struct Usage
{
   long faults;
   double systemSeconds;
};

Usage usageNow()
{
   rusage usage;
   getrusage(RUSAGE_SELF, &usage);
   return {usage.ru_minflt + usage.ru_majflt,
           double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6};
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

/// The plain program: every file decoded to 16-bit samples and summed into the stereo float mix at
/// the sounds' volume, as the provider's mixer sums them. With 'capture' each block's mix is kept.
double plainMix(const std::string& file, float gain, float* sink, std::vector<float>* capture)
{
   const double start = processSeconds();
   std::vector<OggVorbis_File> files(Voices);
   for (OggVorbis_File& vorbis : files)
      if (ov_fopen(file.c_str(), &vorbis) != 0)
      {
         std::fprintf(stderr, "cannot open %s\n", file.c_str());
         std::exit(1);
      }
   std::vector<float> mix(size_t(Block) * 2);
   std::vector<short> samples(Block);
   U32 open = Voices;
   while (open > 0)
   {
      std::fill(mix.begin(), mix.end(), 0.0f);
      for (OggVorbis_File& vorbis : files)
      {
         if (!vorbis.datasource)
            continue;
         size_t filled = 0;
         while (filled < Block)
         {
            int section = 0;
            const long got = ov_read(&vorbis, reinterpret_cast<char*>(samples.data() + filled),
                                     int((Block - filled) * 2), 0, 2, 1, &section);
            if (got <= 0)
            {
               ov_clear(&vorbis);
               vorbis.datasource = nullptr;
               open--;
               break;
            }
            filled += size_t(got) / 2;
         }
         for (size_t i = 0; i < filled; i++)
         {
            const float value = float(samples[i]) / 32768.0f;
            mix[i * 2] += gain * value;
            mix[i * 2 + 1] += gain * value;
         }
      }
      sink[0] += mix[0];
      if (capture)
         capture->insert(capture->end(), mix.begin(), mix.end());
   }
   return processSeconds() - start;
}

/// Whether every playing sound's ring holds the next block (a check that the measured mix is the
/// stream's, not what a ring held from before).
bool allFed(const std::vector<SFXSound*>& sounds)
{
   for (SFXSound* sound : sounds)
   {
      SFXVoice* voice = sound->getVoice();
      auto* buffer = voice ? static_cast<SFXInternal::SFXWrapAroundBuffer*>(voice->getBuffer()) : nullptr;
      // A voice waiting for its first packet does not advance.
      if (!buffer || voice->getStatus() != SFXStatusPlaying || buffer->getStatus() == SFXBuffer::STATUS_AtEnd)
         continue;
      const U32 frameBytes = buffer->getFormat().getBytesPerSample();
      const U32 wanted = std::min(voice->getPosition() + Block, buffer->getNumSamples());
      if (frameBytes && buffer->getWriteOffset() / frameBytes < wanted)
         return false;
   }
   return true;
}

/// The sound system: the sounds played from the start, the mix rendered until all have stopped.
/// With 'capture' each block's mix is kept.
double engineMix(SFXSystem* system, SFXProfile* profile, void (*render)(unsigned, float*),
                 Platform::ManualTimeSource* clock, float* sink, U32* blocks, U32* starved,
                 std::vector<float>* capture)
{
   const double start = processSeconds();
   std::vector<SFXSound*> sounds;
   for (U32 i = 0; i < Voices; i++)
   {
      SFXSound* sound = static_cast<SFXSound*>(system->createSource(profile));
      sound->play();
      sounds.push_back(sound);
   }
   std::vector<float> mix(size_t(Block) * 2);
   const U32 limit = (Seconds + 30) * STANDIN_FMOD_MIX_RATE / Block;
   for (U32 block = 0; block < limit; block++)
   {
      clock->advanceMilliseconds(1000.0 * Block / double(STANDIN_FMOD_MIX_RATE));
      system->_update();
      if (!allFed(sounds))
         (*starved)++;
      render(Block, mix.data());
      sink[0] += mix[0];
      if (capture)
         capture->insert(capture->end(), mix.begin(), mix.end());
      *blocks = block + 1;
      if (std::all_of(sounds.begin(), sounds.end(), [](SFXSound* sound) { return sound->isStopped(); }))
         break;
   }
   for (SFXSound* sound : sounds)
      sound->deleteObject();
   return processSeconds() - start;
}

/// The mix between its first and last sounding value: the sound system's voices start after the
/// update that gives them their first packets, the plain program's at once.
std::vector<float> sounding(const std::vector<float>& mix)
{
   size_t first = 0, last = mix.size();
   while (first < last && mix[first] == 0.0f)
      first++;
   while (last > first && mix[last - 1] == 0.0f)
      last--;
   // From a whole frame's start.
   first -= first % 2;
   return std::vector<float>(mix.begin() + std::ptrdiff_t(first), mix.begin() + std::ptrdiff_t(last));
}

/// Where two mixes differ: the values (after their silent starts) further apart than a rounding,
/// and the difference of their lengths.
struct MixDifference
{
   size_t values = 0;
   size_t lengths = 0;
   float largest = 0.0f;
};

MixDifference compareMixes(const std::vector<float>& engine, const std::vector<float>& plain)
{
   const std::vector<float> a = sounding(engine), b = sounding(plain);
   MixDifference difference;
   difference.lengths = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
   for (size_t i = 0; i < std::min(a.size(), b.size()); i++)
   {
      const float apart = std::fabs(a[i] - b[i]);
      difference.largest = std::max(difference.largest, apart);
      if (apart > 1e-5f)
         difference.values++;
   }
   return difference;
}
} // namespace

int main(int argc, char** argv)
{
   const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
   const std::string libraries = VL2Test::runPath("/lib");
   void* standin = dlopen((libraries + "/libfmodex64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
   if (!standin)
   {
      std::fprintf(stderr, "%s\n", dlerror());
      return 1;
   }
   auto setOutput = reinterpret_cast<void (*)(int)>(dlsym(standin, "standinFmod_setOutput"));
   auto render = reinterpret_cast<void (*)(unsigned, float*)>(dlsym(standin, "standinFmod_render"));
   setOutput(STANDIN_FMOD_OUTPUT_MANUAL);

   // The sound system's clock follows the rendered mix: one block's time a block. On the
   // machine's clock a millisecond passing between a sound's start and its voice would restart
   // its stream at that position, decoding its first packets again, in some runs and not others.
   Platform::ManualTimeSource clock;
   Platform::setTimeSource(&clock);
   ConsoleBench::Engine started;
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   SFXFileStream::registerExtension(".ogg", &SFXVorbisStream::create);
   SFXFMODProvider::setLibraryFolder(libraries.c_str());
   SFXFMODProvider provider;
   provider.init();
   SFXSystem::init();
   SFXSystem* system = SFXSystem::getSingleton();
   Con::writeVariable("$pref::SFX::FMOD::noCustomFileLoading", "1");
   Con::writeVariable("$_forceAllMainThread", "1");
   ThreadPool::forceAllMainThread = true;
   if (!system->createDevice("FMOD", "", false, 32, true))
   {
      std::fprintf(stderr, "no FMOD device\n");
      return 1;
   }

   // A folder of this run's own: another run would delete it when it ends.
   const std::string folder =
       (std::filesystem::temp_directory_path() / ("sfxMixBench-" + std::to_string(getpid()))).string();
   std::filesystem::create_directories(folder);
   const std::string file = folder + "/minute.ogg";
   SFXTestMedia::writeFile(file,
                           SFXTestMedia::oggFile(1, STANDIN_FMOD_MIX_RATE, Seconds * STANDIN_FMOD_MIX_RATE));

   SFXDescription* description = new SFXDescription();
   description->mIsStreaming = true;
   description->registerWithSim();
   SFXProfile* profile = new SFXProfile(description, file.c_str(), false);
   profile->registerWithSim();

   float sink = 0.0f;
   U32 blocks = 0, starved = 0;
   // One run unmeasured, both mixes kept: the ratio means something only when the sound system
   // mixed the plain program's samples.
   std::vector<float> engineCapture, plainCapture;
   engineMix(system, profile, render, &clock, &sink, &blocks, &starved, &engineCapture);
   plainMix(file, description->mVolume, &sink, &plainCapture);
   const MixDifference difference = compareMixes(engineCapture, plainCapture);
   const U32 checkStarved = starved;
   starved = 0;
   std::vector<float>().swap(engineCapture);
   std::vector<float>().swap(plainCapture);
   std::vector<double> engineTimes, plainTimes;
   long engineFaults = 0, plainFaults = 0;
   std::string runsText;
   double engineSystem = 0.0, plainSystem = 0.0;
   for (int run = 0; run < runs; run++)
   {
      const Usage before = usageNow();
      engineTimes.push_back(engineMix(system, profile, render, &clock, &sink, &blocks, &starved, nullptr));
      const Usage between = usageNow();
      plainTimes.push_back(plainMix(file, description->mVolume, &sink, nullptr));
      const Usage after = usageNow();
      engineFaults += between.faults - before.faults;
      char line[96];
      std::snprintf(line, sizeof(line), "%s%.3f/%.3f s (%ld faults)", run ? ", " : "", engineTimes.back(),
                    plainTimes.back(), between.faults - before.faults);
      runsText += line;
      engineSystem += between.systemSeconds - before.systemSeconds;
      plainFaults += after.faults - between.faults;
      plainSystem += after.systemSeconds - between.systemSeconds;
   }

   const double engine = median(engineTimes), plain = median(plainTimes);
   std::printf("%u streamed voices of %u s, blocks of %u frames (checksum %g)\n", Voices, Seconds, Block,
               double(sink));
   std::printf("sound system through FMOD: %.3f s processor time, %u blocks until all stopped, %u mixed "
               "while a ring lacked data\n",
               engine, blocks, starved);
   std::printf("plain ov_read and float mix: %.3f s processor time\n", plain);
   std::printf("page faults a run: %ld sound system, %ld plain; system time a run: %.3f s, %.3f s\n",
               engineFaults / runs, plainFaults / runs, engineSystem / runs, plainSystem / runs);
   std::printf("by run, sound system/plain: %s\n", runsText.c_str());
   int status = 0;
   if (difference.values != 0 || difference.lengths != 0 || checkStarved != 0)
   {
      std::printf("no ratio: the mixes differ (%zu values more than 1e-5 apart, largest %g; lengths %zu "
                  "values apart; %u blocks mixed while a ring lacked data), not the same work\n",
                  difference.values, double(difference.largest), difference.lengths, checkStarved);
      status = 1;
   }
   else
      std::printf("ratio: %.2f (goal <= 1.3); the mixes are the same samples\n", engine / plain);

   SFXSystem::shutdown();
   std::filesystem::remove_all(folder);
   Platform::setTimeSource(nullptr);
   return status;
}
