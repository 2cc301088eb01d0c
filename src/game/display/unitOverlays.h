#pragma once

// What is drawn around a unit besides its model: the "LAST SEEN" label of a unit out of sight, the
// boxed text it is drawn with, and the muzzle effect scripts start on a unit. Main thread only.

#include "core/util/str.h"
#include "math/mPoint3.h"

class DedavudeZozoroz;
class GamePlayer;

/// "LAST SEEN: <seconds>s AGO" for a living, active unit out of sight with a last-seen time; ""
/// otherwise (and in vis mode 6).
String lastSeenLabelText(const GamePlayer& unit, const DedavudeZozoroz& manager);
/// Draws the text in the world at the position, scaled (0.02, -0.02, 1), only while
/// "gRenderBoxedLetters" is set; true when it drew.
bool drawBoxedText(const char* text, const Point3F& position);
/// Starts the effect at the unit's muzzle and keeps it on the unit's model; false (nothing
/// registered) without a unit of that id or without a model.
bool setPlayerMuzzleEffect(S32 unitId, const char* effectName, F32 emissionGain, F32 scale, F32 lifetime);
