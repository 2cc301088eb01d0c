// The script face of BasicClouds: its class, types and fields.

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "environment/basicClouds.h"
#include "math/mathTypes.h"

// Gives BasicClouds its console class and lets script reach its public members. Each field is
// bound to a member array by type and byte offset, with no setter named, so the type passed here
// must match the element type of the member.
IMPLEMENT_CO_NETOBJECT_V1(BasicClouds);
SIM_REF_TYPE(BasicClouds);
DefineSimCreateExport(BasicClouds);
ConsoleDocClass(BasicClouds,
                "@brief Renders up to three layers of scrolling cloud-cover textures overhead.\n\n"
                "BasicClouds is not affected by scene lighting and is therefore not appropriate "
                "for scenes in which lighting radically changes, such as day/night.\n");

void BasicClouds::initPersistFields()
{
   REGISTER_FIELDS_ONCE(BasicClouds);
   beginFieldGroup("BasicClouds");
   // The fields of a layer are elements of arrays. Each registration passes the same LayerCount
   // the members are declared with, so the last valid index is 2.
   beginFieldArray("Layers", LayerCount);
   registerFieldElements("layerEnabled", TypeBool, Offset(mLayerEnabled, BasicClouds), LayerCount,
                         "Enable or disable rendering of this layer.");
   registerFieldElements("texture", TypeImageFilename, Offset(mTexName, BasicClouds), LayerCount,
                         "Texture for this layer.");
   registerFieldElements("texScale", TypeF32, Offset(mTexScale, BasicClouds), LayerCount,
                         "Texture repeat for this layer.");
   // Starts as (1, 0) on every layer; it is the differing default speeds (0.0005, 0.001 and
   // 0.0003) that make the layers drift apart.
   registerFieldElements("texDirection", TypePoint2F, Offset(mTexDirection, BasicClouds), LayerCount,
                         "Texture scroll direction for this layer, relative to the world axis.");
   registerFieldElements("texSpeed", TypeF32, Offset(mTexSpeed, BasicClouds), LayerCount,
                         "Texture scroll speed for this layer.");
   registerFieldElements("texOffset", TypePoint2F, Offset(mTexOffset, BasicClouds), LayerCount,
                         "UV offset for this layer.");
   registerFieldElements("height", TypeF32, Offset(mHeight, BasicClouds), LayerCount,
                         "Abstract number which controls the curvature and height of the dome mesh");
   endFieldArray("Layers");
   endFieldGroup("BasicClouds");
   Parent::initPersistFields();
}
