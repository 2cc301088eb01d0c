#pragma once

// GroundCover: the scene object that covers the terrain around the camera with grass, flowers and
// stones drawn through the foliage shader feature. This holds what its foliage shaders read each
// frame; the cover's settings, cell grid and element generation grow around it.

#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"
#include "scene/sceneObject.h"

class GroundCover : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(GroundCover);

   static constexpr U32 MAX_COVERTYPES = 8;

   /// The per-frame values the foliage shaders take as constants.
   struct ShaderValues
   {
      /// Texture rectangle (x, y, width, height) of each type's billboard.
      RectF typeRects[MAX_COVERTYPES];
      /// Distances where the cover starts and ends fading out.
      Point2F fadeParams = Point2F(0.0f, 0.0f);
      Point2F windDirection = Point2F(1.0f, 0.0f);
      Point3F gustInfo = Point3F(0.0f, 0.0f, 0.0f);
      Point2F turbulenceInfo = Point2F(0.0f, 0.0f);
      Point3F cameraRight = Point3F(1.0f, 0.0f, 0.0f);
      /// The camera's up vector, tilt-limited so billboards never lie flat.
      Point3F cameraUp = Point3F(0.0f, 0.0f, 1.0f);
   };

   GroundCover();

   const ShaderValues& shaderValues() const { return mShaderValues; }
   ShaderValues& shaderValues() { return mShaderValues; }

private:
   ShaderValues mShaderValues;
};
