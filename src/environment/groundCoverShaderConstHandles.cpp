/*
 * Copies a ground cover's current drawing values into the constants of the foliage shader. The
 * handles are looked up by name in init, which has to run before setConsts; that call then reads
 * what submitRenderInstances last stored in the cover.
 */
#include "environment/groundCoverShaderConstHandles.h"

#include "environment/groundCover.h"
#include "gfx/gfxShader.h"
#include "math/mPoint4.h"

void GroundCoverShaderConstHandles::init(GFXShader* shader)
{
   mTypeRectsSC = shader->handleByName("$gc_typeRects");
   mFadeSC = shader->handleByName("$gc_fadeParams");
   mWindDirSC = shader->handleByName("$gc_windDir");
   mGustInfoSC = shader->handleByName("$gc_gustInfo");
   mTurbInfoSC = shader->handleByName("$gc_turbInfo");
   mCamRightSC = shader->handleByName("$gc_camRight");
   mCamUpSC = shader->handleByName("$gc_camUp");
}

void GroundCoverShaderConstHandles::setConsts(const SceneRenderState*, const SceneData&,
                                              GFXShaderConstBuffer* buffer)
{
   // Without a cover the buffer is left untouched.
   if (!mGroundCover || !buffer)
      return;
   const GroundCover::ShaderValues& values = mGroundCover->shaderValues();

   Point4F rects[GroundCover::MAX_COVERTYPES];
   for (U32 i = 0; i < GroundCover::MAX_COVERTYPES; i++)
   {
      const RectF& rect = values.typeRects[i];
      // Packs position and extent into one vector, so a rectangle at (0.5, 0) sized 0.25 by 1
      // arrives as (0.5, 0, 0.25, 1).
      rects[i].set(rect.point.x, rect.point.y, rect.extent.x, rect.extent.y);
   }
   buffer->setFloat4Array(mTypeRectsSC, rects, GroundCover::MAX_COVERTYPES);
   buffer->setFloat2(mFadeSC, values.fadeParams);
   buffer->setFloat2(mWindDirSC, values.windDirection);
   buffer->setFloat3(mGustInfoSC, values.gustInfo);
   buffer->setFloat2(mTurbInfoSC, values.turbulenceInfo);
   buffer->setFloat3(mCamRightSC, values.cameraRight);
   buffer->setFloat3(mCamUpSC, values.cameraUp);
}
