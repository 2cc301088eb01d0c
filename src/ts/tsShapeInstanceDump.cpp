// The hierarchy dump of a shape seen through one of its instances.

#include "core/stream/stream.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>

namespace
{
// Writes the bytes without a terminating zero, so successive calls join into continuous text.
void put(Stream& stream, const String& text)
{
   if (!text.hasNoChars())
      stream.writeBytes(text.byteLength(), text.chars());
}

// An index out of range gives an empty string, so the result can go straight to a %s. Otherwise
// the pointer belongs to the shape's name table.
const char* nameOrEmpty(const TSShape& shape, S32 nameIndex)
{
   return nameIndex >= 0 && U32(nameIndex) < shape.names.size() ? shape.names[nameIndex] : "";
}
} // namespace

// Prints the node's name, then its attached objects, then its children by recursion one level
// deeper.
void TSShapeInstance::dumpNode(Stream& stream, S32 level, S32 node, const Vector<S32>& detailSizes)
{
   if (node < 0 || U32(node) >= mShape->nodes.size())
      return;
   const TSShape& shape = *mShape;
   // Three columns a level, so level 3 starts at column 9. Levels past 160 all share an indent of
   // 480, which bounds the padding.
   const U32 indent = 3 * U32(std::min(level, 160));
   const String name = nameOrEmpty(shape, shape.nodes[node].nameIndex);
   put(stream, String::formatted("%*s%s", S32(indent), "", name.chars()));

   Vector<const MeshObjectInstance*> attached;
   for (const auto& object : mMeshObjects)
      if (object->nodeIndex == node)
         attached.push_back(object.get());
   // Without objects the line ends here; otherwise each object ends its own line.
   if (attached.empty())
      put(stream, "\r\n");
   for (U32 i = 0; i < attached.size(); i++)
   {
      // Later objects line up under the first arrow: an indent of 9 and a name of 4 bytes pad by
      // 13.
      if (i > 0)
         put(stream, String::formatted("%*s", S32(std::min<U32>(indent + name.byteLength(), 2000)), ""));
      const TSShape::Object& object = shape.objects[attached[i]->objectIndex];
      put(stream,
          String::formatted(" --> Object %s with following details: ", nameOrEmpty(shape, object.nameIndex)));
      // A slot past the subshape's detail list has no size to print.
      for (S32 k = 0; k < object.meshCount && U32(k) < detailSizes.size(); k++)
         if (U32(object.firstMesh + k) < shape.meshes.size() && shape.meshes[object.firstMesh + k])
            put(stream, String::formatted(" %i", detailSizes[k]));
      put(stream, "\r\n");
   }

   // Children are looked for only at higher indices than their parent. The index therefore grows
   // with each recursion, which ends even if parent links form a loop.
   for (U32 child = U32(node) + 1; child < shape.nodes.size(); child++)
      if (shape.nodes[child].parentIndex == node)
         dumpNode(stream, level + 1, S32(child), detailSizes);
}

void TSShapeInstance::dumpHierarchy(Stream& stream)
{
   const TSShape& shape = *mShape;
   put(stream, "\r\nShape Hierarchy:\r\n");
   put(stream, "\r\n   Details:\r\n");
   for (const TSShape::Detail& level : shape.detailLevels)
   {
      const char* name = nameOrEmpty(shape, level.nameIndex);
      if (level.subShape < 0)
         put(stream, String::formatted("      %s, AutoBillboard, size %i\r\n", name, S32(level.size)));
      else
         put(stream, String::formatted("      %s, Subtree %i, objectDetail %i, size %i\r\n", name,
                                       level.subShape, level.objectDetail, S32(level.size)));
   }

   put(stream, "\r\n   Subtrees:\r\n");
   for (U32 s = 0; s < shape.subShapeNodeStart.size(); s++)
   {
      put(stream, String::formatted("      Subtree %i\r\n", S32(s)));
      // dumpNode prints entry k for mesh slot k, so the order of the detail levels must be kept.
      // Levels with subShape -1 join each subtree's list: sizes 128 (subtree 0), 64 (subtree 1)
      // and 2 (-1) give subtree 0 the list 128, 2.
      Vector<S32> sizes;
      for (const TSShape::Detail& level : shape.detailLevels)
         if (level.subShape == S32(s) || level.subShape == -1)
            sizes.push_back(S32(level.size));
      const S32 start = shape.subShapeNodeStart[s];
      // A subtree with no entry in the count table gets a count of 0 and prints no nodes.
      const S32 end = start + (s < shape.subShapeNodeCount.size() ? shape.subShapeNodeCount[s] : 0);
      // Only roots start a dump here, since dumpNode reaches their descendants itself.
      for (S32 n = std::max(start, 0); n < end && U32(n) < shape.nodes.size(); n++)
         if (shape.nodes[n].parentIndex < 0)
            dumpNode(stream, 3, n, sizes);
   }

   // Objects without a node are not reached by the subtree walk, so they are listed here. The flag
   // prints the heading once, before the first of them.
   bool skins = false;
   for (const TSShape::Object& object : shape.objects)
   {
      if (object.nodeIndex >= 0)
         continue;
      if (!skins)
         put(stream, "\r\n   Skins:\r\n");
      skins = true;
      put(stream,
          String::formatted("      Skin %s with following details: ", nameOrEmpty(shape, object.nameIndex)));
      // Slots are matched to the shape's full list of detail levels here, not to one subtree's
      // sizes.
      for (S32 k = 0; k < object.meshCount && U32(k) < shape.detailLevels.size(); k++)
         if (U32(object.firstMesh + k) < shape.meshes.size() && shape.meshes[object.firstMesh + k])
            put(stream, String::formatted(" %i", S32(shape.detailLevels[k].size)));
      put(stream, "\r\n");
   }
   if (skins)
      put(stream, "\r\n");

   put(stream, "\r\n   Sequences:\r\n");
   const Vector<TSShape::Sequence>& sequences = shape.sequences();
   for (U32 j = 0; j < sequences.size(); j++)
   {
      const TSShape::Sequence& sequence = sequences[j];
      // Only -1 prints as (none); other indices outside the name table print as an empty name.
      const char* name = sequence.nameIndex == -1 ? "(none)" : nameOrEmpty(shape, sequence.nameIndex);
      put(stream,
          String::formatted("      %3d: %s%s%s\r\n", S32(j), name, sequence.isCyclic() ? " (cyclic)" : "",
                            sequence.isBlend() ? " (blend)" : ""));
   }

   if (shape.materialList)
   {
      const TSMaterialList& list = *shape.materialList;
      put(stream, "\r\n   Material list:\r\n");
      for (U32 j = 0; j < list.size(); j++)
      {
         const U32 flags = list.flags(j);
         // Wrapping in either direction counts as tiled, so the note appears only when both flags
         // are clear.
         const bool tiled = (flags & (TSMaterialList::S_Wrap | TSMaterialList::T_Wrap)) != 0;
         String line = String::formatted("   material #%i: '%s'%s.", S32(j), list.getMaterialName(j).chars(),
                                         tiled ? "" : " not tiled");
         // The blend flags are looked at only for translucent materials, and additive takes
         // precedence when both are set.
         if (flags & TSMaterialList::Translucent)
            line += (flags & TSMaterialList::Additive)      ? "  Additive-translucent."
                    : (flags & TSMaterialList::Subtractive) ? "  Subtractive-translucent."
                                                            : "  Translucent.";
         put(stream, line + "\r\n");
      }
   }
}
