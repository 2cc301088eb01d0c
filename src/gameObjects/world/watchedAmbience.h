#pragma once

// An ambience datablock a scene space holds under a deletion watch, so that the space has none once
// the datablock is deleted; a client space tells the 3D sound world of each change.

class SceneObject;
class SFXAmbience;
class SimObject;

namespace WatchedAmbience
{
/// The ambience datablock a field value names; null for none or for an object of another kind.
SFXAmbience* named(const char* value);
/// Puts 'ambience' in 'slot', watched for 'owner' in place of the one held before; false, doing
/// nothing, when the slot holds it already.
bool hold(SimObject* owner, SFXAmbience*& slot, SFXAmbience* ambience);
/// Empties 'slot' when 'deleted' is the ambience in it (its deletion took the watch); true when it did.
bool forget(SFXAmbience*& slot, SimObject* deleted);
/// Has the sound world take a client space's ambience again (an added object only).
void tellSoundWorld(SceneObject* space);
} // namespace WatchedAmbience
