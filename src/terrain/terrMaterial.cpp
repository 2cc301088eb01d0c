/*
 * Registers terrain materials with the console and turns layer names into materials. Every
 * material that passes onAdd puts itself into the set returned by Sim::getTerrainMaterialSet, and
 * lookupOrCreate searches that same set, so the set is the state both share. A lookup tries three
 * steps in order: an existing material, a new one for an image of that name, then the warning
 * material. Materials made on the way go through makeRegistered, whose registration runs onAdd, so
 * the next lookup of the name finds them.
 */
#include "terrain/terrMaterial.h"

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "gfx/bitmap/gBitmap.h"

IMPLEMENT_CONOBJECT(TerrainMaterial);
DefineSimCreateExport(TerrainMaterial);
SIM_REF_TYPE(TerrainMaterial);
ConsoleDocClass(TerrainMaterial,
                "@brief The TerrainMaterial class orginizes the material settings for a single terrain "
                "material layer.\n\n"
                "Terrain materials are made and edited in the editors (the terrain painter and its "
                "material editor), which write them into the level's scripts. A terrain file names its "
                "materials, one per layer, by internalName.\n\n"
                "@tsexample\n"
                "new TerrainMaterial()\n"
                "{\n"
                "   internalName = \"grass1\";\n"
                "   diffuseMap = \"art/terrains/grass1\";\n"
                "   detailMap = \"art/terrains/grass1_d\";\n"
                "   detailSize = \"10\";\n"
                "   normalMap = \"art/terrains/grass1_n\";\n"
                "};\n"
                "@endtsexample\n");

TerrainMaterial::TerrainMaterial() = default;
TerrainMaterial::~TerrainMaterial() = default;

void TerrainMaterial::initPersistFields()
{
   REGISTER_FIELDS_ONCE(TerrainMaterial);
   registerField("diffuseMap", TypeStringFilename, Offset(mDiffuseMap, TerrainMaterial),
                 "Base texture for the material");
   registerField("diffuseSize", TypeF32, Offset(mDiffuseSize, TerrainMaterial),
                 "Used to scale the diffuse map to the material square");
   registerField("normalMap", TypeStringFilename, Offset(mNormalMap, TerrainMaterial),
                 "Bump map for the material");
   registerField("detailMap", TypeStringFilename, Offset(mDetailMap, TerrainMaterial),
                 "Detail map for the material");
   registerField("detailSize", TypeF32, Offset(mDetailSize, TerrainMaterial),
                 "Used to scale the detail map to the material square");
   registerField("detailStrength", TypeF32, Offset(mDetailStrength, TerrainMaterial),
                 "Exponentially sharpens or lightens the detail map rendering on the material");
   registerField("detailDistance", TypeF32, Offset(mDetailDistance, TerrainMaterial),
                 "Changes how far camera can see the detail map rendering on the material");
   registerField("useSideProjection", TypeBool, Offset(mSideProjection, TerrainMaterial),
                 "Makes that terrain material project along the sides of steep slopes instead of projected "
                 "downwards");
   registerField("parallaxScale", TypeF32, Offset(mParallaxScale, TerrainMaterial),
                 "Used to scale the height from the normal map to give some self occlusion effect (aka "
                 "parallax) to the terrain material");
   Parent::initPersistFields();
}

bool TerrainMaterial::onAdd()
{
   if (!Parent::onAdd())
      return false;

   SimSet* set = Sim::getTerrainMaterialSet();
   // A missing name or a collision is only reported. The search has to run before addObject below,
   // or the material would find itself and warn about its own name.
   StringTableEntry name = getInternalName();
   if (!name || !*name)
      Con::warnPrintf("TerrainMaterial::onAdd() - No internal name set!");
   else if (set && set->findByInternalName(name))
      Con::warnPrintf("TerrainMaterial::onAdd() - Internal name collision; '%s' already exists!", name);

   // A colliding material joins the set as well; lookups keep finding the one that came first.
   if (set)
      set->addObject(this);
   // True is returned even after a warning, so the object stays registered although lookups may
   // not reach it by name.
   return true;
}

namespace
{
/// The path as it stands when it carries an image extension, else under each image extension.
bool namesAnImage(const Korvex::Path& path)
{
   // The extension must belong to a registered bitmap format and the file must exist. A path that
   // fails either test still goes through the search by extension below.
   if (GBitmap::findRegistration(path.extensionPart()) && Korvex::FS::fileExists(path))
      return true;
   Korvex::Path image;
   return GBitmap::findFile(path, image);
}
} // namespace

TerrainMaterial* TerrainMaterial::makeRegistered(const char* internalName, const char* diffuseMap,
                                                 const char* detailMap)
{
   TerrainMaterial* material = new TerrainMaterial();
   // The name is assigned before registerWithSim because onAdd reads it, both for its warnings and
   // for the collision search.
   material->assignInternalName(internalName);
   material->mDiffuseMap = diffuseMap;
   material->mDetailMap = detailMap;
   material->registerWithSim();
   // Without a root group the material is still registered and returned, just not placed in a
   // group.
   if (SimGroup* root = Sim::rootGroup())
      root->addObject(material);
   return material;
}

TerrainMaterial* TerrainMaterial::lookupOrCreate(const char* name)
{
   // Null and empty names are treated as a request for the warning material, so the code below can
   // rely on a name with at least one character.
   if (!name || !*name)
      name = WarningName;

   SimSet* set = Sim::getTerrainMaterialSet();
   StringTableEntry interned = gInternTable->intern(name);
   if (set)
   {
      // The dynamic_cast turns an object of another class under this name into a miss, and the
      // search goes on with the image test.
      if (TerrainMaterial* found = dynamic_cast<TerrainMaterial*>(set->findByInternalName(interned)))
         return found;
   }

   // With "art/terrains/grass1" and a matching image, that path becomes both the internal name and
   // the diffuse map, and the detail map stays empty.
   if (namesAnImage(Korvex::Path(name)))
      return makeRegistered(name, name, "");

   StringTableEntry warning = gInternTable->intern(WarningName);
   if (set)
   {
      if (TerrainMaterial* found = dynamic_cast<TerrainMaterial*>(set->findByInternalName(warning)))
         return found;
   }
   // This is reached while the set holds no warning material. The new one joins the set in onAdd,
   // so later failed lookups share it instead of making more.
   return makeRegistered(WarningName, WarningTexture, WarningTexture);
}
