// The script face of CloudLayer: its class, types and fields.

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "environment/cloudLayer.h"
#include "math/mathTypes.h"

// Gives CloudLayer its console class and binds script fields to its public members by type and
// byte offset. The scroll offsets and the time of the last step are not registered: they are
// running state that starts at zero in each new object.
IMPLEMENT_CO_NETOBJECT_V1(CloudLayer);
SIM_REF_TYPE(CloudLayer);
DefineSimCreateExport(CloudLayer);
ConsoleDocClass(
    CloudLayer,
    "@brief A layer of clouds which change shape over time and are affected by scene lighting.\n");

void CloudLayer::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CloudLayer);
   beginFieldGroup("CloudLayer");
   registerField("texture", TypeImageFilename, Offset(mTextureName, CloudLayer),
                 "An RGBA texture which should contain normals and opacity (density).");
   // Scale, direction and speed exist once for each slot; the texture and the fields registered
   // after this array are shared by all three.
   beginFieldArray("Textures", SlotCount);
   registerFieldElements("texScale", TypeF32, Offset(mTexScale, CloudLayer), SlotCount,
                         "Controls the texture repeat of this slot.");
   registerFieldElements("texDirection", TypePoint2F, Offset(mTexDirection, CloudLayer), SlotCount,
                         "Controls the direction this slot scrolls.");
   registerFieldElements("texSpeed", TypeF32, Offset(mTexSpeed, CloudLayer), SlotCount,
                         "Controls the speed this slot scrolls.");
   endFieldArray("Textures");
   registerField("baseColor", TypeColorF, Offset(mBaseColor, CloudLayer),
                 "Base cloud color before lighting.");
   registerField("exposure", TypeF32, Offset(mExposure, CloudLayer),
                 "Brightness scale so CloudLayer can be overblown if desired.");
   // At zero or below, nothing is submitted for drawing.
   registerField("coverage", TypeF32, Offset(mCoverage, CloudLayer),
                 "Fraction of sky covered by clouds 0-1.");
   // Multiplies every slot's speed when the scroll advances: speed 0.005 with wind 2 moves like
   // 0.01, and wind 0 stops all three.
   registerField("windSpeed", TypeF32, Offset(mWindSpeed, CloudLayer),
                 "Overall scalar to texture scroll speed.");
   registerField("height", TypeF32, Offset(mHeight, CloudLayer),
                 "Abstract number which controls the curvature and height of the dome mesh.");
   endFieldGroup("CloudLayer");
   Parent::initPersistFields();
}
