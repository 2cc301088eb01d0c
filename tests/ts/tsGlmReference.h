#pragma once

// The animation arithmetic written out with GLM, apart from the engine's own: what the node pass must
// compute, for the tests and the node-pass benchmark.

#include "math/mPoint3.h"
#include "ts/tsTransform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

namespace TSGlmReference
{
/// A packed rotation as GLM sees the engine's: the engine's matrix of (x, y, z, w) is GLM's matrix of
/// the conjugate, so the reference keeps GLM quaternions of conjugates.
inline glm::quat ref(const PackedQuat& q)
{
   return glm::quat(F32(q.w) / 32767.0f, -F32(q.x) / 32767.0f, -F32(q.y) / 32767.0f, -F32(q.z) / 32767.0f);
}

/// The blend of two rotations written out from its definition: a onto b's side, a linear blend, and
/// the polynomial that brings it back toward unit length.
inline glm::quat blend(glm::quat a, const glm::quat& b, F32 t)
{
   if (glm::dot(a, b) < 0.0f)
      a = -a;
   glm::quat c(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
   const F32 q = glm::dot(c, c);
   const F32 m =
       q < 0.857f ? (0.699368f * q - 1.819985f) * q + 2.126369f : (0.454012f * q - 1.403517f) * q + 1.949542f;
   return glm::quat(c.w * m, c.x * m, c.y * m, c.z * m);
}

/// The matrix of a rotation followed by a translation.
inline glm::mat4 trs(const glm::quat& rotation, const Point3F& translation)
{
   glm::mat4 m = glm::mat4_cast(rotation);
   m[3] = glm::vec4(translation.x, translation.y, translation.z, 1.0f);
   return m;
}
} // namespace TSGlmReference
