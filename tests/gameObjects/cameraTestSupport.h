#pragma once

// The fixture of the camera tests: the shape-object fixture with a camera datablock, a helper that
// makes a registered server camera, moves built field by field, and the camera's axes computed
// with GLM from its Euler angles (yaw about Z, then pitch about X, both turning clockwise as seen
// down their axis).

#include "gameObjects/camera.h"
#include "gameObjects/moveList.h"
#include "gameObjects/shapeBaseTestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace CameraTestSupport
{
class CameraFixture : public ShapeBaseTestSupport::ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      savedSpeed = Camera::movementSpeed;
      eval("datablock CameraData(TestCameraData) {};");
   }
   void TearDown() override
   {
      Camera::movementSpeed = savedSpeed;
      ShapeFixture::TearDown();
   }

   /// A registered server camera, owned by the root group.
   static Camera* makeCamera()
   {
      Camera* camera = new Camera();
      camera->assignDataBlock(Sim::lookupObjectOf<CameraData>("TestCameraData"));
      EXPECT_TRUE(camera->registerWithSim());
      Sim::rootGroup()->addObject(camera);
      return camera;
   }

   F32 savedSpeed = 40.0f;
};

/// A move with the given axes and rotations; triggers are set by index.
inline Move makeMove(F32 x, F32 y, F32 z, F32 yaw = 0.0f, F32 pitch = 0.0f, F32 roll = 0.0f,
                     std::initializer_list<int> triggers = {})
{
   Move move;
   move.x = x;
   move.y = y;
   move.z = z;
   move.yaw = yaw;
   move.pitch = pitch;
   move.roll = roll;
   for (int trigger : triggers)
      move.trigger[trigger] = true;
   return move;
}

inline glm::vec3 toGlm(const Point3F& p)
{
   return glm::vec3(p.x, p.y, p.z);
}

/// Column 'axis' (0 right, 1 forward, 2 up) of the rotation with pitch rot.x and yaw rot.z.
inline glm::vec3 cameraAxis(const glm::vec3& rot, int axis)
{
   const glm::mat4 yaw = glm::rotate(glm::mat4(1.0f), -rot.z, glm::vec3(0.0f, 0.0f, 1.0f));
   const glm::mat4 pitch = glm::rotate(glm::mat4(1.0f), -rot.x, glm::vec3(1.0f, 0.0f, 0.0f));
   return glm::vec3((yaw * pitch)[axis]);
}
} // namespace CameraTestSupport
