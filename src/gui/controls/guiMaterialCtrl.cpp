/*
 * Shows a named material by drawing one quad through the material's own passes. setMaterial is the
 * path to an instance: the persistent field, the script method and onWake go through it, and it
 * makes one only while the control is awake. onSleep deletes the instance but leaves the name, so
 * the next wake can build it again. onRender fills a fresh quad over the rectangle being updated,
 * takes its matrices from the device, and adds nothing to the base control's drawing when there is
 * no instance.
 */
#include "gui/controls/guiMaterialCtrl.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mLazyMatrixSet.h"
#include "renderBins/renderBinManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

IMPLEMENT_CONOBJECT_FULL(GuiMaterialCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "A control that shows a material on a quad.");
DefineSimCreateExport(GuiMaterialCtrl);
SIM_REF_TYPE(GuiMaterialCtrl);
ConsoleDocClass(GuiMaterialCtrl, "@brief Shows a material as a flat swatch.\n\n@ingroup GuiCore");

GuiMaterialCtrl::GuiMaterialCtrl() = default;

GuiMaterialCtrl::~GuiMaterialCtrl()
{
   dropInstance();
}

void GuiMaterialCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiMaterialCtrl);
   beginFieldGroup("Material");
   registerFieldWithAccessors("materialName", TypeStringFilename, Offset(mMaterialName, GuiMaterialCtrl),
                              setMaterialNameField, nullptr, "");
   endFieldGroup("Material");
   Parent::initPersistFields();
}

bool GuiMaterialCtrl::setMaterialNameField(void* object, void*, const char*, const char* value)
{
   // setMaterial stores the name itself, so the setter returns false to keep the console from
   // writing the value a second time. A null value counts as an empty name.
   static_cast<GuiMaterialCtrl*>(object)->setMaterial(value ? value : "");
   return false;
}

void GuiMaterialCtrl::dropInstance()
{
   delete mMaterialInst;
   mMaterialInst = nullptr;
}

// The old instance goes first on every path, so a name that does not resolve leaves no material
// shown rather than the previous one. The result is true either way; materialInstance() tells
// whether there is something to draw.
bool GuiMaterialCtrl::setMaterial(const String& name)
{
   dropInstance();
   mMaterialName = name;
   MaterialManager* manager = MaterialManager::get();
   if (mMaterialName.byteLength() == 0 || !mAwake || !manager)
      return true;
   // Only a material of that name; another object of that name is no material.
   if (!Sim::lookupObjectOf<Material>(mMaterialName.chars()))
      return true;
   MatInstance* instance = manager->instanceFromName(mMaterialName);
   if (!instance)
      return true;
   ShaderFeatureSet features;
   features.assignFrom(manager->defaultFeatures());
   // The instance is set up for GFXVertexPCT, the vertex type onRender fills its buffer with.
   // Change one and the other must follow.
   instance->initFeatures(features, GFXVertexPCT::format());
   mMaterialInst = instance;
   return true;
}

bool GuiMaterialCtrl::onWake()
{
   if (!GuiControl::onWake())
      return false;
   mActive = true;
   // Passes a copy, because setMaterial takes a reference and assigns it to mMaterialName, the
   // very string it would otherwise refer to.
   setMaterial(String(mMaterialName));
   return true;
}

void GuiMaterialCtrl::onSleep()
{
   dropInstance();
   GuiControl::onSleep();
}

void GuiMaterialCtrl::inspectPostApply()
{
   GuiControl::inspectPostApply();
}

void GuiMaterialCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GuiControl::onRender(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   SceneManager* scene = SceneManager::global();
   if (!mMaterialInst || !device || !scene)
      return;
   // Earlier 2D draws still waiting in the queue go out now, so that they land beneath the quad
   // and not on top of it.
   device->drawUtilOnDemand()->flushQueuedDraws();

   // The quad over the update rectangle, placed by the device's fill convention.
   GFXVertBufferRef buffer;
   buffer.allocate(device, 4, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindVolatile);
   if (!buffer)
      return;
   void* memory = nullptr;
   buffer->lock(0, 4, &memory);
   GFXVertexPCT* v = static_cast<GFXVertexPCT*>(memory);
   // With an offset of 0.5, a 64 x 64 rectangle at (10, 20) gets corners from (9.5, 19.5) to
   // (73.5, 83.5).
   const F32 c = device->pixelCenterOffset();
   const F32 x = F32(updateRect.point.x), y = F32(updateRect.point.y);
   const F32 w = F32(updateRect.extent.x), h = F32(updateRect.extent.y);
   const Point3F corners[4] = {{x - c, y - c, 0.0f},
                               {x + w - c, y - c, 0.0f},
                               {x - c, y + h - c, 0.0f},
                               {x + w - c, y + h - c, 0.0f}};
   // Same order as the corners: top left, top right, bottom left, bottom right, which a strip
   // turns into two triangles. The texture spans the whole update rectangle, whatever the
   // control's own size.
   const Point2F uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
   for (U32 i = 0; i < 4; i++)
   {
      v[i].point = corners[i];
      v[i].color = GFXVertexColor(ColorI(255, 255, 255, 255));
      v[i].texCoord = uvs[i];
   }
   buffer->unlock();

   GFXMatrixStateGuard guard;
   LazyMatrixSet matrices;
   matrices.setWorld(device->worldMatrix());
   matrices.setSceneView(device->viewMatrix());
   matrices.setSceneProjection(device->projectionMatrix());

   ViewFrustum frustum = device->frustumCopy();
   frustum.setTransformMatrix(MatrixF());
   const SceneViewState view(frustum, device->viewport(), device->worldMatrix(), device->projectionMatrix());
   SceneRenderState state(scene, SPT_Diffuse, view, scene->fetchDefaultRenderPass(), true);
   SceneData sceneData;
   sceneData.init(&state);
   sceneData.wireframe = false;
   // preparePass ends the loop by returning false, so a material without a usable pass draws
   // nothing. Constants and transforms are set again for each pass, before its draw.
   for (U32 pass = 0; mMaterialInst->preparePass(&state, sceneData, pass); pass++)
   {
      mMaterialInst->applySceneConstants(&state, sceneData);
      mMaterialInst->applyTransforms(matrices, &state);
      device->bindVertexBuffer(buffer);
      device->drawPrims(GFXTriangleStrip, 0, 2);
   }
   // Unbinds what the material's passes left on the device, so later interface drawing does not
   // inherit it.
   device->clearShaders();
   device->bindTexture(0, nullptr);
}

// clang-format off
DefineSimMethod(GuiMaterialCtrl, setMaterial, bool, (const char* materialName), , 3, 3,
   "Shows the named material. An empty name, or a name that is no material, shows none; while the "
   "control sleeps only the name is kept.\n@param materialName The material's name.\n@return Always true.")
{
   return object->setMaterial(materialName);
}
// clang-format on
