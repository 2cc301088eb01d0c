// The edit methods of TSShapeConstructor: each builds its command from its arguments, makes the
// change on the bound shape and records the command when the change succeeded. The same bodies
// serve the engine-API exports, so edits made through them are recorded too.

#include "ts/tsShapeConstructor.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/stringStack.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "core/stream/replacementFileStream.h"
#include "math/mTransform.h"
#include "math/mathTypes.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsMeshFit.h"
#include "ts/tsShape.h"
#include "ts/tsShapeEditHelpers.h"
#include "ts/tsShapeInstance.h"

namespace
{
String textOf(S32 value)
{
   return String(formatS32FieldValue(&value));
}

String textOf(F32 value)
{
   return String(formatF32FieldValue(&value));
}

// ChangeSet compares these texts as numbers, so "1" and "0" read back as on and off.
String textOf(bool value)
{
   return value ? "1" : "0";
}

String textOf(const TransformF& value)
{
   return String(MathTypes::format(value));
}

String textOf(const Point3F& value)
{
   return String(MathTypes::format(value));
}

String textOf(const Box3F& value)
{
   return String(MathTypes::format(value));
}

// Without this overload a string argument would convert to bool and be recorded as "1".
String textOf(const char* value)
{
   return String(value);
}

/// A command named after its method holding every argument as text.
template<class... A> ChangeSet::Command makeCommand(const char* name, const A&... args)
{
   // The comma fold adds the arguments from left to right, and ChangeSet::add reads them by
   // position, so a caller must pass them in the order of the script method. The name must be one
   // from the command table, or the record is dropped.
   ChangeSet::Command command(name);
   (command.addArgs(textOf(args).chars()), ...);
   return command;
}

/// The transform as a local one: out of the parent's space when it is given in world space and the
/// parent exists.
void localTransform(const TSShape& shape, const TransformF& txfm, bool isWorld, S32 parent, Point3F& position,
                    RotationQuatF& rotation)
{
   // A local transform, or one for a node at root level, is used as it was given.
   position = txfm.position;
   rotation.setFromAngAxis(txfm.orientation);
   if (!isWorld || parent < 0)
      return;
   // The local pose is the inverse of the parent's root pose times the world pose. For an
   // unrotated parent at (0, 0, 2), a world position of (0, 0, 5) becomes (0, 0, 3).
   MatrixF world = txfm.getMatrix();
   MatrixF parentPose;
   shape.rootPoseNodeTransform(parent, parentPose);
   parentPose.affineInverse();
   const MatrixF local = parentPose * world;
   rotation.setFromMatrix(local);
   position = local.getPosition();
}
} // namespace

// The macro relies on a variable named object, so it works only inside the engine-method bodies.
// It prints the error under the method's name and returns the given failure value; methods that
// return void pass it empty.
#define KORVEX_SHAPE_GUARD(method, failure)                                                                  \
   if (!object->checkShape(#method))                                                                         \
   return failure

// The member does not test for a bound shape, so callers must have done so; the engine exports do
// it with the guard. Because it records its own command, addCollisionDetail gets its node edits
// recorded by calling it.
bool TSShapeConstructor::addNode(const char* name, const char* parentName, const TransformF& txfm,
                                 bool isWorld)
{
   TSShape& target = *shape;
   Point3F position;
   RotationQuatF rotation;
   // A parent that is not found gives a negative index, and the transform is then taken as local
   // even if isWorld is set.
   localTransform(target, txfm, isWorld, target.findNode(parentName), position, rotation);
   if (!target.addNode(name, parentName, position, rotation))
      return false;
   // The transform is recorded as given together with isWorld, not as the local one computed
   // above, so a replay works it out again from the parent's pose at that time.
   recordChange(makeCommand("addNode", name, parentName, txfm, isWorld));
   return true;
}

bool TSShapeConstructor::setNodeTransform(const char* name, const TransformF& txfm, bool isWorld)
{
   TSShape& target = *shape;
   const S32 node = target.findNode(name);
   if (node < 0)
   {
      Con::errorPrintf("TSShapeConstructor::setNodeTransform: Could not find node '%s'", name);
      return false;
   }
   Point3F position;
   RotationQuatF rotation;
   // World space is converted against the parent the node has now; a node at root level has a
   // negative parent index and keeps the transform unchanged.
   localTransform(target, txfm, isWorld, target.nodes[node].parentIndex, position, rotation);
   if (!target.setNodeTransform(name, position, rotation))
      return false;
   recordChange(makeCommand("setNodeTransform", name, txfm, isWorld));
   return true;
}

// This needs a bound shape, like the other members, and records the attachment only once the shape
// has accepted it.
bool TSShapeConstructor::setObjectNode(const char* objName, const char* nodeName)
{
   if (!shape->setObjectNode(objName, nodeName))
      return false;
   recordChange(makeCommand("setObjectNode", objName, nodeName));
   return true;
}

// The export adds only the check for a bound shape. The two defaults belong to the last two
// parameters, so a node added without them gets the identity transform in its parent's space.
DefineEngineMethod(TSShapeConstructor, addNode, bool,
                   (const char* name, const char* parentName, TransformF txfm, bool isWorld),
                   (TransformF::Identity, false), "Adds a node to the shape.")
{
   KORVEX_SHAPE_GUARD(addNode, false);
   return object->addNode(name, parentName, txfm, isWorld);
}

DefineEngineMethod(TSShapeConstructor, removeNode, bool, (const char* name), , "Removes a node.")
{
   KORVEX_SHAPE_GUARD(removeNode, false);
   // The lookup comes first so that a wrong name gets a message of its own. A refusal by the shape
   // afterwards returns false, and in neither case is anything recorded.
   if (object->shape->findNode(name) < 0)
   {
      Con::errorPrintf("TSShapeConstructor::removeNode: Could not find node '%s'", name);
      return false;
   }
   if (!object->shape->removeNode(name))
      return false;
   object->recordChange(makeCommand("removeNode", name));
   return true;
}

DefineEngineMethod(TSShapeConstructor, renameNode, bool, (const char* oldName, const char* newName), ,
                   "Renames a node.")
{
   KORVEX_SHAPE_GUARD(renameNode, false);
   if (object->shape->findNode(oldName) < 0)
   {
      Con::errorPrintf("TSShapeConstructor::renameNode: Could not find node '%s'", oldName);
      return false;
   }
   // The command is recorded only after the shape took the new name, since a failed rename in the
   // set would make later commands refer to a node the replay does not have.
   if (!object->shape->renameNode(oldName, newName))
      return false;
   object->recordChange(makeCommand("renameNode", oldName, newName));
   return true;
}

DefineEngineMethod(TSShapeConstructor, setNodeTransform, bool,
                   (const char* name, TransformF txfm, bool isWorld), (false),
                   "Sets a node's root-pose transform.")
{
   KORVEX_SHAPE_GUARD(setNodeTransform, false);
   return object->setNodeTransform(name, txfm, isWorld);
}

DefineEngineMethod(TSShapeConstructor, setNodeParent, bool, (const char* name, const char* parentName), ,
                   "Moves a node under another node, or to the root level for the empty name.")
{
   KORVEX_SHAPE_GUARD(setNodeParent, false);
   TSShape& shape = *object->shape;
   const S32 node = shape.findNode(name);
   if (node < 0)
   {
      Con::errorPrintf("TSShapeConstructor::setNodeParent: Could not find node '%s'", name);
      return false;
   }
   // -1 stands for the root level and is kept for a null or empty parent name. For any other
   // parent the walk below starts at the parent itself, so a node cannot be put under itself
   // either. If B is under A and C under B, moving A under C visits C, B, A and is refused. The
   // step count ends the walk even if the tree already holds a cycle.
   S32 parent = -1;
   if (parentName && parentName[0])
   {
      parent = shape.findNode(parentName);
      if (parent < 0)
      {
         Con::errorPrintf("TSShapeConstructor::setNodeParent: Could not find node '%s'", parentName);
         return false;
      }
      // A node under itself or its own descendant would make a cycle every walk up the tree loops on.
      for (S32 p = parent, steps = 0; p >= 0 && steps <= S32(shape.nodes.size());
           p = shape.nodes[p].parentIndex, steps++)
         if (p == node)
         {
            Con::errorPrintf(
                "TSShapeConstructor::setNodeParent: '%s' cannot be parented to its own descendant "
                "'%s'",
                name, parentName);
            return false;
         }
   }
   // Only the parent index changes. The node's own transform stays as it is, so its place in the
   // shape now follows from the new parent.
   shape.nodes[node].parentIndex = parent;
   object->recordChange(makeCommand("setNodeParent", name, parentName));
   return true;
}

DefineEngineMethod(TSShapeConstructor, addMesh, bool,
                   (const char* meshName, const char* srcShape, const char* srcMesh), ,
                   "Copies a mesh from another shape file into this shape.")
{
   KORVEX_SHAPE_GUARD(addMesh, false);
   // The expanded path is used only for loading; the record keeps srcShape as the caller wrote it,
   // and a replay expands it again.
   const String path = TSShapeEdit::expandedFileName(srcShape);
   Resource<TSShape> source = ResourceManager::instance().loadResource(Korvex::Path(path));
   if (!source.getPointer())
      return false;
   // The shape takes the source mesh before the new name, while the command has the new name first
   // and the source mesh last. The removal rules of ChangeSet depend on the command's order.
   if (!object->shape->addMesh(source.getPointer(), srcMesh, meshName, true))
      return false;
   object->recordChange(makeCommand("addMesh", meshName, srcShape, srcMesh));
   return true;
}

DefineEngineMethod(TSShapeConstructor, removeMesh, bool, (const char* name), , "Removes a mesh.")
{
   KORVEX_SHAPE_GUARD(removeMesh, false);
   // A mesh the shape could not remove leaves no command, so the set holds only removals that
   // really took place.
   if (!object->shape->removeMesh(name))
      return false;
   object->recordChange(makeCommand("removeMesh", name));
   return true;
}

DefineEngineMethod(TSShapeConstructor, setMeshSize, bool, (const char* name, S32 size), ,
                   "Moves a mesh to another detail size.")
{
   KORVEX_SHAPE_GUARD(setMeshSize, false);
   if (!object->shape->setMeshSize(name, size))
      return false;
   object->recordChange(makeCommand("setMeshSize", name, size));
   return true;
}

DefineEngineMethod(TSShapeConstructor, setMeshType, bool, (const char* name, const char* type), ,
                   "Sets a mesh's type: normal, billboard or billboardzaxis.")
{
   KORVEX_SHAPE_GUARD(setMeshType, false);
   TSMesh* mesh = object->shape->findMesh(name);
   if (!mesh)
   {
      Con::errorPrintf("TSShapeConstructor::setMeshType: Could not find mesh '%s'", name);
      return false;
   }
   // Both flags are cleared first because billboardzaxis sets the two of them: without this, a
   // change from billboardzaxis to billboard would leave the z-axis flag behind.
   mesh->setFlag(TSMesh::FlagBillboard, false);
   mesh->setFlag(TSMesh::FlagBillboardZAxis, false);
   const String kind = type;
   if (kind == String("billboard"))
      mesh->setFlag(TSMesh::FlagBillboard, true);
   else if (kind == String("billboardzaxis"))
   {
      mesh->setFlag(TSMesh::FlagBillboard, true);
      mesh->setFlag(TSMesh::FlagBillboardZAxis, true);
   }
   else if (kind != String("normal"))
   {
      Con::normalPrintf("setMeshType: Unknown mesh type '%s'", type);
      return false;
   }
   object->recordChange(makeCommand("setMeshType", name, type));
   return true;
}

DefineEngineMethod(TSShapeConstructor, setMeshMaterial, bool, (const char* meshName, const char* matName), ,
                   "Sets the material of every primitive of a mesh.")
{
   KORVEX_SHAPE_GUARD(setMeshMaterial, false);
   TSShape& shape = *object->shape;
   TSMesh* mesh = shape.findMesh(meshName);
   if (!mesh)
   {
      Con::errorPrintf("TSShapeConstructor::setMeshMaterial: Could not find mesh '%s'", meshName);
      return false;
   }
   // A shape file's material list cannot hold an empty name: it would end the list, and the
   // saved shape would be refused when loaded again.
   if (!matName[0])
   {
      Con::errorPrintf("TSShapeConstructor::setMeshMaterial: The material name must not be empty");
      return false;
   }
   // A shape can be without a material list, so one is made before the first name is looked up.
   if (!shape.materialList)
      shape.materialList = std::make_shared<TSMaterialList>();
   TSMaterialList& list = *shape.materialList;
   // The list size means "not found" and is also the index a new entry gets: with four materials
   // and no match, the index is 4 and the added material lands there.
   U32 index = list.size();
   for (U32 m = 0; m < list.size(); m++)
      if (list.getMaterialName(m) == String(matName))
      {
         index = m;
         break;
      }
   if (index == list.size())
      list.addMaterial(matName, 3, -1, -1, -1, 1.0f, 1.0f);
   // The mask keeps the top three bits of the word and replaces the low 29 with the index:
   // 0x40000002 with index 5 becomes 0x40000005.
   for (TSPrimitive& prim : mesh->drawPrims)
      prim.materialWord = (prim.materialWord & 0xE0000000u) | index;
   // The collision tree keeps the materials of its triangles.
   mesh->releaseCollisionData();
   object->recordChange(makeCommand("setMeshMaterial", meshName, matName));
   return true;
}

DefineEngineMethod(TSShapeConstructor, removeObject, bool, (const char* name), , "Removes an object.")
{
   KORVEX_SHAPE_GUARD(removeObject, false);
   if (!object->shape->removeObject(name))
      return false;
   object->recordChange(makeCommand("removeObject", name));
   return true;
}

DefineEngineMethod(TSShapeConstructor, renameObject, bool, (const char* oldName, const char* newName), ,
                   "Renames an object.")
{
   KORVEX_SHAPE_GUARD(renameObject, false);
   // The set is told only after success, and it folds this rename into an earlier one of the same
   // object where it can.
   if (!object->shape->renameObject(oldName, newName))
      return false;
   object->recordChange(makeCommand("renameObject", oldName, newName));
   return true;
}

DefineEngineMethod(TSShapeConstructor, setObjectNode, bool, (const char* objName, const char* nodeName), ,
                   "Attaches an object to a node.")
{
   KORVEX_SHAPE_GUARD(setObjectNode, false);
   return object->setObjectNode(objName, nodeName);
}

DefineEngineMethod(TSShapeConstructor, setBounds, bool, (Box3F bbox), , "Sets the shape's bounds.")
{
   KORVEX_SHAPE_GUARD(setBounds, false);
   TSShape& shape = *object->shape;
   // Center and radii are derived from the box and must change with it. For a box from (-1, -1, 0)
   // to (1, 1, 2) the center is (0, 0, 1) and the radius is the length of (1, 1, 1), about 1.73,
   // so the sphere encloses the whole box.
   shape.bounds = bbox;
   shape.center = (bbox.minExtents + bbox.maxExtents) * 0.5f;
   shape.radius = (bbox.maxExtents - shape.center).len();
   shape.auxRadius = shape.radius;
   object->recordChange(makeCommand("setBounds", bbox));
   return true;
}

DefineEngineMethod(TSShapeConstructor, renameDetailLevel, bool, (const char* oldName, const char* newName), ,
                   "Renames a detail level.")
{
   KORVEX_SHAPE_GUARD(renameDetailLevel, false);
   if (!object->shape->renameDetail(oldName, newName))
      return false;
   object->recordChange(makeCommand("renameDetailLevel", oldName, newName));
   return true;
}

DefineEngineMethod(TSShapeConstructor, removeDetailLevel, bool, (S32 size), ,
                   "Removes the detail level of that size with every mesh in it.")
{
   KORVEX_SHAPE_GUARD(removeDetailLevel, false);
   // The one command stands for the level and its meshes; ChangeSet then erases the recorded edits
   // of meshes whose trailing number is this size.
   if (!object->shape->removeDetail(size))
      return false;
   object->recordChange(makeCommand("removeDetailLevel", size));
   return true;
}

DefineEngineMethod(TSShapeConstructor, setDetailLevelSize, S32, (S32 size, S32 newSize), ,
                   "Changes the size of a detail level; answers its new index.")
{
   KORVEX_SHAPE_GUARD(setDetailLevelSize, size);
   const S32 index = object->shape->setDetailSize(size, newSize);
   // Index 0 is a valid level, so only a negative answer counts as failure and goes unrecorded.
   if (index >= 0)
      object->recordChange(makeCommand("setDetailLevelSize", size, newSize));
   return index;
}

DefineEngineMethod(TSShapeConstructor, addImposter, S32,
                   (S32 size, S32 equatorSteps, S32 polarSteps, S32 dl, S32 dim, bool includePoles,
                    F32 polarAngle),
                   , "Adds or changes the imposter detail level.")
{
   KORVEX_SHAPE_GUARD(addImposter, -1);
   const S32 index = object->shape->addImposter(object->baseShape, size, equatorSteps, polarSteps, dl, dim,
                                                includePoles, polarAngle);
   // Only -1 is failure here. The size is recorded first because ChangeSet looks for an imposter's
   // size in argv[0] when that level is resized or removed.
   if (index != -1)
      object->recordChange(
          makeCommand("addImposter", size, equatorSteps, polarSteps, dl, dim, includePoles, polarAngle));
   return index;
}

DefineEngineMethod(TSShapeConstructor, removeImposter, bool, (), , "Removes the imposter detail level.")
{
   KORVEX_SHAPE_GUARD(removeImposter, false);
   // The command has no arguments: ChangeSet treats the imposter as the only one and finds its add
   // by type alone.
   if (!object->shape->removeImposter())
      return false;
   object->recordChange(makeCommand("removeImposter"));
   return true;
}

DefineEngineMethod(TSShapeConstructor, addSequence, bool,
                   (const char* source, const char* name, S32 start, S32 end, bool padRot, bool padTrans),
                   (0, -1, true, false),
                   "Adds a sequence from a sequence of this shape, a shape file or a DSQ file.")
{
   KORVEX_SHAPE_GUARD(addSequence, false);
   String path, sourceName;
   // An entry such as "shapes/run.dsq Run" is split into the path and the sequence name for the
   // shape. The record keeps the entry unsplit, so a replay passes through the same split.
   TSShapeConstructor::splitSequenceEntry(source, path, sourceName);
   if (!object->shape->addSequence(path.chars(), sourceName.chars(), name, start, end, padRot, padTrans))
      return false;
   object->recordChange(makeCommand("addSequence", source, name, start, end, padRot, padTrans));
   return true;
}

DefineEngineMethod(TSShapeConstructor, removeSequence, bool, (const char* name), , "Removes a sequence.")
{
   KORVEX_SHAPE_GUARD(removeSequence, false);
   // When the removed sequence was added by a recorded command, recording this drops both, unless
   // another recorded sequence was copied from it.
   if (!object->shape->removeSequence(name))
      return false;
   object->recordChange(makeCommand("removeSequence", name));
   return true;
}

DefineEngineMethod(TSShapeConstructor, renameSequence, bool, (const char* oldName, const char* newName), ,
                   "Renames a sequence.")
{
   KORVEX_SHAPE_GUARD(renameSequence, false);
   if (object->shape->findSequence(oldName) < 0)
   {
      Con::errorPrintf("TSShapeConstructor::renameSequence: Could not find sequence named '%s'", oldName);
      return false;
   }
   // Recording the rename also moves the property commands already stored for this sequence to its
   // new name.
   if (!object->shape->renameSequence(oldName, newName))
      return false;
   object->recordChange(makeCommand("renameSequence", oldName, newName));
   return true;
}

DefineEngineMethod(TSShapeConstructor, setSequenceCyclic, bool, (const char* name, bool cyclic), ,
                   "Sets or clears a sequence's cyclic flag.")
{
   KORVEX_SHAPE_GUARD(setSequenceCyclic, false);
   const S32 s = object->shape->findSequence(name);
   if (s < 0)
   {
      Con::errorPrintf("TSShapeConstructor::setSequenceCyclic: Could not find sequence named '%s'", name);
      return false;
   }
   TSShape::Sequence& sequence = object->shape->sequences()[s];
   // A call that changes nothing must not be recorded, because ChangeSet cancels an on against an
   // off. If a needless "on" were stored for a sequence that is cyclic in the file, a later "off"
   // would erase it and be lost itself.
   if (sequence.isCyclic() != cyclic)
   {
      // Only the cyclic bit is set or cleared; the sequence's other flags stay.
      sequence.flags = cyclic ? (sequence.flags | TSShape::Cyclic) : (sequence.flags & ~U32(TSShape::Cyclic));
      object->recordChange(makeCommand("setSequenceCyclic", name, cyclic));
   }
   return true;
}

DefineEngineMethod(TSShapeConstructor, setSequenceBlend, bool,
                   (const char* name, bool blend, const char* blendSeq, S32 blendFrame), ,
                   "Makes a sequence a blend against a reference frame, or undoes it.")
{
   KORVEX_SHAPE_GUARD(setSequenceBlend, false);
   if (object->shape->findSequence(name) < 0)
   {
      Con::errorPrintf("TSShapeConstructor::setSequenceBlend: Could not find sequence named '%s'", name);
      return false;
   }
   if (!object->shape->setSequenceBlend(name, blend, blendSeq, blendFrame))
      return false;
   // The reference sequence and frame are recorded even when the blend is undone, since ChangeSet
   // lets the two commands cancel only if they agree in both.
   object->recordChange(makeCommand("setSequenceBlend", name, blend, blendSeq, blendFrame));
   return true;
}

DefineEngineMethod(TSShapeConstructor, setSequencePriority, bool, (const char* name, F32 priority), ,
                   "Sets a sequence's priority (truncated to an integer).")
{
   KORVEX_SHAPE_GUARD(setSequencePriority, false);
   const S32 s = object->shape->findSequence(name);
   if (s < 0)
   {
      Con::errorPrintf("TSShapeConstructor::setSequencePriority: Could not find sequence named '%s'", name);
      return false;
   }
   // Out-of-range values saturate rather than overflow the integer field.
   const F32 clamped = std::isfinite(priority) ? std::clamp(priority, -2147483520.0f, 2147483520.0f) : 0.0f;
   // 2147483520 is the largest F32 below 2 to the power of 31, so the cast cannot overflow. It
   // cuts towards zero: 2.9 becomes 2 and -2.9 becomes -2. NaN and the infinities have become 0.
   object->shape->sequences()[s].priority = S32(clamped);
   // The priority is recorded as it was passed, and a replay clamps and truncates it again.
   object->recordChange(makeCommand("setSequencePriority", name, priority));
   return true;
}

DefineEngineMethod(TSShapeConstructor, setSequenceGroundSpeed, bool,
                   (const char* name, Point3F transSpeed, Point3F rotSpeed), (Point3F(0, 0, 0)),
                   "Generates ground frames for a sequence moving at the given speeds.")
{
   KORVEX_SHAPE_GUARD(setSequenceGroundSpeed, false);
   // Only transSpeed is required: rotSpeed is zero by default, which means no turning. Both are
   // recorded, so the replay does not depend on the default.
   if (!object->shape->setSequenceGroundSpeed(name, transSpeed, rotSpeed))
      return false;
   object->recordChange(makeCommand("setSequenceGroundSpeed", name, transSpeed, rotSpeed));
   return true;
}

DefineEngineMethod(TSShapeConstructor, addTrigger, bool, (const char* name, S32 keyframe, S32 state), ,
                   "Adds a trigger to a sequence.")
{
   KORVEX_SHAPE_GUARD(addTrigger, false);
   if (!object->shape->addTrigger(name, keyframe, state))
      return false;
   // The three arguments are recorded in the same order and format as in removeTrigger, which lets
   // ChangeSet match an add with its removal by comparing their texts.
   object->recordChange(makeCommand("addTrigger", name, keyframe, state));
   return true;
}

DefineEngineMethod(TSShapeConstructor, removeTrigger, bool, (const char* name, S32 keyframe, S32 state), ,
                   "Removes a trigger from a sequence.")
{
   KORVEX_SHAPE_GUARD(removeTrigger, false);
   if (!object->shape->removeTrigger(name, keyframe, state))
      return false;
   object->recordChange(makeCommand("removeTrigger", name, keyframe, state));
   return true;
}

DefineEngineMethod(TSShapeConstructor, saveShape, void, (const char* filename), ,
                   "Writes the shape as a DTS file.")
{
   KORVEX_SHAPE_GUARD(saveShape, );
   const String path = TSShapeEdit::expandedFileName(filename);
   // The shape goes beside the old file and replaces it only when whole: a full disk keeps it.
   ReplacementFileStream stream;
   if (!stream.openReplacing(path.chars()))
   {
      Con::errorPrintf("saveShape failed: Could not open '%s' for writing", path.chars());
      return;
   }
   // The commit is reached only if the whole shape was written, because the second operand is not
   // evaluated after a failure. Without a commit the old file stays in place.
   if (!object->shape->writeDts(stream) || !stream.commit())
      Con::errorPrintf("TSShapeConstructor::saveShape - could not write '%s'", path.chars());
}

DefineEngineMethod(TSShapeConstructor, dumpShape, void, (const char* filename), (""),
                   "Dumps the shape's hierarchy to the console or to a file.")
{
   KORVEX_SHAPE_GUARD(dumpShape, );
   // The hierarchy dump belongs to a shape instance, so a temporary one is built around the shape
   // for this call.
   TSShapeInstance instance(object->shape, false);
   if (!filename[0])
   {
      // The dump goes into a buffer first, because the console prints line by line. The position
      // after writing marks the end of the text; reading stops there, as the rest of the buffer
      // was never filled.
      U8 bytes[8192];
      MemStream stream(sizeof(bytes), bytes, true, true);
      instance.dumpHierarchy(stream);
      const U32 written = stream.tell();
      stream.seek(0);
      char line[1024];
      while (stream.tell() < written)
      {
         stream.readTextLine(line, sizeof(line));
         // The line is passed as an argument and not as the format, so a percent sign in a name is
         // printed as it is.
         Con::normalPrintf("%s", line);
      }
      return;
   }
   // With a file name the dump goes straight to the file and needs no buffer.
   const String path = TSShapeEdit::expandedFileName(filename);
   FileStream stream;
   if (!stream.openPath(path.chars(), Korvex::FS::File::Write))
   {
      Con::errorPrintf("dumpShape failed: Could not open file '%s' for writing", path.chars());
      return;
   }
   instance.dumpHierarchy(stream);
}

DefineEngineMethod(TSShapeConstructor, writeChangeSet, void, (), ,
                   "Writes the recorded edits as the onLoad function of the shape's script file.")
{
   KORVEX_SHAPE_GUARD(writeChangeSet, );
   object->writeChangeSet();
}

DefineEngineMethod(TSShapeConstructor, notifyShapeChanged, void, (), ,
                   "Tells every holder of the shape that its file changed.")
{
   KORVEX_SHAPE_GUARD(notifyShapeChanged, );
   object->notifyShapeChanged();
}

// --- collision meshes ---------------------------------------------------------------------------------

namespace
{
/// The object name of fitted result i: the base word and letters for i (B..Z, then AB, BB, ...).
String fittedObjectName(const char* base, U32 i)
{
   String name(base);
   // The loop writes i in base 26 with the lowest digit first. For 0 it does not run and the base
   // word stands alone; 1 gives B, 26 gives AB and 27 gives BB. The names differ for every i, and
   // since they end in a letter, the size appended later is the only trailing number.
   for (U32 h = i; h != 0; h /= 26)
      name += String::formatted("%c", char('A' + h % 26));
   return name;
}

} // namespace

// The seven defaults belong to the last seven parameters: depth 4, merge 30, concavity 30,
// maxVerts 32 and 0 for each of the three error limits. Size, type and target must be given.
DefineEngineMethod(
    TSShapeConstructor, addCollisionDetail, bool,
    (S32 size, const char* type, const char* target, S32 depth, F32 merge, F32 concavity, S32 maxVerts,
     F32 boxMaxError, F32 sphereMaxError, F32 capsuleMaxError),
    (4, 30, 30, 32, 0, 0, 0),
    "virtual bool addCollisionDetail( S32 size, const char* type, const char* target, S32 depth, "
    "F32 merge, F32 concavity, S32 maxVerts, F32 boxMaxError, F32 sphereMaxError, F32 "
    "capsuleMaxError )")
{
   KORVEX_SHAPE_GUARD(addCollisionDetail, false);
   // The command is built from the arguments as they came but recorded last, behind the node edits
   // that record themselves on the way.
   const ChangeSet::Command command =
       makeCommand("addCollisionDetail", size, type, target, depth, merge, concavity, maxVerts, boxMaxError,
                   sphereMaxError, capsuleMaxError);
   TSShape& shape = *object->shape;
   MeshFit fit(&shape);
   fit.initForTarget(target);
   if (!fit.ready)
   {
      Con::errorPrintf(
          "TSShapeConstructor::addCollisionDetail: Failed to initialise mesh fitter using target: %s",
          target);
      return false;
   }

   Vector<Point3F> directions;
   const String kind = type;
   // kdopDirections both tests whether the type is one of its own and fills the direction list.
   // For convex hulls, depth and maxVerts are raised to at least 0 before the conversion to
   // unsigned, where -1 would become 4294967295.
   if (kind.equalsWithMode("box", String::IgnoreCase))
      fit.fitOBB();
   else if (kind.equalsWithMode("sphere", String::IgnoreCase))
      fit.fitSphere();
   else if (kind.equalsWithMode("capsule", String::IgnoreCase))
      fit.fitCapsule();
   else if (MeshFit::kdopDirections(type, directions))
      fit.fitKDOP(directions);
   else if (kind.equalsWithMode("convex hulls", String::IgnoreCase))
      fit.fitConvexHulls(U32(std::max(depth, 0)), merge, concavity, U32(std::max(maxVerts, 0)), boxMaxError,
                         sphereMaxError, capsuleMaxError);
   else
   {
      Con::errorPrintf("TSShape::addCollisionDetail: Invalid type: '%s'", type);
      return false;
   }

   // The collision node is named after the size, so size -1 gives "Col-1". Fitted objects hang
   // from this node or from a child of it.
   const String colNode = String::formatted("Col%d", size);
   const S32 node = shape.lookupNode(shape.lookupName(TSShape::internName(colNode.chars())));
   if (node < 0)
      object->addNode(colNode.chars(), "", TransformF::Identity, false);
   else
   {
      // The fitted transforms are used relative to this node, so it has to be at the identity. It
      // is reset only when its pose differs, which avoids recording a setNodeTransform that does
      // nothing.
      MatrixF pose;
      shape.rootPoseNodeTransform(node, pose);
      if (!pose.isIdentity())
         object->setNodeTransform(colNode.chars(), TransformF::Identity, false);
   }

   // The result's type picks the word, and the clamp below keeps an unexpected type inside the
   // table. The second result, if it is a capsule, at size -1 is object "ColCapsuleB" with mesh
   // "ColCapsuleB-1".
   static const char* const baseWords[] = {"ColBox", "ColSphere", "ColCapsule", "ColConvex"};
   for (U32 i = 0; i < fit.results.size(); i++)
   {
      const MeshFit::Result& result = fit.results[i];
      const String objectName = fittedObjectName(baseWords[std::clamp(result.type, 0, 3)], i);
      const String meshName = String::formatted("%s%d", objectName.chars(), size);
      // Sized even for -1, where the name rule would put the mesh into the first visible level and
      // no collision query would find it: fitted meshes always land in their collision level.
      shape.addMeshAtSize(result.mesh, objectName.chars(), size, true, true);
      String nodeName = colNode;
      // A result with a transform of its own gets a child node that carries it, named like the
      // mesh. One at the identity is attached to the collision node directly.
      if (!result.transform.isIdentity())
      {
         AngAxisF rotation;
         rotation.setFromMatrix(result.transform);
         object->addNode(meshName.chars(), colNode.chars(),
                         TransformF(result.transform.getPosition(), rotation), false);
         nodeName = meshName;
      }
      TSShape::internName(objectName.chars());
      TSShape::internName(nodeName.chars());
      // The shape is called directly and not through the recording member, because a replayed
      // addCollisionDetail attaches its objects itself.
      shape.setObjectNode(objectName.chars(), nodeName.chars());
   }
   // The derived data is rebuilt once, after all meshes and nodes are in place.
   shape.rebuildDerivedData();
   object->recordChange(command);
   return true;
}

DefineEngineMethod(TSShapeConstructor, addPrimitive, bool,
                   (const char* meshName, const char* type, const char* params, TransformF txfm,
                    const char* nodeName),
                   ,
                   "virtual bool addPrimitive( const char* meshName, const char* type, const char* params, "
                   "TransformF txfm, const char* nodeName )")
{
   KORVEX_SHAPE_GUARD(addPrimitive, false);
   const ChangeSet::Command command = makeCommand("addPrimitive", meshName, type, params, txfm, nodeName);
   TSShape& shape = *object->shape;
   MeshFit fit(&shape);
   const String kind = type;
   // The type decides how many numbers are read: three for a box, one for a sphere, two for a
   // capsule. An unknown type leaves the count at 0 and is refused below together with bad
   // numbers.
   F32 v[3] = {0, 0, 0};
   S32 expected = 0;
   bool positive = false;
   if (kind.equalsWithMode("box", String::IgnoreCase))
      expected = 3;
   else if (kind.equalsWithMode("sphere", String::IgnoreCase))
      expected = 1, positive = true;
   else if (kind.equalsWithMode("capsule", String::IgnoreCase))
      expected = 2, positive = true;
   // sscanf returns how many numbers it could read, so "1 2" for a box gives 2 instead of 3 and is
   // refused. Text after the expected numbers is not looked at.
   const S32 read = expected == 3   ? std::sscanf(params, "%g %g %g", &v[0], &v[1], &v[2])
                    : expected == 2 ? std::sscanf(params, "%g %g", &v[0], &v[1])
                    : expected == 1 ? std::sscanf(params, "%g", &v[0])
                                    : 0;
   // Sizes that are not finite, or a radius of 0 or less, would put NaN vertices into the shape.
   bool valid = expected > 0 && read == expected;
   // The finite test is needed because %g also accepts "inf" and "nan". The sign is tested only
   // for the radius of a sphere or capsule, which is v[0].
   for (S32 k = 0; valid && k < expected; k++)
      valid = std::isfinite(v[k]);
   if (valid && positive)
      valid = v[0] > 0.0f;
   if (!valid)
   {
      Con::errorPrintf("TSShapeConstructor::addPrimitive: Invalid params: '%s' for type '%s'", params, type);
      return false;
   }
   // The primitive is made at the origin without rotation; the transform is applied to its
   // vertices further down.
   if (expected == 3)
      fit.addBox(Point3F(v[0], v[1], v[2]), MatrixF());
   else if (expected == 1)
      fit.addSphere(v[0], Point3F(0, 0, 0));
   else
      fit.addCapsule(v[0], v[1], MatrixF());
   if (fit.results.empty())
      return false;

   TSMesh* mesh = fit.results[0].mesh;
   // The transform is baked into the vertices and not put on a node, so the object can hang from
   // nodeName without a node of its own.
   const MatrixF placed = txfm.getMatrix();
   // A mesh keeps its vertices either in the positions list or in a bound vertex view. The list is
   // used if it has entries or if no view is bound.
   if (!mesh->vertexView.bound || !mesh->positions.empty())
   {
      for (Point3F& p : mesh->positions)
         p = placed.mulP(p);
   }
   else if (mesh->vertexView.data)
      for (U32 i = 0; i < std::min(mesh->vertexCount, mesh->vertexView.count); i++)
      {
         Point3F p;
         // The position is taken from the first bytes of the vertex and copied out and back, as
         // the raw vertex memory is not an array of Point3F. The loop's limit is the smaller of
         // the two counts, so it stays inside the view.
         std::memcpy(&p, mesh->vertexView.vertex(i), sizeof(p));
         p = placed.mulP(p);
         std::memcpy(mesh->vertexView.vertex(i), &p, sizeof(p));
      }
   shape.addMeshToObject(mesh, meshName, true);
   S32 detail = -1;
   // The object's name is the mesh name without its trailing number: "Body64" belongs to object
   // "Body", and that is the name to attach to the node.
   const String base = String::splitTrailingNumber(meshName, detail);
   // Only this command is recorded: replaying it fits the object to its node again.
   shape.setObjectNode(base.chars(), nodeName);
   // This comes after the mesh has been added and attached, so the rebuilt data takes in both.
   shape.rebuildDerivedData();
   object->recordChange(command);
   return true;
}

#undef KORVEX_SHAPE_GUARD
