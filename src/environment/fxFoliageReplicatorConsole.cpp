// The script face of fxFoliageReplicator: its class, types, fields and the client replication
// function.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "environment/fxReplicatorSets.h"
#include "environment/fxFoliageReplicator.h"
#include "math/mathTypes.h"

// Binds script field names straight to the members of mFieldData, so a value set by script lands
// in the settings struct that the rest of the class reads. Registration only describes the layout:
// it places no billboards and holds no value to its range. Placement is started from script by
// StartFoliageReplication, which walks fxFoliageSet and has each replicator it visits mark itself
// replicated and then create its foliage from the settings it holds at that moment.
IMPLEMENT_CO_NETOBJECT_V1(fxFoliageReplicator);
SIM_REF_TYPE(fxFoliageReplicator);
DefineSimCreateExport(fxFoliageReplicator);
ConsoleDocClass(fxFoliageReplicator, "@brief Scatters camera-facing billboards over the ground around it.\n\n@ingroup Foliage\n");
// The member argument is pasted into Offset, so the console reaches the value by its byte distance
// from the start of the object. The type argument must therefore match the member's C++ type, as
// TypeS32 does for an S32; the compiler does not compare the two.
#define FOLIAGE_FIELD(name, type, member, docs)                                                            \
   registerField(name, type, Offset(mFieldData.member, fxFoliageReplicator), docs)

// Static, because it describes the class and not one object. The defaults come from the
// initialisers in Settings, not from here.
void fxFoliageReplicator::initPersistFields()
{
   REGISTER_FIELDS_ONCE(fxFoliageReplicator);
   beginFieldGroup("Debugging");
   FOLIAGE_FIELD("UseDebugInfo", TypeBool, useDebugInfo, "Draws the culling bins as wire boxes.");
   FOLIAGE_FIELD("DebugBoxHeight", TypeF32, debugBoxHeight, "Fraction of a bin's height its debug box shows.");
   FOLIAGE_FIELD("HideFoliage", TypeBool, hideFoliage, "The billboards are not drawn.");
   FOLIAGE_FIELD("ShowPlacementArea", TypeBool, showPlacementArea, "Draws the placement rings in the editor.");
   FOLIAGE_FIELD("PlacementAreaHeight", TypeS32, placementBandHeight, "Height of the ring band.");
   FOLIAGE_FIELD("PlacementColour", TypeColorF, placementColour, "Colour of the rings.");
   endFieldGroup("Debugging");

   beginFieldGroup("Media");
   // Each client runs the generator itself, so the placement depends on this seed together with
   // the settings below and not on any sent positions.
   FOLIAGE_FIELD("Seed", TypeS32, seed, "Seed of the placement.");
   FOLIAGE_FIELD("FoliageFile", TypeFilename, foliageFile, "Image of the billboards.");
   // Each billboard takes four vertices, so 16384 * 4 = 65536 uses every 16-bit index from 0 to
   // 65535. The field accepts any S32; limitCounts() applies the range.
   FOLIAGE_FIELD("FoliageCount", TypeS32, foliageCount, "Billboards to place (0 to 16384).");
   // Attempts multiply with the count: the defaults allow 10 * 100 = 1000, the two upper limits
   // together 16384 * 1000 = 16384000.
   FOLIAGE_FIELD("FoliageRetries", TypeS32, foliageRetries, "Placement attempts per billboard (1 to 1000).");
   endFieldGroup("Media");

   beginFieldGroup("Area");
   // Inner radii of 0, the default, leave no hole, so the ring becomes a full ellipse.
   FOLIAGE_FIELD("InnerRadiusX", TypeS32, innerRadiusX, "Inner radius along x.");
   FOLIAGE_FIELD("InnerRadiusY", TypeS32, innerRadiusY, "Inner radius along y.");
   FOLIAGE_FIELD("OuterRadiusX", TypeS32, outerRadiusX, "Outer radius along x.");
   FOLIAGE_FIELD("OuterRadiusY", TypeS32, outerRadiusY, "Outer radius along y.");
   endFieldGroup("Area");

   beginFieldGroup("Dimensions");
   FOLIAGE_FIELD("MinWidth", TypeF32, minWidth, "Smallest width.");
   FOLIAGE_FIELD("MaxWidth", TypeF32, maxWidth, "Largest width.");
   FOLIAGE_FIELD("MinHeight", TypeF32, minHeight, "Smallest height.");
   FOLIAGE_FIELD("MaxHeight", TypeF32, maxHeight, "Largest height.");
   FOLIAGE_FIELD("FixAspectRatio", TypeBool, fixAspectRatio, "The width equals the height.");
   FOLIAGE_FIELD("FixSizeToMax", TypeBool, fixSizeToMax, "Every billboard takes the largest size.");
   FOLIAGE_FIELD("OffsetZ", TypeF32, offsetZ, "Vertical offset of each base point.");
   FOLIAGE_FIELD("RandomFlip", TypeBool, randomFlip, "Half the billboards are mirrored.");
   FOLIAGE_FIELD("UseTrueBillboards", TypeBool, useTrueBillboards, "Billboards face the camera fully.");
   endFieldGroup("Dimensions");

   beginFieldGroup("Culling");
   FOLIAGE_FIELD("UseCulling", TypeBool, useCulling, "Draws through the culling bins.");
   // The upper bound moves with the radii: the default outer radii of 128 give 8 to 128, and the
   // default of 64 lies inside it.
   FOLIAGE_FIELD("CullResolution", TypeS32, cullResolution, "Smallest bin size (8 to the larger outer radius).");
   FOLIAGE_FIELD("ViewDistance", TypeF32, viewDistance, "Distance up to which billboards are opaque.");
   FOLIAGE_FIELD("ViewClosest", TypeF32, viewClosest, "Distance from which billboards are opaque.");
   // This fade lies at the far edge. With the defaults billboards are opaque from 1 to 50, the far
   // fade spans 50 to 60 and the near one 0 to 1.
   FOLIAGE_FIELD("FadeInRegion", TypeF32, fadeInRegion, "Fade beyond the view distance.");
   FOLIAGE_FIELD("FadeOutRegion", TypeF32, fadeOutRegion, "Fade before the closest distance.");
   FOLIAGE_FIELD("AlphaCutoff", TypeF32, alphaCutoff, "Alpha-test reference.");
   FOLIAGE_FIELD("GroundAlpha", TypeF32, groundAlpha, "Alpha of a billboard at its base.");
   endFieldGroup("Culling");

   beginFieldGroup("Animation");
   FOLIAGE_FIELD("SwayOn", TypeBool, swayOn, "Billboards sway.");
   FOLIAGE_FIELD("SwaySync", TypeBool, swaySync, "All billboards sway in step.");
   FOLIAGE_FIELD("SwayMagSide", TypeF32, swayMagnitudeSide, "Side-to-side sway.");
   FOLIAGE_FIELD("SwayMagFront", TypeF32, swayMagnitudeFront, "Front-to-back sway.");
   FOLIAGE_FIELD("MinSwayTime", TypeF32, minSwayTime, "Shortest sway cycle in seconds.");
   FOLIAGE_FIELD("MaxSwayTime", TypeF32, maxSwayTime, "Longest sway cycle in seconds.");
   endFieldGroup("Animation");

   beginFieldGroup("Lighting");
   FOLIAGE_FIELD("LightOn", TypeBool, lightOn, "Luminance cycles over time.");
   FOLIAGE_FIELD("LightSync", TypeBool, lightSync, "All billboards share one luminance phase.");
   FOLIAGE_FIELD("MinLuminance", TypeF32, minLuminance, "Lowest luminance.");
   FOLIAGE_FIELD("MaxLuminance", TypeF32, maxLuminance, "Highest luminance.");
   FOLIAGE_FIELD("LightTime", TypeF32, lightTime, "Seconds per luminance cycle.");
   endFieldGroup("Lighting");

   beginFieldGroup("Restrictions");
   // The members from here on sit in the nested FxReplication::Allowed, held by value, so one
   // offset still reaches them.
   FOLIAGE_FIELD("AllowOnTerrain", TypeBool, allowed.terrain, "Billboards may stand on terrain.");
   FOLIAGE_FIELD("AllowOnInteriors", TypeBool, allowed.interiors, "Billboards may stand on walls.");
   FOLIAGE_FIELD("AllowOnStatics", TypeBool, allowed.statics, "Billboards may stand on static shapes.");
   FOLIAGE_FIELD("AllowOnWater", TypeBool, allowed.water, "Billboards may be placed where the ray meets water.");
   FOLIAGE_FIELD("AllowWaterSurface", TypeBool, allowed.waterSurface, "Billboards on water stand on its surface.");
   FOLIAGE_FIELD("AllowedTerrainSlope", TypeS32, allowed.slope, "Largest slope in degrees.");
   endFieldGroup("Restrictions");

   // Adds the fields of the base class, which scripts could not set on this class without this
   // call.
   Parent::initPersistFields();
}


DefineEngineFunction(StartFoliageReplication, void, (), , "Places the foliage of every client-side replicator.")
{
   // A missing object or one that is not a SimSet gives null, and the call then does nothing.
   if (SimSet* set = dynamic_cast<SimSet*>(Sim::lookupObject("fxFoliageSet")))
      FxReplication::visitClientReplicators<fxFoliageReplicator>(set,
                                                                 [](fxFoliageReplicator* replicator)
                                                                 {
                                                                    // Set first, so the flag is already true while
                                                                    // createFoliage() runs.
                                                                    replicator->setReplicated(true);
                                                                    replicator->createFoliage();
                                                                 });
}

#undef FOLIAGE_FIELD
