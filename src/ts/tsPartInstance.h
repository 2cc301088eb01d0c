#pragma once

// TSShapePart: some mesh objects of a shape instance, drawn and bounded together but placed on their
// own: the pieces a breaking shape flies apart into, or single objects drawn apart.

#include "core/util/vector.h"
#include "math/mBox.h"
#include "ts/tsShapeInstance.h"

class MRandomGenerator;

class TSShapePart
{
public:
   /// A part of one object: its mesh object when drawable, else nothing.
   TSShapePart(TSShapeInstance* instance, S32 objectIndex);
   explicit TSShapePart(TSShapeInstance* instance);

   /// Breaks a subshape into parts along its node tree from its first node and appends them: each
   /// node's objects fly apart one by one with the shatter probability of its depth, else start a
   /// new part with the break probability or stay with their parent's part. Without probabilities
   /// every object is a part of its own. Parts without mesh objects are dropped.
   static void breakShape(TSShapeInstance* instance, S32 subShape, Vector<TSShapePart*>& parts,
                          const F32* shatter, const F32* breakProbability, S32 count);

   void computeBounds();
   void render(S32 objectDetail, const TSRenderOptions& options);

   /// The process-wide generator breaking draws from (the shape runtime's own).
   static MRandomGenerator& random();

   TSShapeInstance* instance;
   Box3F bounds;
   Point3F center;
   F32 radius = 0.0f;
   S32 objectDetail = 0;
   Vector<TSShapeInstance::MeshObjectInstance*> meshObjects;

private:
   static void visit(TSShapeInstance* instance, S32 node, TSShapePart* current, Vector<TSShapePart*>& parts,
                     const F32* shatter, const F32* breakProbability, S32 count);
};
