/*
 * Carries an object's transform, scale and name over a bit stream, each part behind a flag bit
 * taken from the update mask. Reader and writer must keep the same field order, since nothing in
 * the stream marks the fields. Received transforms are checked in full before they touch the
 * object.
 */
#include "game/display/displayReplication.h"

#include "console/console.h"
#include "core/stream/bitStream.h"
#include "scene/sceneObject.h"

#include <cmath>

namespace
{
bool acceptableValue(F32 value)
{
   // The limit is inclusive and ignores sign: -1000000 passes, 1000001 fails, as do NaN and
   // infinity.
   return std::isfinite(value) && std::fabs(value) <= 1e6f;
}
} // namespace

bool acceptableDisplayTransform(const MatrixF& transform, const Point3F& scale)
{
   for (U32 i = 0; i < 16; i++)
      if (!acceptableValue(transform[i]))
         return false;
   return acceptableValue(scale.x) && acceptableValue(scale.y) && acceptableValue(scale.z);
}

void packDisplayTransform(const SceneObject& object, U32 mask, BitStream* stream)
{
   if (!stream->putFlag(mask & 0x10))
      return;
   const MatrixF& transform = object.transformRef();
   for (U32 i = 0; i < 16; i++)
      stream->writeF32(transform[i]);
   stream->writeF32(object.getScale().x);
   stream->writeF32(object.getScale().y);
   stream->writeF32(object.getScale().z);
}

bool unpackDisplayTransform(SceneObject& object, BitStream* stream, const char* className)
{
   if (!stream->getFlag())
      return !stream->hasError();
   MatrixF transform;
   for (U32 i = 0; i < 16; i++)
      stream->readF32(transform[i]);
   Point3F scale;
   stream->readF32(scale.x);
   stream->readF32(scale.y);
   stream->readF32(scale.z);
   if (stream->hasError())
      return false;
   if (!acceptableDisplayTransform(transform, scale))
   {
      Con::errorPrintf("%s::unpackUpdate - transform or scale out of range, update dropped", className);
      // All 19 floats have been read, so the stream is still in step and the caller can go on;
      // false is kept for stream errors.
      return true;
   }
   object.setScale(scale);
   object.setTransform(transform);
   return true;
}

bool packDisplayName(U32 mask, const char* name, BitStream* stream)
{
   if (!stream->putFlag(mask & 0x20))
      return false;
   stream->writePackedString(name ? name : "", 255);
   return true;
}

bool unpackDisplayName(BitStream* stream, char (&name)[256])
{
   // Emptied even when no name was sent; a false result means either that or a stream error.
   name[0] = 0;
   if (!stream->getFlag())
      return false;
   stream->readPackedString(name);
   return !stream->hasError();
}
