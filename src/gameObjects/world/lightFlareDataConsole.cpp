// The script face of LightFlareData: its class, types, fields and the apply method.

#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/lightFlareData.h"
#include "math/mathTypes.h"

// Registers LightFlareData as a datablock class with its own console type and lays out its fields
// in one group for the whole flare and one for the elements. The element fields are parallel
// arrays, where the same index in each describes one element. Changes to them count only after
// apply, which prepares the flare again.
IMPLEMENT_CO_DATABLOCK_V1(LightFlareData);
OBJECT_POINTER_CONSOLE_TYPE(LightFlareData)
SIM_REF_TYPE(LightFlareData);
DefineSimCreateExport(LightFlareData);
ConsoleDocClass(LightFlareData, "A lens flare of up to twenty elements drawn for a light.\n");

void LightFlareData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(LightFlareData);
   beginFieldGroup("LightFlareData");
   registerField("overallScale", TypeF32, Offset(mScale, LightFlareData), "Size scale of all elements.");
   // For directional lights the query is chosen by the state's occlusionRadiusOverride and not by
   // this radius.
   registerField("occlusionRadius", TypeF32, Offset(mOcclusionRadius, LightFlareData),
                 "Positive: visibility by occlusion query with a sphere of this radius; else by ray casts.");
   // Even when this is true, a reflection shows the flare only if at least one element sits at
   // distance 0.
   registerField(
       "renderReflectPass", TypeBool, Offset(mRenderReflectPass, LightFlareData),
       "False: no flare in reflections; true: in reflections only the elements at or before the light.");
   endFieldGroup("LightFlareData");

   beginFieldGroup("FlareElements");
   registerField("flareEnabled", TypeBool, Offset(mFlareEnabled, LightFlareData),
                 "Global switch of this flare.");
   registerField("flareTexture", TypeImageFilename, Offset(mFlareTextureName, LightFlareData),
                 "Texture (sprite sheet) of the elements.");
   // With a basis of 256 and a texture 512 wide, each basis pixel covers two texels. A size below
   // 1 counts as a factor of 1.
   registerField("flareTextureSize", TypePoint2I, Offset(mFlareTextureSize, LightFlareData),
                 "Basis size in which the element rectangles are given.");
   // Every array has the same length, since the renderer reads all of them with one index.
   beginFieldArray("Elements", MaxElements);
   registerFieldElements("elementRect", TypeRectF, Offset(mElementRect, LightFlareData), MaxElements,
                         "Rectangle of the element in the texture, in basis-size pixels.");
   // 0 is at the light, 1 at the screen centre and 2 at the point mirrored through the centre.
   registerFieldElements("elementDist", TypeF32, Offset(mElementDist, LightFlareData), MaxElements,
                         "Where the element sits along the flare line; -1 ends the list.");
   registerFieldElements("elementScale", TypeF32, Offset(mElementScale, LightFlareData), MaxElements,
                         "Size of the element.");
   // The default is zero in all four channels, so an element has no colour until its tint is set.
   registerFieldElements("elementTint", TypeColorF, Offset(mElementTint, LightFlareData), MaxElements,
                         "Colour factor of the element.");
   registerFieldElements("elementRotate", TypeBool, Offset(mElementRotate, LightFlareData), MaxElements,
                         "Turn the element along the flare line instead of keeping it upright.");
   registerFieldElements("elementUseLightColor", TypeBool, Offset(mElementUseLightColor, LightFlareData),
                         MaxElements, "Multiply the element's colour by the light's colour.");
   endFieldArray("Elements");
   endFieldGroup("FlareElements");

   Parent::initPersistFields();
}

// clang-format off
DefineSimMethod(LightFlareData, apply, void, (), , 2, 2,
   "Prepares the flare again after its fields changed.\n")
{
   // Counts the elements, rebuilds the index buffer and loads the texture again, so a new
   // elementDist takes effect.
   object->inspectPostApply();
}
// clang-format on
