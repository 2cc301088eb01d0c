// Editing a loaded shape's sequences: copies from this or another shape, DSQ imports, removal,
// triggers, the blend conversion against a reference frame and generated ground motion. Key blocks
// follow the same base-and-ordinal rules as the structure edits.

#include "console/console.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "ts/tsShape.h"
#include "ts/tsShapeEditHelpers.h"

#include <algorithm>
#include <cmath>

namespace
{
// Callers give the extension without a dot. Case is ignored, so "walk.DSQ" matches "dsq".
bool pathHasExtension(const char* path, const char* extension)
{
   return Korvex::Path(path).extensionPart().equalsWithMode(String(extension), String::IgnoreCase);
}

// Works in place on an inclusive range. A bad start becomes 0 and a bad end the last frame, not
// the nearest legal value: with 10 frames, 12 to -1 becomes 0 to 9. A start above the end stays as
// it is, and zero frames give 0 to -1, so addSequence still has to test the resulting length.
void clampRange(S32 frames, S32& start, S32& end)
{
   if (start < 0 || start >= frames)
      start = 0;
   if (end < 0 || end >= frames)
      end = frames - 1;
}

// Builds the rotation that leads from a to b and asks whether its vector part is almost zero. The
// w part is not looked at, so q and -q, which are the same rotation, match. The tolerance absorbs
// small rounding differences that an exact compare would report as motion.
bool rotationsMatch(const PackedQuat& a, const PackedQuat& b)
{
   RotationQuatF q0 = a.toFloatQuat();
   q0.invert();
   RotationQuatF product;
   product.setProduct(q0, b.toFloatQuat());
   return std::fabs(product.x) < 0.0001f && std::fabs(product.y) < 0.0001f && std::fabs(product.z) < 0.0001f;
}

// Rounded keys per second: 30 keys over 1.0 second give 30. A duration of zero or less gives 0,
// which addSequence reads as "no rate known" before it divides.
S32 sequenceFps(const TSShape::Sequence& sequence)
{
   return sequence.duration > 0.0f ? S32(std::lround(F32(sequence.numKeyframes) / sequence.duration)) : 0;
}
} // namespace

// The size of the state picks a bit, counted from 1, and its sign picks the top bit: 3 gives
// 0x80000004, -3 gives 0x00000004 and 0 gives no bits at all. The mask with 31 keeps the shift
// within the word, so 33 lands on the same bit as 1.
U32 TSShape::encodeTriggerState(S32 state)
{
   if (state > 0)
      return (1u << ((state - 1) & 31)) | 0x80000000u;
   if (state < 0)
      return 1u << ((-state - 1) & 31);
   return 0;
}

// Starts from the root pose and replaces rotation and translation separately, each only if the
// sequence has keys for the node. A key index outside its list also leaves the root pose in place.
// The keyframe itself is not checked against the sequence, so callers must pass one in range.
void TSShape::nodeKeyTransform(S32 node, const Sequence& sequence, S32 keyframe, MatrixF& out) const
{
   const AnimationData& data = *animation;
   const S32 n = sequence.numKeyframes;
   RotationQuatF rotation = rootPoseRotations[node].toFloatQuat();
   Point3F translation = rootPoseTranslations[node];
   if (sequence.rotationMatters.test(U32(node)))
   {
      // Keys lie in one block of n per member node, ordered by node index, and count gives the
      // members below this node. With base 100, 10 keyframes and two members below, keyframe 4 is
      // at 100 + 2 * 10 + 4 = 124.
      const S32 at = sequence.baseRotation + S32(sequence.rotationMatters.count(U32(node))) * n + keyframe;
      if (at >= 0 && U32(at) < data.keyRotations.size())
         rotation = data.keyRotations[at].toFloatQuat();
   }
   if (sequence.translationMatters.test(U32(node)))
   {
      const S32 at =
          sequence.baseTranslation + S32(sequence.translationMatters.count(U32(node))) * n + keyframe;
      if (at >= 0 && U32(at) < data.keyTranslations.size())
         translation = data.keyTranslations[at];
   }
   rotation.toMatrix(&out);
   out.setPosition(translation);
}

// --- adding -----------------------------------------------------------------------------------------------

namespace
{
// The import appends whatever the file holds to the sequence list; 'before' marks where the new
// records begin. The last one is renamed, then each new record is checked for a name clash and
// dropped if it has one. The call succeeds if at least one record survives.
bool addSequenceFromDsq(TSShape& shape, const char* path, const char* fromSeq, const char* newName, S32 start,
                        S32 end)
{
   (void)fromSeq;
   const U32 before = shape.sequences().size();
   const String file = TSShapeEdit::expandedFileName(path);
   FileStream stream;
   if (!stream.openPath(file.chars(), Korvex::FS::File::Read))
   {
      Con::errorPrintf("TSShape::addSequence: Could not load DSQ file '%s'", file.chars());
      return false;
   }
   if (!shape.importSequence(stream) || !TSShape::streamFine(stream))
   {
      Con::errorPrintf("TSShape::addSequence: Load sequence file '%s' failed", file.chars());
      return false;
   }
   Vector<TSShape::Sequence>& list = shape.sequences();
   if (list.size() <= before)
      return false;
   if (shape.findSequence(newName) < 0)
   {
      // The imported name may equal that of an older sequence, and a rename by that name could hit
      // the wrong record. A placeholder name makes this record the one that is found.
      list.last().nameIndex = shape.internNameIndex("__dummy__");
      shape.renameSequence("__dummy__", newName);
   }
   // The sequence that was last when the file came in carries the new name; the others keep
   // their own, also once the last has been taken back for a clash.
   const S32 imported = S32(list.size()) - 1;
   // Walks from the back because removal shifts only the records behind s, and those have been
   // dealt with.
   for (S32 s = imported; s >= S32(before); s--)
   {
      const String name = s == imported ? String(newName) : String(shape.sequenceName(s));
      const S32 first = shape.findSequence(name.chars());
      if (first >= 0 && first != s)
      {
         Con::errorPrintf("TSShape::addSequence: Failed to add sequence '%s' (name already exists)",
                          name.chars());
         // removeSequence works by name, so the clashing record gets the placeholder first;
         // otherwise the older sequence of the same name could be removed in its place. Going
         // through removeSequence also takes out the record's keys and lowers the bases that
         // depend on them.
         list[s].nameIndex = shape.internNameIndex("__dummy__");
         shape.removeSequence("__dummy__");
      }
   }
   if (list.size() <= before)
      return false;
   TSShape::Sequence& last = list.last();
   last.sourceFrom = TSShape::internName(String::formatted("%s\t%s", file.chars(), newName).chars());
   last.sourceTotal = last.numKeyframes;
   // The range is only recorded for a DSQ import; the imported keys all stay.
   clampRange(last.numKeyframes, start, end);
   last.sourceStart = start;
   last.sourceEnd = end;
   return true;
}
} // namespace

// Copies a window of keys from a sequence of this shape or of a loaded one, matching nodes and
// objects by name. It first decides which nodes and objects really move, then appends key blocks
// sized for exactly those, then fills them. padRot and padTrans add constant keys for nodes that
// do not move but whose root pose differs between the two shapes. Every failure return comes
// before the first list grows.
bool TSShape::addSequence(const char* path, const char* fromSeq, const char* newName, S32 start, S32 end,
                          bool padRot, bool padTrans)
{
   // Tested before the name check below, since a DSQ can bring several sequences and resolves its
   // clashes itself.
   if (pathHasExtension(path, "dsq"))
      return addSequenceFromDsq(*this, path, fromSeq, newName, start, end);
   if (findSequence(newName) >= 0)
      return false;

   // Declared outside the block that fills it, so that the handle lives as long as src, which
   // points at the shape it refers to.
   Resource<TSShape> resource;
   const TSShape* src = this;
   String sourceName = path;
   // Without one of these extensions the path is not a file at all but the name of a sequence in
   // this shape.
   if (pathHasExtension(path, "dts") || pathHasExtension(path, "dae"))
   {
      resource = ResourceManager::instance().loadResource(Korvex::Path(TSShapeEdit::expandedFileName(path)));
      src = resource.getPointer();
      if (!src || src->sequences().empty())
         return false;
      // With no sequence named, the first one in the file is taken; the empty test above
      // guarantees that index 0 exists.
      sourceName = fromSeq && fromSeq[0] ? String(fromSeq) : String(src->sequenceName(0));
   }
   const S32 sourceIndex = src->findSequence(sourceName.chars());
   if (sourceIndex < 0)
      return false;
   // The source may be this shape, whose lists grow below: work from a copy of the record.
   const Sequence source = src->sequences()[sourceIndex];
   const AnimationData& srcData = *src->animation;
   const S32 N = source.numKeyframes;
   clampRange(N, start, end);
   // Both ends are included: 5 to 9 is 5 frames. A start above the end gives zero or less and is
   // refused below, before anything has been changed.
   const S32 n = end - start + 1;
   if (N <= 0 || n <= 0)
      return false;

   // Indexed by source node or object, giving our index, or a negative value where we have none of
   // that name. The loops below skip the negative ones, so unmatched parts of the source are
   // dropped.
   Vector<S32> nodeMap, objectMap;
   for (U32 j = 0; j < src->nodes.size(); j++)
      nodeMap.push_back(findNode(src->nodeName(S32(j))));
   for (U32 j = 0; j < src->objects.size(); j++)
      objectMap.push_back(findObject(src->objectName(S32(j))));

   // Copies of what is read from the source, so that growing our own lists cannot move it.
   const Vector<PackedQuat> srcRotations = srcData.keyRotations;
   const Vector<Point3F> srcTranslations = srcData.keyTranslations;
   const Vector<F32> srcUniform = srcData.keyUniformScales;
   const Vector<Point3F> srcAligned = srcData.keyAlignedScales;
   const Vector<PackedQuat> srcArbRot = srcData.keyArbitraryScaleRotations;
   const Vector<Point3F> srcArbFactor = srcData.keyArbitraryScaleFactors;
   const Vector<ObjectState> srcStates = src->objectStates;
   const Vector<Point3F> srcGroundT = srcData.groundTranslations;
   const Vector<PackedQuat> srcGroundR = srcData.groundRotations;
   const Vector<Trigger> srcTriggers = srcData.triggers;
   const Vector<PackedQuat> srcRootRot = src->rootPoseRotations;
   const Vector<Point3F> srcRootTrans = src->rootPoseTranslations;
   // Kept so that the copy plays at the source's rate however many frames it takes.
   const S32 fps = sequenceFps(source);

   // Begins as a full copy, so fields not set below carry over from the source. Anything that
   // indexes a list or counts entries must be rewritten, as it still refers to the source's lists.
   Sequence made = source;
   made.nameIndex = internNameIndex(newName);
   made.numKeyframes = n;
   // Bounds-checked read that returns a copy of the entry, or of the fallback when the index is
   // out of range. Row arithmetic on a source with short lists therefore yields defaults instead
   // of reading past the end.
   auto at = [](const auto& list, S32 index, const auto& fallback)
   { return index >= 0 && U32(index) < list.size() ? list[index] : fallback; };

   // Object visibility.
   made.visMatters.clearAll();
   made.frameMatters.clearAll();
   made.materialFrameMatters.clearAll();
   const NodeBitSet srcObjects = source.objectMatters();
   Vector<std::pair<S32, S32>> visRows;
   for (U32 k = 0; k < objectMap.size(); k++)
   {
      if (objectMap[k] < 0 || !source.visMatters.test(k))
         continue;
      // The row ordinal is counted in the combined object set, not in visMatters, because the
      // source stores a row for each member of that combined set.
      const S32 row = source.baseObjectState + S32(srcObjects.count(k)) * N;
      // The state at the object's own index serves as its resting visibility. An object joins the
      // new set only if some frame in the window differs from it.
      const F32 base = at(srcStates, S32(k), ObjectState()).visibility;
      for (S32 f = start; f <= end; f++)
         if (at(srcStates, row + f, ObjectState()).visibility != base)
         {
            made.visMatters.set(U32(objectMap[k]));
            // Only the source row is remembered here. The target row depends on how many lower
            // objects end up in the set, which is not known until this loop is done.
            visRows.push_back({objectMap[k], row});
            break;
         }
   }
   made.baseObjectState = S32(objectStates.size());
   objectStates.increment(U32(made.visMatters.countAll()) * U32(n));
   for (const auto& [target, row] : visRows)
      for (S32 f = 0; f < n; f++)
         objectStates[made.baseObjectState + S32(made.visMatters.count(U32(target))) * n + f] =
             at(srcStates, row + start + f, ObjectState());

   // Ground frames; a window past the source's own frames copies what exists.
   const F32 q = F32(n) / F32(N);
   // Ground frames shrink in proportion to the window, rounded down: 8 ground frames with 10 of 20
   // keyframes taken become 4.
   made.numGroundFrames = S32(F32(source.numGroundFrames) * q);
   made.firstGroundFrame = S32(groundTranslations().size());
   const S32 groundFrom = source.firstGroundFrame + S32(F32(start) * q);
   for (S32 g = 0; g < made.numGroundFrames; g++)
   {
      // Translations and rotations share firstGroundFrame, so the two lists must grow in step.
      groundTranslations().push_back(at(srcGroundT, groundFrom + g, Point3F(0, 0, 0)));
      groundRotations().push_back(at(srcGroundR, groundFrom + g, PackedQuat()));
   }

   // Triggers.
   made.numTriggers = 0;
   // New triggers go at the end of the list, so no other sequence's firstTrigger has to move.
   made.firstTrigger = S32(triggers().size());
   const F32 a = F32(start) / F32(n);
   const F32 b = F32(end) / F32(n);
   for (S32 t = 0; t < source.numTriggers; t++)
   {
      const Trigger trigger = at(srcTriggers, source.firstTrigger + t, Trigger());
      if (trigger.position >= a && trigger.position <= b)
      {
         Trigger copy = trigger;
         copy.position -= a;
         triggers().push_back(copy);
         made.numTriggers++;
      }
   }

   // Node sets.
   made.rotationMatters.clearAll();
   made.translationMatters.clearAll();
   made.scaleMatters.clearAll();
   const U32 kind = source.scaleKind();
   for (U32 j = 0; j < nodeMap.size(); j++)
   {
      const S32 t = nodeMap[j];
      if (t < 0)
         continue;
      if (source.translationMatters.test(j))
      {
         const S32 row = source.baseTranslation + S32(source.translationMatters.count(j)) * N;
         // One key in the window that differs from the source's root pose is enough to give the
         // node a track. A node that rests there throughout gets none here, though the padding
         // below may still add one.
         for (S32 f = start; f <= end; f++)
            if (!(at(srcTranslations, row + f, Point3F(0, 0, 0)) ==
                  at(srcRootTrans, S32(j), Point3F(0, 0, 0))))
            {
               made.translationMatters.set(U32(t));
               break;
            }
      }
      if (source.rotationMatters.test(j))
      {
         const S32 row = source.baseRotation + S32(source.rotationMatters.count(j)) * N;
         for (S32 f = start; f <= end; f++)
            if (!rotationsMatch(at(srcRootRot, S32(j), PackedQuat()),
                                at(srcRotations, row + f, PackedQuat())))
            {
               made.rotationMatters.set(U32(t));
               break;
            }
      }
      if (source.scaleMatters.test(j) && kind)
      {
         const S32 row = source.baseScale + S32(source.scaleMatters.count(j)) * N;
         const Point3F one(1, 1, 1);
         for (S32 f = start; f <= end; f++)
         {
            // Scale is compared with the identity, not with a root pose. Each kind keeps its keys
            // in its own list, so the kind decides where the row is read.
            bool neutral = true;
            if (kind == ArbitraryScale)
               neutral = rotationsMatch(PackedQuat(), at(srcArbRot, row + f, PackedQuat())) &&
                         at(srcArbFactor, row + f, one) == one;
            else if (kind == AlignedScale)
               neutral = at(srcAligned, row + f, one) == one;
            else
               neutral = at(srcUniform, row + f, 1.0f) == 1.0f;
            if (!neutral)
            {
               made.scaleMatters.set(U32(t));
               break;
            }
         }
      }
   }

   // Key space and keys.
   made.baseTranslation = S32(keyTranslations().size());
   keyTranslations().increment(U32(made.translationMatters.countAll()) * U32(n));
   made.baseRotation = S32(keyRotations().size());
   keyRotations().increment(U32(made.rotationMatters.countAll()) * U32(n));
   // Both arbitrary-scale lists are indexed by the one baseScale and so must grow by the same
   // amount.
   const U32 scaleKeys = U32(made.scaleMatters.countAll()) * U32(n);
   if (kind == ArbitraryScale)
   {
      made.baseScale = S32(keyArbitraryScaleRotations().size());
      keyArbitraryScaleRotations().increment(scaleKeys);
      keyArbitraryScaleFactors().increment(scaleKeys);
   }
   else if (kind == AlignedScale)
   {
      made.baseScale = S32(keyAlignedScales().size());
      keyAlignedScales().increment(scaleKeys);
   }
   else
   {
      made.baseScale = S32(keyUniformScales().size());
      keyUniformScales().increment(scaleKeys);
   }

   for (U32 j = 0; j < nodeMap.size(); j++)
   {
      const S32 t = nodeMap[j];
      if (t < 0)
         continue;
      if (made.translationMatters.test(U32(t)))
      {
         const S32 row = source.baseTranslation + S32(source.translationMatters.count(j)) * N + start;
         // The target ordinal comes from our own set and node index, since the same nodes may be
         // numbered in another order in the source.
         const S32 to = made.baseTranslation + S32(made.translationMatters.count(U32(t))) * n;
         for (S32 f = 0; f < n; f++)
            keyTranslations()[to + f] = at(srcTranslations, row + f, Point3F(0, 0, 0));
      }
      else if (padTrans && !(rootPoseTranslations[t] == at(srcRootTrans, S32(j), Point3F(0, 0, 0))))
      {
         // The bit is set before the row is worked out, but count looks only at lower nodes, so
         // 'to' is where this node's row belongs. Inserting n keys there pushes the rows of higher
         // nodes up by one, which matches their new ordinals. The block is the last in the list,
         // so no other sequence's base is disturbed.
         made.translationMatters.set(U32(t));
         const S32 to = made.baseTranslation + S32(made.translationMatters.count(U32(t))) * n;
         for (S32 f = 0; f < n; f++)
            keyTranslations().insert(U32(to), at(srcRootTrans, S32(j), Point3F(0, 0, 0)));
      }
      if (made.rotationMatters.test(U32(t)))
      {
         const S32 row = source.baseRotation + S32(source.rotationMatters.count(j)) * N + start;
         const S32 to = made.baseRotation + S32(made.rotationMatters.count(U32(t))) * n;
         for (S32 f = 0; f < n; f++)
            keyRotations()[to + f] = at(srcRotations, row + f, PackedQuat());
      }
      else if (padRot && !(rootPoseRotations[t] == at(srcRootRot, S32(j), PackedQuat())))
      {
         // Same insertion as for translations. Here the root poses are compared exactly in packed
         // form, without the tolerance used to detect motion.
         made.rotationMatters.set(U32(t));
         const S32 to = made.baseRotation + S32(made.rotationMatters.count(U32(t))) * n;
         for (S32 f = 0; f < n; f++)
            keyRotations().insert(U32(to), at(srcRootRot, S32(j), PackedQuat()));
      }
      if (made.scaleMatters.test(U32(t)))
      {
         const S32 row = source.baseScale + S32(source.scaleMatters.count(j)) * N + start;
         const S32 to = made.baseScale + S32(made.scaleMatters.count(U32(t))) * n;
         for (S32 f = 0; f < n; f++)
         {
            if (kind == ArbitraryScale)
            {
               keyArbitraryScaleRotations()[to + f] = at(srcArbRot, row + f, PackedQuat());
               keyArbitraryScaleFactors()[to + f] = at(srcArbFactor, row + f, Point3F(1, 1, 1));
            }
            else if (kind == AlignedScale)
               keyAlignedScales()[to + f] = at(srcAligned, row + f, Point3F(1, 1, 1));
            else
               keyUniformScales()[to + f] = at(srcUniform, row + f, 1.0f);
         }
      }
   }

   // The shape keeps the larger of its own scale kind and the new one; its other flags are left
   // alone.
   if (kind > (flags & ScaleKindMask))
      flags = (flags & ~U32(ScaleKindMask)) | kind;
   made.computeDirtyFlags();
   made.sourceFrom = internName(String::formatted("%s\t%s", path, sourceName.chars()).chars());
   made.sourceTotal = N;
   made.sourceStart = start;
   made.sourceEnd = end;
   // Ten frames from a 30 per second source last a third of a second. An unknown rate gives zero.
   made.duration = fps > 0 ? F32(n) / F32(fps) : 0.0f;
   sequences().push_back(made);
   return true;
}

// --- removing ---------------------------------------------------------------------------------------------

bool TSShape::removeSequence(const char* name)
{
   const S32 s = findSequence(name);
   if (s < 0)
   {
      Con::errorPrintf("TSShape::removeSequence: Could not find sequence '%s'", name);
      return false;
   }
   Vector<Sequence>& list = sequences();
   const Sequence sequence = list[s];
   const S32 n = sequence.numKeyframes;
   TSShapeEdit::eraseKeys(list, U32(s), keyTranslations(), sequence.baseTranslation,
                          S32(sequence.translationMatters.countAll()) * n, &Sequence::baseTranslation,
                          TSShapeEdit::everySequence);
   TSShapeEdit::eraseKeys(list, U32(s), keyRotations(), sequence.baseRotation,
                          S32(sequence.rotationMatters.countAll()) * n, &Sequence::baseRotation,
                          TSShapeEdit::everySequence);
   const U32 kind = sequence.scaleKind();
   const S32 scaleKeys = S32(sequence.scaleMatters.countAll()) * n;
   // The scale kinds live in separate lists, so only later sequences of the same kind index the
   // list that shrinks.
   auto sameKind = [kind](const Sequence& other) { return other.scaleKind() == kind; };
   if (kind == ArbitraryScale)
   {
      // The two arbitrary-scale lists share baseScale, so the base drops with the second erase
      // only; lowering it in both would move it twice.
      TSShapeEdit::eraseKeys(list, U32(s), keyArbitraryScaleRotations(), sequence.baseScale, scaleKeys,
                             &Sequence::baseScale, TSShapeEdit::noSequence);
      TSShapeEdit::eraseKeys(list, U32(s), keyArbitraryScaleFactors(), sequence.baseScale, scaleKeys,
                             &Sequence::baseScale, sameKind);
   }
   else if (kind == AlignedScale)
      TSShapeEdit::eraseKeys(list, U32(s), keyAlignedScales(), sequence.baseScale, scaleKeys,
                             &Sequence::baseScale, sameKind);
   else
      TSShapeEdit::eraseKeys(list, U32(s), keyUniformScales(), sequence.baseScale, scaleKeys,
                             &Sequence::baseScale, sameKind);
   // The block size must come from the combined object set, the same set that defines the rows in
   // addSequence.
   TSShapeEdit::eraseKeys(list, U32(s), objectStates, sequence.baseObjectState,
                          S32(sequence.objectMatters().countAll()) * n, &Sequence::baseObjectState,
                          TSShapeEdit::everySequence);
   TSShapeEdit::eraseKeys(list, U32(s), groundTranslations(), sequence.firstGroundFrame,
                          sequence.numGroundFrames, &Sequence::firstGroundFrame, TSShapeEdit::everySequence);
   // Both ground lists share one base; it dropped once above.
   TSShapeEdit::eraseKeys(list, U32(s), groundRotations(), sequence.firstGroundFrame,
                          sequence.numGroundFrames, &Sequence::firstGroundFrame, TSShapeEdit::noSequence);
   TSShapeEdit::eraseKeys(list, U32(s), triggers(), sequence.firstTrigger, sequence.numTriggers,
                          &Sequence::firstTrigger, TSShapeEdit::everySequence);
   // The record goes last: eraseKeys takes s as the owner and starts at s + 1, which holds only
   // while the record is still in the list.
   list.erase(U32(s));
   removeName(name);
   return true;
}

// --- triggers ---------------------------------------------------------------------------------------------

bool TSShape::addTrigger(const char* name, S32 keyframe, S32 state)
{
   const S32 s = findSequence(name);
   if (s < 0)
   {
      Con::errorPrintf("TSShape::addTrigger: Could not find sequence '%s'", name);
      return false;
   }
   Vector<Sequence>& list = sequences();
   Sequence& sequence = list[s];
   const S32 N = sequence.numKeyframes;
   if (keyframe < 0 || keyframe >= N)
   {
      Con::errorPrintf("TSShape::addTrigger: Keyframe out of range (0-%d for sequence '%s')", N - 1, name);
      return false;
   }
   const U32 word = encodeTriggerState(state);
   // An empty sequence's firstTrigger is not kept up to date, so it is rebuilt from the counts in
   // front of it. If the earlier sequences hold 2 and 3 triggers, this one starts at 5.
   if (sequence.numTriggers == 0)
   {
      sequence.firstTrigger = 0;
      for (S32 j = 0; j < s; j++)
         sequence.firstTrigger += list[j].numTriggers;
   }
   Trigger trigger;
   trigger.state = word;
   // Positions run from 0 at the first keyframe to 1 at the last, so keyframe 5 of 11 is stored as
   // 0.5. The max avoids dividing by zero when there is a single keyframe.
   trigger.position = F32(keyframe) / F32(std::max(N - 1, 1));
   Vector<Trigger>& all = triggers();
   S32 insertAt = sequence.firstTrigger + sequence.numTriggers;
   for (S32 t = 0; t < sequence.numTriggers; t++)
   {
      const S32 index = sequence.firstTrigger + t;
      if (index >= 0 && U32(index) < all.size() && S32(F32(N) * all[index].position) > keyframe)
      {
         insertAt = index;
         break;
      }
   }
   // Guards the insert against a firstTrigger that points outside the list.
   insertAt = std::clamp<S32>(insertAt, 0, S32(all.size()));
   all.insert(U32(insertAt), trigger);
   sequence.numTriggers++;
   // For a word without the top bit, every trigger of this sequence that shares its state bit gets
   // 0x40000000. The count was raised above, so the new trigger is included. The mask keeps the
   // two highest bits out of the comparison.
   if (!(word & 0x80000000u))
      for (S32 t = 0; t < sequence.numTriggers; t++)
      {
         const S32 index = sequence.firstTrigger + t;
         if (index >= 0 && U32(index) < all.size() && (all[index].state & word & 0x3FFFFFFFu))
            all[index].state |= 0x40000000u;
      }
   // Sequences without triggers are passed over, because theirs is recomputed when they get their
   // first one.
   for (U32 j = U32(s) + 1; j < list.size(); j++)
      if (list[j].numTriggers > 0)
         list[j].firstTrigger++;
   sequence.flags |= MakePath;
   return true;
}

// Removes the first trigger that matches both keyframe and state; a duplicate needs another call.
bool TSShape::removeTrigger(const char* name, S32 keyframe, S32 state)
{
   const S32 s = findSequence(name);
   if (s < 0)
   {
      Con::errorPrintf("TSShape::removeTrigger: Could not find sequence '%s'", name);
      return false;
   }
   Vector<Sequence>& list = sequences();
   Sequence& sequence = list[s];
   const S32 N = sequence.numKeyframes;
   if (keyframe < 0 || keyframe >= N)
   {
      Con::errorPrintf("TSShape::removeTrigger: Keyframe out of range (0-%d for sequence '%s')", N - 1, name);
      return false;
   }
   const U32 word = encodeTriggerState(state);
   Vector<Trigger>& all = triggers();
   for (S32 t = 0; t < sequence.numTriggers; t++)
   {
      const S32 index = sequence.firstTrigger + t;
      if (index < 0 || U32(index) >= all.size())
         continue;
      const Trigger& trigger = all[index];
      // Undoes the division in addTrigger with rounding: 0.5 in an 11-keyframe sequence gives 5.5,
      // cut to 5. Bit 0x40000000 is ignored, since addTrigger may have set it after the trigger
      // was stored.
      if (S32(F32(N - 1) * trigger.position + 0.5f) != keyframe || (trigger.state & ~0x40000000u) != word)
         continue;
      // 'trigger' refers into this list and must not be read after the erase.
      all.erase(U32(index));
      sequence.numTriggers--;
      for (U32 j = U32(s) + 1; j < list.size(); j++)
         if (list[j].numTriggers > 0)
            list[j].firstTrigger--;
      if (sequence.numTriggers == 0)
         sequence.flags &= ~U32(MakePath);
      return true;
   }
   Con::errorPrintf("TSShape::removeTrigger: Could not find trigger (%d, %d) for sequence '%s'", keyframe,
                    S32(word), name);
   return false;
}

// --- blends and ground motion -----------------------------------------------------------------------------

bool TSShape::setSequenceBlend(const char* name, bool blend, const char* refName, S32 refFrame)
{
   const S32 s = findSequence(name);
   if (s < 0)
   {
      Con::errorPrintf("TSShape::setSequenceBlend: Could not find sequence named '%s'", name);
      return false;
   }
   Sequence& sequence = sequences()[s];
   // Already in the wanted state: this succeeds without looking at the reference, and the recorded
   // blend source stays.
   if (sequence.isBlend() == blend)
      return true;
   const S32 r = findSequence(refName);
   if (r < 0)
   {
      Con::errorPrintf("TSShape::setSequenceBlend: Could not find reference sequence named '%s'", refName);
      return false;
   }
   const Sequence reference = sequences()[r];
   if (refFrame < 0 || refFrame >= reference.numKeyframes)
   {
      Con::errorPrintf("TSShape::setSequenceBlend: Reference frame out of range (0-%d)",
                       reference.numKeyframes - 1);
      return false;
   }
   sequence.flags = blend ? (sequence.flags | Blend) : (sequence.flags & ~U32(Blend));

   NodeBitSet moving = sequence.rotationMatters;
   moving |= sequence.translationMatters;
   const S32 n = sequence.numKeyframes;
   for (U32 i = 0; i < nodes.size(); i++)
   {
      if (!moving.test(i))
         continue;
      MatrixF ref;
      // Read afresh for each node and before its keys are rewritten, so the reference may be the
      // sequence itself.
      nodeKeyTransform(S32(i), reference, refFrame, ref);
      // Without rotation, a reference at x = 1 and a key at x = 3 store an offset of 2; turning
      // the blend off with the same reference multiplies by ref itself and gives 3 back.
      if (blend)
         ref.affineInverse();
      // Keys are read before any is written for this node.
      Vector<MatrixF> frames;
      for (S32 k = 0; k < n; k++)
      {
         MatrixF key;
         nodeKeyTransform(S32(i), sequence, k, key);
         frames.push_back(ref * key);
      }
      for (S32 k = 0; k < n; k++)
      {
         // Results are stored only in tracks the node already has; the conversion adds no keys.
         if (sequence.rotationMatters.test(i))
         {
            const S32 at = sequence.baseRotation + S32(sequence.rotationMatters.count(i)) * n + k;
            RotationQuatF q;
            q.setFromMatrix(frames[k]);
            if (at >= 0 && U32(at) < keyRotations().size())
               keyRotations()[at].fromFloatQuat(q);
         }
         if (sequence.translationMatters.test(i))
         {
            const S32 at = sequence.baseTranslation + S32(sequence.translationMatters.count(i)) * n + k;
            if (at >= 0 && U32(at) < keyTranslations().size())
               keyTranslations()[at] = frames[k].getPosition();
         }
      }
   }
   sequence.blendSeq = internName(refName);
   sequence.blendFrame = refFrame;
   return true;
}

// Spreads trans and rot evenly over the sequence as totals, reached at the last ground frame. The
// existing block is resized in place and then overwritten completely.
bool TSShape::setSequenceGroundSpeed(const char* name, const Point3F& trans, const Point3F& rot)
{
   const S32 s = findSequence(name);
   if (s < 0)
   {
      Con::errorPrintf("setSequenceGroundSpeed: Could not find sequence named '%s'", name);
      return false;
   }
   Vector<Sequence>& list = sequences();
   Sequence& sequence = list[s];
   const F32 tenths = sequence.duration * 10.0f;
   // A duration beyond what an int holds (or not a number) gets the one frame of a short sequence.
   const S32 g = std::isfinite(tenths) && tenths >= 1.0f && tenths < 1.0e6f ? S32(tenths) : 1;
   // The signed change in block size: going from 4 frames to 15 inserts 11, and later sequences
   // move by the same 11.
   const S32 delta = g - sequence.numGroundFrames;
   const U32 first = U32(std::clamp<S32>(sequence.firstGroundFrame, 0, S32(groundTranslations().size())));
   sequence.firstGroundFrame = S32(first);
   if (delta > 0)
   {
      for (S32 i = 0; i < delta; i++)
      {
         groundTranslations().insert(first, Point3F(0, 0, 0));
         groundRotations().insert(first, PackedQuat());
      }
   }
   else if (delta < 0)
   {
      groundTranslations().erase(first, std::min<U32>(U32(-delta), groundTranslations().size() - first));
      groundRotations().erase(first, std::min<U32>(U32(-delta), groundRotations().size() - first));
   }
   sequence.numGroundFrames = g;
   for (U32 j = U32(s) + 1; j < list.size(); j++)
      list[j].firstGroundFrame += delta;

   const Point3F step = trans / F32(g);
   RotationQuatF q;
   q.setFromEuler(rot / F32(g));
   RotationQuatF a = q;
   for (S32 f = 0; f < g; f++)
   {
      // Frames hold the motion accumulated so far, and the first already contains one step. With a
      // trans of 3 along x and 3 frames, x is 1, 2 and 3.
      groundTranslations()[first + f] = step * F32(f + 1);
      groundRotations()[first + f].fromFloatQuat(a);
      // Composing one more step after storing leaves frame f with f + 1 steps, in line with the
      // translation.
      a.multiplyInPlace(q);
   }
   sequence.flags |= MakePath;
   return true;
}
