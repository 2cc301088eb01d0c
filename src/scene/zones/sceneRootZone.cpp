/*
 * Adds zone 0 for each queried box without testing it, returning false because nothing can lie
 * beyond a zone with global bounds.
 */
#include "scene/zones/sceneRootZone.h"

IMPLEMENT_CONOBJECT(SceneRootZone);

SceneRootZone::SceneRootZone()
{
   useGlobalBounds();
   mTypeMask &= ~U32(StaticObjectType);
   mDefaultTypeMask &= ~U32(StaticObjectType);
   removeNetFlags(ScopeAlways | Ghostable);
}

String SceneRootZone::describeForDebug() const
{
   return Parent::describeForDebug() + "|SceneRootZone";
}

bool SceneRootZone::getOverlappingZones(const Box3F& box, Vector<U32>& zones)
{
   zones.push_back(0);
   return false;
}
