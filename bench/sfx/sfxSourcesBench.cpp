// One source update of the sound system against a plain loop doing the same arithmetic, in one
// run, medians of 5:
//
// - the sound system: 1,000 playing 3D sounds on a null device with 32 voices; one update walks
//   every source (status, volume with distance attenuation, pitch, priority) and assigns the
//   voices (a sort of the sounds and the voice hand-out);
// - the plain loop: the same 1,000 volumes (with the group's), distance attenuations, pitches and
//   priorities computed from plain arrays, the same keys (playing, weight, start time) sorted, the
//   sounds kept in that order and the voices handed to the first 32 audible ones.
//
// It prints both medians and their ratio (the goal is at most 3), once both sides came to the same
// volumes, pitches, priorities, voiced sounds and culled count.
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
   std::vector<F32> pitches;
   std::vector<F32> priorities;
   std::vector<U32> startTimes;
   /// The group's volume, pitch and priority, which each sound's take.
   F32 groupVolume = 1.0f, groupPriority = 1.0f;
   /// What an update gives: each sound's volume, pitch and priority, the sounds in order of
   /// importance, which hold a voice, and how many went without.
   std::vector<F32> attenuated, effectivePitches, effectivePriorities;
   std::vector<U32> order;
   std::vector<U8> voiced;
   U32 culled = 0;
};

/// The same work from plain arrays: each sound's volume with its group's and a linear attenuation
/// to a listener at the origin (distances 1 to 100), its pitch and priority, then the sort of the
/// voice assignment's keys, the order kept, and the voices handed to the first audible sounds.
void plainUpdate(Plain& plain, U32 voices)
{
   struct Key
   {
      U32 index;
      bool playing;
      F32 weight;
      U32 startTime;
   };
   const U32 count = U32(plain.positions.size());
   std::vector<Key> keys(count);
   for (U32 i = 0; i < count; i++)
   {
      const F32 distance = plain.positions[i].len();
      const F32 d = std::min(std::max(distance, 1.0f), 100.0f) - 1.0f;
      const F32 volume = (1.0f - d / 99.0f) * (plain.volumes[i] * plain.groupVolume);
      const F32 priority = plain.priorities[i] * plain.groupPriority;
      plain.attenuated[i] = volume;
      plain.effectivePitches[i] = plain.pitches[i];
      plain.effectivePriorities[i] = priority;
      keys[i] = {i, true, volume + volume * priority, plain.startTimes[i]};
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
   U32 held = 0;
   plain.culled = 0;
   for (U32 i = 0; i < count; i++)
   {
      const U32 index = keys[i].index;
      plain.order[i] = index;
      const bool voice = plain.attenuated[index] > 0.0f && held < voices;
      plain.voiced[index] = voice;
      held += voice ? 1 : 0;
      plain.culled += voice ? 0 : 1;
   }
}

/// The sounds on which the two sides disagree: volume, pitch, priority or voice, and the culled
/// counts.
U32 disagreements(const Plain& plain, const std::vector<SFXSound*>& sounds, const SFXSystem* system)
{
   U32 count = 0;
   for (U32 i = 0; i < sounds.size(); i++)
   {
      const SFXSound* sound = sounds[i];
      const bool same = std::fabs(sound->getAttenuatedVolume() - plain.attenuated[i]) <= 1e-6f &&
                        sound->getEffectivePitch() == plain.effectivePitches[i] &&
                        sound->getEffectivePriority() == plain.effectivePriorities[i] &&
                        sound->hasVoice() == (plain.voiced[i] != 0);
      count += same ? 0 : 1;
   }
   return count + (U32(system->getNumCulled()) == plain.culled ? 0 : 1);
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
   std::vector<SFXSound*> sounds;
   for (U32 i = 0; i < SoundCount; i++)
   {
      SFXSound* sound = static_cast<SFXSound*>(system->createSource(profile));
      Point3F position(unit(random) * 120.0f - 60.0f, unit(random) * 120.0f - 60.0f, 0.0f);
      MatrixF transform;
      transform.setPosition(position);
      sound->setTransform(transform);
      sound->setVolume(unit(random));
      sound->setPriority(unit(random) * 2.0f);
      sounds.push_back(sound);
      plain.positions.push_back(position);
      plain.volumes.push_back(sound->getVolume());
      plain.pitches.push_back(sound->getPitch());
      plain.priorities.push_back(sound->getPriority());
      plain.startTimes.push_back(sound->getPlayStartTime());
   }
   if (SFXSource* group = sounds.front()->getSourceGroup())
   {
      plain.groupVolume = group->getAttenuatedVolume();
      plain.groupPriority = group->getEffectivePriority();
   }
   // The sounds start most important first, so the first audible ones take the voices and no
   // later one needs to take a voice back. Whether a voiced sound may give its voice up depends on
   // how far it has played, which is the time the run took: started in another order, the hand-out
   // would differ from run to run.
   {
      plain.attenuated.resize(SoundCount);
      plain.effectivePitches.resize(SoundCount);
      plain.effectivePriorities.resize(SoundCount);
      plain.order.resize(SoundCount);
      plain.voiced.resize(SoundCount);
      plainUpdate(plain, U32(VoiceCount));
      for (U32 index : plain.order)
         sounds[index]->play();
      for (U32 i = 0; i < SoundCount; i++)
         plain.startTimes[i] = sounds[i]->getPlayStartTime();
   }
   std::vector<double> engineTimes, plainTimes;
   for (int run = 0; run < Runs; run++)
   {
      double start = seconds();
      for (int i = 0; i < UpdatesPerRun; i++)
         system->_updateSources();
      engineTimes.push_back((seconds() - start) / UpdatesPerRun);

      start = seconds();
      for (int i = 0; i < UpdatesPerRun; i++)
         plainUpdate(plain, U32(VoiceCount));
      plainTimes.push_back((seconds() - start) / UpdatesPerRun);
   }

   double engine = median(engineTimes), reference = median(plainTimes);
   std::printf("source update, %u sounds, %d voices: %.3f ms, %d voiced, %d culled\n", SoundCount, VoiceCount,
               engine * 1000.0, system->getNumVoices(), system->getNumCulled());
   std::printf("plain loop (volumes, pitches, priorities, sorted keys, voices): %.3f ms, %u culled\n",
               reference * 1000.0, plain.culled);
   const U32 differing = disagreements(plain, sounds, system);
   int status = 0;
   if (differing != 0)
   {
      std::printf(
          "no ratio: %u of %u sounds (or the culled count) differ between the two, not the same work\n",
          differing, SoundCount);
      status = 1;
   }
   else
      std::printf("ratio: %.2f (goal <= 3); both sides gave the same volumes, voices and culled count\n",
                  engine / reference);

   SFXSystem::shutdown();
   std::filesystem::remove_all(folder);
   return status;
}
