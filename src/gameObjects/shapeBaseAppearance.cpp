// What a ShapeBase's appearance state does to its shape instance: skins renaming material targets,
// materials replaced by target name, the material targets scripts read, and the mesh dump.

#include "console/console.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/skinPieces.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"

namespace
{
/// The object whose shape instance answers for 'shape': its local ghost when it has one.
ShapeBase* answeringShape(ShapeBase* shape)
{
   ShapeBase* ghost = dynamic_cast<ShapeBase*>(shape->clientObject());
   return ghost ? ghost : shape;
}

/// The instance's own list when it holds one, else its shape's.
const MaterialList* targetList(const TSShapeInstance* instance)
{
   if (instance->ownsMaterialList())
      return instance->getMaterialList();
   return instance->getShape()->materialList.get();
}

/// A new instance of 'material' for the list's entry 'index', prepared for drawing.
void replaceInstance(MaterialList* list, U32 index, Material* material)
{
   if (!list || index >= list->size())
      return;
   MatInstance* instance = material->newMatInstance();
   if (MaterialManager* manager = MaterialManager::get())
      instance->initFeatures(manager->defaultFeatures(), GFXVertexPNTTB::format());
   list->replaceMaterialInst(index, instance);
}
} // namespace

void ShapeBase::applySkin()
{
   const char* text = skinNameTag.text();
   if (!isClientObject() || !shapeInst || !text)
      return;
   forEachSkinPiece(String(text), appliedSkinBase,
                    [this](const String& to, const String& from) { swapSkinPiece(to, from); });
}

void ShapeBase::swapSkinPiece(const String& to, const String& from)
{
   shapeInst->swapSkin(to, from);
}

bool ShapeBase::changeMaterial(const char* mapTo, Material* oldMaterial, Material* newMaterial)
{
   if (!newMaterial)
   {
      Con::errorPrintf("ShapeBase::changeMaterial failed: New material does not exist!");
      return false;
   }
   const char* name = mapTo ? mapTo : "";
   // Without a shape instance there is no list to change: the target counts as unknown.
   MaterialList* list = shapeInst ? shapeInst->getShape()->materialList.get() : nullptr;
   const String target(name);
   S32 index = -1;
   for (U32 i = 0; list && i < list->size(); i++)
      if (list->getMaterialName(i) == target)
      {
         index = S32(i);
         break;
      }
   if (index < 0)
   {
      Con::errorPrintf("ShapeBase::changeMaterial failed: Invalid mapTo name '%s'", name);
      return false;
   }
   if (oldMaterial)
      oldMaterial->mMapTo = "unmapped_mat";
   newMaterial->mMapTo = name;
   if (MaterialManager* manager = MaterialManager::get())
      manager->bindTextureToMaterial(name, newMaterial->getName() ? newMaterial->getName() : name);

   replaceInstance(list, U32(index), newMaterial);
   ShapeBase* ghost = dynamic_cast<ShapeBase*>(clientObject());
   if (ghost && ghost->shapeInst)
   {
      MaterialList* ghostShapeList = ghost->shapeInst->getShape()->materialList.get();
      if (ghostShapeList != list)
         replaceInstance(ghostShapeList, U32(index), newMaterial);
      if (ghost->shapeInst->ownsMaterialList())
         replaceInstance(ghost->shapeInst->getMaterialList(), U32(index), newMaterial);
   }
   return true;
}

S32 ShapeBase::targetCount()
{
   ShapeBase* shape = answeringShape(this);
   if (!shape->shapeInst)
      return -1;
   const MaterialList* list = targetList(shape->shapeInst);
   return list ? S32(list->size()) : 0;
}

const char* ShapeBase::targetName(S32 index)
{
   ShapeBase* shape = answeringShape(this);
   if (!shape->shapeInst)
      return "";
   const MaterialList* list = targetList(shape->shapeInst);
   if (!list || index < 0 || U32(index) >= list->size())
      return "";
   return list->getMaterialName(U32(index)).chars();
}

void ShapeBase::dumpMeshVisibility()
{
   if (!shapeInst)
      return;
   const TSShape* shape = shapeInst->getShape();
   for (U32 i = 0; i < shapeInst->meshObjectCount(); i++)
   {
      const TSShapeInstance::MeshObjectInstance& object = shapeInst->meshObject(i);
      const char* name = i < shape->objects.size() ? shape->nameAt(shape->objects[i].nameIndex) : "";
      Con::normalPrintf("%d - %s - forceHidden = %s, visibility = %f", S32(i), name ? name : "",
                        object.forceHidden ? "true" : "false", object.visible);
   }
}
