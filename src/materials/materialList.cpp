/*
 * Turns a list of material names into material instances and reads or writes the names alone.
 * Names and instances sit in two parallel vectors joined by index, and an empty instance entry
 * means "not mapped yet" or "nothing available". Names arrive through the constructors, push or
 * read; mapMaterials then fills the empty entries, and initMatInstances compiles whatever is
 * there, so it has to run after mapping. The list owns its instances and deletes them when it is
 * cleared, replaced or destroyed.
 */
#include "materials/materialList.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/stream.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "renderBins/renderGlowMgr.h"
#include "renderBins/renderLensFlareMgr.h"
#include "renderBins/renderMotionBlurMgr.h"
#include "renderBins/renderPrePassMgr.h"
#include "scene/reflectionManager.h"

bool MaterialList::smPreparingShapeMaterials = false;

namespace
{
// Doubles as the mark that tells the two stored forms apart: any other first byte makes read()
// treat the data as text.
const U8 kBinaryVersion = 1;
const U32 kLineSize = 1024;

/// The instance to put where a material is missing: a new warning instance, or none.
MatInstance* newWarningInstance()
{
   MaterialManager* manager = MaterialManager::get();
   return manager ? manager->createWarningMatInstance() : nullptr;
}
} // namespace

MaterialList::MaterialList(U32 count, const char* const* names)
{
   for (U32 i = 0; i < count; i++)
   {
      mMaterialNames.push_back(String(names[i]));
      mMatInstList.push_back(nullptr);
   }
}

// Instances are not shared between the two lists, since each list deletes its own. An entry whose
// instance has no material becomes empty in the copy.
MaterialList::MaterialList(const MaterialList& other)
    : WeakRefBase(), mLookupPath(other.mLookupPath), mMaterialNames(other.mMaterialNames)
{
   for (U32 i = 0; i < other.mMatInstList.size(); i++)
   {
      MatInstance* source = other.mMatInstList[i];
      mMatInstList.push_back(source && source->getMaterial() ? source->getMaterial()->newMatInstance()
                                                             : nullptr);
   }
}

MaterialList::~MaterialList()
{
   freeMaterials();
}

void MaterialList::clearMaterials()
{
   // Must come before the clears, because the instances can only be reached through mMatInstList.
   freeMaterials();
   mMatInstList.clear();
   mMaterialNames.clear();
}

// The vector keeps its length and the names stay, so a later mapMaterials can fill the emptied
// entries again. With entries A, B, A, the first step empties entries 0 and 2 and deletes A, so
// the third step finds null and A is deleted once.
void MaterialList::freeMaterials()
{
   for (U32 i = 0; i < mMatInstList.size(); i++)
   {
      MatInstance* instance = mMatInstList[i];
      if (!instance)
         continue;
      // Every entry sharing the instance is cleared before it goes.
      for (U32 j = i; j < mMatInstList.size(); j++)
         if (mMatInstList[j] == instance)
            mMatInstList[j] = nullptr;
      delete instance;
   }
}

U32 MaterialList::push(const String& name, Material* material)
{
   mMaterialNames.push_back(name);
   // Both vectors grow together even without a material, which keeps the returned index valid for
   // each.
   mMatInstList.push_back(material ? material->newMatInstance() : nullptr);
   return mMaterialNames.size() - 1;
}

void MaterialList::initMatInstances(const ShaderFeatureSet& features, const GFXVertFormat* vertexFormat)
{
   MaterialManager* manager = MaterialManager::get();
   // Looked up once for the whole list; when it is null, the instances simply get no pre-pass
   // variant.
   RenderPrePassMgr* prePass = RenderMotionBlurMgr::findInDiffusePass();
   for (U32 i = 0; i < mMatInstList.size(); i++)
   {
      MatInstance* instance = mMatInstList[i];
      if (!instance)
         continue;
      if (instance->initFeatures(features, vertexFormat))
      {
         attachRendererHooks(instance, prePass);
         continue;
      }
      // Reported before the delete, as the name is read through the instance.
      Con::errorPrintf("MaterialList::initMatInstances - failed to initialize material instance for '%s'",
                       instance->getMaterial() && instance->getMaterial()->getName()
                           ? instance->getMaterial()->getName()
                           : "");
      delete instance;
      mMatInstList[i] = manager ? manager->instanceFromName("WarningMaterial") : nullptr;
      // A non-null entry implies a non-null manager here, so the manager needs no check of its
      // own.
      if (mMatInstList[i])
         mMatInstList[i]->initFeatures(manager->defaultFeatures(), vertexFormat);
   }
}

void MaterialList::attachRendererHooks(MatInstance* instance, RenderPrePassMgr* prePass)
{
   RenderGlowMgr::ensureGlowHook(instance);
   RenderLensFlareMgr::ensureLensFlareHook(instance);
   RenderMotionBlurMgr::ensureMotionBlurHook(instance);
   ReflectionManager::ensureReflectionHook(instance);
   if (prePass)
      RenderPrePassMgr::prePassMaterialFor(instance, prePass);
}

void MaterialList::replaceMaterialInst(U32 index, MatInstance* instance)
{
   // The index may lie past the end; the gap is filled with empty entries, which can leave more
   // instances than names until mapMaterials trims them.
   while (mMatInstList.size() <= index)
      mMatInstList.push_back(nullptr);
   MatInstance* old = mMatInstList[index];
   // Passing the instance already held must not delete it, as it is stored again below. Passing
   // null just empties the entry.
   if (old && old != instance)
   {
      // Entries sharing the old instance must not keep a pointer to it.
      for (MatInstance*& entry : mMatInstList)
         if (entry == old)
            entry = nullptr;
      delete old;
   }
   mMatInstList[index] = instance;
}

void MaterialList::mapMaterials()
{
   while (mMatInstList.size() < mMaterialNames.size())
      mMatInstList.push_back(nullptr);
   while (mMatInstList.size() > mMaterialNames.size())
   {
      delete mMatInstList.back();
      mMatInstList.pop_back();
   }
   for (U32 i = 0; i < mMaterialNames.size(); i++)
      mapMaterial(i);
}

void MaterialList::mapMaterial(U32 index)
{
   if (index >= mMaterialNames.size())
      return;
   while (mMatInstList.size() <= index)
      mMatInstList.push_back(nullptr);
   // Filled entries are left alone, so repeated mapping only works on the empty ones; to map
   // afresh, call freeMaterials first.
   if (mMatInstList[index])
      return;
   const String& name = mMaterialNames[index];
   if (name.hasNoChars())
      return;

   MaterialManager* manager = MaterialManager::get();
   if (!manager)
      return;
   // The plain name wins; only when it has no mapping is the prefixed form tried, so "wood" is
   // followed by "polyMat_wood".
   String materialName = manager->mapEntryFor(name);
   if (materialName.hasNoChars())
      materialName = manager->mapEntryFor(String("polyMat_") + name);

   if (!materialName.hasNoChars())
   {
      Material* material = manager->findMaterial(materialName);
      mMatInstList[index] = material ? material->newMatInstance() : newWarningInstance();
      return;
   }

   // Reached only for names with no mapping. The variable counts as true when unset, so materials
   // are created by default.
   if (!Con::readBoolVariable("$Materials::createMissing", true))
   {
      mMatInstList[index] = newWarningInstance();
      return;
   }

   // A lookup path "art/shapes" and the name "wood" give "art/shapes/wood"; the path must
   // therefore be set before mapping.
   const String path =
       mLookupPath.hasNoChars() ? name : String::formatted("%s/%s", mLookupPath.chars(), name.chars());
   GFXTexHandle texture;
   if (!texture.assignFromFile(path, &GFXDefaultStaticDiffuseProfile,
                               String::formatted("%s() - tex (line %d)", "MaterialList::mapMaterial", 0)))
   {
      Con::errorPrintf("[MaterialList::mapMaterials] Unable to find material for texture: %s", name.chars());
      mMatInstList[index] = newWarningInstance();
      return;
   }

   Material* material = manager->allocateMaterial(Sim::getUniqueName("DefaultMaterial"), name);
   if (!material)
   {
      mMatInstList[index] = newWarningInstance();
      return;
   }
   material->setAutoGenerated(true);
   material->mDiffuseMapFilename[0] = texture->getPath();
   // Blending is turned on only when the loaded texture has transparency; otherwise the new
   // material keeps its own defaults.
   if (texture->hasTransparency())
   {
      material->mTranslucent = true;
      material->mTranslucentZWrite = true;
      material->mTranslucentZTest = true;
      material->mTranslucentBlendOp = Material::LerpAlpha;
      material->mAlphaRef = 20;
   }
   mMatInstList[index] = material->newMatInstance();
   Con::warnPrintf("[MaterialList::mapMaterials] Creating missing material for texture: %s",
                   texture->getPath().chars());
}

void MaterialList::addName(const char* name)
{
   const char* start = name;
   // Each separator moves the start past itself, so "a/b\wood" is kept as "wood". A name ending in
   // a separator is stored empty, and mapMaterial skips it.
   for (const char* c = name; *c; c++)
      if (*c == '/' || *c == '\\')
         start = c + 1;
   mMaterialNames.push_back(String(start));
   mMatInstList.push_back(nullptr);
}

bool MaterialList::read(Stream& stream)
{
   U8 version = 0;
   if (!stream.readByte(version))
      return false;
   // The byte is already consumed, so the text reader gets it as its first character: for "wood"
   // it receives 'w' and reads on from "ood".
   if (version != kBinaryVersion)
      return readText(stream, version);
   return readBinary(stream);
}

bool MaterialList::readBinary(Stream& stream)
{
   U32 count = 0;
   if (!stream.readU32(count))
      return false;
   // The count is only an upper bound: nothing is sized by it, and reading ends with the stream.
   char buffer[256];
   for (U32 i = 0; i < count; i++)
   {
      // Reset each round so that a name left from the previous round cannot be taken for a new
      // one.
      buffer[0] = 0;
      stream.readShortString(buffer);
      if (stream.getStatus() != Stream::Ok)
         return false;
      if (!buffer[0])
         return false;
      addName(buffer);
   }
   return stream.getStatus() == Stream::Ok;
}

bool MaterialList::readText(Stream& stream, U8 firstByte)
{
   char line[kLineSize];
   bool haveSeed = true;
   for (;;)
   {
      U32 length = 0;
      bool ended = false;
      for (;;)
      {
         U8 c = 0;
         // Only the very first character comes from firstByte; the flag lives outside both loops
         // so later lines read from the stream alone.
         if (haveSeed)
         {
            c = firstByte;
            haveSeed = false;
         }
         else if (!stream.readByte(c))
         {
            ended = true;
            break;
         }
         if (c == '\n')
            break;
         // Dropping carriage returns makes a line holding only "\r\n" count as empty, and so end
         // the list.
         if (c == '\r')
            continue;
         // Keeps at most 1023 characters, leaving room for the terminator; the rest of a longer
         // line is still consumed, so the next name starts on its own line.
         if (length < kLineSize - 1)
            line[length++] = char(c);
      }
      line[length] = 0;
      if (!line[0])
         break;
      addName(line);
      // Checked after the name is added, so a last line without a newline still counts.
      if (ended)
         break;
   }
   const Stream::Status status = stream.getStatus();
   // Running out of data is a normal end for text, unlike in readBinary, where the count promises
   // more.
   return status == Stream::Ok || status == Stream::EOS;
}

bool MaterialList::write(Stream& stream) const
{
   // The version goes first because read() chooses the form by it. Instances and the lookup path
   // are not stored, so a list read back has to be mapped again.
   stream.writeByte(kBinaryVersion);
   stream.writeU32(mMaterialNames.size());
   for (const String& name : mMaterialNames)
      stream.writeShortString(name.chars());
   return stream.getStatus() == Stream::Ok;
}
