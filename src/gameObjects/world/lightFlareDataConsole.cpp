// The script face of LightFlareData: its class, types, fields and the apply method.

#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/lightFlareData.h"
#include "math/mathTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(LightFlareData);
OBJECT_POINTER_CONSOLE_TYPE(LightFlareData)
SIM_REF_TYPE(LightFlareData);
DefineSimCreateExport(LightFlareData);
ConsoleDocClass(LightFlareData, "Defines a light flare effect usable by scene lights.\n");

void LightFlareData::initPersistFields()
{
   beginFieldGroup("LightFlareData");
   registerField("overallScale", TypeF32, Offset(mScale, LightFlareData),
                 "Size scale applied to all elements of the flare.");
   registerField(
       "occlusionRadius", TypeF32, Offset(mOcclusionRadius, LightFlareData),
       "If positive an occlusion query is used to test flare visibility, else it uses simple raycasts.");
   registerField(
       "renderReflectPass", TypeBool, Offset(mRenderReflectPass, LightFlareData),
       "If false the flare does not render in reflections, else only non-zero distance elements are "
       "rendered.");
   endFieldGroup("LightFlareData");

   beginFieldGroup("FlareElements");
   registerField("flareEnabled", TypeBool, Offset(mFlareEnabled, LightFlareData),
                 "Allows the user to disable this flare globally for any lights referencing it.");
   registerField("flareTexture", TypeImageFilename, Offset(mFlareTextureName, LightFlareData),
                 "The texture / sprite sheet for this flare.");
   registerField("flareTextureSize", TypePoint2I, Offset(mFlareTextureSize, LightFlareData),
                 "The size of the flare texture in pixels; the element rectangles are given in it.");
   beginFieldArray("Elements", MaxElements);
   registerFieldElements("elementRect", TypeRectF, Offset(mElementRect, LightFlareData), MaxElements,
                         "A rectangle specified in pixels of the flareTexture image.");
   registerFieldElements("elementDist", TypeF32, Offset(mElementDist, LightFlareData), MaxElements,
                         "Where this element appears along the flare beam.");
   registerFieldElements("elementScale", TypeF32, Offset(mElementScale, LightFlareData), MaxElements,
                         "Size scale applied to this element.");
   registerFieldElements("elementTint", TypeColorF, Offset(mElementTint, LightFlareData), MaxElements,
                         "Used to modulate this element's color if elementUseLightColor is false.");
   registerFieldElements(
       "elementRotate", TypeBool, Offset(mElementRotate, LightFlareData), MaxElements,
       "Defines if this element orients to point along the flare beam or if it is always upright.");
   registerFieldElements("elementUseLightColor", TypeBool, Offset(mElementUseLightColor, LightFlareData),
                         MaxElements, "If true this element's color is modulated by the light color.");
   endFieldArray("Elements");
   endFieldGroup("FlareElements");

   Parent::initPersistFields();
}

// clang-format off
DefineSimMethod(LightFlareData, apply, void, (), , 2, 2,
   "Intended as a helper to developers and editor scripts.\nForce trigger an inspectPostApply\n")
{
   object->inspectPostApply();
}
// clang-format on
