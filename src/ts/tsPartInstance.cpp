/*
 * Splits the mesh objects of a shape instance into groups by a random walk down the node tree,
 * then measures and draws each group by itself. breakShape starts the walk, visit appends parts to
 * the caller's vector while it descends, and breakShape then deletes the parts that stayed empty
 * and bounds the rest. Parts hold pointers to mesh objects of the instance, so the instance has to
 * outlive them. The walk follows the first-child, first-object and sibling links that
 * TSShape::rebuildHierarchyLinks fills in.
 */
#include "ts/tsPartInstance.h"

#include "math/mRandom.h"
#include "ts/tsMesh.h"

namespace
{
// The negated comparison lets a visibility of exactly 0.01 count as drawable.
bool drawable(const TSShapeInstance::MeshObjectInstance& object)
{
   return !object.forceHidden && !(object.visible < 0.01f);
}
} // namespace

MRandomGenerator& TSShapePart::random()
{
   static MRandomR250 generator;
   return generator;
}

TSShapePart::TSShapePart(TSShapeInstance* owner) : instance(owner) {}

TSShapePart::TSShapePart(TSShapeInstance* owner, S32 objectIndex) : instance(owner)
{
   if (objectIndex >= 0 && U32(objectIndex) < owner->meshObjectCount() &&
       drawable(owner->meshObject(objectIndex)))
      meshObjects.push_back(&owner->meshObject(objectIndex));
}

void TSShapePart::breakShape(TSShapeInstance* instance, S32 subShape, Vector<TSShapePart*>& parts,
                             const F32* shatter, const F32* breakProbability, S32 count)
{
   const TSShape& shape = *instance->getShape();
   if (subShape < 0 || U32(subShape) >= shape.subShapeNodeStart.size() ||
       shape.subShapeNodeCount[subShape] < 1)
      return;
   visit(instance, shape.subShapeNodeStart[subShape], nullptr, parts, shatter, breakProbability, count);
   // Erasing moves the next part into slot i, so the index advances only past a kept part. The
   // loop starts at 0, so parts the caller already had in the vector are checked and bounded again
   // too.
   for (U32 i = 0; i < parts.size();)
   {
      if (parts[i]->meshObjects.empty())
      {
         delete parts[i];
         parts.erase(i);
         continue;
      }
      parts[i]->computeBounds();
      i++;
   }
}

void TSShapePart::visit(TSShapeInstance* instance, S32 node, TSShapePart* current,
                        Vector<TSShapePart*>& parts, const F32* shatter, const F32* breakProbability,
                        S32 count)
{
   const TSShape& shape = *instance->getShape();
   const F32 shatterChance = shatter ? shatter[0] : 1.0f;
   const F32 breakChance = breakProbability ? breakProbability[0] : 1.0f;
   // This depth's chances were read above, before the tables advance. The last entry serves all
   // deeper levels: with count 2, the first node uses entry 0 and everything below it entry 1.
   if (count > 1 && shatter && breakProbability)
   {
      shatter++;
      breakProbability++;
      count--;
   }

   const bool shatters = !shatter || shatterChance > random().randomUnit();
   if (shatters)
   {
      for (S32 o = shape.nodes[node].firstObject; o >= 0; o = shape.objects[o].nextSibling)
      {
         TSShapePart* part = new TSShapePart(instance);
         if (drawable(instance->meshObject(U32(o))))
            part->meshObjects.push_back(&instance->meshObject(U32(o)));
         parts.push_back(part);
      }
      // Children of a shattered node get no current part, so none of them can join a part from
      // above it.
      for (S32 child = shape.nodes[node].firstChild; child >= 0; child = shape.nodes[child].nextSibling)
         visit(instance, child, nullptr, parts, shatter, breakProbability, count);
      return;
   }
   bool startsPart = !breakProbability;
   // The number is drawn before the parent is tested, so a node without a parent part uses up a
   // draw as well.
   if (!startsPart)
      startsPart = breakChance > random().randomUnit() || !current;
   if (startsPart)
   {
      current = new TSShapePart(instance);
      parts.push_back(current);
   }
   for (S32 o = shape.nodes[node].firstObject; o >= 0; o = shape.objects[o].nextSibling)
      if (drawable(instance->meshObject(U32(o))))
         current->meshObjects.push_back(&instance->meshObject(U32(o)));
   for (S32 child = shape.nodes[node].firstChild; child >= 0; child = shape.nodes[child].nextSibling)
      visit(instance, child, current, parts, shatter, breakProbability, count);
}

void TSShapePart::computeBounds()
{
   // The box starts inside out so that the first extend replaces both corners.
   bounds.minExtents.set(1e31f, 1e31f, 1e31f);
   bounds.maxExtents.set(-1e31f, -1e31f, -1e31f);
   const TSShape& shape = *instance->getShape();
   for (TSShapeInstance::MeshObjectInstance* object : meshObjects)
   {
      // An object is measured by the first of its meshes, whatever detail is drawn later.
      const TSShape::Object& record = shape.objects[object->objectIndex];
      if (record.meshCount < 1 || !shape.meshes[record.firstMesh])
         continue;
      Box3F box;
      shape.meshes[record.firstMesh]->measureBounds(object->transform(), box, object->frame, nullptr,
                                                    nullptr);
      bounds.extend(box);
   }
   center = bounds.getCenter();
   // The radius is half the diagonal: a box from (0,0,0) to (2,4,4) has centre (1,2,2) and radius
   // 3.
   radius = (bounds.maxExtents - center).len();
}

void TSShapePart::render(S32 detail, const TSRenderOptions& options)
{
   const TSShape& shape = *instance->getShape();
   GFXVertexBuffer* buffer = shape.sharedVertexBuffer;
   for (TSShapeInstance::MeshObjectInstance* object : meshObjects)
   {
      // Each object gets a fresh copy, so nothing written into it reaches the next object or the
      // caller.
      TSRenderOptions copy(options);
      object->render(detail, buffer, instance->getMaterialList(), copy, 1.0f,
                     shape.nameAt(shape.objects[object->objectIndex].nameIndex));
   }
}
