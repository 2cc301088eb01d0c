/*
 * Keeps one record of flags, companion indices and factors beside each name and material instance
 * of the base list, and moves them to and from shape files. The three lists share one index, so
 * adding and clearing touch them together. Files store the values field by field, one run for all
 * materials, and the process-wide shape version decides which runs readList() expects. Renaming an
 * entry binds it again through mapMaterial(), which can also mark it translucent.
 */
#include "ts/tsMaterialList.h"

#include "core/stream/stream.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "ts/tsShape.h"

TSMaterialList::TSMaterialList(const TSMaterialList& other) : MaterialList(other), mRecords(other.mRecords) {}

// Each array must hold count values. Unlike addMaterial(), a first companion of -1 is stored as it
// is.
TSMaterialList::TSMaterialList(U32 count, const char* const* names, const U32* flags, const S32* companion1,
                               const S32* companion2, const S32* companion3, const F32* factorA,
                               const F32* factorB)
    : MaterialList(count, names)
{
   for (U32 i = 0; i < count; i++)
      mRecords.push_back(
          Record{flags[i], companion1[i], companion2[i], companion3[i], factorA[i], factorB[i]});
}

void TSMaterialList::clearMaterials()
{
   mRecords.clear();
   Parent::clearMaterials();
}

void TSMaterialList::mapMaterial(U32 index)
{
   Parent::mapMaterial(index);
   MatInstance* instance = getMaterialInst(index);
   // The flag is only added here, never cleared. The index test covers entries of the base list
   // that have no record.
   if (instance && instance->getMaterial() && instance->getMaterial()->isTranslucent() &&
       index < mRecords.size())
      mRecords[index].flags |= Translucent;
}

void TSMaterialList::addMaterial(const String& name, U32 flags, S32 companion1, S32 companion2,
                                 S32 companion3, F32 factorA, F32 factorB)
{
   // Taken before the name is appended, so it is the new entry's own index: in a list of three, a
   // first companion of -1 becomes 3.
   const S32 index = S32(mMaterialNames.size());
   mMaterialNames.push_back(name);
   // The empty slot keeps the instance list as long as the name list until mapMaterial() fills it.
   mMatInstList.push_back(nullptr);
   mRecords.push_back(
       Record{flags, companion1 == -1 ? index : companion1, companion2, companion3, factorA, factorB});
}

namespace
{
/// One run of values, one per material.
template<class T>
bool readRun(Stream& stream, Vector<TSMaterialList::Record>& records, T TSMaterialList::Record::*field)
{
   bool ok = true;
   for (TSMaterialList::Record& record : records)
   {
      T value{};
      // The read stands before "&& ok" so that it still runs after a failure; swapping the two
      // would skip the remaining reads.
      ok = stream.readBytes(sizeof(T), &value) && ok;
      record.*field = value;
   }
   return ok;
}

template<class T>
void writeRun(Stream& stream, const Vector<TSMaterialList::Record>& records, T TSMaterialList::Record::*field)
{
   for (const TSMaterialList::Record& record : records)
   {
      T value = record.*field;
      stream.writeBytes(sizeof(T), &value);
   }
}
} // namespace

bool TSMaterialList::readList(Stream& stream)
{
   clearMaterials();
   if (!Parent::read(stream))
      return false;
   const S32 version = TSShape::smReadVersion;
   // Every run costs four bytes a material; a count past the bytes left is no list.
   if (!TSShape::streamHolds(stream, mMaterialNames.size()))
      return false;
   // Files up to version 4 carry no companions, so each entry first gets its own index as the
   // first one. Later versions overwrite it.
   mRecords.setSize(mMaterialNames.size());
   for (U32 i = 0; i < mRecords.size(); i++)
      mRecords[i].companionIndex1 = S32(i);
   bool ok = true;
   if (version > 1)
      ok = readRun(stream, mRecords, &Record::flags) && ok;
   if (version > 4)
   {
      ok = readRun(stream, mRecords, &Record::companionIndex1) && ok;
      ok = readRun(stream, mRecords, &Record::companionIndex2) && ok;
      ok = readRun(stream, mRecords, &Record::companionIndex3) && ok;
   }
   // Version 25 has one more word for each material. It must be consumed, or the factors would be
   // read from the wrong place.
   if (version == 25)
      for (U32 i = 0; i < mRecords.size(); i++)
      {
         U32 dropped = 0;
         ok = stream.readU32(dropped) && ok;
      }
   if (version >= 12)
      ok = readRun(stream, mRecords, &Record::factorA) && ok;
   if (version >= 21)
      ok = readRun(stream, mRecords, &Record::factorB) && ok;
   // Needs the flags already read. An old entry with flags 0x07 becomes 0x47.
   if (version < 16)
      for (Record& record : mRecords)
         if (record.flags & Translucent)
            record.flags |= OldTranslucent;
   return ok;
}

// The order of the runs must stay that of readList(). No run but the version 25 word depends on
// the version, which matches what readList() expects from version 21 on.
bool TSMaterialList::writeList(Stream& stream) const
{
   Parent::write(stream);
   writeRun(stream, mRecords, &Record::flags);
   writeRun(stream, mRecords, &Record::companionIndex1);
   writeRun(stream, mRecords, &Record::companionIndex2);
   writeRun(stream, mRecords, &Record::companionIndex3);
   if (TSShape::smVersion == 25)
      for (U32 i = 0; i < mRecords.size(); i++)
         stream.writeU32(S32(-1));
   writeRun(stream, mRecords, &Record::factorA);
   writeRun(stream, mRecords, &Record::factorB);
   return TSShape::streamFine(stream);
}

bool TSMaterialList::renameMaterial(U32 index, const String& newName)
{
   if (index >= size() || newName.hasNoChars())
      return false;
   // A name that differs only in case succeeds at once, and the entry keeps its old spelling and
   // instance.
   if (getMaterialName(index).equalsWithMode(newName, String::IgnoreCase))
      return true;

   MaterialManager* manager = MaterialManager::get();
   // A name that maps to no material must load as a texture, looked up in the list's own path when
   // it has one. The texture handle serves only as a test.
   if (!manager || manager->mapEntryFor(newName).hasNoChars())
   {
      const String path = mLookupPath.hasNoChars()
                              ? newName
                              : String::formatted("%s/%s", mLookupPath.chars(), newName.chars());
      GFXTexHandle texture;
      if (!texture.assignFromFile(
              path, &GFXDefaultStaticDiffuseProfile,
              String::formatted("%s() - handle (line %d)", "TSMaterialList::renameMaterial", __LINE__)))
         return false;
   }

   // Changed only after the name has proved usable, so a refused rename leaves the entry as it
   // was.
   mMaterialNames[index] = newName;
   MatInstance* old = mMatInstList[index];
   // The slot is emptied before the old instance is deleted, so mapMaterial() never meets a
   // dangling pointer.
   mMatInstList[index] = nullptr;
   delete old;
   mapMaterial(index);
   return true;
}
