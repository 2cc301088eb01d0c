#pragma once

// TSMaterialList: a shape's material list. Beside each name of the engine's MaterialList it keeps the
// shape's own values: the material flags (wrapping, translucency kinds) and three companion indices
// and two factors that are carried through files unchanged.

#include "materials/materialList.h"

class TSMaterialList : public MaterialList
{
   typedef MaterialList Parent;

public:
   enum MaterialFlags : U32
   {
      S_Wrap = 0x01,
      T_Wrap = 0x02,
      Translucent = 0x04,
      Additive = 0x08,
      Subtractive = 0x10,
      /// Set with Translucent on lists of files older than version 16.
      OldTranslucent = 0x40,
      /// A material with any of bits 27 to 31 does not make its object the first translucent one.
      NotTranslucentMask = 0xF8000000u,
   };

   struct Record
   {
      U32 flags = S_Wrap | T_Wrap;
      S32 companionIndex1 = 0;
      S32 companionIndex2 = -1;
      S32 companionIndex3 = -1;
      F32 factorA = 1.0f;
      F32 factorB = 1.0f;
   };

   TSMaterialList() = default;
   /// The names and the records; material instances as the base copy makes them.
   TSMaterialList(const TSMaterialList& other);
   TSMaterialList(U32 count, const char* const* names, const U32* flags, const S32* companion1,
                  const S32* companion2, const S32* companion3, const F32* factorA, const F32* factorB);

   void clearMaterials() override;
   /// The base mapping; an instance whose material is translucent marks the entry translucent.
   void mapMaterial(U32 index) override;

   U32 flags(U32 index) const { return index < mRecords.size() ? mRecords[index].flags : 0; }
   void setFlags(U32 index, U32 flags)
   {
      if (index < mRecords.size())
         mRecords[index].flags = flags;
   }
   const Record& record(U32 index) const { return mRecords[index]; }

   /// Appends a name with its values; companion 1 of -1 becomes the new entry's own index.
   void addMaterial(const String& name, U32 flags, S32 companion1, S32 companion2, S32 companion3,
                    F32 factorA, F32 factorB);

   /// Reads the list in the form of the shape file being read (the process-wide version). False when
   /// the names cannot be read; the values that follow are read whatever the stream says.
   bool readList(Stream& stream);
   /// Writes the list in the form of the shape file being written; true when the stream is ok.
   bool writeList(Stream& stream) const;

   /// Gives entry 'index' a new name and binds it again. The name must map to a material or load as
   /// a texture; false otherwise, and for an index past the list or an empty name.
   bool renameMaterial(U32 index, const String& newName);

private:
   Vector<Record> mRecords;
};
