#pragma once

// The transform part of the game display objects' updates. The objects are client-side and these
// paths stay idle in a match, but the ball is ghosted, so what a peer sends is checked: a transform
// or scale that is not finite or beyond 1e6 is dropped with an error line and the object keeps its
// place.

#include "platform/types.h"

class BitStream;
class NetConnection;
class MatrixF;
class SceneObject;
struct Point3F;

/// Whether every value is finite and within 1e6.
bool acceptableDisplayTransform(const MatrixF& transform, const Point3F& scale);
/// The flag of mask bit 0x10 and, when set, the 16 floats of the object-to-world matrix and the 3 of
/// the scale.
void packDisplayTransform(const SceneObject& object, U32 mask, BitStream* stream);
/// Reads what packDisplayTransform wrote and applies it through setTransform; false when the stream
/// ran out (nothing applied).
bool unpackDisplayTransform(SceneObject& object, BitStream* stream, const char* className);

/// The flag of mask bit 0x20 and, when set, a name of at most 255 characters; true when written.
bool packDisplayName(U32 mask, const char* name, BitStream* stream);
/// Reads what packDisplayName wrote into a 256-byte buffer; true when a whole name was read.
bool unpackDisplayName(BitStream* stream, char (&name)[256]);

/// The update face the display objects share: edits mark bit 0x20, moves bit 0x10, and the update
/// carries the transform and scale after the base's data.
template<class Base> class ReplicatedDisplayObject : public Base
{
public:
   void inspectPostApply() override
   {
      Base::inspectPostApply();
      this->markDirtyBits(32);
   }
   void setTransform(const MatrixF& matrix) override
   {
      Base::setTransform(matrix);
      this->markDirtyBits(16);
   }
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override
   {
      const U32 retMask = Base::packUpdate(connection, mask, stream);
      packDisplayTransform(*this, mask, stream);
      return retMask;
   }
   void unpackUpdate(NetConnection* connection, BitStream* stream) override
   {
      Base::unpackUpdate(connection, stream);
      unpackDisplayTransform(*this, stream, this->getClassName());
   }
};
