// Editing a loaded shape in place: names, nodes, objects, meshes, detail levels and the imposter
// level. Everything in a shape is tied together by indices (names by index into 'names', meshes by
// slot, keyframes by base and ordinal), so each operation is mostly about keeping them consistent.
// Every check of an operation comes before its first change.

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "ts/tsShapeEditHelpers.h"
#include "ts/tsSkinMesh.h"

namespace
{
/// The detail lookup table holds two entries per pixel of the largest size, so sizes past what a
/// file may hold are refused before they reach it.
bool detailSizeFits(const char* operation, S32 size)
{
   // Only the upper bound is tested, so the -1 that callers use for "no trailing number" gets
   // through.
   if (F32(size) <= TSShape::MaxDetailSize)
      return true;
   Con::errorPrintf("TSShape::%s: Detail size %d is above the largest allowed (%d)", operation, size,
                    S32(TSShape::MaxDetailSize));
   return false;
}

/// The name without its trailing number ("detail32" gives "detail").
String baseOfName(const char* name)
{
   S32 number = -1;
   return String::splitTrailingNumber(name, number);
}

bool startsWithNoCase(const char* text, const char* prefix)
{
   return String(text).startsWithNoCase(prefix);
}

/// Skinned meshes name nodes; they follow every node renumbering.
template<class Remap> void remapSkinNodes(Vector<TSMesh*>& meshes, Remap remap)
{
   // Mesh slots may be null, and the kind test has to come before the cast because only skinned
   // meshes have boneNodes.
   for (TSMesh* mesh : meshes)
      if (mesh && mesh->kind() == TSMesh::SkinKind)
         for (S32& node : static_cast<TSSkinMesh*>(mesh)->boneNodes)
            node = remap(node);
}
} // namespace

// --- names ------------------------------------------------------------------------------------------------

S32 TSShape::internNameIndex(const char* name)
{
   // A missing or empty name gives -1, the index of a record without a name, and the table stays
   // as it is.
   if (!name || !name[0])
      return -1;
   StringTableEntry entry = internName(name);
   const S32 index = lookupName(entry);
   if (index >= 0)
      return index;
   // New names go at the end, so indices already held by records stay valid.
   names.push_back(entry);
   return S32(names.size()) - 1;
}

// Takes a name out of the table only once no node, object, detail level or sequence uses it.
// Callers must therefore erase or rename their own record first; false can simply mean that
// another record shares the name.
bool TSShape::removeName(const char* name)
{
   const S32 index = findName(name);
   if (index < 0)
      return false;
   for (const Node& node : nodes)
      if (node.nameIndex == index)
         return false;
   for (const Object& object : objects)
      if (object.nameIndex == index)
         return false;
   for (const Detail& level : detailLevels)
      if (level.nameIndex == index)
         return false;
   for (const Sequence& sequence : sequences())
      if (sequence.nameIndex == index)
         return false;

   // Erasing moves the later names down one place, so each stored index above the gap has to
   // follow. With index 3 removed, a record holding 5 now holds 4, and an unnamed record keeps its
   // -1.
   names.erase(U32(index));
   auto lower = [index](S32& nameIndex)
   {
      if (nameIndex > index)
         nameIndex--;
   };
   for (Node& node : nodes)
      lower(node.nameIndex);
   for (Object& object : objects)
      lower(object.nameIndex);
   for (Detail& level : detailLevels)
      lower(level.nameIndex);
   for (Sequence& sequence : sequences())
      lower(sequence.nameIndex);
   return true;
}

namespace
{
/// The rename rule shared by nodes, objects, detail levels and sequences.
template<class Record>
bool renameRecord(TSShape& shape, Vector<Record>& records, const char* oldName, const char* newName)
{
   // An unknown old name gives a negative index and skips the search; otherwise it would match the
   // first unnamed record, whose index is also -1.
   const S32 oldIndex = shape.findName(oldName);
   S32 at = -1;
   for (U32 i = 0; oldIndex >= 0 && i < records.size() && at < 0; i++)
      if (records[i].nameIndex == oldIndex)
         at = S32(i);
   if (at < 0)
   {
      Con::errorPrintf("TSShape::rename: Could not find '%s'", oldName);
      return false;
   }
   // Names that differ only in case count as equal here: the call succeeds and the old spelling
   // stays.
   if (String(oldName).equalsWithMode(String(newName), String::IgnoreCase))
      return true;
   // A clash is looked for only among records of the same type, so a node and an object may share
   // a name.
   const S32 newIndex = shape.findName(newName);
   for (U32 i = 0; newIndex >= 0 && i < records.size(); i++)
      if (records[i].nameIndex == newIndex)
      {
         Con::errorPrintf("TSShape::rename: '%s' is already in use", newName);
         return false;
      }
   // The name is kept before the record moves off it, so removeName sees the old text.
   const String kept = shape.nameAt(oldIndex);
   // The new name is added before the old one goes. Removing the old one can shift the index just
   // assigned, and removeName corrects that. Its result is ignored because the old text may
   // rightly stay for another record.
   records[at].nameIndex = shape.internNameIndex(newName);
   shape.removeName(kept.chars());
   return true;
}
} // namespace

bool TSShape::renameNode(const char* oldName, const char* newName)
{
   return renameRecord(*this, nodes, oldName, newName);
}

bool TSShape::renameObject(const char* oldName, const char* newName)
{
   return renameRecord(*this, objects, oldName, newName);
}

bool TSShape::renameDetail(const char* oldName, const char* newName)
{
   return renameRecord(*this, detailLevels, oldName, newName);
}

bool TSShape::renameSequence(const char* oldName, const char* newName)
{
   return renameRecord(*this, sequences(), oldName, newName);
}

// --- nodes ------------------------------------------------------------------------------------------------

bool TSShape::addNode(const char* name, const char* parentName, const Point3F& translation,
                      const RotationQuatF& rotation)
{
   if (nodes.size() >= MaxNodes)
   {
      Con::errorPrintf("TSShape::addNode: Cannot add node, shape already has maximum (%d) nodes",
                       S32(MaxNodes));
      return false;
   }
   if (findNode(name) >= 0)
   {
      Con::errorPrintf("TSShape::addNode: %s already exists!", name);
      return false;
   }
   // A node without a parent is a root and goes into sub-shape 0; with a parent it joins the
   // parent's sub-shape.
   S32 parent = -1;
   S32 subShape = 0;
   if (parentName && parentName[0])
   {
      parent = findNode(parentName);
      if (parent < 0)
      {
         Con::errorPrintf("TSShape::addNode: Could not find parent node '%s'", parentName);
         return false;
      }
      subShape = subShapeOfNode(parent);
   }
   // An empty shape has no sub-shapes yet. The node and object ranges are created together because
   // both are indexed by the same sub-shape number.
   if (subShapeNodeStart.empty())
   {
      subShapeNodeStart.push_back(0);
      subShapeNodeCount.push_back(0);
      subShapeObjectStart.push_back(0);
      subShapeObjectCount.push_back(0);
   }
   if (subShape < 0)
      subShape = 0;

   // The nodes of a sub-shape are one contiguous range, so the new node goes at its end and later
   // ranges start one further on. With ranges 0..2 and 3..4, a node added to the first gets index
   // 3 and the second starts at 4.
   const S32 n = subShapeNodeStart[subShape] + subShapeNodeCount[subShape];
   subShapeNodeCount[subShape]++;
   for (U32 s = U32(subShape) + 1; s < subShapeNodeStart.size(); s++)
      subShapeNodeStart[s]++;

   // A clear bit is inserted at n so that the bits of later nodes keep matching their renumbered
   // nodes. The new node has no keys, so no key base moves.
   for (Sequence& sequence : sequences())
   {
      sequence.translationMatters.insertBit(U32(n), false);
      sequence.rotationMatters.insertBit(U32(n), false);
      sequence.scaleMatters.insertBit(U32(n), false);
   }

   Node node;
   node.nameIndex = internNameIndex(name);
   node.parentIndex = parent;
   // The node list and the two root pose lists are parallel and must grow at the same index.
   nodes.insert(U32(n), node);
   rootPoseTranslations.insert(U32(n), translation);
   PackedQuat packed;
   packed.fromFloatQuat(rotation);
   rootPoseRotations.insert(U32(n), packed);

   // Indices at or past n now point one too low. The new node is already in the list, but its
   // parent comes from the range that ends just before n, so its own parentIndex isn't moved.
   // Values of -1 stay as they are.
   for (Node& each : nodes)
      if (each.parentIndex >= n)
         each.parentIndex++;
   for (Object& object : objects)
      if (object.nodeIndex >= n)
         object.nodeIndex++;
   remapSkinNodes(meshes, [n](S32 node) { return node >= n ? node + 1 : node; });

   rebuildDerivedData();
   return true;
}

// Removes a node with its keys and pose. Objects and skin bones that used it move to its parent,
// while its child nodes become roots.
bool TSShape::removeNode(const char* name)
{
   const S32 i = findNode(name);
   if (i < 0)
   {
      Con::errorPrintf("TSShape::removeNode: Could not find node '%s'", name);
      return false;
   }
   const S32 p = nodes[i].parentIndex;
   Vector<S32> attached;
   collectNodeObjects(i, attached);
   if (!attached.empty())
      Con::warnPrintf("TSShape::removeNode: Node '%s' has %d objects attached, these will be reassigned to "
                      "the node's parent ('%s')",
                      name, S32(attached.size()), p >= 0 ? nodeName(p) : "null");

   // Keys are stored per sequence, node after node, for just the nodes whose bit is set, so the
   // count of set bits before i gives the place. With a base of 100, 10 keyframes and 3 animated
   // nodes before i, keys 130 to 139 go. The bits must still be intact here, so they are erased
   // only after the keys.
   Vector<Sequence>& list = sequences();
   for (U32 s = 0; s < list.size(); s++)
   {
      Sequence& sequence = list[s];
      const S32 n = sequence.numKeyframes;
      if (sequence.translationMatters.test(U32(i)))
         TSShapeEdit::eraseKeys(list, s, keyTranslations(),
                                sequence.baseTranslation + S32(sequence.translationMatters.count(U32(i))) * n,
                                n, &Sequence::baseTranslation, TSShapeEdit::everySequence);
      if (sequence.rotationMatters.test(U32(i)))
         TSShapeEdit::eraseKeys(list, s, keyRotations(),
                                sequence.baseRotation + S32(sequence.rotationMatters.count(U32(i))) * n, n,
                                &Sequence::baseRotation, TSShapeEdit::everySequence);
      if (sequence.scaleMatters.test(U32(i)))
      {
         const U32 kind = sequence.scaleKind();
         const S32 at = sequence.baseScale + S32(sequence.scaleMatters.count(U32(i))) * n;
         // Uniform, aligned and arbitrary scales live in separate lists, so a base only has to
         // move for sequences that index the same list.
         auto sameKind = [kind](const Sequence& other) { return other.scaleKind() == kind; };
         if (kind == ArbitraryScale)
         {
            // Both arbitrary lists share one base; it drops once.
            TSShapeEdit::eraseKeys(list, s, keyArbitraryScaleRotations(), at, n, &Sequence::baseScale,
                                   TSShapeEdit::noSequence);
            TSShapeEdit::eraseKeys(list, s, keyArbitraryScaleFactors(), at, n, &Sequence::baseScale,
                                   sameKind);
         }
         else if (kind == AlignedScale)
            TSShapeEdit::eraseKeys(list, s, keyAlignedScales(), at, n, &Sequence::baseScale, sameKind);
         else
            TSShapeEdit::eraseKeys(list, s, keyUniformScales(), at, n, &Sequence::baseScale, sameKind);
      }
      sequence.translationMatters.eraseBit(U32(i));
      sequence.rotationMatters.eraseBit(U32(i));
      sequence.scaleMatters.eraseBit(U32(i));
   }

   // The sub-shape is looked up while the node is still inside its range; after the erase the
   // ranges no longer fit.
   const S32 subShape = subShapeOfNode(i);
   nodes.erase(U32(i));
   rootPoseTranslations.erase(U32(i));
   rootPoseRotations.erase(U32(i));
   if (subShape >= 0)
   {
      subShapeNodeCount[subShape]--;
      for (U32 s = U32(subShape) + 1; s < subShapeNodeStart.size(); s++)
         subShapeNodeStart[s]--;
   }

   // The parent's index as it will be after the erase: one lower if the parent came after the
   // node, otherwise unchanged, including -1 for a root.
   const S32 newParent = p > i ? p - 1 : p;
   for (Node& node : nodes)
   {
      if (node.parentIndex == i)
         node.parentIndex = -1;
      else if (node.parentIndex > i)
         node.parentIndex--;
   }
   // Maps old node indices to new ones. With node 4 removed and parent 2, index 4 becomes 2, 6
   // becomes 5 and 1 stays.
   auto follow = [i, newParent](S32 node) { return node == i ? newParent : (node > i ? node - 1 : node); };
   for (Object& object : objects)
      object.nodeIndex = follow(object.nodeIndex);
   remapSkinNodes(meshes, follow);

   // This has to follow the erase from nodes, since removeName refuses a name that a node still
   // holds.
   removeName(name);
   rebuildDerivedData();
   return true;
}

bool TSShape::setNodeTransform(const char* name, const Point3F& translation, const RotationQuatF& rotation)
{
   const S32 i = findNode(name);
   if (i < 0)
   {
      Con::errorPrintf("TSShape::setNodeTransform: Could not find node '%s'", name);
      return false;
   }
   // Only the root pose changes; the keyframes of sequences that animate this node are left as
   // they are.
   rootPoseTranslations[i] = translation;
   rootPoseRotations[i].fromFloatQuat(rotation);
   return true;
}

// --- objects and meshes -----------------------------------------------------------------------------------

S32 TSShape::addObject(const char* name, S32 subShape)
{
   // Objects are members of 2048-bit sets like nodes.
   if (objects.size() >= MaxObjects)
   {
      Con::errorPrintf("TSShape::addObject: Cannot add object, shape already has maximum (%d) objects",
                       S32(MaxObjects));
      return -1;
   }
   if (subShapeObjectStart.empty())
   {
      subShapeNodeStart.push_back(0);
      subShapeNodeCount.push_back(0);
      subShapeObjectStart.push_back(0);
      subShapeObjectCount.push_back(0);
   }
   // An out-of-range sub-shape falls back to the first one instead of failing.
   if (subShape < 0 || U32(subShape) >= subShapeObjectStart.size())
      subShape = 0;
   const S32 o = subShapeObjectStart[subShape] + subShapeObjectCount[subShape];
   subShapeObjectCount[subShape]++;
   for (U32 s = U32(subShape) + 1; s < subShapeObjectStart.size(); s++)
      subShapeObjectStart[s]++;

   Object object;
   object.nameIndex = internNameIndex(name);
   object.meshCount = 0;
   // The empty object's range starts where the previous object's slots end, so its first mesh
   // lands in the right place. A previous object with firstMesh 4 and 3 slots gives 7.
   object.firstMesh = o == 0 ? 0 : objects[o - 1].firstMesh + objects[o - 1].meshCount;
   object.nodeIndex = 0;
   object.nextSibling = 0;
   objects.insert(U32(o), object);

   // The state list begins with one default state per object, followed by the keyed states.
   // Inserting a default state therefore pushes the keyed states of every sequence up by one,
   // which the raised bases make good.
   objectStates.insert(U32(o), ObjectState());
   for (Sequence& sequence : sequences())
   {
      sequence.baseObjectState++;
      sequence.visMatters.insertBit(U32(o), false);
      sequence.frameMatters.insertBit(U32(o), false);
      sequence.materialFrameMatters.insertBit(U32(o), false);
   }
   return o;
}

namespace
{
/// Inserts or erases mesh slots at 'at' for object 'o'; every other object whose range starts at or
/// after o's moves along.
void shiftFollowingObjects(Vector<TSShape::Object>& objects, S32 o, S32 delta)
{
   // Empty objects share their firstMesh with a neighbour, so equal starts are settled by object
   // order. If object 1 is empty at slot 5 and object 2 also starts at 5, a mesh inserted into
   // object 1 moves object 2 to 6, while an empty object 0 at 5 stays.
   const S32 first = objects[o].firstMesh;
   for (U32 j = 0; j < objects.size(); j++)
      if (S32(j) != o && objects[j].firstMesh >= first && (objects[j].firstMesh > first || S32(j) > o))
         objects[j].firstMesh += delta;
}

/// Erases slot 'position' of 'meshes', fixing the parent-mesh indices of the others.
void eraseMeshSlot(Vector<TSMesh*>& meshes, U32 position)
{
   // The slot is dropped without deleting its mesh, so the caller must have deleted or taken over
   // what it held. Meshes that had it as parent lose their parent, and higher parent indices move
   // down by one.
   meshes.erase(position);
   for (TSMesh* mesh : meshes)
      if (mesh)
      {
         if (mesh->parentMeshIndex == S32(position))
            mesh->parentMeshIndex = -1;
         else if (mesh->parentMeshIndex > S32(position))
            mesh->parentMeshIndex--;
      }
}
} // namespace

// Puts a mesh, or an empty slot, at position k of object o and moves the following objects' ranges
// along. The object list itself isn't resized, so the reference to the object stays valid
// throughout.
void TSShape::insertMeshIntoObject(S32 o, S32 k, TSMesh* mesh)
{
   Object& object = objects[o];
   S32 inserted = 0;
   if (mesh)
   {
      // Null slots fill the gap when k lies past the end. An object with 1 slot and k of 3 gets
      // nulls at 1 and 2 and the mesh at 3, so 3 slots are added and the count becomes 4.
      while (object.meshCount + inserted < k)
      {
         meshes.insert(U32(object.firstMesh + object.meshCount + inserted), nullptr);
         inserted++;
      }
      meshes.insert(U32(object.firstMesh + k), mesh);
      inserted++;
      // A skinned mesh is placed by its bones, so its object is not attached to a single node.
      if (mesh->kind() == TSMesh::SkinKind)
         object.nodeIndex = -1;
   }
   else
   {
      // No padding happens for an empty slot: callers ask for one only where the object already
      // has more than k slots. A shorter object simply has no mesh at that level.
      meshes.insert(U32(object.firstMesh + k), nullptr);
      inserted = 1;
   }
   object.meshCount += inserted;
   shiftFollowingObjects(objects, o, inserted);
}

bool TSShape::addMeshToObject(TSMesh* mesh, const char* meshName, bool rebuild)
{
   // The number at the end of the mesh name is the detail size: "box32" means object "box" at size
   // 32. A d that is still -1 marks a name without a size.
   S32 d = -1;
   const String base = String::splitTrailingNumber(meshName, d);
   return addMeshAtSize(mesh, base.chars(), d, d != -1, rebuild);
}

// Takes ownership of the mesh: it ends up in a slot on success and is deleted on failure, so the
// caller must not use or free it after a false result.
bool TSShape::addMeshAtSize(TSMesh* mesh, const char* objectName, S32 d, bool sized, bool rebuild)
{
   mesh->prepareForEditing();
   mesh->releaseCollisionData();

   const String base = objectName;
   if (!detailSizeFits("addMeshToObject", d))
   {
      delete mesh;
      return false;
   }
   S32 o = findObject(base.chars());
   if (o < 0)
      o = addObject(base.chars(), 0);
   if (o < 0)
   {
      delete mesh;
      return false;
   }
   const S32 s = subShapeOfObject(o);
   Vector<S32> details;
   collectSubShapeDetails(s, details);

   S32 k = 0;
   // A mesh without a size goes into slot 0 and is treated as belonging to an existing level, so
   // no detail level is created for it.
   bool exists = !sized;
   bool made = false;
   if (sized)
   {
      // Levels are sorted from large to small, so the first one that isn't larger than d is either
      // the wanted level or the place for a new one. With sizes 64, 32 and 8, a d of 32 gives k 1
      // and exists, a d of 16 gives k 2 and a new level, and a d of 4 leaves k at 3.
      k = S32(details.size());
      for (U32 i = 0; i < details.size(); i++)
         if (detailLevels[details[i]].size <= F32(d))
         {
            k = S32(i);
            exists = detailLevels[details[i]].size == F32(d);
            break;
         }
      if (!exists)
      {
         const char* levelBase = startsWithNoCase(base.chars(), "loscol") ? "los"
                                 : startsWithNoCase(base.chars(), "Col")  ? "collision"
                                                                          : "detail";
         // insertDetailLevel leaves objectDetail at 0 and moves no meshes. The slot number is set
         // here, and the loop below opens the matching slot in the objects.
         const S32 j = insertDetailLevel(levelBase, d, s);
         detailLevels[j].objectDetail = k;
         made = true;
      }
   }

   const S32 start = subShapeObjectStart[s];
   const S32 end = start + subShapeObjectCount[s];
   // The objects of a sub-shape must agree on which slot belongs to which level. A new level in
   // the middle therefore needs a null slot in each object that reaches that far, not only in the
   // one that gets the mesh.
   for (S32 j = start; j < end; j++)
   {
      if (j == o)
      {
         // An existing slot is overwritten and its old mesh deleted. If the level is new, or the
         // object has too few slots, a slot is inserted instead.
         if (exists && k < objects[o].meshCount)
         {
            TSMesh*& slot = meshes[objects[o].firstMesh + k];
            delete slot;
            slot = mesh;
            if (mesh->kind() == TSMesh::SkinKind)
               objects[o].nodeIndex = -1;
         }
         else
            insertMeshIntoObject(o, k, mesh);
      }
      else if (made && k < objects[j].meshCount)
         insertMeshIntoObject(j, k, nullptr);
   }
   // With rebuild false the derived data stays out of date until the caller rebuilds it.
   if (rebuild)
      rebuildDerivedData();
   return true;
}

// Empties a slot without deleting the mesh: removing callers delete it beforehand, and setMeshSize
// keeps the pointer to place the mesh again. The object itself stays even if it loses its last
// slot, so callers that want it gone test meshCount.
void TSShape::removeMeshFromObject(S32 o, S32 k)
{
   meshes[objects[o].firstMesh + k] = nullptr;

   bool slotUsed = false;
   for (const Object& object : objects)
      if (object.meshCount > k && meshes[object.firstMesh + k])
         slotUsed = true;
   // With no mesh left at slot k, the slot is null in each object that has it. It can be cut from
   // them without a leak, and the level goes with it.
   if (!slotUsed)
   {
      for (U32 j = 0; j < objects.size(); j++)
      {
         if (objects[j].meshCount <= k)
            continue;
         eraseMeshSlot(meshes, U32(objects[j].firstMesh + k));
         objects[j].meshCount--;
         shiftFollowingObjects(objects, S32(j), -1);
      }
      Vector<S32> details;
      collectSubShapeDetails(subShapeOfObject(o), details);
      // k counts slots, while details[k] is the position in detailLevels, so the two must not be
      // mixed up. Higher slot numbers are lowered first, because erasing the level would make the
      // indices collected in details stale.
      if (U32(k) < details.size())
      {
         for (U32 i = 0; i < details.size(); i++)
            if (detailLevels[details[i]].objectDetail > k)
               detailLevels[details[i]].objectDetail--;
         detailLevels.erase(U32(details[k]));
         // The blend lists may be shorter than the level list, so each one is checked before its
         // entry is erased.
         if (detailBlendIn.size() > U32(details[k]))
            detailBlendIn.erase(U32(details[k]));
         if (detailBlendOut.size() > U32(details[k]))
            detailBlendOut.erase(U32(details[k]));
      }
   }

   // Objects carry no null slots at their end. With slots A, null, B, removing B leaves only A.
   Object& object = objects[o];
   while (object.meshCount > 0 && !meshes[object.firstMesh + object.meshCount - 1])
   {
      eraseMeshSlot(meshes, U32(object.firstMesh + object.meshCount - 1));
      object.meshCount--;
      shiftFollowingObjects(objects, o, -1);
   }
}

// Returns a new mesh that the caller owns. A null source gives an empty mesh rather than null, and
// the bones of a copied skin still use the node numbering of the source shape.
TSMesh* TSShape::copyMesh(const TSMesh* source) const
{
   if (!source)
      return new TSMesh();
   TSMesh* copy = nullptr;
   if (source->kind() == TSMesh::SkinKind)
   {
      const TSSkinMesh* skin = static_cast<const TSSkinMesh*>(source);
      TSSkinMesh* made = new TSSkinMesh();
      made->influenceWeights = skin->influenceWeights;
      made->influenceBones = skin->influenceBones;
      made->influenceVertices = skin->influenceVertices;
      made->boneNodes = skin->boneNodes;
      made->bindTransforms = skin->bindTransforms;
      made->bindPositions = skin->bindPositions;
      made->bindNormals = skin->bindNormals;
      made->maxInfluences = skin->maxInfluences;
      copy = made;
   }
   else
      copy = new TSMesh();

   copy->drawPrims = source->drawPrims;
   copy->indexList = source->indexList;
   copy->frameCount = source->frameCount;
   copy->matFrameCount = source->matFrameCount;
   copy->vertsPerFrame = source->vertsPerFrame;
   // The new mesh already has its kind from its constructor, so only the other bits of the type
   // word are taken over.
   copy->typeWord |= source->typeWord & ~U32(TSMesh::KindMask);
   // The vertex data must be in place before the next steps, because the vertex count, tangents
   // and bounds are worked out from it.
   copy->importVertexData(*source);
   copy->vertexCount = copy->positions.size();
   copy->generateTangents(copy->positions, copy->normals);
   copy->normalCodes.clear();
   copy->measureBounds();
   return copy;
}

bool TSShape::addMesh(TSShape* source, const char* sourceMeshName, const char* meshName, bool rebuild)
{
   S32 size = -1;
   String::splitTrailingNumber(meshName, size);
   if (!detailSizeFits("addMesh", size))
      return false;
   // A null source shape ends in the same error as a mesh that isn't found, so the code below can
   // rely on source.
   const TSMesh* found = source ? source->findMesh(sourceMeshName) : nullptr;
   if (!found)
   {
      Con::errorPrintf("TSShape::addMesh: Could not find mesh '%s' in shape", sourceMeshName);
      return false;
   }
   TSMesh* copy = copyMesh(found);
   if (found->kind() == TSMesh::SkinKind)
   {
      TSSkinMesh* skin = static_cast<TSSkinMesh*>(copy);
      // Node indices mean nothing across shapes, so each bone is matched by node name. One bone
      // without a match stops the whole operation; the copy is in no slot yet and has to be
      // deleted here.
      for (S32& node : skin->boneNodes)
      {
         const char* name = node >= 0 && U32(node) < source->nodes.size() ? source->nodeName(node) : "";
         const S32 mapped = findNode(name);
         if (mapped < 0)
         {
            Con::errorPrintf(
                "TSShape::addMesh: Skin is weighted to node (%s) that does not exist in this shape", name);
            delete copy;
            return false;
         }
         node = mapped;
      }
   }

   // Materials are carried before the mesh is placed: the placement's rebuild finds the translucent
   // objects through this shape's material list.
   if (source != this && source->materialList)
   {
      if (!materialList)
         materialList = std::make_shared<TSMaterialList>();
      for (TSPrimitive& prim : copy->drawPrims)
      {
         if (prim.materialWord & TSPrimitive::NoMaterial)
            continue;
         const U32 index = prim.material();
         if (index >= source->materialList->size())
            continue;
         const String& name = source->materialList->getMaterialName(index);
         // Starting at size() serves as "not found" and is also the index that a material appended
         // to the end receives, so mine is right in both cases.
         U32 mine = materialList->size();
         for (U32 m = 0; m < materialList->size(); m++)
            if (materialList->getMaterialName(m) == name)
            {
               mine = m;
               break;
            }
         if (mine == materialList->size())
            materialList->addMaterial(name, source->materialList->flags(index), -1, -1, -1, 1.0f, 1.0f);
         // Only the index bits change; the other bits of the word are kept. If source material 2
         // has the name of material 5 here, the primitive now refers to 5.
         prim.materialWord = (prim.materialWord & ~U32(TSPrimitive::MaterialMask)) | mine;
      }
   }
   return addMeshToObject(copy, meshName, rebuild);
}

bool TSShape::removeMesh(const char* meshName)
{
   S32 o = -1;
   S32 k = -1;
   // An object may have fewer slots than there are levels, or a null in this one, so finding the
   // name isn't enough to prove that a mesh exists.
   if (!findMeshIndex(meshName, o, k) || k >= objects[o].meshCount || !meshes[objects[o].firstMesh + k])
   {
      Con::errorPrintf("TSShape::removeMesh: Could not find mesh '%s'", meshName);
      return false;
   }
   delete meshes[objects[o].firstMesh + k];
   removeMeshFromObject(o, k);
   if (objects[o].meshCount == 0)
      removeObject(String(objectName(o)).chars());
   rebuildDetailLookup();
   rebuildDerivedData();
   return true;
}

bool TSShape::setMeshSize(const char* meshName, S32 size)
{
   S32 o = -1;
   S32 k = -1;
   if (!findMeshIndex(meshName, o, k) || k >= objects[o].meshCount || !meshes[objects[o].firstMesh + k])
   {
      Con::errorPrintf("TSShape::setMeshSize: Could not find mesh '%s'", meshName);
      return false;
   }
   if (!detailSizeFits("setMeshSize", size))
      return false;
   // The pointer and the new name are taken before the removal, which clears the slot. The mesh is
   // moved, not copied. Its object survives without slots and is found again by name, so its place
   // in the object list is kept.
   TSMesh* mesh = meshes[objects[o].firstMesh + k];
   // The space keeps the size apart from an object name that ends in digits: "box2" at 32 becomes
   // "box2 32" and not "box232".
   const String name = String::formatted("%s %d", objectName(o), size);
   removeMeshFromObject(o, k);
   addMeshToObject(mesh, name.chars(), true);
   // removeMeshFromObject may have dropped a detail level without refreshing the lookup table, so
   // that is done here.
   rebuildDetailLookup();
   rebuildDerivedData();
   return true;
}

bool TSShape::removeObject(const char* name)
{
   const S32 o = findObject(name);
   if (o < 0)
   {
      Con::errorPrintf("TSShape::removeObject: Could not find object '%s'", name);
      return false;
   }
   const String kept = name;
   // Slots are emptied from the end. One call may drop several slots, since it also trims nulls,
   // so the count is read again on each pass.
   while (objects[o].meshCount > 0)
   {
      const S32 last = objects[o].meshCount - 1;
      TSMesh*& slot = meshes[objects[o].firstMesh + last];
      delete slot;
      slot = nullptr;
      removeMeshFromObject(o, last);
   }

   // By now the object owns no slots, so erasing it moves no mesh range; only the object ranges of
   // later sub-shapes change.
   const S32 subShape = subShapeOfObject(o);
   objects.erase(U32(o));
   if (subShape >= 0)
   {
      subShapeObjectCount[subShape]--;
      for (U32 s = U32(subShape) + 1; s < subShapeObjectStart.size(); s++)
         subShapeObjectStart[s]--;
   }

   Vector<Sequence>& list = sequences();
   for (U32 s = 0; s < list.size(); s++)
   {
      Sequence& sequence = list[s];
      // An object has keyed states if it is set in at least one of the three matter sets, so the
      // position is counted in their combination. It is taken before the bits are erased.
      const NodeBitSet all = sequence.objectMatters();
      if (all.test(U32(o)))
         TSShapeEdit::eraseKeys(
             list, s, objectStates, sequence.baseObjectState + S32(all.count(U32(o))) * sequence.numKeyframes,
             sequence.numKeyframes, &Sequence::baseObjectState, TSShapeEdit::everySequence);
      sequence.visMatters.eraseBit(U32(o));
      sequence.frameMatters.eraseBit(U32(o));
      sequence.materialFrameMatters.eraseBit(U32(o));
   }
   // The default state goes last, because the bases used above still counted it. Removing it moves
   // the keyed states down by one, the reverse of what addObject does.
   if (U32(o) < objectStates.size())
      objectStates.erase(U32(o));
   for (Sequence& sequence : list)
      sequence.baseObjectState--;

   removeName(kept.chars());
   rebuildDetailLookup();
   if (!meshes.empty() && meshes[0])
      meshes[0]->prepareForEditing();
   rebuildDerivedData();
   return true;
}

bool TSShape::setObjectNode(const char* objectName, const char* nodeName)
{
   const S32 o = findObject(objectName);
   if (o < 0)
   {
      Con::errorPrintf("TSShape::setObjectNode: Could not find object '%s'", objectName);
      return false;
   }
   // An empty node name is a valid request: it detaches the object by setting -1.
   S32 node = -1;
   if (nodeName && nodeName[0])
   {
      node = findNode(nodeName);
      if (node < 0)
      {
         Con::errorPrintf("TSShape::setObjectNode: Could not find node '%s'", nodeName);
         return false;
      }
   }
   objects[o].nodeIndex = node;
   return true;
}

// --- detail levels and the imposter level -----------------------------------------------------------------

S32 TSShape::insertDetailLevel(const char* baseName, S32 size, S32 subShape)
{
   const String name = String::formatted("%s%d", baseName, size);
   const S32 n = internNameIndex(name.chars());
   U32 i = 0;
   for (; i < detailLevels.size(); i++)
   {
      const Detail& level = detailLevels[i];
      if (level.size == F32(size) && level.subShape == subShape && level.nameIndex == n)
         return S32(i);
      // Levels of equal size are passed over, so a new level goes behind them. With sizes 64, 32
      // and 2, size 16 is inserted at index 2.
      if (level.size < F32(size))
         break;
   }
   Detail level;
   level.nameIndex = n;
   level.subShape = subShape;
   level.objectDetail = 0;
   level.size = F32(size);
   level.errorValue = -1.0f;
   level.maxErrorValue = -1.0f;
   level.polygonCount = 0;
   level.imposterDimension = level.imposterDetail = level.equatorSteps = level.polarSteps = 0;
   level.polarAngle = 0.0f;
   level.includePoles = 0;
   detailLevels.insert(i, level);
   detailBlendIn.increment();
   detailBlendOut.increment();
   // The new level takes a slot, so later levels use one slot higher. An imposter level, with
   // sub-shape -1, shifts every sub-shape; an ordinary level shifts only its own.
   for (U32 j = i + 1; j < detailLevels.size(); j++)
   {
      Detail& later = detailLevels[j];
      if (later.subShape >= 0 && (subShape == -1 || later.subShape == subShape))
         later.objectDetail++;
   }
   rebuildDetailLookup();
   return S32(i);
}

bool TSShape::removeDetail(S32 size)
{
   const S32 i = findDetailBySize(size);
   if (i < 0)
   {
      Con::errorPrintf("TSShape::removeDetail: Invalid detail index (%d)", i);
      return false;
   }
   const U32 levelsBefore = detailLevels.size();
   // Runs backwards because removeObject can erase entry o, which leaves the lower indices still
   // to be visited unchanged.
   for (S32 o = S32(objects.size()) - 1; o >= 0; o--)
   {
      if (objects[o].meshCount <= i)
         continue;
      TSMesh*& slot = meshes[objects[o].firstMesh + i];
      delete slot;
      slot = nullptr;
      removeMeshFromObject(o, i);
      if (objects[o].meshCount == 0)
         removeObject(String(objectName(o)).chars());
      // The level went with its last mesh, its slot with it in every object: slot i of the objects
      // still to come now holds the next level's mesh.
      if (detailLevels.size() < levelsBefore)
         break;
   }
   if (U32(i) < imposterDetails.size())
   {
      if (TSLastDetail* imposter = imposterDetails[i])
      {
         imposter->deleteImages();
         delete imposter;
      }
      imposterDetails.erase(U32(i));
   }
   if (!meshes.empty() && meshes[0])
      meshes[0]->prepareForEditing();
   rebuildDetailLookup();
   rebuildDerivedData();
   return true;
}

namespace
{
/// Moves element 'from' of a vector padded with nulls to 'count' entries to 'to', then drops the
/// trailing nulls.
template<class T> void moveSlot(Vector<T*>& list, U32 count, U32 from, U32 to)
{
   // The padding makes sure both positions exist, and 'to' is counted after the element has been
   // taken out. With a count of 4, moving 0 to 3 in a, b gives b, null, null, a.
   while (list.size() < count)
      list.push_back(nullptr);
   T* moving = list[from];
   list.erase(from);
   list.insert(to, moving);
   while (!list.empty() && !list.last())
      list.pop_back();
}
} // namespace

S32 TSShape::setDetailSize(S32 oldSize, S32 newSize)
{
   const S32 i = findDetailBySize(oldSize);
   if (i < 0)
   {
      Con::errorPrintf("TSShape::setDetailSize: Cannot find detail with size %d", oldSize);
      return -1;
   }
   if (!detailSizeFits("setDetailSize", newSize))
      return -1;
   // The level is taken out before its new place is searched, so j is already its final index.
   // With sizes 64, 32 and 8, changing 64 to 16 gives i 0 and j 1, and the order 32, 16, 8.
   Detail level = detailLevels[i];
   detailLevels.erase(U32(i));
   level.size = F32(newSize);
   U32 j = 0;
   while (j < detailLevels.size() && detailLevels[j].size >= F32(newSize))
      j++;
   detailLevels.insert(j, level);

   // The size is part of the level's name, so "detail64" becomes "detail16". The level must be
   // back in the list by now, since renameDetail searches there.
   const String oldName = nameAt(level.nameIndex);
   const String newName = String::formatted("%s%d", baseOfName(oldName.chars()).chars(), newSize);
   renameDetail(oldName.chars(), newName.chars());

   // Mesh slots follow the order of the levels, so a level that changes place takes its imposter
   // and its slot in each object with it. If it stays in place, nothing has to move.
   if (S32(j) != i)
   {
      for (U32 l = 0; l < detailLevels.size(); l++)
      {
         Detail& each = detailLevels[l];
         if (each.subShape < 0)
         {
            if (each.imposterDetail == i)
               each.imposterDetail = S32(j);
         }
         else
            each.objectDetail = S32(l);
      }
      moveSlot(imposterDetails, detailLevels.size(), U32(i), j);
      for (U32 o = 0; o < objects.size(); o++)
      {
         Object& object = objects[o];
         // The slots are moved in a separate list because their number can change. With 3 levels
         // and one mesh A, moving slot 0 to 2 gives null, null, A: the count goes from 1 to 3 and
         // later objects start 2 further on.
         Vector<TSMesh*> slots;
         for (S32 k = 0; k < object.meshCount; k++)
            slots.push_back(meshes[object.firstMesh + k]);
         moveSlot(slots, detailLevels.size(), U32(i), j);
         meshes.erase(U32(object.firstMesh), U32(object.meshCount));
         for (U32 k = 0; k < slots.size(); k++)
            meshes.insert(U32(object.firstMesh) + k, slots[k]);
         const S32 delta = S32(slots.size()) - object.meshCount;
         object.meshCount = S32(slots.size());
         for (U32 later = o + 1; later < objects.size(); later++)
            objects[later].firstMesh += delta;
      }
   }
   rebuildDetailLookup();
   rebuildDerivedData();
   return S32(j);
}

namespace
{
// False without a device and also with the null adapter, in which case addImposter stores the
// level's settings but builds no imposter.
bool realDeviceExists()
{
   GFXDevice* device = GFXDevice::get();
   return device && device->adapterKind() != NullDevice;
}
} // namespace

S32 TSShape::addImposter(const String& path, S32 size, S32 equatorSteps, S32 polarSteps, S32 dl, S32 dim,
                         bool includePoles, F32 polarAngle)
{
   if (!detailSizeFits("addImposter", size))
      return -1;
   S32 i = findDetailBySize(size);
   // A sub-shape of 0 or more marks a level with real meshes, which must not be turned into an
   // imposter.
   if (i >= 0 && detailLevels[i].subShape >= 0)
   {
      Con::errorPrintf("TSShape::addImposter: A non-billboard detail already exists at size %d", size);
      return -1;
   }
   bool created = false;
   if (i < 0)
   {
      S32 existing = -1;
      for (U32 l = 0; l < detailLevels.size() && existing < 0; l++)
         if (detailLevels[l].subShape < 0)
            existing = S32(l);
      // An imposter level that already exists is moved to the new size instead of a second one
      // being added.
      if (existing >= 0)
         i = setDetailSize(S32(detailLevels[existing].size), size);
      else
      {
         i = insertDetailLevel("bbDetail", size, -1);
         created = true;
      }
   }
   // The reference is taken only now, because the calls above insert or reorder entries and would
   // leave an earlier one pointing at the wrong place.
   Detail& level = detailLevels[i];
   level.objectDetail = 0;
   level.equatorSteps = equatorSteps;
   level.polarSteps = polarSteps;
   level.polarAngle = polarAngle;
   level.imposterDetail = dl;
   level.imposterDimension = dim;
   level.includePoles = includePoles ? 1 : 0;

   if (created)
   {
      // Objects that reach slot i get a null there, so that their meshes for smaller levels stay
      // in step with the levels.
      for (U32 o = 0; o < objects.size(); o++)
         if (objects[o].meshCount > i)
            insertMeshIntoObject(S32(o), i, nullptr);
      if (realDeviceExists())
         setupImposterDetails(path);
      while (collisionAccelerators.size() < detailLevels.size())
         collisionAccelerators.push_back(nullptr);
   }
   else if (!imposterDetails.empty() && realDeviceExists())
   {
      // The imposter list can be shorter than the level list, so it is padded up to i before the
      // old imposter is replaced by one with the new settings.
      while (imposterDetails.size() <= U32(i))
         imposterDetails.push_back(nullptr);
      delete imposterDetails[i];
      TSLastDetail* made =
          new TSLastDetail(this, path, level.equatorSteps, level.polarSteps, level.polarAngle,
                           level.includePoles != 0, level.imposterDetail, level.imposterDimension);
      imposterDetails[i] = made;
      made->update(true);
   }
   return i;
}

bool TSShape::removeImposter()
{
   // The first level with a negative sub-shape is the imposter level.
   S32 i = -1;
   for (U32 l = 0; l < detailLevels.size() && i < 0; l++)
      if (detailLevels[l].subShape < 0)
         i = S32(l);
   if (i < 0)
   {
      Con::errorPrintf("TSShape::removeImposter: No imposter detail level found in shape");
      return false;
   }
   detailLevels.erase(U32(i));
   if (U32(i) < detailBlendIn.size())
      detailBlendIn.erase(U32(i));
   if (U32(i) < detailBlendOut.size())
      detailBlendOut.erase(U32(i));
   for (U32 l = 0; l < imposterDetails.size(); l++)
      if (TSLastDetail* imposter = imposterDetails[l])
      {
         // Only the removed level's images go; any other imposter is rebuilt on demand.
         if (S32(l) == i)
            imposter->deleteImages();
         delete imposter;
      }
   imposterDetails.clear();
   // The accelerators are held per level, so after the level indices shift they are cleared and
   // replaced by one empty slot for each remaining level.
   clearCollisionAccelerators();
   collisionAccelerators.setSize(detailLevels.size());
   for (CollisionAccelerator*& slot : collisionAccelerators)
      slot = nullptr;
   for (U32 o = 0; o < objects.size(); o++)
      if (objects[o].meshCount > i)
      {
         // addImposter fills the level's slot with null, so there is no mesh to delete, only a
         // slot to close.
         eraseMeshSlot(meshes, U32(objects[o].firstMesh + i));
         objects[o].meshCount--;
         shiftFollowingObjects(objects, S32(o), -1);
      }
   // After the erase, index i holds the level that followed the imposter. Those levels give back
   // the slot number that insertDetailLevel had added.
   for (U32 l = U32(i); l < detailLevels.size(); l++)
      if (detailLevels[l].subShape >= 0)
         detailLevels[l].objectDetail--;
   rebuildDetailLookup();
   return true;
}
