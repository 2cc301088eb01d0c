// Console functions for trying FMOD features by hand: a limiter, test reverbs, reverb presets, a
// dump of FMOD's built-in DSP units and a memory report. Without an FMOD device ever made they do
// nothing (the memory report then prints zeros).

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "sfx/fmod/sfxFMODDevice.h"

#include <cstdlib>

namespace
{
// Prints the numeric code next to the text from FMODErrorString, so a code that has no name can
// still be told from another one.
void printError(FMOD_RESULT result)
{
   Con::normalPrintf("FMOD error! (%d) %s\n", result, FMODErrorString(result));
}

// Turns the text of a script argument into a full set of reverb properties. The argument must not
// be null. Text that is not 1 or 2 gives the set that silences reverb, so a mistyped number turns
// the effect off rather than failing.
FMOD_REVERB_PROPERTIES preset(const char* argument)
{
   // strtol stops at the first character that is no digit and gives 0 when it finds no number:
   // "2x" picks case 2, while "" and "hall" become 0 and fall through to offReverb().
   switch (std::strtol(argument, nullptr, 10))
   {
   case 1:
      // The values are matched to the members by position, in the order in which
      // SFXFMODDevice::setReverb fills them. Here the decay time is 10.05 and the reflections
      // level -602, against 1.49 and -370 in the next set, so inserting or dropping one number
      // shifts all that follow.
      return FMOD_REVERB_PROPERTIES{0,     10,  1.0f,  -1000, -1000, 0,       10.05f, 0.23f,  1.0f,   -602,
                                    0.02f, 198, 0.03f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 100.0f, 0x3F};
   case 2:
      return FMOD_REVERB_PROPERTIES{0,      3,    1.0f,   -1000, -1200, 0,       1.49f,  0.54f,  1.0f,  -370,
                                    0.007f, 1030, 0.011f, 0.25f, 0.0f,  5000.0f, 250.0f, 100.0f, 60.0f, 0x3F};
   }
   return SFXFMODDevice::offReverb();
}
} // namespace

// The two counts given to ConsoleFunction include the function's own name: 1, 1 means that the
// script passes nothing, and 2, 2 means one argument, which arrives as argv[1].
ConsoleFunction(fmodAddLimiter, void, 1, 1, "")
{
   const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
   if (!f)
      return;
   FMOD_DSP* limiter = nullptr;
   // An empty slot ends up here too, since FMODCall then answers FMOD_ERR_UNINITIALIZED, so one
   // test covers a function that was not bound and a refusal by FMOD.
   if (FMODCall(f->FMOD_System_CreateDSPByType, SFXFMODDevice::fmodSystem, 16, &limiter) != FMOD_OK)
   {
      Con::errorPrintf("FMOD: Failed to create limiter");
      return;
   }
   Con::normalPrintf("FMOD: Limiter created ok, setting parameters");
   // The first number is the parameter's index and the second its new value. fmodDumpDSPInfo
   // prints index, name and range for each parameter of this DSP type, which is the way to check
   // these values.
   FMODCall(f->FMOD_DSP_SetParameter, limiter, 1, -10.0f);
   FMODCall(f->FMOD_DSP_SetParameter, limiter, 3, 0.0f);
   FMODCall(f->FMOD_DSP_SetParameter, limiter, 2, 50.0f);
   FMODCall(f->FMOD_DSP_SetParameter, limiter, 0, 50.0f);
}

// Sets an ambient reverb and then places two 3D reverbs over it. It needs the event system,
// because the reverbs are made through it and not through the core system.
ConsoleFunction(fmodAddTestReverbEnvironments, void, 1, 1, "")
{
   const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
   FMOD_EVENTSYSTEM* events = SFXFMODDevice::fmodEventSystem;
   if (!f || !events)
      return;
   FMOD_REVERB_PROPERTIES ambient = preset("1");
   FMODCall(f->FMOD_EventSystem_SetReverbAmbientProperties, events, &ambient);
   const FMOD_REVERB_PROPERTIES firstProperties{0,     21,      0.8f,   -1000,  -1000, 0,      2.81f,
                                                0.14f, 1.0f,    429,    0.014f, 1023,  0.021f, 0.25f,
                                                0.0f,  5000.0f, 250.0f, 80.0f,  60.0f, 0x3F};
   const FMOD_REVERB_PROPERTIES secondProperties{0,    11,      1.0f,   -1000,  -4000,  0,     0.3f,
                                                 0.1f, 1.0f,    -1831,  0.002f, -1630,  0.03f, 0.25f,
                                                 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3F};
   FMOD_EVENTREVERB* first = nullptr;
   FMOD_EVENTREVERB* second = nullptr;
   // One result variable serves all the steps: each step prints its own error and the next one
   // runs regardless, so one run can report several failures.
   FMOD_RESULT result = FMODCall(f->FMOD_EventSystem_CreateReverb, events, &first);
   if (result != FMOD_OK)
      printError(result);
   if ((result = FMODCall(f->FMOD_EventReverb_SetProperties, first, &firstProperties)) != FMOD_OK)
      printError(result);
   if ((result = FMODCall(f->FMOD_EventSystem_CreateReverb, events, &second)) != FMOD_OK)
      printError(result);
   if ((result = FMODCall(f->FMOD_EventReverb_SetProperties, second, &secondProperties)) != FMOD_OK)
      printError(result);
   const FMOD_VECTOR firstAt{1.0f, 1.0f, 1.0f};
   const FMOD_VECTOR secondAt{250.0f, 250.0f, 1.0f};
   // A 3D reverb is at full strength within the first distance and has faded out at the second.
   // The centres are about 352 units apart (249 along both x and y), which lies between 100 and
   // 2000, so a listener at either centre hears a blend of the two.
   if ((result = FMODCall(f->FMOD_EventReverb_Set3DAttributes, first, &firstAt, 100.0f, 2000.0f)) != FMOD_OK)
      printError(result);
   if ((result = FMODCall(f->FMOD_EventReverb_Set3DAttributes, second, &secondAt, 100.0f, 2000.0f)) !=
       FMOD_OK)
      printError(result);
}

ConsoleFunction(fmodDumpDSPInfo, void, 1, 1, "")
{
   const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
   if (!f)
      return;
   // A type that FMOD cannot create is skipped without a message, so gaps in the printed list are
   // normal.
   for (S32 type = 1; type <= 20; ++type)
   {
      FMOD_DSP* dsp = nullptr;
      if (FMODCall(f->FMOD_System_CreateDSPByType, SFXFMODDevice::fmodSystem, type, &dsp) != FMOD_OK)
         continue;
      // The buffers and numbers start at zero, so a query that fails prints as empty text or 0 and
      // not as leftovers from the stack.
      char name[33] = {};
      U32 version = 0;
      S32 channels = 0, count = 0;
      FMODCall(f->FMOD_DSP_GetInfo, dsp, name, &version, &channels, static_cast<int*>(nullptr),
               static_cast<int*>(nullptr));
      FMODCall(f->FMOD_DSP_GetNumParameters, dsp, &count);
      Con::normalPrintf("----------------------------------------------------------------");
      Con::normalPrintf("DSP: %s", name);
      // The major version is in the upper 16 bits and the minor in the lower 16: 0x00010005 prints
      // as 1.5.
      Con::normalPrintf("Version: %i.%i", S32(version >> 16), S32(version & 0xFFFF));
      Con::normalPrintf("Channels: %i", channels);
      Con::normalPrintf("Parameters: %i", count);
      for (S32 i = 0; i < count; ++i)
      {
         Con::normalPrintf("%s", "");
         char parameterName[17] = {}, label[17] = {}, description[1024] = {}, valueText[256] = {};
         F32 minimum = 0.0f, maximum = 0.0f, value = 0.0f;
         // The length passed is one less than the array, so the last byte stays zero and the text
         // is terminated even when FMOD fills all it was offered. The value text below follows the
         // same rule with 255 of 256.
         FMODCall(f->FMOD_DSP_GetParameterInfo, dsp, i, parameterName, label, description, 1023, &minimum,
                  &maximum);
         FMODCall(f->FMOD_DSP_GetParameter, dsp, i, &value, valueText, 255);
         Con::normalPrintf("* Parameter %i", i);
         Con::normalPrintf("Name: %s", parameterName);
         Con::normalPrintf("Label: %s", label);
         Con::normalPrintf("Description: %s", description);
         Con::normalPrintf("Min: %f", minimum);
         Con::normalPrintf("Max: %f", maximum);
         Con::normalPrintf("Value: %f (%s)", value, valueText);
      }
      Con::normalPrintf("%s", "");
      // The DSP was made only to be queried and is never connected, so it can be released
      // directly.
      FMODCall(f->FMOD_DSP_Release, dsp);
   }
}

ConsoleFunction(fmodDumpMemoryStats, void, 1, 1, "")
{
   S32 current = 0, maximum = 0;
   const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
   // Not blocking: the report reads what FMOD has counted so far.
   if (f && f->FMOD_Memory_GetStats)
      FMODCall(f->FMOD_Memory_GetStats, &current, &maximum, FMOD_BOOL(0));
   Con::normalPrintf("Fmod current: %d, max: %d", current, maximum);
}

// Uses the same FMOD call as SFXFMODDevice::resetReverb, so whichever of the two runs last decides
// the setting.
ConsoleFunction(fmodSet2DReverb, void, 2, 2, "")
{
   const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
   if (!f)
      return;
   FMOD_REVERB_PROPERTIES properties = preset(argv[1]);
   FMOD_RESULT result = FMODCall(f->FMOD_System_SetReverbProperties, SFXFMODDevice::fmodSystem,
                                 static_cast<const FMOD_REVERB_PROPERTIES*>(&properties));
   if (result != FMOD_OK)
      printError(result);
}

ConsoleFunction(fmodSet3DReverb, void, 2, 2, "")
{
   const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
   if (!f)
      return;
   FMOD_REVERB_PROPERTIES properties = preset(argv[1]);
   FMOD_RESULT result = FMOD_OK;
   // The event system is optional. Without it the condition stops at the first test and only the
   // core system's ambient reverb below is set.
   if (SFXFMODDevice::fmodEventSystem &&
       (result = FMODCall(f->FMOD_EventSystem_SetReverbProperties, SFXFMODDevice::fmodEventSystem,
                          static_cast<const FMOD_REVERB_PROPERTIES*>(&properties))) != FMOD_OK)
      printError(result);
   // SFXFMODDevice::setReverb makes this same call, so a later reverb change by the engine
   // replaces what was set here.
   result = FMODCall(f->FMOD_System_SetReverbAmbientProperties, SFXFMODDevice::fmodSystem, &properties);
   if (result != FMOD_OK)
      printError(result);
}
