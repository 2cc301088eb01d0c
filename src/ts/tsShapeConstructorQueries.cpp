// The read-only half of TSShapeConstructor's script interface: nodes, objects, meshes, detail
// levels, imposter settings, sequences, triggers, materials and bounds of the bound shape.

#include "ts/tsShapeConstructor.h"

#include "console/console.h"
#include "console/simEngineExports.h"
#include "console/stringStack.h"
#include "math/mTransform.h"
#include "math/mathTypes.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace
{
/// Formatted text in the console's return buffer of that size, cut to fit.
const char* formatted(U32 size, const char* format, ...) KORVEX_PRINTF(2, 3);
const char* formatted(U32 size, const char* format, ...)
{
   char* buffer = Con::reserveReturnBuffer(size);
   va_list args;
   va_start(args, format);
   std::vsnprintf(buffer, size, format, args);
   va_end(args);
   return buffer;
}

const char* returned(const char* text)
{
   return Con::cstringToReturnBuffer(text);
}

Box3F invertedBox()
{
   return Box3F(Point3F(FLT_MAX, FLT_MAX, FLT_MAX), Point3F(-FLT_MAX, -FLT_MAX, -FLT_MAX));
}

bool inRange(const char* method, S32 index, S32 count)
{
   if (index >= 0 && index < count)
      return true;
   Con::errorPrintf("TSShapeConstructor::%s: index out of range (0-%d)", method, count - 1);
   return false;
}

/// The node of the name, or -1 with the method's error. The empty name stands for the root level
/// where 'emptyIsRoot' allows it (then 'node' is -1 and the answer true).
bool findNode(const TSShape& shape, const char* method, const char* name, bool emptyIsRoot, S32& node)
{
   node = -1;
   if (emptyIsRoot && !name[0])
      return true;
   node = shape.findNode(name);
   if (node >= 0)
      return true;
   Con::errorPrintf("TSShapeConstructor::%s: Could not find node '%s'", method, name);
   return false;
}

S32 findObject(const TSShape& shape, const char* method, const char* name)
{
   const S32 object = shape.findObject(name);
   if (object < 0)
      Con::errorPrintf("TSShapeConstructor::%s: Could not find object '%s'", method, name);
   return object;
}

const TSShape::Sequence* findSequence(const TSShape& shape, const char* method, const char* name)
{
   const S32 s = shape.findSequence(name);
   if (s < 0)
   {
      Con::errorPrintf("TSShapeConstructor::%s: Could not find sequence named '%s'", method, name);
      return nullptr;
   }
   return &shape.sequences()[s];
}

/// The root nodes (node -1) or the children of a node, in node order.
void childrenOf(const TSShape& shape, S32 node, Vector<S32>& out)
{
   for (U32 i = 0; i < shape.nodes.size(); i++)
      if (shape.nodes[i].parentIndex == node)
         out.push_back(S32(i));
}

TransformF transformOf(const MatrixF& matrix)
{
   TransformF result;
   result.position = matrix.getPosition();
   result.orientation.setFromMatrix(matrix);
   return result;
}
} // namespace

#define KORVEX_SHAPE_GUARD(method, failure)                                                                  \
   if (!object->checkShape(#method))                                                                         \
   return failure

// --- bounds, details and imposters ------------------------------------------------------------------------

DefineSimMethod(TSShapeConstructor, getBounds, Box3F, (), , 0, 0, "The shape's bounding box.")
{
   KORVEX_SHAPE_GUARD(getBounds, invertedBox());
   return object->shape->bounds;
}

DefineSimMethod(TSShapeConstructor, getDetailLevelCount, S32, (), , 0, 0, "The number of detail levels.")
{
   KORVEX_SHAPE_GUARD(getDetailLevelCount, 0);
   return S32(object->shape->detailLevels.size());
}

DefineEngineMethod(TSShapeConstructor, getDetailLevelIndex, S32, (S32 size), ,
                   "The index of the level of that size.")
{
   KORVEX_SHAPE_GUARD(getDetailLevelIndex, -1);
   return object->shape->findDetailBySize(size);
}

DefineEngineMethod(TSShapeConstructor, getDetailLevelName, const char*, (S32 index), ,
                   "The name of a detail level.")
{
   KORVEX_SHAPE_GUARD(getDetailLevelName, "");
   const TSShape& shape = *object->shape;
   if (!inRange("getDetailLevelName", index, S32(shape.detailLevels.size())))
      return "";
   return shape.nameAt(shape.detailLevels[index].nameIndex);
}

DefineEngineMethod(TSShapeConstructor, getDetailLevelSize, S32, (S32 index), , "The size of a detail level.")
{
   KORVEX_SHAPE_GUARD(getDetailLevelSize, 0);
   const TSShape& shape = *object->shape;
   if (!inRange("getDetailLevelSize", index, S32(shape.detailLevels.size())))
      return 0;
   return S32(shape.detailLevels[index].size);
}

DefineSimMethod(TSShapeConstructor, getImposterDetailLevel, S32, (), , 0, 0,
                "The index of the imposter detail level, -1 when none.")
{
   KORVEX_SHAPE_GUARD(getImposterDetailLevel, -1);
   const TSShape& shape = *object->shape;
   for (U32 i = 0; i < shape.detailLevels.size(); i++)
      if (shape.detailLevels[i].subShape < 0)
         return S32(i);
   return -1;
}

DefineEngineMethod(TSShapeConstructor, getImposterSettings, const char*, (S32 index), ,
                   "The imposter settings of a detail level as tab-separated values.")
{
   KORVEX_SHAPE_GUARD(getImposterSettings, "");
   const TSShape& shape = *object->shape;
   if (!inRange("getImposterSettings", index, S32(shape.detailLevels.size())))
      return "";
   const TSShape::Detail& level = shape.detailLevels[index];
   return formatted(512, "%d\t%d\t%d\t%d\t%d\t%d\t%g", level.subShape < 0 ? 1 : 0, level.equatorSteps,
                    level.polarSteps, level.imposterDetail, level.imposterDimension, level.includePoles,
                    level.polarAngle);
}

// --- objects and meshes -----------------------------------------------------------------------------------

DefineSimMethod(TSShapeConstructor, getObjectCount, S32, (), , 0, 0, "The number of objects.")
{
   KORVEX_SHAPE_GUARD(getObjectCount, 0);
   return S32(object->shape->objects.size());
}

DefineEngineMethod(TSShapeConstructor, getObjectIndex, S32, (const char* name), , "The index of an object.")
{
   KORVEX_SHAPE_GUARD(getObjectIndex, -1);
   return object->shape->findObject(name);
}

DefineEngineMethod(TSShapeConstructor, getObjectName, const char*, (S32 index), , "The name of an object.")
{
   KORVEX_SHAPE_GUARD(getObjectName, "");
   if (!inRange("getObjectName", index, S32(object->shape->objects.size())))
      return "";
   return object->shape->objectName(index);
}

DefineEngineMethod(TSShapeConstructor, getObjectNode, const char*, (const char* name), ,
                   "The node an object is attached to.")
{
   KORVEX_SHAPE_GUARD(getObjectNode, "");
   const TSShape& shape = *object->shape;
   const S32 o = findObject(shape, "getObjectNode", name);
   if (o < 0)
      return "";
   const S32 node = shape.objects[o].nodeIndex;
   return node >= 0 && U32(node) < shape.nodes.size() ? shape.nodeName(node) : "";
}

DefineEngineMethod(TSShapeConstructor, getMeshCount, S32, (const char* name), ,
                   "The number of meshes an object has.")
{
   KORVEX_SHAPE_GUARD(getMeshCount, 0);
   const TSShape& shape = *object->shape;
   const S32 o = findObject(shape, "getMeshCount", name);
   if (o < 0)
      return 0;
   Vector<S32> details;
   shape.collectObjectDetails(o, details);
   return S32(details.size());
}

DefineEngineMethod(TSShapeConstructor, getMeshName, const char*, (const char* name, S32 index), ,
                   "The name of one of an object's meshes.")
{
   KORVEX_SHAPE_GUARD(getMeshName, "");
   const TSShape& shape = *object->shape;
   const S32 o = findObject(shape, "getMeshName", name);
   if (o < 0)
      return "";
   Vector<S32> details;
   shape.collectObjectDetails(o, details);
   if (!inRange("getMeshName", index, S32(details.size())))
      return "";
   return formatted(256, "%s %d", name, S32(shape.detailLevels[details[index]].size));
}

DefineEngineMethod(TSShapeConstructor, getMeshSize, S32, (const char* name, S32 index), ,
                   "The detail size of one of an object's meshes.")
{
   KORVEX_SHAPE_GUARD(getMeshSize, -1);
   const TSShape& shape = *object->shape;
   const S32 o = findObject(shape, "getMeshSize", name);
   if (o < 0)
      return -1;
   Vector<S32> details;
   shape.collectObjectDetails(o, details);
   if (!inRange("getMeshSize", index, S32(details.size())))
      return -1;
   return S32(shape.detailLevels[details[index]].size);
}

DefineEngineMethod(TSShapeConstructor, getMeshMaterial, const char*, (const char* name), ,
                   "The material of a mesh's first primitive.")
{
   KORVEX_SHAPE_GUARD(getMeshMaterial, "");
   const TSShape& shape = *object->shape;
   const TSMesh* mesh = shape.findMesh(name);
   if (!mesh)
   {
      Con::errorPrintf("TSShapeConstructor::getMeshMaterial: Could not find mesh '%s'", name);
      return "";
   }
   if (mesh->drawPrims.empty() || !shape.materialList)
      return "";
   const U32 index = mesh->drawPrims[0].material();
   if (index >= shape.materialList->size())
      return "";
   return returned(shape.materialList->getMaterialName(index).chars());
}

DefineEngineMethod(TSShapeConstructor, getMeshType, const char*, (const char* name), ,
                   "normal, billboard or billboardzaxis.")
{
   KORVEX_SHAPE_GUARD(getMeshType, "");
   const TSMesh* mesh = object->shape->findMesh(name);
   if (!mesh)
   {
      Con::errorPrintf("TSShapeConstructor::getMeshType: Could not find mesh '%s'", name);
      return "normal";
   }
   if (mesh->hasFlag(TSMesh::FlagBillboardZAxis))
      return "billboardzaxis";
   return mesh->hasFlag(TSMesh::FlagBillboard) ? "billboard" : "normal";
}

// --- nodes ------------------------------------------------------------------------------------------------

DefineSimMethod(TSShapeConstructor, getNodeCount, S32, (), , 0, 0, "The number of nodes.")
{
   KORVEX_SHAPE_GUARD(getNodeCount, 0);
   return S32(object->shape->nodes.size());
}

DefineEngineMethod(TSShapeConstructor, getNodeIndex, S32, (const char* name), , "The index of a node.")
{
   KORVEX_SHAPE_GUARD(getNodeIndex, -1);
   return object->shape->findNode(name);
}

DefineEngineMethod(TSShapeConstructor, getNodeName, const char*, (S32 index), , "The name of a node.")
{
   KORVEX_SHAPE_GUARD(getNodeName, "");
   if (!inRange("getNodeName", index, S32(object->shape->nodes.size())))
      return "";
   return object->shape->nodeName(index);
}

DefineEngineMethod(TSShapeConstructor, getNodeParentName, const char*, (const char* name), ,
                   "The name of a node's parent.")
{
   KORVEX_SHAPE_GUARD(getNodeParentName, "");
   const TSShape& shape = *object->shape;
   S32 node = -1;
   if (!findNode(shape, "getNodeParentName", name, false, node))
      return "";
   const S32 parent = shape.nodes[node].parentIndex;
   return parent >= 0 && U32(parent) < shape.nodes.size() ? shape.nodeName(parent) : "";
}

DefineEngineMethod(TSShapeConstructor, getNodeChildCount, S32, (const char* name), ,
                   "The number of a node's children (of the root nodes for the empty name).")
{
   KORVEX_SHAPE_GUARD(getNodeChildCount, 0);
   S32 node = -1;
   if (!findNode(*object->shape, "getNodeChildCount", name, true, node))
      return 0;
   Vector<S32> children;
   childrenOf(*object->shape, node, children);
   return S32(children.size());
}

DefineEngineMethod(TSShapeConstructor, getNodeChildName, const char*, (const char* name, S32 index), ,
                   "The name of a node's child.")
{
   KORVEX_SHAPE_GUARD(getNodeChildName, "");
   S32 node = -1;
   if (!findNode(*object->shape, "getNodeChildName", name, true, node))
      return "";
   Vector<S32> children;
   childrenOf(*object->shape, node, children);
   if (!inRange("getNodeChildName", index, S32(children.size())))
      return "";
   return object->shape->nodeName(children[index]);
}

DefineEngineMethod(TSShapeConstructor, getNodeObjectCount, S32, (const char* name), ,
                   "The number of objects on a node (every object for the empty name).")
{
   KORVEX_SHAPE_GUARD(getNodeObjectCount, 0);
   S32 node = -1;
   if (!findNode(*object->shape, "getNodeObjectCount", name, true, node))
      return 0;
   Vector<S32> objects;
   object->shape->collectNodeObjects(node, objects);
   return S32(objects.size());
}

DefineEngineMethod(TSShapeConstructor, getNodeObjectName, const char*, (const char* name, S32 index), ,
                   "The name of an object on a node.")
{
   KORVEX_SHAPE_GUARD(getNodeObjectName, "");
   S32 node = -1;
   if (!findNode(*object->shape, "getNodeObjectName", name, true, node))
      return "";
   Vector<S32> objects;
   object->shape->collectNodeObjects(node, objects);
   if (!inRange("getNodeObjectName", index, S32(objects.size())))
      return "";
   return object->shape->objectName(objects[index]);
}

DefineSimMethod(TSShapeConstructor, getNodeTransform, TransformF, (const char* name, bool isWorld), (false),
                3, 4, "A node's root-pose transform, local or in the shape's space.")
{
   KORVEX_SHAPE_GUARD(getNodeTransform, TransformF::Identity);
   const TSShape& shape = *object->shape;
   S32 node = -1;
   if (!findNode(shape, "getNodeTransform", name, false, node))
      return TransformF::Identity;
   MatrixF matrix;
   if (isWorld)
      shape.rootPoseNodeTransform(node, matrix);
   else
   {
      shape.rootPoseRotations[node].toFloatQuat().toMatrix(&matrix);
      matrix.setPosition(shape.rootPoseTranslations[node]);
   }
   return transformOf(matrix);
}

// --- sequences and triggers -------------------------------------------------------------------------------

DefineSimMethod(TSShapeConstructor, getSequenceCount, S32, (), , 0, 0, "The number of sequences.")
{
   KORVEX_SHAPE_GUARD(getSequenceCount, 0);
   return S32(object->shape->sequences().size());
}

DefineEngineMethod(TSShapeConstructor, getSequenceIndex, S32, (const char* name), ,
                   "The index of a sequence.")
{
   KORVEX_SHAPE_GUARD(getSequenceIndex, -1);
   return object->shape->findSequence(name);
}

DefineEngineMethod(TSShapeConstructor, getSequenceName, const char*, (S32 index), , "The name of a sequence.")
{
   KORVEX_SHAPE_GUARD(getSequenceName, "");
   if (!inRange("getSequenceName", index, S32(object->shape->sequences().size())))
      return "";
   return object->shape->sequenceName(index);
}

DefineEngineMethod(TSShapeConstructor, getSequenceSource, const char*, (const char* name), ,
                   "Where a sequence came from: source, start, end and total frames.")
{
   KORVEX_SHAPE_GUARD(getSequenceSource, "");
   const TSShape::Sequence* sequence = findSequence(*object->shape, "getSequenceSource", name);
   if (!sequence)
      return "";
   return formatted(512, "%s\t%d\t%d\t%d", sequence->sourceFrom ? sequence->sourceFrom : "",
                    sequence->sourceStart, sequence->sourceEnd, sequence->sourceTotal);
}

DefineEngineMethod(TSShapeConstructor, getSequenceFrameCount, S32, (const char* name), ,
                   "The number of keyframes of a sequence.")
{
   KORVEX_SHAPE_GUARD(getSequenceFrameCount, 0);
   const TSShape::Sequence* sequence = findSequence(*object->shape, "getSequenceFrameCount", name);
   return sequence ? sequence->numKeyframes : 0;
}

DefineEngineMethod(TSShapeConstructor, getSequencePriority, F32, (const char* name), ,
                   "The priority of a sequence.")
{
   KORVEX_SHAPE_GUARD(getSequencePriority, -1.0f);
   const TSShape::Sequence* sequence = findSequence(*object->shape, "getSequencePriority", name);
   return sequence ? F32(sequence->priority) : 0.0f;
}

DefineEngineMethod(TSShapeConstructor, getSequenceCyclic, bool, (const char* name), ,
                   "Whether a sequence is cyclic.")
{
   KORVEX_SHAPE_GUARD(getSequenceCyclic, false);
   const TSShape::Sequence* sequence = findSequence(*object->shape, "getSequenceCyclic", name);
   return sequence && sequence->isCyclic();
}

DefineEngineMethod(TSShapeConstructor, getSequenceBlend, const char*, (const char* name), ,
                   "Whether a sequence is a blend, its reference sequence and frame.")
{
   KORVEX_SHAPE_GUARD(getSequenceBlend, "");
   const TSShape::Sequence* sequence = findSequence(*object->shape, "getSequenceBlend", name);
   if (!sequence)
      return "0";
   return formatted(512, "%d\t%s\t%d", sequence->isBlend() ? 1 : 0,
                    sequence->blendSeq ? sequence->blendSeq : "", sequence->blendFrame);
}

DefineEngineMethod(TSShapeConstructor, getSequenceGroundSpeed, const char*, (const char* name), ,
                   "The translation and rotation speed of a sequence's ground frames.")
{
   KORVEX_SHAPE_GUARD(getSequenceGroundSpeed, "");
   const TSShape& shape = *object->shape;
   const TSShape::Sequence* sequence = findSequence(shape, "getSequenceGroundSpeed", name);
   if (!sequence)
      return "";
   Point3F trans(0, 0, 0);
   Point3F rot(0, 0, 0);
   const S32 g0 = sequence->firstGroundFrame;
   const TSShape::AnimationData& data = shape.anim();
   // One ground frame gives no step to measure; the speed then reads as zero.
   if (sequence->numGroundFrames > 1 && g0 >= 0 && U32(g0) + 1 < data.groundTranslations.size() &&
       U32(g0) + 1 < data.groundRotations.size())
   {
      trans = data.groundTranslations[g0 + 1] - data.groundTranslations[g0];
      const RotationQuatF a = data.groundRotations[g0 + 1].toFloatQuat();
      const RotationQuatF b = data.groundRotations[g0].toFloatQuat();
      const RotationQuatF difference(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
      MatrixF matrix;
      difference.toMatrix(&matrix);
      rot = matrix.extractEuler();
   }
   return formatted(256, "%g %g %g %g %g %g", trans.x, trans.y, trans.z, rot.x, rot.y, rot.z);
}

DefineEngineMethod(TSShapeConstructor, getTriggerCount, S32, (const char* name), ,
                   "The number of triggers of a sequence.")
{
   KORVEX_SHAPE_GUARD(getTriggerCount, 0);
   const TSShape::Sequence* sequence = findSequence(*object->shape, "getTriggerCount", name);
   return sequence ? sequence->numTriggers : 0;
}

DefineEngineMethod(TSShapeConstructor, getTrigger, const char*, (const char* name, S32 index), ,
                   "The frame and state of a trigger.")
{
   KORVEX_SHAPE_GUARD(getTrigger, "");
   const TSShape& shape = *object->shape;
   const TSShape::Sequence* sequence = findSequence(shape, "getTrigger", name);
   if (!sequence)
      return "";
   if (!inRange("getTrigger", index, sequence->numTriggers))
      return "";
   const S32 at = sequence->firstTrigger + index;
   if (at < 0 || U32(at) >= shape.anim().triggers.size())
      return "";
   const TSShape::Trigger& trigger = shape.anim().triggers[at];
   const S32 frame = S32(F32(sequence->numKeyframes) * trigger.position);
   const U32 low = trigger.state & 0x3FFFFFFFu;
   const S32 state = low ? std::ilogb(F32(low)) + 1 : -126;
   return formatted(32, "%d %d", frame, (trigger.state & 0x80000000u) ? state : -state);
}

// --- materials --------------------------------------------------------------------------------------------

DefineSimMethod(TSShapeConstructor, getTargetCount, S32, (), , 0, 0, "The number of materials.")
{
   KORVEX_SHAPE_GUARD(getTargetCount, 0);
   return TSShape::targetCount(object->shape);
}

DefineEngineMethod(TSShapeConstructor, getTargetName, const char*, (S32 index), , "The name of a material.")
{
   KORVEX_SHAPE_GUARD(getTargetName, "");
   return returned(object->shape->targetName(index).chars());
}

#undef KORVEX_SHAPE_GUARD
