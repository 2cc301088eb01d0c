/*
 * Draws one segment over the control's own background, either as a soft band made by a line shader
 * or, when no usable shader is loaded, as a texture or white line from the draw utility. Script
 * fields name the texture and the shader; setting either reloads its resource at once, and onAdd
 * loads both again. onRender picks the path each frame by whether buildShader left a shader, so
 * the texture plays no part while there is one. Without a graphics device nothing is loaded or
 * drawn here.
 */
#include "game/planning/guiDrawLineCtrl.h"

#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiControlProfile.h"
#include "materials/shaderData.h"
#include "math/mathTypes.h"

#include <cmath>

IMPLEMENT_CONOBJECT_FULL(GuiDrawLineCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Core",
                         "Base class for GUI controls. Can also be used as a generic container.");
DefineSimCreateExport(GuiDrawLineCtrl);
SIM_REF_TYPE(GuiDrawLineCtrl);

ConsoleDocClass(GuiDrawLineCtrl, "Base class for GUI controls. Can also be used as a generic container.");

GuiDrawLineCtrl::GuiDrawLineCtrl() = default;
GuiDrawLineCtrl::~GuiDrawLineCtrl() = default;

void GuiDrawLineCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiDrawLineCtrl);
   // The end points need no accessors: both drawing paths read them afresh on every render,
   // whereas the texture and shader names stand for resources that must be reloaded when they
   // change.
   registerField("lineStart", TypePoint2F, Offset(lineStart, GuiDrawLineCtrl));
   registerField("lineEnd", TypePoint2F, Offset(lineEnd, GuiDrawLineCtrl));
   registerField("drawThick", TypeBool, Offset(drawThick, GuiDrawLineCtrl));
   registerFieldWithAccessors("texName", TypeString, Offset(texName, GuiDrawLineCtrl), setTexNameField,
                              defaultFieldGetFn);
   registerFieldWithAccessors("shader", TypeRealString, Offset(shaderName, GuiDrawLineCtrl), setShaderField,
                              defaultFieldGetFn, "Name of a GFXShaderData for this line.");
   Parent::initPersistFields();
}

bool GuiDrawLineCtrl::setTexNameField(void* object, void*, const char*, const char* value)
{
   GuiDrawLineCtrl* control = static_cast<GuiDrawLineCtrl*>(object);
   // Stored before loading, because loadTexture reads texName; a null value counts as an empty
   // name and so clears the texture.
   control->texName = value ? value : "";
   control->loadTexture();
   return false;
}

bool GuiDrawLineCtrl::setShaderField(void* object, void*, const char*, const char* value)
{
   GuiDrawLineCtrl* control = static_cast<GuiDrawLineCtrl*>(object);
   control->shaderName = value ? value : "";
   control->buildShader();
   return false;
}

bool GuiDrawLineCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (texName.byteLength() != 0)
      loadTexture();
   // Runs even when no script set the field, since the default name "BasicLineShader" does not
   // pass through setShaderField.
   buildShader();
   return true;
}

void GuiDrawLineCtrl::loadTexture()
{
   // The old texture goes first, so an empty name, a missing device or a failed load leaves none
   // and renderPlain falls back to the white line.
   mTexture = nullptr;
   if (texName.byteLength() == 0 || !GFXDevice::get())
      return;
   if (!mTexture.assignFromFile(texName, &GFXDefaultGUIProfile, "GuiDrawLineCtrl::texName"))
      mTexture = nullptr;
}

void GuiDrawLineCtrl::buildShader()
{
   GFXDevice* device = GFXDevice::get();
   mShader = nullptr;
   mConstants = nullptr;
   if (!device)
      return;
   // The GUI's drawing states with vertex colours: no culling, no depth test, alpha blending.
   GFXRenderStateDesc desc;
   desc.setCulling(GFXCullNone);
   desc.setDepthTest(false, true);
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.vertexColorEnable = true;
   desc.samplersDefined = false;
   mStateBlock = device->stateBlockFor(desc);

   ShaderData* data = Sim::lookupObjectOf<ShaderData>(shaderName.chars());
   // A ShaderData that is not found, or that asks for a higher pixel version than the device has,
   // leaves mShader null, and onRender then takes renderPlain.
   if (data && data->mPixVersion <= device->shaderModelVersion())
      mShader = data->shaderForMacros();
   if (mShader)
      mConstants = mShader->newConstantBuffer();
}

void GuiDrawLineCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // The profile drawing above may still sit in the draw utility's queue.
   device->drawUtilOnDemand()->flushQueuedDraws();
   if (mShader)
      renderWithShader();
   else
      renderPlain();
}

void GuiDrawLineCtrl::renderWithShader()
{
   GFXDevice* device = GFXDevice::get();
   GFXDebugEventScope event(ColorF(0.0f, 1.0f, 0.0f, 1.0f), "lineRender");
   if (mConstants)
   {
      // Multiplied as projection times view times world, so despite its name the matrix takes the
      // control's points all the way to clip space.
      MatrixF modelview = device->projectionMatrix();
      modelview.mul(device->viewMatrix());
      modelview.mul(device->worldMatrix());
      if (GFXShaderConstHandle* handle = mShader->handleByName("$modelview"); handle && handle->isValid())
         mConstants->setMatrix(handle, modelview);
      if (GFXShaderConstHandle* handle = mShader->handleByName("$lineWidth"); handle && handle->isValid())
         mConstants->setFloat(handle, 2.0f);
      if (GFXShaderConstHandle* handle = mShader->handleByName("$lineSegment"); handle && handle->isValid())
         mConstants->setFloat4(handle, Point4F(lineStart.x, lineStart.y, lineEnd.x, lineEnd.y));
   }
   device->applyShader(mShader);
   device->applyStateBlock(mStateBlock);
   device->bindShaderConstBuffer(mConstants);

   // n below is the unit perpendicular: a segment from (0, 0) to (10, 0) has d = (10, 0) and
   // length 10, which gives n = (0, -1).
   const Point2F d = lineEnd - lineStart;
   const F32 length = std::sqrt(d.x * d.x + d.y * d.y);
   // Equal ends have no perpendicular: the band then has no width.
   const Point2F n = length > 0.0f ? Point2F(d.y / length, -d.x / length) : Point2F(0.0f, 0.0f);
   struct Corner
   {
      const Point2F* at;
      Point2F push;
      F32 alpha;
   };
   const Point2F none(0.0f, 0.0f);
   // Four triangles, two on each side of the segment: alpha is 1 on the segment and 0 on the outer
   // edges, so blending fades the band outwards.
   const Corner corners[12] = {
       {&lineStart, n, 0.0f}, {&lineStart, none, 1.0f}, {&lineEnd, none, 1.0f},   {&lineEnd, none, 1.0f},
       {&lineEnd, n, 0.0f},   {&lineStart, n, 0.0f},    {&lineStart, none, 1.0f}, {&lineStart, -n, 0.0f},
       {&lineEnd, -n, 0.0f},  {&lineEnd, -n, 0.0f},     {&lineEnd, none, 1.0f},   {&lineStart, none, 1.0f},
   };
   ImmediatePrim::start(GFXTriangleList, 12);
   for (const Corner& corner : corners)
   {
      ImmediatePrim::setColor4f(1.0f, 1.0f, 1.0f, corner.alpha);
      // The push travels as a texture coordinate and the position stays on the segment, so the
      // triangles have no area until the shader moves the outer corners apart.
      ImmediatePrim::setTexCoord2f(corner.push.x, corner.push.y);
      ImmediatePrim::addVertex2f(corner.at->x, corner.at->y);
   }
   ImmediatePrim::finish(false);
}

void GuiDrawLineCtrl::renderPlain()
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const ColorI white(255, 255, 255, 255);
   // Lines through pixel centres, so that a line at x = 10 lights column 10 on every device.
   const F32 c = 0.5f - device->pixelCenterOffset();
   const Point2F centre(c, c);
   if (mTexture)
   {
      draw->setModulationColor(white);
      draw->drawTextureAlongLine(mTexture, lineStart, lineEnd, 0.0f);
   }
   else
      draw->drawLinePoints2F(lineStart + centre, lineEnd + centre, white);
   if (drawThick)
   {
      const Point2F d = lineEnd - lineStart;
      // More horizontal than vertical: one pixel up; otherwise (45 degrees included) one left.
      const Point2F aside = std::fabs(d.x) > std::fabs(d.y) ? Point2F(0.0f, -1.0f) : Point2F(-1.0f, 0.0f);
      draw->drawLinePoints2F(lineStart + aside + centre, lineEnd + aside + centre, white);
   }
   // Sends the queued lines out now, so that anything drawn directly afterwards lands on top of
   // them.
   draw->flushQueuedDraws();
}
