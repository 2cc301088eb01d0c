// The debug drawer draws named texture targets over the screen; it finds them through this lookup.

#include "gfx/sim/debugDrawer.h"
#include "materials/matTextureTarget.h"

namespace
{
GFXTextureObject* findTargetTexture(const char* name)
{
   NamedTexTarget* target = NamedTexTarget::findByName(String(name));
   return target ? target->getTexture() : nullptr;
}

struct DebugDrawerLookupInstaller
{
   DebugDrawerLookupInstaller() { DebugDrawer::setNamedTextureLookup(&findTargetTexture); }
};
DebugDrawerLookupInstaller gDebugDrawerLookupInstaller;
} // namespace
