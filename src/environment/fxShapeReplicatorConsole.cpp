// The script face of fxShapeReplicator and its copies: classes, types, fields and the client
// replication function.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "environment/fxReplicatorSets.h"
#include "environment/fxShapeReplicator.h"
#include "math/mathTypes.h"

// Both classes are registered as console and network classes, though the replicator sends its
// settings and each side builds the copies for itself.
IMPLEMENT_CO_NETOBJECT_V1(fxShapeReplicator);
SIM_REF_TYPE(fxShapeReplicator);
DefineSimCreateExport(fxShapeReplicator);
ConsoleDocClass(fxShapeReplicator, "@brief Scatters copies of a shape over the ground around it.\n\n@ingroup Foliage\n");
IMPLEMENT_CO_NETOBJECT_V1(fxShapeReplicatedStatic);
SIM_REF_TYPE(fxShapeReplicatedStatic);
DefineSimCreateExport(fxShapeReplicatedStatic);
ConsoleDocClass(fxShapeReplicatedStatic, "@brief A static shape placed by a shape replicator.\n\n@ingroup Foliage\n");
// Ties each script name to a member of mFieldData. No field here has a check of its own: a count
// out of range stays as written until limitCounts runs, in the inspector's apply, on a received
// update or when copies are created.
void fxShapeReplicator::initPersistFields()
{
   REGISTER_FIELDS_ONCE(fxShapeReplicator);
   beginFieldGroup("Debugging");
   // Changing the value alone leaves existing copies standing; it is createShapes, called by
   // rebuild, that looks at it.
   registerField("HideReplications", TypeBool, Offset(mFieldData.hideReplications, fxShapeReplicator),
                 "No copies are made; existing ones go at the next rebuild.");
   registerField("ShowPlacementArea", TypeBool, Offset(mFieldData.showPlacementArea, fxShapeReplicator),
                 "Draws the placement rings while the editor is enabled.");
   // The script name differs from the member's. The band is centred on the replicator, so a height
   // of 25 reaches from -12.5 to 12.5.
   registerField("PlacementAreaHeight", TypeS32, Offset(mFieldData.placementBandHeight, fxShapeReplicator),
                 "Height of the ring band in world units.");
   registerField("PlacementColour", TypeColorF, Offset(mFieldData.placementColour, fxShapeReplicator),
                 "Colour of the rings.");
   endFieldGroup("Debugging");

   beginFieldGroup("Media");
   registerField("ShapeFile", TypeShapeFilename, Offset(mFieldData.shapeFile, fxShapeReplicator),
                 "Shape file of the copies.");
   endFieldGroup("Media");

   beginFieldGroup("Replications");
   // With the other settings and the ground unchanged, the same seed gives the same layout;
   // another number is enough to get a new one.
   registerField("Seed", TypeS32, Offset(mFieldData.randomSeed, fxShapeReplicator), "Seed of the placement.");
   registerField("ShapeCount", TypeS32, Offset(mFieldData.shapeCount, fxShapeReplicator),
                 "Number of copies to place (0 to 16384).");
   // Together with ShapeCount this bounds the cost of a rebuild: the defaults of 10 copies and 100
   // attempts mean at most 1000 attempts, each with one ray, or two where water is met.
   registerField("ShapeRetries", TypeS32, Offset(mFieldData.shapeRetries, fxShapeReplicator),
                 "Placement attempts per copy (1 to 1000).");
   endFieldGroup("Replications");

   beginFieldGroup("Placement Radius");
   // Equal inner and outer radii leave nothing to interpolate, so the copies stand on the ellipse
   // itself. An axis with both at 0 keeps them on the centre line. The radii are whole world
   // units.
   registerField("InnerRadiusX", TypeS32, Offset(mFieldData.innerRadiusX, fxShapeReplicator), "Inner radius along x.");
   registerField("InnerRadiusY", TypeS32, Offset(mFieldData.innerRadiusY, fxShapeReplicator), "Inner radius along y.");
   registerField("OuterRadiusX", TypeS32, Offset(mFieldData.outerRadiusX, fxShapeReplicator), "Outer radius along x.");
   registerField("OuterRadiusY", TypeS32, Offset(mFieldData.outerRadiusY, fxShapeReplicator), "Outer radius along y.");
   endFieldGroup("Placement Radius");

   beginFieldGroup("Restraints");
   // The surface switches refuse a hit; they do not let the ray pass through. Where a wall covers
   // the terrain and walls are off, the attempt fails and the terrain below is not tried.
   registerField("AllowOnTerrain", TypeBool, Offset(mFieldData.allowed.terrain, fxShapeReplicator),
                 "Copies may stand on terrain.");
   registerField("AllowOnInteriors", TypeBool, Offset(mFieldData.allowed.interiors, fxShapeReplicator),
                 "Copies may stand on walls.");
   registerField("AllowOnStatics", TypeBool, Offset(mFieldData.allowed.statics, fxShapeReplicator),
                 "Copies may stand on static shapes.");
   registerField("AllowOnWater", TypeBool, Offset(mFieldData.allowed.water, fxShapeReplicator),
                 "Copies may be placed where the ray meets water.");
   // Has no effect while AllowOnWater is off, since a hit on water is refused before this is
   // looked at.
   registerField("AllowWaterSurface", TypeBool, Offset(mFieldData.allowed.waterSurface, fxShapeReplicator),
                 "Copies on water stand on its surface instead of the ground below.");
   // ShapeRotateMin and ShapeRotateMax are ignored while this is on.
   registerField("AlignToTerrain", TypeBool, Offset(mFieldData.alignToTerrain, fxShapeReplicator),
                 "The rotation comes from the surface normal.");
   registerField("Interactions", TypeBool, Offset(mFieldData.interactions, fxShapeReplicator),
                 "A server-side replicator makes copies too.");
   // At the default of 90 the normal's z has to be at least about 0, which lets vertical faces
   // pass; at 0 only level ground does.
   registerField("AllowedTerrainSlope", TypeS32, Offset(mFieldData.allowed.slope, fxShapeReplicator),
                 "Largest angle in degrees between the surface normal and the vertical.");
   registerField("TerrainAlignment", TypePoint3F, Offset(mFieldData.terrainAlignment, fxShapeReplicator),
                 "Factors on the surface normal's components with AlignToTerrain.");
   endFieldGroup("Restraints");

   beginFieldGroup("Object Transforms");
   // Each axis gets its own draw, so a range can change a copy's proportions as well as its size.
   // Equal limits fix the scale but still use up the draw.
   registerField("ShapeScaleMin", TypePoint3F, Offset(mFieldData.shapeScaleMin, fxShapeReplicator),
                 "Smallest scale per axis.");
   registerField("ShapeScaleMax", TypePoint3F, Offset(mFieldData.shapeScaleMax, fxShapeReplicator),
                 "Largest scale per axis.");
   registerField("ShapeRotateMin", TypePoint3F, Offset(mFieldData.shapeRotateMin, fxShapeReplicator),
                 "Smallest rotation per axis in degrees.");
   registerField("ShapeRotateMax", TypePoint3F, Offset(mFieldData.shapeRotateMax, fxShapeReplicator),
                 "Largest rotation per axis in degrees.");
   registerField("OffsetZ", TypeS32, Offset(mFieldData.offsetZ, fxShapeReplicator),
                 "Vertical offset added to each copy.");
   endFieldGroup("Object Transforms");

   Parent::initPersistFields();
}


// The settings stay as they are, so the result differs from the last one only where the ground or
// the replicator's settings have changed since. Replicators with HideReplications end up without
// copies.
DefineEngineFunction(StartClientReplication, void, (), , "Rebuilds the copies of every client-side replicator.")
{
   // onAdd puts each replicator into this set. If the name finds nothing, or something that is not
   // a set, the call does nothing.
   if (SimSet* set = dynamic_cast<SimSet*>(Sim::lookupObject("fxReplicatorSet")))
      FxReplication::visitClientReplicators<fxShapeReplicator>(set,
                                                               [](fxShapeReplicator* replicator) { replicator->rebuild(); });
}
