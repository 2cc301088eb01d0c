// DSQ sequence files: node names, keyframe arrays, sequence records and triggers in one sequential
// little-endian stream, appended to a shape by node name. Sequence files arrive with mods and
// downloads: the whole file is read into temporaries, every count bounded by the bytes left and
// every copy range checked, and only then appended, so a damaged file changes nothing.

#include "console/console.h"
#include "core/stream/stream.h"
#include "ts/tsShape.h"

#include <cmath>

namespace
{
// A sequence as the file has it. The name stays a string because its index in the shape is settled
// only at the append, and the record's bases and node sets count in the file's own numbering until
// importSequence rewrites them.
struct DsqSequence
{
   StringTableEntry name = nullptr;
   TSShape::Sequence record;
};

// Everything read from one file, kept apart from the shape until it has been checked. Files before
// version 22 fill just the rotations and translations, always in equal numbers, and leave the
// scale and ground arrays empty.
struct DsqFile
{
   S32 version = 0;
   Vector<StringTableEntry> nodeNames;
   Vector<PackedQuat> rotations;
   Vector<Point3F> translations;
   Vector<F32> uniformScales;
   Vector<Point3F> alignedScales;
   Vector<PackedQuat> arbitraryRotations;
   Vector<Point3F> arbitraryFactors;
   Vector<Point3F> groundTranslations;
   Vector<PackedQuat> groundRotations;
   Vector<DsqSequence> sequences;
   Vector<TSShape::Trigger> triggers;
};

/// A name: a byte length (at most 255) and the bytes; no name for length 0.
bool readName(Stream& stream, StringTableEntry& out)
{
   // 255 is the longest name that still leaves room for the terminator in the 256-byte buffer.
   U32 length = 0;
   if (!stream.readU32(length) || length > 255)
      return false;
   char text[256];
   if (length && !stream.readBytes(length, text))
      return false;
   text[length] = 0;
   out = length ? TSShape::internName(text) : nullptr;
   return true;
}

/// 'count' records of 'bytes' each, only when the stream still holds them.
template<class T> bool readArray(Stream& stream, Vector<T>& out, U32 count, U32 bytes = sizeof(T))
{
   // The check comes before setSize, so a damaged count cannot ask for a huge allocation. It
   // multiplies in 64 bits because 0x20000000 records of 8 bytes would come to 0 in 32; once it
   // has passed, the 32-bit product below fits.
   if (!TSShape::streamHolds(stream, U64(count) * bytes))
      return false;
   out.setSize(count);
   return count == 0 || stream.readBytes(count * bytes, out.address());
}

template<class T> bool readCountedArray(Stream& stream, Vector<T>& out)
{
   U32 count = 0;
   return stream.readU32(count) && readArray(stream, out, count);
}

// An empty vector passes, so arrays that the file's version does not fill need no special case.
bool finitePoints(const Vector<Point3F>& points)
{
   for (const Point3F& p : points)
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
         return false;
   return true;
}

// Fills the file in stream order; there are no offsets, so a part read with the wrong size would
// shift everything after it. file.version must be set, and TSShape::smReadVersion must hold the
// same number, because Sequence::read chooses its layout by that static.
bool readFile(Stream& stream, DsqFile& file)
{
   U32 nodeCount = 0;
   // Even an empty name takes up bytes, so a count larger than the bytes left is damage and is
   // refused before the vector grows.
   if (!stream.readU32(nodeCount) || !TSShape::streamHolds(stream, nodeCount))
      return false;
   file.nodeNames.setSize(nodeCount);
   for (StringTableEntry& name : file.nodeNames)
      if (!readName(stream, name))
         return false;
   // These two words are not used but have to be consumed for the next count to line up.
   U32 reserved[2];
   if (!stream.readBytes(8, reserved))
      return false;

   if (file.version >= 22)
   {
      U32 arbitrary = 0;
      U32 ground = 0;
      // The chain stops at the first failure and runs in file order. Arbitrary rotations and
      // factors share one count, as do ground translations and rotations, so later code may index
      // both arrays of a pair with the same number.
      if (!readCountedArray(stream, file.rotations) || !readCountedArray(stream, file.translations) ||
          !readCountedArray(stream, file.uniformScales) || !readCountedArray(stream, file.alignedScales) ||
          !stream.readU32(arbitrary) || !readArray(stream, file.arbitraryRotations, arbitrary) ||
          !readArray(stream, file.arbitraryFactors, arbitrary) || !stream.readU32(ground) ||
          !readArray(stream, file.groundTranslations, ground) ||
          !readArray(stream, file.groundRotations, ground))
         return false;
   }
   else
   {
      U32 count = 0;
      // Older files interleave an 8-byte rotation with a 12-byte translation, 20 bytes a key,
      // which is why they are read one by one into two arrays.
      if (!stream.readU32(count) || !TSShape::streamHolds(stream, U64(count) * 20))
         return false;
      file.rotations.setSize(count);
      file.translations.setSize(count);
      for (U32 i = 0; i < count; i++)
         if (!stream.readBytes(8, &file.rotations[i]) || !stream.readBytes(12, &file.translations[i]))
            return false;
   }

   U32 reservedWord = 0;
   U32 sequenceCount = 0;
   // A record without its name takes at least 76 bytes.
   if (!stream.readU32(reservedWord) || !stream.readU32(sequenceCount) ||
       !TSShape::streamHolds(stream, U64(sequenceCount) * 76))
      return false;
   file.sequences.setSize(sequenceCount);
   for (DsqSequence& sequence : file.sequences)
   {
      // The name has just been read in front of the record, so the record itself is read without a
      // name index.
      if (!readName(stream, sequence.name) || !sequence.record.read(stream, false))
         return false;
   }
   U32 triggerCount = 0;
   return stream.readU32(triggerCount) && readArray(stream, file.triggers, triggerCount);
}

// Tells whether 'items' blocks of 'keys' entries starting at 'base' lie inside an array: base 10
// with 3 items of 4 keys needs a size of at least 22. An empty block passes with any base, since
// nothing is read through it. The sum is made in 64 bits so that it cannot wrap, and 'keys' must
// not be negative.
bool blockWithin(S32 base, U32 items, S32 keys, U32 size)
{
   if (items == 0 || keys == 0)
      return true;
   return base >= 0 && S64(base) + S64(items) * keys <= S64(size);
}

/// The file's keys and records fit together and with the shape they go into.
bool fileIsConsistent(const DsqFile& file, const TSShape& shape)
{
   if (!finitePoints(file.translations) || !finitePoints(file.alignedScales) ||
       !finitePoints(file.arbitraryFactors) || !finitePoints(file.groundTranslations))
      return false;
   for (F32 scale : file.uniformScales)
      if (!std::isfinite(scale))
         return false;
   for (const TSShape::Trigger& trigger : file.triggers)
      if (!std::isfinite(trigger.position))
         return false;
   for (const DsqSequence& entry : file.sequences)
   {
      const TSShape::Sequence& s = entry.record;
      // This has to come first: a negative key count would make the product in blockWithin
      // negative and let a bad block pass.
      if (s.numKeyframes < 0 || !std::isfinite(s.duration) || !std::isfinite(s.startTime))
         return false;
      const NodeBitSet objects = s.objectMatters();
      // Without keyframes every block is empty and blockWithin would accept it, so a record that
      // still names nodes or objects is refused here.
      if (s.numKeyframes == 0 && (s.rotationMatters.testAll() || s.translationMatters.testAll() ||
                                  s.scaleMatters.testAll() || objects.testAll()))
         return false;
      if (!blockWithin(s.baseRotation, s.rotationMatters.countAll(), s.numKeyframes, file.rotations.size()) ||
          !blockWithin(s.baseTranslation, s.translationMatters.countAll(), s.numKeyframes,
                       file.translations.size()))
         return false;
      const U32 kind = s.scaleKind();
      const U32 scaleSize = kind == TSShape::UniformScale   ? file.uniformScales.size()
                            : kind == TSShape::AlignedScale ? file.alignedScales.size()
                                                            : file.arbitraryFactors.size();
      // A kind of 0 means no scale keys, so the size chosen for it above is not looked at.
      if (kind && !blockWithin(s.baseScale, s.scaleMatters.countAll(), s.numKeyframes, scaleSize))
         return false;
      // Object keys are taken as read: they must name the shape's own objects and states.
      if (objects.end() > shape.objects.size() ||
          !blockWithin(s.baseObjectState, objects.countAll(), s.numKeyframes, shape.objectStates.size()))
         return false;
      if (s.numTriggers < 0 ||
          (s.numTriggers > 0 &&
           (s.firstTrigger < 0 || S64(s.firstTrigger) + s.numTriggers > S64(file.triggers.size()))))
         return false;
      // Ground frames of older files are a range of the node keys, so they are bounded by the key
      // array instead of the ground array.
      const U32 groundSize = file.version >= 22 ? file.groundTranslations.size() : file.translations.size();
      if (s.numGroundFrames < 0 ||
          (s.numGroundFrames > 0 &&
           (s.firstGroundFrame < 0 || S64(s.firstGroundFrame) + s.numGroundFrames > S64(groundSize))))
         return false;
   }
   return true;
}

/// The shape's name index of a file name, looked up as it is and with spaces as underscores; -1.
S32 resolveName(const TSShape& shape, StringTableEntry name)
{
   if (!name)
      return -1;
   const S32 index = shape.lookupName(name);
   if (index >= 0)
      return index;
   // Names are compared by pointer, so the altered spelling has to be interned before the lookup.
   // A file name "left arm" thus finds a shape's "left_arm".
   String underscored(name);
   underscored.replaceChar(' ', '_');
   return shape.lookupName(TSShape::internName(underscored.chars()));
}

/// Copies the keys of the file's nodes in 'oldSet' to the shape's nodes in 'newSet'.
template<class T>
void copyKeys(const Vector<S32>& nodeMap, const NodeBitSet& oldSet, const NodeBitSet& newSet, S32 oldBase,
              S32 newBase, S32 keys, const Vector<T>& from, Vector<T>& to)
{
   // Keys are packed: a node's block starts at its rank in the set times the key count, not at its
   // node index. In the set {2, 5, 7} with base 100 and 4 keys, node 5 has rank 1 and starts at
   // 104. Ranks are taken separately on each side because unmatched nodes drop out and the shape
   // may order its nodes differently.
   for (U32 l = 0; l < nodeMap.size(); l++)
   {
      const S32 m = nodeMap[l];
      // Nodes the shape lacks are skipped, yet still count in the source ranks. When two file
      // nodes resolve to the same shape node, the later one's keys stay.
      if (m < 0 || !oldSet.test(l) || !newSet.test(U32(m)))
         continue;
      const U32 source = U32(oldBase) + oldSet.count(l) * U32(keys);
      const U32 target = U32(newBase) + newSet.count(U32(m)) * U32(keys);
      for (S32 k = 0; k < keys; k++)
         to[target + k] = from[source + k];
   }
}
} // namespace

// Appends the sequences of one file to this shape. The read and the checks come first; after they
// pass nothing returns failure, so the append runs to its end. The animation data can be shared,
// and then the other shapes holding it see the new sequences as well.
bool TSShape::importSequence(Stream& stream)
{
   U32 version = 0;
   stream.readU32(version);
   if (version > U32(CurrentVersion))
   {
      Con::errorPrintf("Sequence import failed:  shape exporter newer than running executable.");
      return false;
   }
   if (version < 19)
   {
      Con::errorPrintf("Sequence import failed:  deprecated version (%i).", S32(version));
      return false;
   }
   // Sequence::read looks at this static, so it is set for the read and put back before the
   // failure return as well.
   const S32 savedReadVersion = smReadVersion;
   smReadVersion = S32(version);
   DsqFile file;
   file.version = S32(version);
   const bool readOk = readFile(stream, file) && fileIsConsistent(file, *this);
   smReadVersion = savedReadVersion;
   if (!readOk)
      return false;

   AnimationData& anim = *animation;
   // Holds the shape's node for each file node, or -1 where the shape has none of that name.
   Vector<S32> nodeMap;
   for (StringTableEntry name : file.nodeNames)
      nodeMap.push_back(lookupNode(resolveName(*this, name)));

   // Taken before the file's ground frames are appended, because the sequences' first ground
   // frames are shifted by it below.
   const U32 groundBase = file.version >= 22 ? anim.groundTranslations.size() : 0;
   for (U32 g = 0; g < file.groundTranslations.size(); g++)
   {
      anim.groundTranslations.push_back(file.groundTranslations[g]);
      anim.groundRotations.push_back(file.groundRotations[g]);
   }

   // The file's triggers go in after the loop, but their start is fixed here: with 12 triggers
   // present, a sequence starting at the file's trigger 3 gets 15.
   const U32 triggerBase = anim.triggers.size();
   for (const DsqSequence& entry : file.sequences)
   {
      Sequence s = entry.record;
      S32 nameIndex = resolveName(*this, entry.name);
      // An unknown name is added in the file's own spelling, spaces included. A sequence without a
      // name keeps index -1.
      if (nameIndex < 0 && entry.name)
      {
         names.push_back(entry.name);
         nameIndex = S32(names.size()) - 1;
      }
      s.nameIndex = nameIndex;

      // The same sets in the shape's numbering. Nodes without a match are left out, so the key
      // arrays grow just by what is kept.
      NodeBitSet rotations, translations, scales;
      for (U32 l = 0; l < nodeMap.size(); l++)
      {
         const S32 m = nodeMap[l];
         if (m < 0)
            continue;
         if (s.rotationMatters.test(l))
            rotations.set(U32(m));
         if (s.translationMatters.test(l))
            translations.set(U32(m));
         if (s.scaleMatters.test(l))
            scales.set(U32(m));
      }

      const S32 keys = s.numKeyframes;
      // The old sizes become the new bases, so they are taken before the arrays grow: 3 nodes of
      // 10 keys added to 200 give base 200 and size 230.
      const S32 rotationBase = S32(anim.keyRotations.size());
      const S32 translationBase = S32(anim.keyTranslations.size());
      anim.keyRotations.setSize(anim.keyRotations.size() + rotations.countAll() * U32(keys));
      anim.keyTranslations.setSize(anim.keyTranslations.size() + translations.countAll() * U32(keys));
      copyKeys(nodeMap, s.rotationMatters, rotations, s.baseRotation, rotationBase, keys, file.rotations,
               anim.keyRotations);
      copyKeys(nodeMap, s.translationMatters, translations, s.baseTranslation, translationBase, keys,
               file.translations, anim.keyTranslations);

      const U32 kind = file.version >= 22 ? s.scaleKind() : 0;
      const U32 grow = scales.countAll() * U32(keys);
      S32 scaleBase = s.baseScale;
      if (kind == UniformScale)
      {
         scaleBase = S32(anim.keyUniformScales.size());
         anim.keyUniformScales.setSize(anim.keyUniformScales.size() + grow);
         copyKeys(nodeMap, s.scaleMatters, scales, s.baseScale, scaleBase, keys, file.uniformScales,
                  anim.keyUniformScales);
      }
      else if (kind == AlignedScale)
      {
         scaleBase = S32(anim.keyAlignedScales.size());
         anim.keyAlignedScales.setSize(anim.keyAlignedScales.size() + grow);
         copyKeys(nodeMap, s.scaleMatters, scales, s.baseScale, scaleBase, keys, file.alignedScales,
                  anim.keyAlignedScales);
      }
      else if (kind == ArbitraryScale)
      {
         // One base serves both arrays, so factors and rotations always have to grow together.
         scaleBase = S32(anim.keyArbitraryScaleFactors.size());
         anim.keyArbitraryScaleFactors.setSize(anim.keyArbitraryScaleFactors.size() + grow);
         anim.keyArbitraryScaleRotations.setSize(anim.keyArbitraryScaleRotations.size() + grow);
         copyKeys(nodeMap, s.scaleMatters, scales, s.baseScale, scaleBase, keys, file.arbitraryFactors,
                  anim.keyArbitraryScaleFactors);
         copyKeys(nodeMap, s.scaleMatters, scales, s.baseScale, scaleBase, keys, file.arbitraryRotations,
                  anim.keyArbitraryScaleRotations);
      }

      // The record switches to the shape's numbering only now, since copyKeys needed the file's
      // sets and bases until here.
      s.baseRotation = rotationBase;
      s.baseTranslation = translationBase;
      s.baseScale = scaleBase;
      s.rotationMatters = rotations;
      s.translationMatters = translations;
      s.scaleMatters = scales;
      s.firstTrigger += S32(triggerBase);
      // Old files keep their ground frames among the node keys: they are copied out of the file's
      // own keys.
      if (file.version < 22)
      {
         // Every sequence gets its own run of copied frames, starting where the array ends at this
         // moment.
         const S32 first = S32(anim.groundTranslations.size());
         for (S32 j = 0; j < s.numGroundFrames; j++)
         {
            anim.groundTranslations.push_back(file.translations[U32(s.firstGroundFrame + j)]);
            anim.groundRotations.push_back(file.rotations[U32(s.firstGroundFrame + j)]);
         }
         s.firstGroundFrame = first;
      }
      else
         s.firstGroundFrame += S32(groundBase);
      // Read set these flags from the file's sets; a set may have lost all its nodes in the
      // mapping, so they are worked out again.
      s.computeDirtyFlags();
      anim.sequences.push_back(s);
   }
   for (const Trigger& trigger : file.triggers)
      anim.triggers.push_back(trigger);
   // A new sequence can raise the scale kind kept in the shape's flags, which is derived from all
   // sequences.
   rebuildDerivedData();
   return true;
}
