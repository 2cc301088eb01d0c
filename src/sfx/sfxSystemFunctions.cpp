// The script face of the sound system: devices, sources, the global 3D settings and the dumps.

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxEngineTypes.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Null text reads as 0, and so does text that does not start with a number, since atof reports no
// error: "2.5m" gives 2.5 and "abc" gives 0.
F32 floatArgument(const char* text)
{
   return text ? F32(std::atof(text)) : 0.0f;
}

/// A transform without rotation at the three coordinates from argv[first]; slots beyond argc
/// read as 0.
MatrixF transformAt(S32 argc, const char** argv, S32 first)
{
   MatrixF transform;
   // Each slot is checked against argc on its own, so a call may leave out trailing coordinates.
   // With first = 2 and argc = 4, x and y come from argv[2] and argv[3] and z is 0.
   Point3F position(first < argc ? floatArgument(argv[first]) : 0.0f,
                    first + 1 < argc ? floatArgument(argv[first + 1]) : 0.0f,
                    first + 2 < argc ? floatArgument(argv[first + 2]) : 0.0f);
   transform.setPosition(position);
   return transform;
}

// Turns a source into the script result: its id as text, or "0" for null. Callers can therefore
// pass on the result of a failed creation without a check of their own.
const char* idResult(SFXSource* source)
{
   return source ? Con::cstringToReturnBuffer(source->getIdString()) : "0";
}

/// A profile made in code for a description and a file, registered; null (with the caller's
/// error) when it cannot be registered.
SFXProfile* temporaryProfile(SFXDescription* description, const char* fileName, const char* function)
{
   // The file name goes in through the intern table because the caller's pointer comes from argv,
   // which belongs to the script call, while the profile outlives that call.
   SFXProfile* profile = new SFXProfile(description, gInternTable->intern(fileName), true);
   if (!profile->registerWithSim())
   {
      Con::errorPrintf("%s - unable to create profile", function);
      // A profile that failed to register is disposed of here, so callers that get null have
      // nothing to release.
      profile->deleteObject();
      return nullptr;
   }
   return profile;
}

} // namespace

// clang-format off
// These functions are exported as fn<name> as well.
DefineEngineFunctionWithLimits(sfxCreateDevice, bool,
                               ( const char* provider, const char* device, bool useHardware, S32 maxBuffers ), ,
                               5, 5,
                               "( string provider, string device, bool useHardware, int maxBuffers ) Try to "
                               "create a new sound device using the given properties.")
{
   SFXSystem* system = SFXSystem::getSingleton();
   // The final true is changeDevice, which defaults to false in createDevice; a script call always
   // asks for the change. Without a system the result is false.
   return system && system->createDevice(provider, device, useHardware, maxBuffers, true);
}

DefineEngineFunctionWithLimits(sfxDeleteDevice, void, (), , 1, 1,
                               "() Delete the currently active sound device and release all its resources.")
{
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->deleteDevice();
}

DefineEngineFunctionWithLimits(sfxDeleteWhenStopped, void, ( SFXSource* source ), , 2, 2,
                               "( SFXSource source ) Mark the given source for deletion as soon as it moves "
                               "into stopped state.")
{
   SFXSystem* system = SFXSystem::getSingleton();
   if (source && system)
      system->deleteWhenStopped(source);
}

DefineEngineFunctionWithLimits(sfxDumpSources, void, ( bool includeGroups ), (false), 1, 2,
                               "( bool includeGroups = false ) Dump information about all current SFXSource "
                               "instances to the console.")
{
   // The flag changes sense on the way: scripts say whether to include groups, dumpSources takes
   // whether to exclude them. The script default of false thus becomes excludeGroups = true. The
   // null output sends the text to the console.
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->dumpSources(nullptr, !includeGroups);
}

DefineEngineFunctionWithLimits(sfxDumpSourcesToString, const char*, ( bool includeGroups ), (false), 1, 2,
                               "( bool includeGroups = false ) Dump information about all current SFXSource "
                               "instances to a string.")
{
   SFXSystem* system = SFXSystem::getSingleton();
   if (!system)
      return "";
   String text;
   system->dumpSources(&text, !includeGroups);
   // The text is a local String that dies on return, so its characters must move to the console's
   // return buffer first.
   return Con::cstringToReturnBuffer(text.chars());
}

DefineEngineFunctionWithLimits(sfxGetAvailableDevices, const char*, (), , 1, 1,
                               "() Get a list of all available sound devices.")
{
   // The device list comes from a static method, so this works before a system exists. The
   // temporary String lives until the end of the full expression, long enough for the buffer call
   // to read it.
   return Con::cstringToReturnBuffer(SFXSystem::getAvailableDevicesString().chars());
}

DefineEngineFunctionWithLimits(sfxGetDeviceInfo, const char*, (), , 1, 1,
                               "() Return information about the currently active sound device.")
{
   SFXSystem* system = SFXSystem::getSingleton();
   return system ? Con::cstringToReturnBuffer(system->getDeviceInfoString().chars()) : "";
}

DefineEngineFunctionWithLimits(sfxGetDistanceModel, SFXDistanceModel, (), , 1, 1,
                               "() Get the falloff curve type currently being applied to 3D sounds.")
{
   SFXSystem* system = SFXSystem::getSingleton();
   // Without a system the answer is Linear, the same model a new system starts with.
   return system ? system->getDistanceModel() : SFXDistanceModelLinear;
}

DefineEngineFunctionWithLimits(sfxGetDopplerFactor, F32, (), , 1, 1,
                               "() Get the current global doppler effect setting.")
{
   SFXSystem* system = SFXSystem::getSingleton();
   // The 0 returned without a system differs from a new system's starting factor of 0.5.
   return system ? system->getDopplerFactor() : 0.0f;
}

DefineEngineFunctionWithLimits(sfxGetRolloffFactor, F32, (), , 1, 1,
                               "() Get the current global scale factor applied to volume attenuation of 3D "
                               "sounds.")
{
   SFXSystem* system = SFXSystem::getSingleton();
   return system ? system->getRolloffFactor() : 0.0f;
}

DefineEngineFunctionWithLimits(sfxSetDistanceModel, void, ( SFXDistanceModel model ), , 2, 2,
                               "( SFXDistanceModel model ) Set the falloff curve type to use for "
                               "distance-based volume attenuation of 3D sounds.")
{
   // A host's value outside the enumeration is Linear, as an unknown name is for scripts.
   const SFXDistanceModel value =
       model == SFXDistanceModelLogarithmic ? SFXDistanceModelLogarithmic : SFXDistanceModelLinear;
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->setDistanceModel(value);
}

DefineEngineFunctionWithLimits(sfxSetDopplerFactor, void, ( F32 value ), , 2, 2,
                               "( float value ) Set the global doppler effect scale factor.")
{
   if (value < 0.0f)
   {
      Con::errorPrintf("sfxSetDopplerFactor - factor must be >0");
      return;
   }
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->setDopplerFactor(value);
}

DefineEngineFunctionWithLimits(
    sfxSetRolloffFactor, void, ( F32 value ), , 2, 2,
    "( float value ) Set the global scale factor to apply to volume attenuation of "
    "3D sounds in the logarithmic model.")
{
   // Written as a negated comparison so that NaN is refused along with zero and negative values;
   // "value <= 0" would let NaN through, because every ordered comparison with NaN is false.
   if (!(value > 0.0f))
   {
      Con::errorPrintf("sfxSetRolloffFactor - factor must be >0");
      return;
   }
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->setRolloffFactor(value);
}

DefineEngineFunctionWithLimits(sfxStop, void, ( SFXSource* source ), , 2, 2,
                               "( SFXSource source ) Stop playback of the given source.")
{
   // Stopping goes straight to the source and needs no system, unlike sfxStopAndDelete, where the
   // system does the discarding.
   if (source)
      source->stop(-1.0f);
}

DefineEngineFunctionWithLimits(sfxStopAndDelete, void, ( SFXSource* source ), , 2, 2,
                               "( SFXSource source ) Stop playback of the given source and delete it.")
{
   SFXSystem* system = SFXSystem::getSingleton();
   if (source && system)
      system->stopAndDiscardSource(source);
}

// clang-format on

ConsoleFunction(closeAllOpenSFXHandles, void, 1, 1, "() Stop and delete every sound source.")
{
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->closeAllOpenSFXHandles();
}

ConsoleFunction(
    sfxCreateSource, const char*, 2, 6,
    "( SFXTrack track | ( SFXDescription description, string filename ) [, float x, float y, float z ] ) "
    "Create a new source that plays the given track or file.")
{
   SFXSystem* system = SFXSystem::getSingleton();
   if (!system)
      return "0";

   // The first argument decides the form of the call: a track is tried first, then a description.
   // The forms place the coordinates differently, from argv[2] after a track and from argv[3]
   // after a description and its file name.
   if (SFXTrack* track = Sim::lookupObjectOf<SFXTrack>(argv[1]))
   {
      // With the track alone no transform is passed at all, which is not the same call as passing
      // one at the origin. Any further argument builds a transform: a track followed by just 5
      // gives position (5, 0, 0).
      if (argc == 2)
         return idResult(system->createSource(track));
      MatrixF transform = transformAt(argc, argv, 2);
      return idResult(system->createSource(track, &transform));
   }

   SFXDescription* description = Sim::lookupObjectOf<SFXDescription>(argv[1]);
   if (!description)
   {
      Con::normalPrintf("Unable to locate sound track/description '%s'", argv[1]);
      return "0";
   }
   SFXProfile* profile = temporaryProfile(description, argc > 2 ? argv[2] : "", "sfxCreateSource");
   if (!profile)
      return "0";

   SFXSource* source;
   if (argc <= 3)
      source = system->createSource(profile);
   else
   {
      MatrixF transform = transformAt(argc, argv, 3);
      source = system->createSource(profile, &transform);
   }
   // The profile goes once the last source that plays it does.
   profile->setFlag(SimObject::autoDelete, true);
   // With no source to play it, nothing would ever trigger the automatic deletion, so the profile
   // is deleted by hand.
   if (!source)
      profile->deleteObject();
   return idResult(source);
}

ConsoleFunction(
    sfxPlay, const char*, 2, 5,
    "( SFXSource source | ( SFXTrack track [, vector position | float x, float y, float z ] ) ) Start "
    "playing the given source or create a new source for the given track and play it.")
{
   // An existing source is looked for only when it is the sole argument; with a position present,
   // argv[1] must name a track. A source found here is played as it is and is not marked for
   // deletion on stop, unlike the one created further down.
   if (argc == 2)
      if (SFXSource* source = Sim::lookupObjectOf<SFXSource>(argv[1]))
      {
         source->play(-1.0f);
         return idResult(source);
      }

   SFXTrack* track = Sim::lookupObjectOf<SFXTrack>(argv[1]);
   if (!track)
   {
      Con::normalPrintf("Unable to locate sfx track '%s'", argv[1]);
      return "0";
   }
   SFXSystem* system = SFXSystem::getSingleton();
   if (!system)
      return "0";

   // The origin stands wherever no coordinate is read. A single string may be partial: "1 2" fills
   // x and y and leaves z at 0. Separate numbers count only when all three are there (argc 5);
   // with two of them (argc 4) neither branch runs and the position stays at the origin.
   Point3F position(0.0f, 0.0f, 0.0f);
   if (argc == 3)
      std::sscanf(argv[2], "%g %g %g", &position.x, &position.y, &position.z);
   else if (argc == 5)
      position.set(floatArgument(argv[2]), floatArgument(argv[3]), floatArgument(argv[4]));
   MatrixF transform;
   transform.setPosition(position);

   SFXSource* source = system->createSource(track, &transform);
   if (!source)
      return "0";
   // Marked before playback starts, so that a source which stops at once is already known as
   // play-once.
   system->deleteWhenStopped(source);
   // The source may be deleted while play runs, now that it is marked. The guard turns null when
   // its object goes, so the result is then "0" rather than a read through a dangling pointer.
   SimObjectPtr<SFXSource> guard(source);
   source->play(-1.0f);
   return idResult(guard.get());
}

ConsoleFunction(
    sfxPlayOnce, const char*, 2, 7,
    "( SFXTrack track | ( SFXDescription description, string filename ) [, float x, float y, float z [, "
    "float fadeInTime = -1 ] ] ) Create a new play-once source for the given track or file and play "
    "it.")
{
   SFXSystem* system = SFXSystem::getSingleton();
   if (!system)
      return "0";

   SFXSource* source = nullptr;
   if (SFXTrack* track = Sim::lookupObjectOf<SFXTrack>(argv[1]))
   {
      if (argc == 2)
         return idResult(system->playOneShot(track, nullptr, nullptr, -1.0f));
      MatrixF transform = transformAt(argc, argv, 2);
      // The fade time follows the three coordinates, so it is argv[5] here and argv[6] in the file
      // form, where the file name shifts everything by one. For a track with 1, 2, 3, 0.5, argc is
      // 6 and the fade time is 0.5. Without it, -1 is passed, the same default playOneShot has.
      F32 fadeInTime = argc > 5 ? floatArgument(argv[5]) : -1.0f;
      source = system->createSource(track, &transform);
      if (source)
      {
         system->deleteWhenStopped(source);
         SimObjectPtr<SFXSource> guard(source);
         source->play(fadeInTime);
         // Reloaded from the guard because the source may have been deleted during play; idResult
         // then gives "0".
         source = guard.get();
      }
      return idResult(source);
   }

   SFXDescription* description = Sim::lookupObjectOf<SFXDescription>(argv[1]);
   if (!description)
      return "0";
   SFXProfile* profile = temporaryProfile(description, argc > 2 ? argv[2] : "", "sfxPlayOnce");
   if (!profile)
      return "0";

   F32 fadeInTime = -1.0f;
   if (argc <= 3)
      source = system->createSource(profile);
   else
   {
      // The transform, and with it the fade time, is read only when something follows the file
      // name; otherwise the source is created without a transform and fadeInTime keeps its -1.
      MatrixF transform = transformAt(argc, argv, 3);
      fadeInTime = argc > 6 ? floatArgument(argv[6]) : -1.0f;
      source = system->createSource(profile, &transform);
   }
   if (source)
   {
      // Same order as in the track form: mark, guard, play, then take the pointer back from the
      // guard, since it may be null by now.
      system->deleteWhenStopped(source);
      SimObjectPtr<SFXSource> guard(source);
      source->play(fadeInTime);
      source = guard.get();
   }
   profile->setFlag(SimObject::autoDelete, true);
   Sim::rootGroup()->addObject(profile);
   return idResult(source);
}
