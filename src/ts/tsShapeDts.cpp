// DTS shape files: the header, the body of three parallel streams (32-bit words, 16-bit values,
// bytes), the sequence records and the material list. Versions 19 to 28 are read, except 27; the
// writer produces 28, or 24 in the old format.
//
// Files come from mods, downloads and other players' levels, so every count is bounded by the bytes
// left in its stream before anything is sized by it, and the filled shape passes one structural
// check before anything uses it; a file that fails either is refused with "Error: bad shape file.".

#include "console/console.h"
#include "core/stream/memStream.h"
#include "core/stream/stream.h"
#include "ts/tsDtsStreams.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"
#include "ts/tsSkinMesh.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace
{
// Turns a shape into DTS bytes and back. Reading goes through readDts: it checks the version,
// loads the body words, takes the sequences and materials from what follows, and only then lets
// readBody fill the shape, because old versions need their sequence records adjusted there. The
// filled shape must pass validate before rebuildDerivedData runs. Writing goes through writeDts,
// where writeBody fills a TSDtsWriter, assemble joins its streams, and the sequences and materials
// come after. readBody and writeBody must keep the same order within each stream and the same
// checkpoints. The version travels in the statics smReadVersion and smVersion, which must be set
// before either body function runs.
const char* const kBadShapeFile = "Error: bad shape file.";

/// A count of records of 'wordsPerItem' words: false (and the walk failed) when negative or when
/// they are not all there.
bool fitsWords(TSDtsReader& reader, S32 count, U64 wordsPerItem)
{
   // The sign is tested first because a negative count cast to U64 becomes huge, and its product
   // could wrap to a small number. The 64-bit product keeps a large positive count from wrapping.
   if (count < 0 || !reader.hasWords(U64(count) * wordsPerItem))
   {
      reader.fail("a count runs past the end of its stream");
      return false;
   }
   return true;
}

// The counterpart of fitsWords for the stream of 16-bit values; the item size is counted in
// halves, so a quaternion counts as 4.
bool fitsHalves(TSDtsReader& reader, S32 count, U64 halvesPerItem)
{
   if (count < 0 || !reader.hasHalves(U64(count) * halvesPerItem))
   {
      reader.fail("a count runs past the end of its stream");
      return false;
   }
   return true;
}

// Fills 'out' with 'count' records copied straight from the word stream, so T's memory layout must
// be the file's layout. The vector is sized only after the count has passed fitsWords.
template<class T> bool readWordArray(TSDtsReader& reader, Vector<T>& out, S32 count)
{
   // The word count below is sizeof(T) / 4, which must divide evenly or each record would lose its
   // last bytes. A 12-byte record takes 3 words, so 10 of them take 30.
   static_assert(sizeof(T) % 4 == 0, "word records");
   if (!fitsWords(reader, count, sizeof(T) / 4))
      return false;
   out.setSize(U32(count));
   return reader.readWords(out.address(), U64(count) * (sizeof(T) / 4));
}

// Quaternions live in the 16-bit stream, four values each, and are copied in their packed form
// without conversion.
bool readQuats(TSDtsReader& reader, Vector<PackedQuat>& out, S32 count)
{
   if (!fitsHalves(reader, count, 4))
      return false;
   out.setSize(U32(count));
   return reader.readHalves(out.address(), U64(count) * 4);
}

void writeQuats(TSDtsWriter& writer, const Vector<PackedQuat>& quats)
{
   writer.writeHalves(quats.address(), quats.size() * 4);
}

// The mirror of readWordArray. It writes no count, as the counts all stand together in the header
// that writeBody emits first.
template<class T> void writeWordArray(TSDtsWriter& writer, const Vector<T>& values)
{
   writer.writeWords(values.address(), values.size() * (sizeof(T) / 4));
}

} // namespace

// --- reading
// --------------------------------------------------------------------------------------------------

bool TSShape::readBody(TSDtsReader& r)
{
   // Expects anim.sequences to be loaded already: the steps for old files change their base
   // indices. A false return leaves the shape partly filled, and meshes already stored stay in
   // 'meshes'.
   const S32 version = smReadVersion;
   AnimationData& anim = *animation;

   // 1. Header counts.
   const S32 numNodes = r.readS32();
   const S32 numObjects = r.readS32();
   const S32 numDecals = r.readS32();
   const S32 numSubShapes = r.readS32();
   const S32 numIflMaterials = r.readS32();
   // The uniform, aligned and arbitrary scale counts exist from version 22 on; for older files
   // they stay 0 and the scale section is not read at all.
   S32 numKeyRotations, numKeyTranslations, numUniformScales = 0, numAlignedScales = 0,
                                            numArbitraryScales = 0;
   if (version >= 22)
   {
      numKeyRotations = r.readS32();
      numKeyTranslations = r.readS32();
      numUniformScales = r.readS32();
      numAlignedScales = r.readS32();
      numArbitraryScales = r.readS32();
   }
   else
   {
      // A damaged file's counts may stand anywhere: the difference wraps as the file's words
      // would, and validation refuses what it then names.
      const S32 nodeStates = r.readS32();
      // Before version 22 one count covers the root pose and the keys together. With 10 nodes and
      // 50 node states, the first 10 are the root pose and 40 keys remain, for rotations and
      // translations alike.
      numKeyRotations = numKeyTranslations = S32(U32(nodeStates) - U32(numNodes));
   }
   const S32 numGroundFrames = version >= 24 ? r.readS32() : 0;
   const S32 numObjectStates = r.readS32();
   const S32 numDecalStates = r.readS32();
   const S32 numTriggers = r.readS32();
   const S32 numDetails = r.readS32();
   const S32 numMeshes = r.readS32();
   const S32 numSkins = version < 23 ? r.readS32() : 0;
   const S32 numNames = r.readS32();
   r.readS32(); // smallest size and detail: recomputed from the details
   r.readS32();
   r.checkpoint();
   // These two limits are applied before any array is sized. The later subtraction of numNodes
   // from ground frame positions also relies on numNodes being small and not negative.
   if (numNodes < 0 || U32(numNodes) > MaxNodes || numObjects < 0 || U32(numObjects) > MaxObjects)
   {
      r.fail("too many nodes or objects");
      return false;
   }
   // The header words were read without checking each one, so a header cut short is caught here.
   // The counts not tested for sign here go through fitsWords or fitsHalves later, which refuse
   // negative ones.
   if (r.failed() || numSubShapes < 0 || numDetails < 0 || numMeshes < 0 || numSkins < 0 || numNames < 0)
      return false;

   // 2. Bounds.
   radius = r.readF32();
   auxRadius = r.readF32();
   F32 values[9];
   for (F32& value : values)
      value = r.readF32();
   center.set(values[0], values[1], values[2]);
   bounds.minExtents.set(values[3], values[4], values[5]);
   bounds.maxExtents.set(values[6], values[7], values[8]);
   r.checkpoint();

   // 3-8. Nodes, objects, decals and IFL materials (skipped), subshape ranges.
   if (!readWordArray(r, nodes, numNodes))
      return false;
   r.checkpoint();
   if (!readWordArray(r, objects, numObjects))
      return false;
   r.checkpoint();
   // Decals and IFL materials are five words each. They are not kept, but must be stepped over
   // exactly or the subshape ranges would be read from the wrong place.
   if (!fitsWords(r, numDecals, 5))
      return false;
   r.skipWords(U64(numDecals) * 5);
   r.checkpoint();
   if (!fitsWords(r, numIflMaterials, 5))
      return false;
   r.skipWords(U64(numIflMaterials) * 5);
   r.checkpoint();
   if (!readWordArray(r, subShapeNodeStart, numSubShapes) ||
       !readWordArray(r, subShapeObjectStart, numSubShapes))
      return false;
   // Each subshape has three starts in the file: node, object and decal. The decal starts are
   // stepped over here, and the decal counts after the next two arrays.
   r.skipWords(U32(numSubShapes));
   r.checkpoint();
   if (!readWordArray(r, subShapeNodeCount, numSubShapes) ||
       !readWordArray(r, subShapeObjectCount, numSubShapes))
      return false;
   r.skipWords(U32(numSubShapes));
   r.checkpoint();

   // 9-12. Root pose, keys, scales, ground frames.
   if (!readQuats(r, rootPoseRotations, numNodes) || !readWordArray(r, rootPoseTranslations, numNodes))
      return false;
   if (!readWordArray(r, anim.keyTranslations, numKeyTranslations) ||
       !readQuats(r, anim.keyRotations, numKeyRotations))
      return false;
   r.checkpoint();
   if (version >= 22)
   {
      if (!readWordArray(r, anim.keyUniformScales, numUniformScales) ||
          !readWordArray(r, anim.keyAlignedScales, numAlignedScales) ||
          !readWordArray(r, anim.keyArbitraryScaleFactors, numArbitraryScales) ||
          !readQuats(r, anim.keyArbitraryScaleRotations, numArbitraryScales))
         return false;
      r.checkpoint();
   }
   if (version >= 24)
   {
      if (!readWordArray(r, anim.groundTranslations, numGroundFrames) ||
          !readQuats(r, anim.groundRotations, numGroundFrames))
         return false;
      r.checkpoint();
   }

   // 13-15. Object states, decal states (skipped), triggers.
   if (!readWordArray(r, objectStates, numObjectStates))
      return false;
   r.checkpoint();
   if (!fitsWords(r, numDecalStates, 1))
      return false;
   r.skipWords(U32(numDecalStates));
   r.checkpoint();
   if (!readWordArray(r, anim.triggers, numTriggers))
      return false;
   r.checkpoint();

   // 16. Detail levels; old files pack the imposter settings into objectDetail.
   const U32 detailWords = version >= 26 ? 13 : 7;
   if (!fitsWords(r, numDetails, detailWords))
      return false;
   detailLevels.setSize(U32(numDetails));
   for (Detail& level : detailLevels)
   {
      level = Detail();
      U32 words[13] = {};
      r.readWords(words, detailWords);
      std::memcpy(&level, words, sizeof(words));
      // A negative subShape marks an imposter level. In old files its objectDetail is a bit field:
      // a value of 520 gives 8 equator steps (520 & 0x7F) and 4 polar steps (520 >> 7).
      if (version < 26 && level.subShape < 0)
      {
         const U32 packed = U32(level.objectDetail);
         level.equatorSteps = S32(packed & 0x7F);
         level.polarSteps = S32((packed >> 7) & 0x3F);
         // The angle is stored as a step from 0 to 63; step 16 becomes about 0.3927. writeBody
         // divides by the same constant, so the two must change together.
         level.polarAngle = F32((packed >> 13) & 0x3F) * 0.024543693f;
         level.imposterDetail = S32((packed >> 19) & 0x0F);
         level.imposterDimension = S32((packed >> 23) & 0xFF);
         level.includePoles = S32(packed >> 31);
      }
      // An error value of zero or above 10000 in either field resets both to -1, so a level never
      // keeps one replaced value beside one from the file.
      if (level.errorValue == 0.0f || level.errorValue > 10000.0f || level.maxErrorValue == 0.0f ||
          level.maxErrorValue > 10000.0f)
         level.errorValue = level.maxErrorValue = -1.0f;
      // The lookup table is sized by the largest detail size.
      if (!finite(level.size) || level.size > MaxDetailSize)
      {
         r.fail("a detail size that is not a number or too large");
         return false;
      }
   }
   r.checkpoint();
   // Must run before the meshes are read: the choice of skipLevel below uses smallestDetail, and
   // the header's copy of it was thrown away.
   rebuildDetailLookup();

   // 17. Packed vertex data.
   vertexArray.set(nullptr, 0, true);
   vertexArray.ready = false;
   vertexSize = 0;
   if (version >= 27)
   {
      S16 format[5];
      r.readHalves(format, 5);
      basicVertexFormat.texCoord2Offset = format[0];
      basicVertexFormat.boneDataOffset = format[1];
      basicVertexFormat.colorOffset = format[2];
      basicVertexFormat.boneGroupCount = format[3];
      basicVertexFormat.formatVertexSize = format[4];
      const U32 byteCount = r.readU32();
      // The byte count comes from the file, so it is compared with the byte stream before
      // alignedAlloc is asked for that much memory.
      if (!r.hasBytes(byteCount))
      {
         r.fail("a count runs past the end of its stream");
         return false;
      }
      if (basicVertexFormat.boneGroupCount < 0 || basicVertexFormat.boneGroupCount > 4)
      {
         r.fail("a vertex format with a bad bone group count");
         return false;
      }
      basicVertexFormat.buildFormat(vertexFormat);
      // A format vertex size of -1 means the file has no packed vertices, which the rest of the
      // shape sees as vertexSize 0. writeBody stores -1 in the same case.
      vertexSize = basicVertexFormat.formatVertexSize == -1 ? 0 : vertexFormat.sizeInBytes();
      if (byteCount > 0)
      {
         U8* bytes = TSShapeVertexArray::alignedAlloc(byteCount);
         r.readBytes(bytes, byteCount);
         vertexArray.set(bytes, byteCount, true);
         vertexArray.ready = true;
      }
   }

   // 18. Meshes. The highest detail levels may be read and not kept.
   S32 skipLevel = smallestDetail < TSPreferences::skipLoadDLs ? smallestDetail : TSPreferences::skipLoadDLs;
   if (skipLevel < 0 || detailLevels[skipLevel].subShape < 0 ||
       detailLevels[skipLevel].subShape >= numSubShapes)
      skipLevel = 0;
   // Every mesh and skin record takes at least one word.
   if (!fitsWords(r, numMeshes, 1) || !fitsWords(r, numSkins, 1))
      return false;
   TSMeshSharing sharing;
   // Meshes and the separate skins of old files each index this table from 0, so it must be as
   // long as the longer of the two lists.
   sharing.entries.setSize(U32(numMeshes > numSkins ? numMeshes : numSkins));
   meshes.setSize(U32(numMeshes));
   // Slots start as null because decals, kinds that give no mesh and skipped meshes all leave
   // theirs untouched. The indices must not shift, as objects refer to meshes by position.
   for (TSMesh*& slot : meshes)
      slot = nullptr;
   U32 objectCursor = 0;
   for (S32 i = 0; i < numMeshes; i++)
   {
      bool skip = false;
      if (skipLevel > 0)
      {
         // Moves to the object whose mesh range may hold mesh i. The cursor only goes forward, so
         // this relies on the objects being in order of firstMesh.
         while (objectCursor < objects.size() &&
                objects[objectCursor].firstMesh + objects[objectCursor].meshCount <= i)
            objectCursor++;
         if (objectCursor < objects.size() && i >= objects[objectCursor].firstMesh)
         {
            const Detail& level = detailLevels[skipLevel];
            const S32 s = level.subShape;
            const S32 o = S32(objectCursor);
            // Objects of subshapes before the chosen level's are skipped whole. Within its own
            // subshape, the meshes before level.objectDetail go: with firstMesh 10, meshCount 4
            // and objectDetail 2, meshes 10 and 11 are skipped while 12 and 13 stay. Objects of
            // later subshapes are kept.
            if (o < subShapeObjectStart[s])
               skip = true;
            else if (s == numSubShapes - 1 || o < subShapeObjectStart[s + 1])
               skip = i - objects[o].firstMesh < level.objectDetail;
         }
      }
      const U32 kind = r.readU32();
      if (kind == TSMesh::DecalKind)
      {
         // A decal has a record of its own that must be passed over, unlike a kind for which
         // createForKind gives no mesh, where nothing beyond the kind word is read.
         TSMesh::skipDecalRecord(r);
         continue;
      }
      TSMesh* mesh = TSMesh::createForKind(kind);
      if (!mesh)
         continue;
      // A skipped mesh is still read in full, since that is what moves the streams on to the next
      // record. Its entry in 'sharing' is filled as well, with currentSkipped telling readRecord
      // that the mesh will not be kept.
      sharing.currentSkipped = skip;
      TSMeshSharedArrays mine;
      mesh->readRecord(r, sharing, mine);
      mine.valid = true;
      sharing.entries[i] = mine;
      // Until it is stored in 'meshes' the mesh belongs to this loop, so a skipped or failed one
      // has to be deleted here.
      if (skip || r.failed())
         delete mesh;
      else
         meshes[i] = mesh;
      if (r.failed())
         return false;
   }
   r.checkpoint();

   // 19. Names.
   if (!r.hasBytes(U32(numNames)))
   {
      r.fail("a count runs past the end of its stream");
      return false;
   }
   names.setSize(U32(numNames));
   for (StringTableEntry& name : names)
   {
      const char* text = r.readName();
      if (!text)
         return false;
      name = internName(text);
   }
   r.checkpoint();

   // 20. The skins of files before version 23.
   if (version < 23)
   {
      Vector<S32> firstSkin;
      Vector<S32> skinCount;
      if (!readWordArray(r, firstSkin, numDetails) || !readWordArray(r, skinCount, numDetails))
         return false;
      r.checkpoint();
      for (S32 d = 0; d < numDetails; d++)
         if (firstSkin[d] < 0 || skinCount[d] < 0 || S64(firstSkin[d]) + skinCount[d] > numSkins)
         {
            r.fail("a detail's skins lie outside the skin list");
            return false;
         }
      if (!fitsWords(r, numSkins, 1))
         return false;
      Vector<TSMesh*> skins;
      skins.setSize(U32(numSkins));
      for (S32 j = 0; j < numSkins; j++)
      {
         // Here a skin is skipped when it comes before the first skin of the skip level, as these
         // skins do not yet belong to objects.
         const bool skip = skipLevel > 0 && j < firstSkin[skipLevel];
         TSSkinMesh* skin = new TSSkinMesh();
         sharing.currentSkipped = skip;
         TSMeshSharedArrays mine;
         skin->readRecord(r, sharing, mine);
         mine.valid = true;
         sharing.entries[j] = mine;
         skins[j] = skip || r.failed() ? nullptr : skin;
         if (!skins[j])
            delete skin;
         if (r.failed())
         {
            for (TSMesh* made : skins)
               delete made;
            return false;
         }
      }
      r.checkpoint();
      // From here on the skins belong to convertOldSkins, which moves each one into 'meshes' or
      // deletes it.
      convertOldSkins(skins, firstSkin, skinCount);
   }

   // Old ground frames lived among the node keys.
   if (version < 22)
   {
      // Old sequences count their positions from the start of the joint list, root pose included.
      // With 10 nodes, a firstGroundFrame of 50 is key 40. The frames are copied out to the ground
      // arrays, and the bases are lowered by numNodes to index the key arrays alone.
      for (Sequence& sequence : anim.sequences)
      {
         // Taken before the copying, so it is where this sequence's own frames will begin. The
         // original firstGroundFrame is needed throughout the inner loop and is replaced only
         // after it.
         const S32 first = S32(anim.groundTranslations.size());
         for (S32 j = 0; j < sequence.numGroundFrames; j++)
         {
            const S64 at = S64(sequence.firstGroundFrame) - numNodes + j;
            if (at < 0 || at >= S64(anim.keyTranslations.size()) || at >= S64(anim.keyRotations.size()))
            {
               r.fail("a ground frame lies outside the keys");
               return false;
            }
            anim.groundTranslations.push_back(anim.keyTranslations[U32(at)]);
            anim.groundRotations.push_back(anim.keyRotations[U32(at)]);
         }
         sequence.baseRotation -= numNodes;
         sequence.baseTranslation -= numNodes;
         sequence.firstGroundFrame = first;
         sequence.baseScale = 0;
      }
   }

   // Too many bones brings a warning, not a refusal: the shape still loads.
   for (const TSMesh* mesh : meshes)
      if (mesh && mesh->kind() == TSMesh::SkinKind &&
          static_cast<const TSSkinMesh*>(mesh)->boneNodes.size() > TSSkinMesh::MaxShaderBones)
         Con::warnPrintf("TSShape::readDts - a skinned mesh has %u bones; the skinning shader holds %u",
                         static_cast<const TSSkinMesh*>(mesh)->boneNodes.size(), TSSkinMesh::MaxShaderBones);
   return !r.failed();
}

// Groups loose skins into ordinary objects. Each round takes the first unused skin of every detail
// level and makes one object of them. If level 0 has skins 0 and 1 and level 1 has skin 2, the
// first object gets skins 0 and 2, the second just skin 1. Each round that adds an object uses up
// at least one skin, so the loop ends.
void TSShape::convertOldSkins(Vector<TSMesh*>& skins, const Vector<S32>& detailFirstSkin,
                              const Vector<S32>& detailSkinCount)
{
   Vector<bool> taken;
   taken.setSize(skins.size());
   const U32 oldObjectCount = objects.size();
   for (;;)
   {
      Vector<TSMesh*> list;
      for (U32 d = 0; d < detailLevels.size(); d++)
      {
         TSMesh* chosen = nullptr;
         for (S32 j = detailFirstSkin[d]; j < detailFirstSkin[d] + detailSkinCount[d]; j++)
            if (skins[j] && !taken[j])
            {
               taken[j] = true;
               chosen = skins[j];
               break;
            }
         // A level with no skin left still adds a null, because a mesh's place within its object
         // stands for its detail level. Only nulls at the end can be dropped without moving the
         // others.
         list.push_back(chosen);
      }
      while (!list.empty() && !list.last())
         list.pop_back();
      // An object that receives no mesh is dropped, and no further object would get one.
      if (list.empty())
         break;
      Object object;
      object.firstMesh = S32(meshes.size());
      object.meshCount = S32(list.size());
      objects.push_back(object);
      for (TSMesh* mesh : list)
         meshes.push_back(mesh);
   }
   // Skins that no detail level names are not drawn.
   for (U32 j = 0; j < skins.size(); j++)
      if (skins[j] && !taken[j])
         delete skins[j];

   const U32 added = objects.size() - oldObjectCount;
   if (!added)
      return;
   // The leading object states go with the objects in order, so those of the new objects follow
   // the old ones. This pushes later states back: with 3 old objects and 2 new ones, an
   // animation's states that began at 3 now begin at 5, hence the shift below.
   for (U32 k = 0; k < added; k++)
      objectStates.insert(oldObjectCount + k, ObjectState());
   // Counts read from a damaged file may stand anywhere: the sums wrap as the file's words would,
   // and validation refuses what they then name.
   for (Sequence& sequence : animation->sequences)
      sequence.baseObjectState = S32(U32(sequence.baseObjectState) + added);
   // The new objects stand at the end of the object list, so with a single subshape raising its
   // count is enough to take them in.
   if (subShapeObjectCount.size() == 1)
      subShapeObjectCount[0] = S32(U32(subShapeObjectCount[0]) + added);
}

// Loads a whole shape from the stream. After a false return the shape may be partly filled and
// must not be used.
bool TSShape::readDts(Stream& stream)
{
   U32 versionWord = 0;
   stream.readU32(versionWord);
   // The low byte is the version and the high 16 bits are the exporter version, signed: 0x0001001C
   // is version 28 from exporter version 1.
   const S32 version = S32(versionWord & 0xFF);
   exporterVersion = S32(S16(versionWord >> 16));
   if (version > CurrentVersion)
   {
      Con::errorPrintf(
          "Error: attempt to load a version %i dts-shape, can currently only load version %i and "
          "before.",
          version, CurrentVersion);
      return false;
   }
   if (version == 27)
   {
      Con::errorPrintf("Cant load version 27 shapes, please regen the shape.");
      return false;
   }
   readVersion = version;
   if (version < 19)
   {
      Con::errorPrintf("... Shape with old version.");
      return false;
   }
   // readBody takes the version from this static, not from an argument, so it must be set before
   // the body is read.
   smReadVersion = version;

   U32 totalWords = 0, start16 = 0, start8 = 0;
   Vector<U32> body;
   // The size is tested as a 64-bit product: 0x40000000 words times 4 would be 0 in 32 bits and
   // pass. Once it is known to fit the stream, the 32-bit product in the read below cannot wrap.
   bool ok = stream.readU32(totalWords) && stream.readU32(start16) && stream.readU32(start8) &&
             TSShape::streamHolds(stream, U64(totalWords) * 4);
   if (ok)
   {
      body.setSize(totalWords);
      ok = stream.readBytes(totalWords * 4, body.address());
   }

   // The records after the body are read from memory: a file stream answers a read past its end
   // with zeros and true, and a file cut short must be refused, not loaded with changed values.
   Vector<U8> tail;
   if (ok)
   {
      const U32 size = stream.totalSize();
      const U32 position = stream.tell();
      tail.setSize(position < size ? size - position : 0);
      ok = tail.empty() || stream.readBytes(tail.size(), tail.address());
   }
   // With an empty tail there is no buffer to point at, so the memory stream gets this byte's
   // address with a length of 0.
   U8 none = 0;
   MemStream rest(tail.size(), tail.empty() ? &none : tail.address(), true, false);

   // The sequence records: each takes at least 20 words.
   U32 sequenceCount = 0;
   // 80 bytes is 20 words of 4. The test comes before setSize, so a false count cannot ask for a
   // huge list.
   ok = ok && rest.readU32(sequenceCount) && TSShape::streamHolds(rest, U64(sequenceCount) * 80);
   if (ok)
   {
      Vector<Sequence>& list = animation->sequences;
      list.setSize(sequenceCount);
      for (Sequence& sequence : list)
      {
         // Once one record fails, 'ok' stops further reads, though the loop runs on to the end of
         // the list.
         ok = ok && sequence.read(rest, true);
         // A negative count is refused by the validator; it must not wrap here first.
         if (sequence.numKeyframes >= 0)
         {
            // The source range defaults to all the keyframes: 12 keyframes give an end of 11 and a
            // total of 12.
            sequence.sourceEnd = sequence.numKeyframes - 1;
            sequence.sourceTotal = sequence.numKeyframes;
         }
      }
   }
   if (ok)
   {
      materialList = std::make_shared<TSMaterialList>();
      ok = materialList->readList(rest);
   }

   TSDtsReader reader;
   // The sequences must be in place by now, as readBody rewrites them for old versions. validate
   // comes after it and before rebuildDerivedData, so derived data is built only from a shape that
   // passed.
   ok = ok && reader.setBody(body.address(), totalWords, start16, start8) && readBody(reader);
   String reason;
   if (ok && !validate(&reason))
      ok = false;
   if (!ok)
   {
      Con::errorPrintf("%s", kBadShapeFile);
      return false;
   }
   rebuildDerivedData();
   return true;
}

// --- writing
// -------------------------------------------------------------------------------------------------

void TSShape::writeBody(TSDtsWriter& w)
{
   // Writes the layout readBody expects for version 24 and later. The counts come first, in the
   // header's order, and each must match the array written further down.
   const S32 version = smVersion;
   const AnimationData& anim = *animation;

   w.writeS32(S32(nodes.size()));
   w.writeS32(S32(objects.size()));
   // Decals, IFL materials and decal states are not kept on reading, so their counts are written
   // as 0.
   w.writeS32(0);
   w.writeS32(S32(subShapeNodeStart.size()));
   w.writeS32(0);
   w.writeS32(S32(anim.keyRotations.size()));
   w.writeS32(S32(anim.keyTranslations.size()));
   w.writeS32(S32(anim.keyUniformScales.size()));
   w.writeS32(S32(anim.keyAlignedScales.size()));
   w.writeS32(S32(anim.keyArbitraryScaleFactors.size()));
   w.writeS32(S32(anim.groundTranslations.size()));
   w.writeS32(S32(objectStates.size()));
   w.writeS32(0);
   w.writeS32(S32(anim.triggers.size()));
   w.writeS32(S32(detailLevels.size()));
   w.writeS32(S32(meshes.size()));
   w.writeS32(S32(names.size()));
   // A size too large for an S32 is written as 0, because converting it would be undefined.
   // readBody passes over this word and the next.
   w.writeS32(smallestDetail >= 0 && smallestSize < F32(INT_MAX) ? S32(smallestSize) : 0);
   w.writeS32(smallestDetail);
   w.checkpoint();

   w.writeF32(radius);
   w.writeF32(auxRadius);
   w.writeF32(center.x);
   w.writeF32(center.y);
   w.writeF32(center.z);
   w.writeF32(bounds.minExtents.x);
   w.writeF32(bounds.minExtents.y);
   w.writeF32(bounds.minExtents.z);
   w.writeF32(bounds.maxExtents.x);
   w.writeF32(bounds.maxExtents.y);
   w.writeF32(bounds.maxExtents.z);
   w.checkpoint();

   writeWordArray(w, nodes);
   w.checkpoint();
   writeWordArray(w, objects);
   w.checkpoint();
   // An empty section still needs its checkpoint, since readBody makes one after each section
   // whether or not it held records.
   w.checkpoint(); // decals
   w.checkpoint(); // IFL materials
   writeWordArray(w, subShapeNodeStart);
   writeWordArray(w, subShapeObjectStart);
   // Fills the place of the decal starts with one zero per subshape, because readBody steps over
   // that many words. The counts below get the same.
   for (U32 s = 0; s < subShapeNodeStart.size(); s++)
      w.writeS32(0);
   w.checkpoint();
   writeWordArray(w, subShapeNodeCount);
   writeWordArray(w, subShapeObjectCount);
   for (U32 s = 0; s < subShapeNodeStart.size(); s++)
      w.writeS32(0);
   w.checkpoint();

   writeQuats(w, rootPoseRotations);
   writeWordArray(w, rootPoseTranslations);
   writeWordArray(w, anim.keyTranslations);
   writeQuats(w, anim.keyRotations);
   w.checkpoint();
   writeWordArray(w, anim.keyUniformScales);
   writeWordArray(w, anim.keyAlignedScales);
   writeWordArray(w, anim.keyArbitraryScaleFactors);
   writeQuats(w, anim.keyArbitraryScaleRotations);
   w.checkpoint();
   writeWordArray(w, anim.groundTranslations);
   writeQuats(w, anim.groundRotations);
   w.checkpoint();
   writeWordArray(w, objectStates);
   w.checkpoint();
   w.checkpoint(); // decal states
   writeWordArray(w, anim.triggers);
   w.checkpoint();

   for (const Detail& level : detailLevels)
   {
      if (version >= 26 || level.subShape >= 0)
      {
         w.writeWords(&level, version >= 26 ? 13 : 7);
         continue;
      }
      // Old records hold an imposter level's settings packed in objectDetail, as the reader unpacks
      // them; a shape read from a newer file may hold anything there.
      Detail packed = level;
      const F64 steps = F64(level.polarAngle) / F64(0.024543693f);
      // Rounds to the nearest step: an angle of 0.3927 gives 16. The range test keeps the result
      // within 0 to 63, and a value that is not a number fails it and becomes 0.
      const U32 angleSteps = steps >= 0.0 && steps < 63.5 ? U32(steps + 0.5) : 0;
      // Each mask limits a field to its own bits so that it cannot spill into the next: 7 for
      // equator steps, 6 for polar steps, 6 for the angle, 4 for the detail, 8 for the dimension
      // and 1 for the poles.
      packed.objectDetail =
          S32(U32(level.equatorSteps & 0x7F) | (U32(level.polarSteps & 0x3F) << 7) |
              ((angleSteps & 0x3F) << 13) | (U32(level.imposterDetail & 0x0F) << 19) |
              (U32(level.imposterDimension & 0xFF) << 23) | (U32(level.includePoles != 0) << 31));
      w.writeWords(&packed, 7);
   }
   w.checkpoint();

   if (version >= 27)
   {
      const TSBasicVertexFormat& f = basicVertexFormat;
      // Without packed vertices the format size goes out as -1 and the byte count as 0, which
      // readBody turns back into vertexSize 0.
      const bool packed = vertexSize != 0 && vertexArray.bytes();
      const S16 format[5] = {f.texCoord2Offset, f.boneDataOffset, f.colorOffset, f.boneGroupCount,
                             packed ? f.formatVertexSize : S16(-1)};
      w.writeHalves(format, 5);
      w.writeU32(packed ? vertexArray.size() : 0);
      if (packed)
         w.writeBytes(vertexArray.bytes(), vertexArray.size());
   }

   for (U32 i = 0; i < meshes.size(); i++)
   {
      TSMesh* mesh = meshes[i];
      // A mesh that no object's range includes is written as a null record. The record must still
      // be there, as the header has promised meshes.size() of them and objects find their meshes
      // by index.
      bool covered = false;
      for (const Object& object : objects)
         covered = covered || (S32(i) >= object.firstMesh && S32(i) < object.firstMesh + object.meshCount);
      if (!mesh || !covered || mesh->kind() == TSMesh::DecalKind)
      {
         w.writeU32(TSMesh::NullKind);
         continue;
      }
      w.writeU32(mesh->kind());
      mesh->writeRecord(w);
      w.markMeshWritten(i);
   }
   w.checkpoint();

   for (StringTableEntry name : names)
      w.writeName(name);
   w.checkpoint();
}

bool TSShape::writeDts(Stream& stream, bool saveOldFormat)
{
   // This check comes before the first write, so a refused shape leaves the stream untouched.
   if (saveOldFormat)
      for (U32 i = 0; i < meshes.size(); i++)
      {
         const TSMesh* mesh = meshes[i];
         if (!mesh)
            continue;
         for (U32 index : mesh->indexList)
            if (index > 0xFFFF)
            {
               Con::errorPrintf(
                   "TSShape::writeDts - mesh %d has indices above 65535; version 24 cannot hold them",
                   S32(i));
               return false;
            }
      }

   // writeBody reads the version from this static, so it is set for the length of the save and put
   // back at the end. Any new return in between must restore it too.
   const S32 savedVersion = smVersion;
   smVersion = saveOldFormat ? OldFormatVersion : CurrentVersion;
   TSDtsWriter writer;
   writeBody(writer);
   Vector<U32> body;
   U32 start16 = 0;
   U32 start8 = 0;
   writer.assemble(body, start16, start8);

   // The same layout readDts takes apart; an exporter version of -1 fills the high half with
   // 0xFFFF and reads back as -1.
   stream.writeU32(U32(smVersion) | (U32(exporterVersion) << 16));
   stream.writeU32(body.size());
   stream.writeU32(start16);
   stream.writeU32(start8);
   stream.writeBytes(body.size() * 4, body.address());
   // The sequences and then the materials follow the body, in the order readDts takes them from
   // the tail.
   stream.writeU32(sequences().size());
   for (const Sequence& sequence : sequences())
      sequence.write(stream, true);
   if (materialList)
      materialList->writeList(stream);
   else
      TSMaterialList().writeList(stream);
   smVersion = savedVersion;
   // The results of the single writes are not looked at, so this final state of the stream is what
   // tells the caller whether the save worked.
   return streamFine(stream);
}
