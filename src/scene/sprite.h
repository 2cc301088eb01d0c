#pragma once

// Sprite: a placeable scene object with no behaviour of its own. Scripts create it with the usual
// object declaration and place it through the SceneObject fields.

#include "scene/sceneObject.h"

class Sprite : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(Sprite);

   Sprite() = default;

private:
   /// Room for the game's per-sprite data; nothing sets it yet.
   [[maybe_unused]] void* mUserData = nullptr;
};
