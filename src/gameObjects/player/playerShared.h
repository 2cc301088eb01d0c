#pragma once

// Constants and small helpers that the player's source files share.

#include "math/mPoint3.h"
#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"

namespace PlayerShared
{
/// The corners of the convex query box while no query has been made.
inline constexpr F32 kNoQuery = -1e9f;
/// A squared component at or below this counts as zero.
inline constexpr F32 kTiny = 1e-4f;

inline bool isZero(const Point3F& v)
{
   return v.x * v.x <= kTiny && v.y * v.y <= kTiny && v.z * v.z <= kTiny;
}

/// The container the object is in, or the global one.
inline SceneContainer& containerOf(SceneObject* object)
{
   return object->getContainer() ? *object->getContainer() : SceneContainer::global();
}
} // namespace PlayerShared
