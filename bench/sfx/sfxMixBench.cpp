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
//   format (48 kHz stereo, each mono sample to both channels).
//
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

/// The plain program: every file decoded to 16-bit samples and summed into the stereo float mix.
double plainMix(const std::string& file, float* sink)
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
            mix[i * 2] += value;
            mix[i * 2 + 1] += value;
         }
      }
      sink[0] += mix[0];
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
double engineMix(SFXSystem* system, SFXProfile* profile, void (*render)(unsigned, float*),
                 Platform::ManualTimeSource* clock, float* sink, U32* blocks, U32* starved)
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
      *blocks = block + 1;
      if (std::all_of(sounds.begin(), sounds.end(), [](SFXSound* sound) { return sound->isStopped(); }))
         break;
   }
   for (SFXSound* sound : sounds)
      sound->deleteObject();
   return processSeconds() - start;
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
   std::vector<double> engineTimes, plainTimes;
   long engineFaults = 0, plainFaults = 0;
   std::string runsText;
   double engineSystem = 0.0, plainSystem = 0.0;
   for (int run = 0; run < runs; run++)
   {
      const Usage before = usageNow();
      engineTimes.push_back(engineMix(system, profile, render, &clock, &sink, &blocks, &starved));
      const Usage between = usageNow();
      plainTimes.push_back(plainMix(file, &sink));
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
   std::printf("ratio: %.2f (goal <= 1.3)\n", engine / plain);

   SFXSystem::shutdown();
   std::filesystem::remove_all(folder);
   Platform::setTimeSource(nullptr);
   return 0;
}
