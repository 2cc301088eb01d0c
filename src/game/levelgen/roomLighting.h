#pragma once

// Lights of the generated rooms, from the room light profiles the settings list.

#include "core/util/vector.h"
#include "platform/types.h"

class GameTrigger;
class LevelGenSettings;
class RoomLightProfile;
class ScriptEncounter;
struct ComplexRoomRecord;

namespace LevelGen
{
/// Room lights for every open room, then outside corner lights for every room.
void lightGeneratedRooms(ScriptEncounter& script, const LevelGenSettings& settings, const GameTrigger& zone);
/// The lights of one room with one profile.
void placeRoomLights(ScriptEncounter& script, const ComplexRoomRecord& room, const RoomLightProfile& profile,
                     const LevelGenSettings& settings);
/// Moves up to k entries, picked at random without repeats, to the end of out.
void pickRandomSubset(const Vector<S32>& candidates, S32 k, Vector<S32>& out);
} // namespace LevelGen
