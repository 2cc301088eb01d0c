#pragma once

// What every outdoor object does to be a local object: each process builds its own from the level
// or a script, so it is a client-side object that is never ghosted and never always in scope; and
// when added it is bounded everywhere and placed in the scene.

#include "scene/sceneObject.h"

namespace LocalObject
{
/// The net flags of a local object and the type bits it adds to its mask (also its default mask
/// when 'asDefault').
inline void makeLocal(SceneObject* object, U32 types, bool asDefault)
{
   object->addNetFlags(NetObject::IsGhost);
   object->removeNetFlags(NetObject::Ghostable | NetObject::ScopeAlways);
   object->setTypeMask(object->getTypeMask() | types);
   if (asDefault)
      object->setDefaultTypeMask(object->getTypeMask());
}

/// Global bounds, the world box from them, and a place in the scene.
inline void enterScene(SceneObject* object)
{
   object->useGlobalBounds();
   object->updateWorldBounds();
   object->attachToScene();
}
} // namespace LocalObject
