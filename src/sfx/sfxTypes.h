#pragma once

// The console types through which fields and script arguments of the sound system name sound
// objects, and the network form of references to sound datablocks and sources.

#include "console/dynamicTypes.h"
#include "console/enumConsoleType.h"
#include "core/util/str.h"

class BitStream;
class EngineTypeInfo;
class SFXAmbience;
class SFXDescription;
class SFXEnvironment;
class SFXSource;
class SFXState;
class SFXTrack;
class SimObject;

DefineConsoleType(TypeSFXSourceName, SFXSource*) DefineConsoleType(TypeSFXDescriptionName, SFXDescription*)
    DefineConsoleType(TypeSFXTrackName, SFXTrack*) DefineConsoleType(TypeSFXParameterName, StringTableEntry)
        DefineConsoleType(TypeSFXStateName, SFXState*)
            DefineConsoleType(TypeSFXEnvironmentName, SFXEnvironment*)
                DefineConsoleType(TypeSFXAmbienceName, SFXAmbience*)

    /// The script enumerations of the sound system: status (Playing, Stopped, Paused), distance
    /// model and parameter channel.
    extern S32 TypeSFXStatus;
/// The engine type record of the status enumeration (SFXStatus).
const EngineTypeInfo* engineTypeSFXStatus();
extern S32 TypeSFXDistanceModel;
/// The engine type record of the distance model enumeration (SFXDistanceModel).
const EngineTypeInfo* engineTypeSFXDistanceModel();
extern S32 TypeSFXChannel;

/// A sound enumeration as a console type: set from exactly one value name (letter case ignored;
/// an unknown name stores 0; more than one argument is reported), read back as the value's name or
/// "" for a value without one.
class SFXEnumConsoleType : public EnumConsoleType<S32>
{
public:
   SFXEnumConsoleType(S32* typeId, const char* typeName, const EngineTypeInfo* engineType)
       : EnumConsoleType<S32>(typeId, typeName, engineType, {true, false})
   {
   }
};

/// Writes a reference to any sound datablock: a presence flag, then the id in 10 bits when it is
/// a networked datablock id, else the object's name.
void sfxWriteTrack(BitStream* stream, SimObject* dataBlock);
/// Reads a reference into 'slot' unresolved: null, an interned name (even address) or the id
/// tagged as id * 2 + 1.
void sfxReadTrack(BitStream* stream, void** slot);
/// Replaces an unresolved reference with the object it names. On failure the slot becomes null,
/// 'errorText' holds the reason and the result is false.
bool sfxResolve(SFXDescription** slot, String& errorText);
bool sfxResolve(SFXTrack** slot, String& errorText);
bool sfxResolve(SFXState** slot, String& errorText);
bool sfxResolve(SFXEnvironment** slot, String& errorText);
bool sfxResolve(SFXAmbience** slot, String& errorText);
/// Moves a reference that waited apart from its link into the link and resolves it there: the
/// link then holds the object or null, and the reference is emptied.
template<class T> bool sfxResolveInto(T*& link, T*& reference, String& errorText)
{
   link = reference;
   reference = nullptr;
   return sfxResolve(&link, errorText);
}

/// A reference to a source, by name.
void sfxWriteSource(BitStream* stream, SFXSource* source);
/// Reads a source reference and looks it up at once; false (slot untouched) when it names none.
bool sfxReadAndResolve(BitStream* stream, SFXSource** slot, String& errorText);
