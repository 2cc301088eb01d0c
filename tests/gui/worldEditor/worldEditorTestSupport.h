#pragma once

// Helpers of the world editor's tests: an editor whose camera the test places.

#include "gui/worldEditor/worldEditor.h"

namespace WorldEditorTest
{
class CameraWorldEditor : public WorldEditor
{
public:
   MatrixF camera;

   bool getCameraTransform(MatrixF* out) override
   {
      *out = camera;
      return true;
   }
};
} // namespace WorldEditorTest
