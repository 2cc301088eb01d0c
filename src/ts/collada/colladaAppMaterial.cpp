// COLLADA materials as the loader's materials: the name (prefixed, made safe for script) and flags.

#include "ts/collada/colladaAppMaterial.h"

#include "ts/collada/colladaUtils.h"
#include "ts/tsMaterialList.h"

#include <dae.h>

ColladaAppMaterial::ColladaAppMaterial(daeElement* material) : mMaterial(material)
{
   setName(ColladaUtils::elementName(material));
}

ColladaAppMaterial::ColladaAppMaterial(const char* symbol)
{
   setName(String(symbol ? symbol : "null"));
}

void ColladaAppMaterial::setName(const String& name)
{
   flags = TSMaterialList::S_Wrap | TSMaterialList::T_Wrap;
   reflectanceValue = 1.0f;
   String full = ColladaUtils::importOptions().matNamePrefix;
   full += name;
   mName = ColladaUtils::cleanMaterialName(full);
}
