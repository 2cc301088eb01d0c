// The script face of DecalData: its class, types, fields and the postApply method.

#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "lighting/common/decalData.h"
#include "math/mathTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(DecalData);
OBJECT_POINTER_CONSOLE_TYPE(DecalData)
SIM_REF_TYPE(DecalData);
DefineSimCreateExport(DecalData);
ConsoleDocClass(DecalData, "A kind of decal: its material, size, life, fading and texture frames.\n");

// Ties each script name to a member through its byte offset. The offset carries no type, so the
// type tag beside it has to agree with the member's real type when either one changes.
void DecalData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(DecalData);
   beginFieldGroup("Decal");
   registerField("size", TypeF32, Offset(size, DecalData),
                 "Width and height of the decal square before scaling.");
   registerField("material", TypeMaterialName, Offset(materialName, DecalData), "Material to draw with.");
   registerField("lifeSpan", TypeS32, Offset(lifeSpan, DecalData), "Milliseconds a decal lives.");
   // The fade follows the life span instead of being part of it. With lifeSpan 5000 and fadeTime
   // 1000, an ageing decal is at half visibility after 5500 ms and removed at 6000 ms.
   registerField("fadeTime", TypeS32, Offset(fadeTime, DecalData),
                 "Milliseconds over which a decal fades out at the end of its life.");
   endFieldGroup("Decal");

   beginFieldGroup("Rendering");
   // A negative value makes DecalInstance::pixelSize return FLT_MAX, and prepareFrameDecals then
   // skips the fadeEndPixelSize cut as well, so distance alone no longer hides such a decal.
   registerField("fadeStartPixelSize", TypeF32, Offset(fadeStartPixelSize, DecalData),
                 "On-screen size below which decals start to fade; negative switches size fading off.");
   registerField("fadeEndPixelSize", TypeF32, Offset(fadeEndPixelSize, DecalData),
                 "On-screen size below which decals are not drawn.");
   // Serves as the default for decals whose own renderPriority is 0; a non-zero priority on the
   // instance wins.
   registerField("renderPriority", TypeS8, Offset(renderPriority, DecalData),
                 "Draw order of overlapping decals, lower first.");
   // DecalManager::clipDecal turns this into a cosine for the clipper, so 60 degrees becomes a
   // facing tolerance of 0.5.
   registerField("clippingAngle", TypeF32, Offset(clippingAngle, DecalData),
                 "Largest angle in degrees between a face's normal and the decal's normal.");
   endFieldGroup("Rendering");

   beginFieldGroup("Texturing");
   registerField("frame", TypeS32, Offset(frame, DecalData), "Frame used when randomize is off.");
   registerField("randomize", TypeBool, Offset(randomize, DecalData), "Each new decal picks a random frame.");
   registerField("textureCoordCount", TypeS32, Offset(textureCoordCount, DecalData),
                 "Number of frames (at most 16).");
   registerField("texRows", TypeS32, Offset(texRows, DecalData), "Grid frames along the texture's x axis.");
   registerField("texCols", TypeS32, Offset(texCols, DecalData), "Grid frames along the texture's y axis.");
   // The element count is the same constant that bounds frame numbers when a decal file is read
   // and when geometry is built.
   registerFieldElements("textureCoords", TypeRectF, Offset(textureCoords, DecalData), MaxTextureCoords,
                         "Hand-placed frame rectangles: left, top, width, height.");
   endFieldGroup("Texturing");

   Parent::initPersistFields();
}

// clang-format off
DefineSimMethod(DecalData, postApply, void, (), , 2, 2,
   "Recomputes the frame rectangles after the grid fields changed.\n")
{
   object->inspectPostApply();
}
// clang-format on
