// The script face of the effects scripts spawn: the six spawn functions and the two default
// setters, each with its engine-API export. They act on the match manager's effects; without a
// manager they do nothing.

#include "console/console.h"
#include "console/engineAPI.h"
#include "game/display/matchEffects.h"
#include "game/match/dedavudeZozoroz.h"
#include "math/mathTypes.h"

namespace
{
MatchEffects* effects()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? &manager->matchEffects() : nullptr;
}

const Point3F kOrigin(0.0f, 0.0f, 0.0f);
} // namespace

// clang-format off
DefineEngineFunction(spawnParticleFx, void,
                     (const char* effectFile, Point3F pos, F32 rot, F32 emissionGain, F32 lifetime, F32 scale),
                     ("", kOrigin, 0.0f, -1.0f, -1.0f, 1.0f), "Spawns a temporary particle effect\n\n")
// clang-format on
{
   if (MatchEffects* fx = effects())
      fx->spawnAtPosition(effectFile, pos, false, rot, emissionGain, lifetime, scale);
}

// clang-format off
DefineEngineFunction(spawnParticleFxCityCoords, void,
                     (const char* effectFile, Point3F pos, F32 rot, F32 emissionGain, F32 lifetime, F32 scale),
                     ("", kOrigin, 0.0f, -1.0f, -1.0f, 1.0f), "Spawns a temporary particle effect\n\n")
// clang-format on
{
   if (MatchEffects* fx = effects())
      fx->spawnAtPosition(effectFile, pos, true, rot, emissionGain, lifetime, scale);
}

// clang-format off
DefineEngineFunction(spawnMuzzleParticleFx, void,
                     (const char* effectFile, S32 playerId, F32 emissionGain, F32 lifetime, F32 scale),
                     ("", -1, -1.0f, -1.0f, 1.0f), "Spawns a temporary particle effect\n\n")
// clang-format on
{
   if (MatchEffects* fx = effects())
      fx->spawnOnMuzzle(effectFile, playerId, emissionGain, lifetime, scale);
}

// clang-format off
DefineEngineFunction(spawnTrackedParticleFx, void,
                     (const char* effectFile, S32 objectId, const char* boneName, F32 emissionGain, F32 lifetime,
                      F32 scale),
                     ("", 0, "", -1.0f, -1.0f, 1.0f), "Spawns a temporary particle effect\n\n")
// clang-format on
{
   if (MatchEffects* fx = effects())
      fx->spawnTracked(effectFile, objectId, boneName, emissionGain, lifetime, scale);
}

// clang-format off
DefineEngineFunction(spawnTrackedCameraFx, void,
                     (StringTableEntry effectFile, F32 emissionGain, F32 lifetime, F32 scale, Point3F offset),
                     ("", -1.0f, -1.0f, 1.0f, kOrigin), "Spawns a tracked camera effect offset from the camera")
// clang-format on
{
   if (MatchEffects* fx = effects())
      fx->spawnOnCamera(effectFile, emissionGain, lifetime, scale, offset);
}

// clang-format off
DefineEngineFunction(spawnLineFx, void,
                     (const char* effectFile, Point3F startPos, Point3F endPos, F32 emissionGain, F32 lifetime,
                      F32 lineWidth),
                     ("", kOrigin, kOrigin, -1.0f, -1.0f, 1.0f), "Spawns a temporary particle effect\n\n")
// clang-format on
{
   if (MatchEffects* fx = effects())
      fx->spawnLine(effectFile, startPos, endPos, emissionGain, lifetime, lineWidth);
}

// clang-format off
DefineEngineFunction(setDefaultGainForForkPfx, void, (const char* effectFile, F32 gain), ("", 0.0f),
                     "Sets gain for a fork PFX\n\n")
// clang-format on
{
   if (MatchEffects* fx = effects())
      fx->setDefaultGain(gInternTable->intern(effectFile), gain);
}

// clang-format off
DefineEngineFunction(setDefaultLifetimeForForkPfx, void, (const char* effectFile, F32 lifetime), ("", 0.0f),
                     "Sets lifetime for a fork PFX\n\n")
// clang-format on
{
   if (MatchEffects* fx = effects())
      fx->setDefaultLifetime(gInternTable->intern(effectFile), lifetime);
}
