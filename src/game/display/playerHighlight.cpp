/*
 * Draws a glow around a unit by rendering a second instance of its shape through a stencil-tested
 * material that pushes the surface out along its normals. create builds the material, the shape
 * instance and a matching material list, then registers the object hidden. followModel shows it
 * and copies the model's box, transform and node pose, and submitRenderInstances draws that pose
 * when the pass qualifies. The extrusion comes from globals set by script and is copied into the
 * material before each draw, so a console change shows without rebuilding anything.
 */
#include "game/display/playerHighlight.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "gameObjects/camera.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureSet.h"
#include "shaderGeneration/featureType.h"
#include "ts/tsMaterialList.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
/// A tuning value from a script: a value that is not finite falls back to the default.
F32 finiteOr(F32 value, F32 fallback)
{
   return std::isfinite(value) ? value : fallback;
}

/// A list as long as the source's, every entry the highlight material, its instances made with
/// the extrusion, a plain colour and the vertex transform for the source shape's vertices.
std::shared_ptr<TSMaterialList> highlightList(TSShapeInstance* source, const char* materialName)
{
   // The length matches the source's list so that material indices held by the shape's meshes stay
   // in range. A source without a list gives an empty one.
   const U32 count = source->getMaterialList() ? source->getMaterialList()->size() : 0;
   auto list = std::make_shared<TSMaterialList>();
   for (U32 i = 0; i < count; i++)
      list->addMaterial(materialName, 0, 0, 0, 0, 0.0f, 0.0f);
   list->mapMaterials();
   ShaderFeatureSet features;
   features.insert(MFT_NormalExtrude);
   features.insert(MFT_DiffuseColor);
   features.insert(MFT_VertTransform);
   // The flag is static, shared by all material lists, so its earlier value is put back afterwards
   // rather than a plain false.
   const bool preparing = MaterialList::smPreparingShapeMaterials;
   MaterialList::smPreparingShapeMaterials = true;
   list->initMatInstances(features, &source->getShape()->vertexFormat);
   MaterialList::smPreparingShapeMaterials = preparing;
   return list;
}
} // namespace

PlayerHighlight::PlayerHighlight()
{
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
   mTypeMask = DynamicShapeObjectType | 0x1000000;
   mDefaultTypeMask = mTypeMask;
}

// Frees the instance and list of a highlight that never got registered. After onRemove both are
// already null and this does nothing. The material is not deleted here; create and onRemove do
// that.
PlayerHighlight::~PlayerHighlight()
{
   delete mInstance;
   mInstance = nullptr;
   mMaterialList.reset();
}

PlayerHighlight* PlayerHighlight::create(TSShapeInstance* source, const char* name, const char* materialName,
                                         const ColorF& colour)
{
   if (!source || !source->getShape())
      return nullptr;
   PlayerHighlight* highlight = new PlayerHighlight();
   if (MaterialManager* materials = MaterialManager::get())
      if (Material* material = materials->allocateMaterial(materialName, materialName))
      {
         material->mDiffuse[0] = colour;
         material->mStencilEnabled[0] = true;
         // Passes where the stencil bit of value 4 is clear: a stored 5 gives 5 & 4 = 4, equal to
         // the reference, and is rejected, while a stored 3 gives 0 and is drawn. Keep leaves the
         // stencil value alone on a pass, so overlapping glow triangles do not block one another.
         material->mStencilFunc[0] = GFXCmpNotEqual;
         material->mStencilPass[0] = GFXStencilOpKeep;
         material->mStencilRef[0] = 4;
         material->mStencilMask[0] = 4;
         material->mTranslucent = true;
         material->mTranslucentZWrite = false;
         material->mTranslucentZTest = false;
         material->mTranslucentBlendOp = Material::LerpAlpha;
         material->mDoubleSided = true;
         highlight->mMaterial = material;
      }
   highlight->refreshExtrusion();
   highlight->mInstance = new TSShapeInstance(const_cast<TSShape*>(source->getShape()), false);
   // The list finds the material by name, so this must come after allocateMaterial.
   highlight->mMaterialList = highlightList(source, materialName);
   highlight->mInstance->replaceMaterialList(highlight->mMaterialList);
   highlight->mObjBox = Box3F(Point3F(0.0f, 0.0f, 0.0f), Point3F(0.1f, 0.1f, 0.1f));
   highlight->mObjToWorld.setIdentity();
   if (!highlight->registerWithSimNamed(name))
   {
      // The destructor leaves the material alone, so a refused registration has to delete it here
      // or it would stay behind.
      if (Material* material = highlight->mMaterial.get())
         material->deleteObject();
      delete highlight;
      return nullptr;
   }
   highlight->attachToScene();
   highlight->setObjectFlagBit0(false);
   return highlight;
}

Material* PlayerHighlight::material() const
{
   return mMaterial.get();
}

void PlayerHighlight::followModel(OstrimPlayerObject* model)
{
   if (!model || !model->ownerVisible())
      return;
   const PlanEditor& editor = PlanEditor::get();
   // While a unit waits to be deployed, the highlight of the selected unit is neither shown nor
   // moved.
   if (gWaitingToDeployUnit && editor.selected.getUnit() == model->unit())
      return;
   setObjectFlagBit0(true);
   mObjBox = model->getObjBox();
   SceneObject::setTransform(model->transformRef());
   if (mInstance && model->shapeInstance())
   {
      const Vector<MatrixF>& from = model->shapeInstance()->nodeTransforms();
      Vector<MatrixF>& to = mInstance->nodeTransforms();
      // The target is resized first, then filled by index; node i of one matches node i of the
      // other because both instances use the same shape.
      to.setSize(from.size());
      for (U32 i = 0; i < from.size(); i++)
         to[i] = from[i];
   }
}

bool PlayerHighlight::drawsInPass(const SceneRenderState* state)
{
   return state && state->isDiffusePass() && !gCamConControllingCamera && gRenderPlanStuff &&
          getEncounterRenderScale().x == 1.0f;
}

void PlayerHighlight::refreshExtrusion()
{
   // Each value falls back on its own, so one NaN or infinity from the console does not disturb
   // the other three.
   mExtrusion[0] = finiteOr(gHighlightMaxExtrudeSize, 7.0f);
   mExtrusion[1] = finiteOr(gHighlightMinExtrudeSize, 7.0f);
   mExtrusion[2] = finiteOr(gHighlightFadeStart, 25.0f);
   mExtrusion[3] = finiteOr(gHighlightFadeDistance, 130.0f);
   const Point4F extrusion(mExtrusion[0], mExtrusion[1], mExtrusion[2], mExtrusion[3]);
   if (Material* material = mMaterial.get())
      for (U32 stage = 0; stage < Material::MaxStages; stage++)
         material->mNormalExtrude[stage] = extrusion;
}

void PlayerHighlight::onRemove()
{
   // The instance goes first because it draws with the list and material released after it.
   delete mInstance;
   mInstance = nullptr;
   mMaterialList.reset();
   if (Material* material = mMaterial.get())
      material->deleteObject();
   mMaterial = nullptr;
   detachFromScene();
   NetObject::onRemove();
}

void PlayerHighlight::submitRenderInstances(SceneRenderState* state)
{
   if (!isRenderEnabled() || !drawsInPass(state) || !mInstance)
      return;
   refreshExtrusion();
   const F32 largest = std::max({mObjScale.x, mObjScale.y, mObjScale.z});
   // Distance is divided by the largest scale axis, so 50 units away at scale 2 counts as 25 and a
   // bigger object keeps its detail for longer. The floor of 0.01 keeps the result above zero when
   // the camera sits on the object.
   const F32 distance =
       std::max(0.01f, (getRenderTransform().getPosition() - state->getCameraPosition()).len()) / largest;
   if (mInstance->pickDetailForDistance(state, distance) < 0)
      return;
   mDrawCount++;
   if (!mInstance->getMaterialList())
      return;
   LightQuery lights(4);
   lights.init(getWorldSphere().center, getWorldSphere().radius);
   TSRenderOptions options;
   options.sceneState = state;
   options.customBin = getRenderType();
   options.fade = 1.0f;
   // The owner in the upper half: the shape instance writes the mesh object's index into the lower.
   options.objectKey = U64(getId()) << 32;
   options.lightQuery = &lights;
   GFXDevice* device = GFXDevice::get();
   MatrixF world = getRenderTransform();
   world.scale(mObjScale * 0.05f);
   device->pushWorldMatrix();
   device->setWorldMatrix(world);
   // Raised only around the draw call. A return added between here and popWorldMatrix would leave
   // both the flag and the pushed matrix behind.
   gHighlightDrawing = true;
   mInstance->draw(options);
   gHighlightDrawing = false;
   device->popWorldMatrix();
}

ConsoleFunction(setPlayerHighlightDetails, void, 5, 5, "")
{
   // argv[0] is the function's own name. Text that is no number becomes 0, which is finite, so
   // refreshExtrusion keeps it instead of using the default.
   gHighlightMaxExtrudeSize = F32(std::atof(argv[1]));
   gHighlightMinExtrudeSize = F32(std::atof(argv[2]));
   gHighlightFadeStart = F32(std::atof(argv[3]));
   gHighlightFadeDistance = F32(std::atof(argv[4]));
}
