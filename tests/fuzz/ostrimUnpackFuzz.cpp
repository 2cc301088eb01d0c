// Fuzz target: what a server sends a client about the game's shape objects. The first byte picks the
// object (bit 0: the ball, else a plain prop); the rest is the family's own part of an update (the
// transform flag with 16 + 3 floats, the shape-file flag with a string), read by a registered copy
// showing shapes/box.dts after the scene object's part. Whatever it reads, the object's transform
// and scale stay finite and within 1e6, and its shape file stays a relative .dts or .dae path.
//
// Run with VL2_FUZZ_WRITE_SEEDS=<folder> and no inputs, the target writes its seeds there: a real
// prop's full update and a ball's move.

#include "core/stream/bitStream.h"
#include "game/display/ostrimSceneObject.h"
#include "shapeFuzzSupport.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
bool withinRange(F32 value)
{
   return std::isfinite(value) && std::fabs(value) <= 1e6f;
}

template<class T> T* makeObject()
{
   T* object = new T();
   object->setShapeFile("shapes/box.dts");
   if (!object->registerWithSim())
      std::abort();
   return object;
}

/// A seed: the selector, then the family's part of a real object's update as whole bytes.
std::string seedOf(OstrimSceneObject* object, U32 mask, U8 selector)
{
   U8 base[1024] = {};
   BitStream baseStream(base, sizeof(base));
   object->SceneObject::packUpdate(nullptr, 0, &baseStream);
   const S32 start = baseStream.getBitPosition();
   U8 bytes[1024] = {};
   BitStream stream(bytes, sizeof(bytes));
   object->packUpdate(nullptr, mask, &stream);
   const S32 end = stream.getBitPosition();
   std::string seed(1, char(selector));
   for (S32 bit = start; bit < end; bit += 8)
   {
      U8 value = 0;
      stream.setBitPosition(bit);
      stream.getBits(end - bit < 8 ? end - bit : 8, &value);
      seed.push_back(char(value));
   }
   return seed;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startShapeEngineForFuzzing();
   if (fuzzSeedFolder())
   {
      OstrimSceneObject* prop = makeObject<OstrimSceneObject>();
      MatrixF placed;
      placed.setPosition(Point3F(1, 2, 3));
      prop->setTransform(placed);
      writeFuzzSeed("prop",
                    seedOf(prop, OstrimSceneObject::TransformMask | OstrimSceneObject::ShapeFileMask, 0));
      OstrimBallObject* ball = makeObject<OstrimBallObject>();
      ball->setTransform(placed);
      writeFuzzSeed("ballMove", seedOf(ball, OstrimSceneObject::TransformMask, 1));
      prop->deleteObject();
      ball->deleteObject();
      std::exit(0);
   }
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size == 0)
      return 0;
   OstrimSceneObject* object =
       (data[0] & 1) ? makeObject<OstrimBallObject>() : makeObject<OstrimSceneObject>();
   U8 bytes[2048] = {};
   BitStream stream(bytes, sizeof(bytes));
   object->SceneObject::packUpdate(nullptr, 0, &stream);
   for (size_t i = 1; i < size && i < 1024; i++)
      stream.writeIntBits(data[i], 8);
   stream.setBitPosition(0);
   object->unpackUpdate(nullptr, &stream);

   const MatrixF& transform = object->transformRef();
   for (U32 i = 0; i < 16; i++)
      if (!withinRange(transform[i]))
         __builtin_trap();
   const Point3F& scale = object->getScale();
   if (!withinRange(scale.x) || !withinRange(scale.y) || !withinRange(scale.z))
      __builtin_trap();
   if (!OstrimSceneObject::acceptableShapeFile(object->shapeFile()))
      __builtin_trap();
   object->deleteObject();
   return 0;
}
