/*
 * Implements the reverb datablock: its script fields, its flag constants, its range checks and its
 * network form. Script and editor write straight into mReverb, and inspectPostApply or preload
 * then brings the values into range through validate. For the network, packData and unpackData
 * walk the same field list, forEachValue, so that both ends agree on the order. Received values
 * are made finite at once and are clamped only when preload runs.
 */
#include "sfx/sfxEnvironment.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxAmbience.h"

#include "core/util/vector.h"

#include <cmath>
#include <type_traits>

IMPLEMENT_CONOBJECT_FULL(SFXEnvironment, 1, AbstractClassRep::NetClassTypeDataBlock, 0, "SFX",
                         "A reverb environment.");
DefineSimCreateExport(SFXEnvironment);
SIM_REF_TYPE(SFXEnvironment);
ConsoleDocClass(SFXEnvironment, "A reverb environment.");

namespace
{
// The value and both limits must have the same type, so an S32 field takes whole-number limits.
// NaN fails both comparisons and would pass through unchanged, which is why validate replaces such
// values before it clamps.
template<class T> void clampInto(T& value, T low, T high)
{
   if (value < low)
      value = low;
   else if (value > high)
      value = high;
}
} // namespace

namespace
{
/// The 29 values in field order: a visitor gets each F32 or S32 in turn.
template<class Visitor> void forEachValue(SFXReverbProperties& r, Visitor&& visit)
{
   // This order is also the order on the network. Moving, adding or dropping a line changes what
   // packData writes and unpackData expects, so both ends must change together.
   visit(r.envSize);
   visit(r.envDiffusion);
   visit(r.room);
   visit(r.roomHF);
   visit(r.roomLF);
   visit(r.decayTime);
   visit(r.decayHFRatio);
   visit(r.decayLFRatio);
   visit(r.reflections);
   visit(r.reflectionsDelay);
   // Taken by reference, because unpackData and replaceNonFinite write to the array elements
   // through the visitor.
   for (F32& pan : r.reflectionsPan)
      visit(pan);
   visit(r.reverb);
   visit(r.reverbDelay);
   for (F32& pan : r.reverbPan)
      visit(pan);
   visit(r.echoTime);
   visit(r.echoDepth);
   visit(r.modulationTime);
   visit(r.modulationDepth);
   visit(r.airAbsorptionHF);
   visit(r.HFReference);
   visit(r.LFReference);
   visit(r.roomRolloffFactor);
   visit(r.diffusion);
   visit(r.density);
   visit(r.flags);
}

/// Every value that is not finite takes its default.
void replaceNonFinite(SFXReverbProperties& reverb)
{
   // A default-constructed object supplies the fallbacks. The same walk fills both lists, so entry
   // i stands for the same field in each.
   SFXReverbProperties fallback;
   Vector<F32*> received;
   Vector<F32*> defaults;
   auto collectInto = [](Vector<F32*>& list)
   {
      return [&list](auto& value)
      {
         // An S32 is always finite and is left out. The test has to be made at compile time, since
         // the address of an S32 could not be added to a list of F32 pointers.
         if constexpr (std::is_same_v<std::decay_t<decltype(value)>, F32>)
            list.push_back(&value);
      };
   };
   forEachValue(reverb, collectInto(received));
   forEachValue(fallback, collectInto(defaults));
   // Infinity is replaced here as well as NaN: an infinite envSize takes its default, not the
   // limit of 100 that clamping alone would give it.
   for (U32 i = 0; i < received.size(); i++)
      if (!std::isfinite(*received[i]))
         *received[i] = *defaults[i];
}
} // namespace

// Corrects the values in place and reports nothing: an envSize of 250 becomes 100, and an echoTime
// of 0 becomes 0.075. The pan elements are only made finite, and flags is left as it is. A second
// run changes nothing, so it can be called after every edit and again at preload.
void SFXReverbProperties::validate()
{
   replaceNonFinite(*this);
   clampInto(envSize, 1.0f, 100.0f);
   clampInto(envDiffusion, 0.0f, 1.0f);
   clampInto(room, -10000, 0);
   clampInto(roomHF, -10000, 0);
   clampInto(roomLF, -10000, 0);
   clampInto(decayTime, 0.1f, 20.0f);
   clampInto(decayHFRatio, 0.1f, 2.0f);
   clampInto(decayLFRatio, 0.1f, 2.0f);
   clampInto(reflections, -10000, 1000);
   clampInto(reflectionsDelay, 0.0f, 0.3f);
   clampInto(reverb, -10000, 2000);
   clampInto(reverbDelay, 0.0f, 0.1f);
   clampInto(echoTime, 0.075f, 0.25f);
   clampInto(echoDepth, 0.0f, 1.0f);
   clampInto(modulationTime, 0.04f, 4.0f);
   clampInto(modulationDepth, 0.0f, 1.0f);
   clampInto(airAbsorptionHF, -100.0f, 0.0f);
   clampInto(HFReference, 1000.0f, 20000.0f);
   clampInto(LFReference, 20.0f, 1000.0f);
   clampInto(roomRolloffFactor, 0.0f, 10.0f);
   clampInto(diffusion, 0.0f, 100.0f);
   clampInto(density, 0.0f, 100.0f);
}

// --- the flag constants ----------------------------------------------------------------------------

namespace
{
// The console is given the address of value, so the entries need static storage and must not move
// once they are bound.
struct FlagConstant
{
   const char* name;
   S32 value;
   const char* docs;
};
// REFLECTIONSDELAYSCALE has the value of REFLECTIONSSCALE: scripts have always read it so.
FlagConstant sFlagConstants[] = {
    {"SFXEnvironment::REVERB_DECAYTIMESCALE", 1, "EnvironmentSize scales reverberation decay time."},
    {"SFXEnvironment::REVERB_REFLECTIONSSCALE", 2, "EnvironmentSize scales reflection level."},
    {"SFXEnvironment::REVERB_REFLECTIONSDELAYSCALE", 2,
     "EnvironmentSize scales initial reflection delay time."},
    {"SFXEnvironment::REVERB_REVERBSCALE", 8, "EnvironmentSize scales reverberation level."},
    {"SFXEnvironment::REVERB_REVERBDELAYSCALE", 16, "EnvironmentSize scales late reverberation delay time."},
    {"SFXEnvironment::REVERB_DECAYHFLIMIT", 32, "AirAbsorptionHF affects DecayHFRatio."},
    {"SFXEnvironment::REVERB_ECHOTIMESCALE", 64, "EnvironmentSize scales echo time."},
    {"SFXEnvironment::REVERB_MODULATIONTIMESCALE", 128, "EnvironmentSize scales modulation time."},
    {"SFXEnvironment::REVERB_CORE0", 65536, "Apply reverb on the first hardware core."},
    {"SFXEnvironment::REVERB_CORE1", 131072, "Apply reverb on the second hardware core."},
    {"SFXEnvironment::REVERB_HIGHQUALITYREVERB", 262144, "Use high-quality reverb."},
    {"SFXEnvironment::REVERB_HIGHQUALITYDPL2REVERB", 524288, "Use high-quality surround reverb."},
};
} // namespace

void SFXEnvironment::bindFlagConstants()
{
   // The loop variable must be a reference: with a copy, the bound address would dangle after each
   // turn.
   for (FlagConstant& constant : sFlagConstants)
      Con::bindTypedConstant(constant.name, TypeS32, &constant.value, constant.docs);
}

// --- the datablock ---------------------------------------------------------------------------------

void SFXEnvironment::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXEnvironment);
// Ties a console field to one member inside mReverb by its offset. No range is given here, so a
// value written through the field stays as it is until validate runs.
#define REVERB_FIELD(name, type, member, docs)                                                               \
   registerField(name, type, Offset(mReverb.member, SFXEnvironment), docs)
   beginFieldGroup("Reverb");
   REVERB_FIELD("envSize", TypeF32, envSize, "Environment size in meters.");
   REVERB_FIELD("envDiffusion", TypeF32, envDiffusion, "Environment diffusion.");
   REVERB_FIELD("room", TypeS32, room, "Room effect level at mid-frequencies.");
   REVERB_FIELD("roomHF", TypeS32, roomHF, "Relative room effect level at high frequencies.");
   REVERB_FIELD("roomLF", TypeS32, roomLF, "Relative room effect level at low frequencies.");
   REVERB_FIELD("decayTime", TypeF32, decayTime, "Reverberation decay time at mid frequencies.");
   REVERB_FIELD("decayHFRatio", TypeF32, decayHFRatio, "High-frequency to mid-frequency decay time ratio.");
   REVERB_FIELD("decayLFRatio", TypeF32, decayLFRatio, "Low-frequency to mid-frequency decay time ratio.");
   REVERB_FIELD("reflections", TypeS32, reflections, "Early reflections level relative to room effect.");
   REVERB_FIELD("reflectionsDelay", TypeF32, reflectionsDelay, "Initial reflection delay time.");
   // One field with three elements, laid over the array from its first F32.
   registerFieldElements("reflectionsPan", TypeF32, Offset(mReverb.reflectionsPan, SFXEnvironment), 3,
                         "Early reflections panning vector.");
   REVERB_FIELD("reverb", TypeS32, reverb, "Late reverberation level relative to room effect.");
   REVERB_FIELD("reverbDelay", TypeF32, reverbDelay,
                "Late reverberation delay time relative to initial reflection.");
   registerFieldElements("reverbPan", TypeF32, Offset(mReverb.reverbPan, SFXEnvironment), 3,
                         "Late reverberation panning vector.");
   REVERB_FIELD("echoTime", TypeF32, echoTime, "Echo time.");
   REVERB_FIELD("echoDepth", TypeF32, echoDepth, "Echo depth.");
   REVERB_FIELD("modulationTime", TypeF32, modulationTime, "Modulation time.");
   REVERB_FIELD("modulationDepth", TypeF32, modulationDepth, "Modulation depth.");
   REVERB_FIELD("airAbsorptionHF", TypeF32, airAbsorptionHF,
                "Change in level per meter at high frequencies.");
   REVERB_FIELD("HFReference", TypeF32, HFReference, "Reference high frequency in Hertz.");
   REVERB_FIELD("LFReference", TypeF32, LFReference, "Reference low frequency in Hertz.");
   REVERB_FIELD("roomRolloffFactor", TypeF32, roomRolloffFactor,
                "Logarithmic distance attenuation rolloff scale factor for reverb room size effect.");
   REVERB_FIELD("diffusion", TypeF32, diffusion,
                "Value that controls the echo density in the late reverberation decay.");
   REVERB_FIELD("density", TypeF32, density,
                "Value that controls the modal density in the late reverberation decay.");
   // Takes the REVERB_ constants combined bit by bit: REVERB_DECAYTIMESCALE (1) with
   // REVERB_REVERBSCALE (8) gives 9.
   REVERB_FIELD("flags", TypeS32, flags, "A bitfield of reverb flags.");
   endFieldGroup("Reverb");
#undef REVERB_FIELD
   Parent::initPersistFields();
}

bool SFXEnvironment::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A null set is not an error; the datablock is then added without being listed there.
   if (SimSet* set = Sim::getSFXEnvironmentSet())
      set->addObject(this);
   return true;
}

// SFXAmbience is told of the removal first, before the base class does its own part of it.
void SFXEnvironment::onRemove()
{
   SFXAmbience::_onDataBlockRemoved(this);
   Parent::onRemove();
}

// An edit can leave an out-of-range number in a field, so the ranges are restored once the base
// class has handled the change.
void SFXEnvironment::inspectPostApply()
{
   Parent::inspectPostApply();
   mReverb.validate();
}

// Clamps on server and client alike, whatever the flag says. A value out of range is corrected and
// does not fail the preload, so errorText is left to the base class.
bool SFXEnvironment::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   mReverb.validate();
   return true;
}

// Appends 29 values of 32 bits each, 116 bytes, to the base class's data. They go out as they
// stand, without clamping.
void SFXEnvironment::packData(BitStream* stream)
{
   Parent::packData(stream);
   forEachValue(mReverb,
                [stream](auto& value)
                {
                   // The field's type picks the call, so changing a member between F32 and S32
                   // also changes its encoding. A negative level keeps its bits in the unsigned
                   // write: -10000 goes out as 4294957296.
                   if constexpr (std::is_same_v<std::decay_t<decltype(value)>, F32>)
                      stream->writeF32(value);
                   else
                      stream->writeU32(value);
                });
}

// Mirrors packData: the base class's data has to be read first, then the values in the same order.
// A single read too many or too few would shift everything after it.
void SFXEnvironment::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   forEachValue(mReverb,
                [stream](auto& value)
                {
                   // Must choose by the same type test as packData, or the bits of a float would
                   // be taken for an integer.
                   if constexpr (std::is_same_v<std::decay_t<decltype(value)>, F32>)
                      stream->readF32(value);
                   else
                      stream->readU32(value);
                });
   // A value that is not finite takes its default at once; the ranges follow at the preload.
   replaceNonFinite(mReverb);
}
