/*
 * Gives a GizmoProfile its label font on registration, puts its handle permissions back to the
 * defaults, and derives the grid-line colour.
 */
#include "gui/worldEditor/gizmoProfile.h"

#include "console/console.h"
#include "gfx/gFont.h"

GizmoProfile::GizmoProfile() = default;

GizmoProfile::~GizmoProfile() = default;

bool GizmoProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mFont = GFont::acquire("Arial", 10, Con::readVariable("$GUI::fontCacheDirectory"));
   // A profile without a font is refused, so registration fails early.
   if (!mFont.getPointer())
   {
      Con::errorPrintf("GizmoProfile::onAdd - failed to load font!");
      return false;
   }
   return true;
}

void GizmoProfile::restoreDefaultState()
{
   flags = S32(DefaultFlags);
   scaleUniformly = false;
}

ColorI GizmoProfile::planeHashColor() const
{
   ColorI color = gridColor;
   // The default gridColor alpha of 20 becomes 40.
   color.alpha = U8(color.alpha * 2);
   return color;
}

GFont* GizmoProfile::font() const
{
   return mFont.getPointer();
}
