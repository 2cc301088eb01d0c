#pragma once

// The test-control face of the FMOD stand-in: extra exports of libfmodex64.so that only tests call
// (through dlsym on the same library the engine loaded). They choose the output, set the reported
// versions and drivers, force result codes, render the mix by hand and read counters.

#include "fmod.h"

#ifdef __cplusplus
extern "C"
{
#endif

   /// Output modes: Manual renders only through standinFmod_render; Nothing mixes inside
   /// FMOD_System_Update for the time passed; SDL mixes on SDL's audio thread.
   enum
   {
      STANDIN_FMOD_OUTPUT_MANUAL = 0,
      STANDIN_FMOD_OUTPUT_NOTHING = 1,
      STANDIN_FMOD_OUTPUT_SDL = 2,
   };

   /// The mix rate and channel count of every output.
   enum
   {
      STANDIN_FMOD_MIX_RATE = 48000,
      STANDIN_FMOD_MIX_CHANNELS = 2,
   };

   /// Forgets every forced code, counter and setting: one driver, versions 0x44430, SDL output.
   void standinFmod_reset(void);
   /// The output the next FMOD_System_Init opens.
   void standinFmod_setOutput(int mode);
   /// The output actually in use (SDL falls back to Nothing when no device opens).
   int standinFmod_getOutput(void);
   void standinFmod_setVersions(unsigned int exVersion, unsigned int eventVersion);
   unsigned int standinFmod_getEventVersion(void);
   /// Replaces the driver list (by default one driver, listed for SDL output only when SDL opens an
   /// audio device): 'count' drivers with names, capability bits and speaker modes.
   void standinFmod_setDrivers(int count, const char* const* names, const unsigned int* caps,
                               const int* speakerModes);
   /// Makes the named function answer 'code' the next 'times' calls (-1: every call).
   void standinFmod_failNext(const char* function, int code, int times);
   /// Called by every function: the forced code for it, or 0.
   int standinFmod_forced(const char* function);
   /// Mixes 'frames' frames at the mix rate into 'out' (interleaved stereo floats; may be null),
   /// advancing the stand-in's clock, and runs the DSP units added to the mix.
   void standinFmod_render(unsigned int frames, float* out);
   /// Counters: "calls:<function>", "channels" (live), "virtualChannels", "sounds", "dsps",
   /// "initFlags", "initChannels", "speakerMode", "driver", "dspBufferLength", "dspBufferCount",
   /// "rolloffFlags" of the last channel played, "reverbEnvironment", "reverbFlags",
   /// "ambientReverbEnvironment", "ambientReverbRoom", "memoryStatsNotBlocking" (statistics asked
   /// for without waiting).
   int standinFmod_getInt(const char* name);
   /// Recorded texts: "pluginPath", "mediaPath".
   const char* standinFmod_getString(const char* name);
   /// Records a text (the event library records its media path here).
   void standinFmod_setString(const char* name, const char* value);
   /// Counts a call from the event library.
   void standinFmod_countCall(const char* function);

   /// Event library: the most instances of one event that may play at once (0: no limit); an
   /// event's own "maxInstances" comes first. Opening or starting one more answers 83.
   void standinFmodEvent_setInstanceLimit(int limit);
   /// Event library: releases every project and forgets the instance limit.
   void standinFmodEvent_reset(void);
   /// Event library counters: "projects", "instances" (open), "playing", "loadedGroups",
   /// "loads:<group name>" (LoadEventData calls since the data was freed), "resource:<group name>"
   /// (the resource kind of the last load).
   int standinFmodEvent_getInt(const char* name);
   /// What an instance was given: "volume", "pitch", "paused", "started", "stopImmediate",
   /// "positionX/Y/Z"; 0 for a dead handle or an unknown name.
   int standinFmodEvent_getFloat(FMOD_EVENT* event, const char* name, float* value);

#include "fmod.h"

#ifdef __cplusplus
}
#endif
