#pragma once

// MaterialList: a shape's list of material names with one instance per name, mapped through the
// material manager. Lists are stored inside shape files, in a binary form (version byte 1, a name
// count, short-string names) or as text, one name a line up to the first empty line.

#include "core/util/refBase.h"
#include "core/util/str.h"
#include "core/util/vector.h"

class GFXVertFormat;
class Material;
class MatInstance;
class RenderPrePassMgr;
class ShaderFeatureSet;
class Stream;

class MaterialList : public WeakRefBase
{
public:
   MaterialList() = default;
   MaterialList(U32 count, const char* const* names);
   /// Copies the names; every entry whose source has an instance gets a new instance of its material.
   MaterialList(const MaterialList& other);
   MaterialList& operator=(const MaterialList&) = delete;
   virtual ~MaterialList();

   virtual void clearMaterials();
   /// Gives the entry its instance, when it has none, through the manager's texture-name map.
   virtual void mapMaterial(U32 index);

   /// Deletes each instance once; every entry that held it becomes empty.
   void freeMaterials();
   /// Appends the name and an instance of the material (or an empty entry); the new index.
   U32 push(const String& name, Material* material);
   /// Deletes the entry's instance and puts 'instance' (owned from now on) in its place.
   void replaceMaterialInst(U32 index, MatInstance* instance);
   /// Sizes the instances to the names and maps every entry.
   void mapMaterials();

   /// Compiles every entry's instance; one that fails is replaced by a "WarningMaterial" instance
   /// built with the manager's default features (none without that material).
   void initMatInstances(const ShaderFeatureSet& features, const GFXVertFormat* vertexFormat);
   /// Attaches to a compiled instance the hooks the renderers draw it with: glow, lens flare, motion
   /// blur and reflection where its material asks for them, and the pre-pass variant of 'prePass'
   /// when one is given.
   static void attachRendererHooks(MatInstance* instance, RenderPrePassMgr* prePass);

   /// Reads either form; false on a malformed stream (the names read so far stay).
   bool read(Stream& stream);
   /// Writes the binary form; true when the stream is ok afterwards.
   bool write(Stream& stream) const;

   /// Raised by the shape runtime while it prepares a shape instance's materials.
   static bool smPreparingShapeMaterials;

   U32 size() const { return mMaterialNames.size(); }
   const String& getMaterialName(U32 index) const { return mMaterialNames[index]; }
   MatInstance* getMaterialInst(U32 index) const
   {
      return index < mMatInstList.size() ? mMatInstList[index] : nullptr;
   }
   /// Starts loading the instance list getMaterialInst reads.
   void prefetchInstances() const { __builtin_prefetch(mMatInstList.address()); }
   void setTextureLookupPath(const String& path) { mLookupPath = path; }
   const String& textureLookupPath() const { return mLookupPath; }

protected:
   bool readText(Stream& stream, U8 firstByte);
   bool readBinary(Stream& stream);
   /// Keeps the part after the last '/' or '\' and adds an empty entry.
   void addName(const char* name);

   Vector<MatInstance*> mMatInstList;
   String mLookupPath;
   Vector<String> mMaterialNames;
};
