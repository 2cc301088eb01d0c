// One source update of the sound system against a plain loop doing the same arithmetic, in one
// run, medians of 5:
//
// - the sound system: 1,000 playing 3D sounds on a null device with 32 voices; one update walks
//   every source (status, volume with distance attenuation, pitch, priority) and assigns the
//   voices (a sort of the sounds and the voice hand-out);
// - the plain loop: the same 1,000 distance-attenuated volumes computed from plain arrays and the
//   same keys (playing, weight, start time) sorted.
//
// It prints both medians and their ratio (the goal is at most 3).
//
//   sfxSourcesBench

#include "../console/benchSupport.h"
#include "console/console.h"
#include "console/sim.h"
#include "core/volume.h"
#include "platformPOSIX/posixVolume.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/null/sfxNullProvider.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSound.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestMedia.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
const U32 SoundCount = 1000;
const S32 VoiceCount = 32;
const int Runs = 5;
const int UpdatesPerRun = 50;

double seconds()
{
   using namespace std::chrono;
   return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

struct Plain
{
   std::vector<Point3F> positions;
   std::vector<F32> volumes;
   std::vector<F32> priorities;
   std::vector<U32> startTimes;
   std::vector<F32> attenuated;
};

/// The same work from plain arrays: linear attenuation to a listener at the origin, then the sort
/// of the voice assignment's keys.
void plainUpdate(Plain& plain)
{
   struct Key
   {
      U32 index;
      bool playing;
      F32 weight;
      U32 startTime;
   };
   std::vector<Key> keys(plain.positions.size());
   for (U32 i = 0; i < plain.positions.size(); i++)
   {
      F32 distance = plain.positions[i].len();
      F32 d = std::min(std::max(distance, 1.0f), 100.0f) - 1.0f;
      F32 volume = plain.volumes[i] * (1.0f - d / 99.0f);
      plain.attenuated[i] = volume;
      keys[i] = {i, true, volume + volume * plain.priorities[i], plain.startTimes[i]};
   }
   std::stable_sort(keys.begin(), keys.end(),
                    [](const Key& a, const Key& b)
                    {
                       if (a.playing != b.playing)
                          return a.playing;
                       if (a.weight != b.weight)
                          return a.weight > b.weight;
                       return a.startTime > b.startTime;
                    });
   plain.attenuated[0] += keys[0].weight * 0.0f;
}
} // namespace

int main()
{
   ConsoleBench::Engine started;
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
   SFXNullProvider provider;
   provider.init();
   SFXSystem::init();
   SFXSystem* system = SFXSystem::getSingleton();
   system->createDevice("Null", "SFX Null Device", false, VoiceCount, true);

   std::string folder = (std::filesystem::temp_directory_path() / "sfxSourcesBench").string();
   std::filesystem::create_directories(folder);
   std::string file = folder + "/loop.wav";
   SFXTestMedia::writeFile(file, SFXTestMedia::wavFile(1, 8000, 8, 80000));

   SFXDescription* description = new SFXDescription();
   description->mIs3D = true;
   description->mIsLooping = true;
   description->registerWithSim();
   SFXProfile* profile = new SFXProfile(description, file.c_str(), false);
   profile->registerWithSim();

   std::mt19937 random(7);
   std::uniform_real_distribution<F32> unit(0.0f, 1.0f);
   Plain plain;
   for (U32 i = 0; i < SoundCount; i++)
   {
      SFXSound* sound = static_cast<SFXSound*>(system->createSource(profile));
      Point3F position(unit(random) * 120.0f - 60.0f, unit(random) * 120.0f - 60.0f, 0.0f);
      MatrixF transform;
      transform.setPosition(position);
      sound->setTransform(transform);
      sound->setVolume(unit(random));
      sound->setPriority(unit(random) * 2.0f);
      sound->play();
      plain.positions.push_back(position);
      plain.volumes.push_back(sound->getVolume());
      plain.priorities.push_back(sound->getPriority());
      plain.startTimes.push_back(sound->getPlayStartTime());
   }
   plain.attenuated.resize(SoundCount);

   std::vector<double> engineTimes, plainTimes;
   for (int run = 0; run < Runs; run++)
   {
      double start = seconds();
      for (int i = 0; i < UpdatesPerRun; i++)
         system->_updateSources();
      engineTimes.push_back((seconds() - start) / UpdatesPerRun);

      start = seconds();
      for (int i = 0; i < UpdatesPerRun; i++)
         plainUpdate(plain);
      plainTimes.push_back((seconds() - start) / UpdatesPerRun);
   }

   double engine = median(engineTimes), reference = median(plainTimes);
   std::printf("source update, %u sounds, %d voices: %.3f ms\n", SoundCount, VoiceCount, engine * 1000.0);
   std::printf("plain loop (volumes and sorted keys): %.3f ms\n", reference * 1000.0);
   std::printf("ratio: %.2f (goal <= 3)\n", engine / reference);

   SFXSystem::shutdown();
   std::filesystem::remove_all(folder);
   return 0;
}
