// The script face of GroundCover: its class, types, fields and variables.

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "environment/groundCover.h"
#include "math/mathTypes.h"

// Script code can create and edit a GroundCover through the registrations here. The class must be
// declared to the console before its fields and variables mean anything to a script.
IMPLEMENT_CO_NETOBJECT_V1(GroundCover);
SIM_REF_TYPE(GroundCover);
DefineSimCreateExport(GroundCover);
ConsoleDocClass(GroundCover, "@brief Covers the terrain around the camera with small billboards and shapes.\n\n"
                             "@ingroup Foliage\n");

// Fields are bound by their byte offset within the object. No registration passes a setter or a
// range, so the limits quoted in the help texts are just words at this point, and a new limit has
// to be applied in the code that reads the member.
void GroundCover::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GroundCover);
   beginFieldGroup("GroundCover General");
   registerField("material", TypeMaterialName, Offset(mMaterialName, GroundCover),
                 "Material of all billboards.");
   registerField("radius", TypeF32, Offset(mRadius, GroundCover), "Outer generation radius around the camera.");
   // The script name differs from the member. submitRenderInstances sends this value and the
   // radius to the shader as one pair, the start and the end of the fade.
   registerField("dissolveRadius", TypeF32, Offset(mFadeRadius, GroundCover),
                 "Distance at which billboards begin to fade; not above radius.");
   // The factor applies to both fade radii: at 0.5, radii of 50 and 200 become 25 and 100 in a
   // reflection. At 0 or less submitRenderInstances returns before the shapes as well as the
   // billboards.
   registerField("reflectScale", TypeF32, Offset(mReflectRadiusScale, GroundCover),
                 "Factor on the fade radii in reflection passes; 0 or less draws no cover in reflections.");
   registerField("gridSize", TypeS32, Offset(mGridSize, GroundCover),
                 "Cells per axis of the grid (2 to 64).");
   registerField("zOffset", TypeF32, Offset(mZOffset, GroundCover), "Height added to every element.");
   registerField("seed", TypeS32, Offset(mRandomSeed, GroundCover),
                 "Seed shared by all cells.");
   registerField("maxElements", TypeS32, Offset(mMaxPlacement, GroundCover),
                 "Elements in the whole grid at full density.");
   // Converted to radians when the camera axes are chosen. At 90 or more the limit has no effect
   // and billboards follow the camera's own up axis.
   registerField("maxBillboardTiltAngle", TypeF32, Offset(mMaxBillboardTiltAngle, GroundCover),
                 "Degrees that billboards may tilt towards a camera looking down.");
   // Applied as the far distance of the culling frustum, so a shape whose box reaches across that
   // distance is still drawn.
   registerField("shapeCullRadius", TypeF32, Offset(mShapeCullRadius, GroundCover),
                 "Distance beyond which shapes are not drawn.");
   // When off, a shadow pass ends early in submitRenderInstances. Billboards are not drawn in
   // shadow passes with either setting.
   registerField("shapesCastShadows", TypeBool, Offset(mShapesCastShadows, GroundCover),
                 "Shapes are drawn in shadow passes.");

   // These are parallel arrays: index i in each of them describes cover type i. An element carries
   // that index, which selects its shape instance and is passed to the shader in the billboard's
   // vertices.
   beginFieldArray("Types", MAX_COVERTYPES);
   registerFieldElements("billboardUVs", TypeRectUV, Offset(mBillboardRects, GroundCover), MAX_COVERTYPES,
                         "Texture rectangle (x, y, width, height) of the type's billboard.");
   registerFieldElements("shapeFilename", TypeFilename, Offset(mShapeFilenames, GroundCover), MAX_COVERTYPES,
                         "Shape file; when it loads, the type places shapes instead of billboards.");
   registerFieldElements("layer", TypeTerrainMaterialName, Offset(mLayer, GroundCover), MAX_COVERTYPES,
                         "Terrain material to which the type is limited; empty for no limit.");
   registerFieldElements("invertLayer", TypeBool, Offset(mInvertLayer, GroundCover), MAX_COVERTYPES,
                         "The layer names the material to avoid instead.");
   registerFieldElements("probability", TypeF32, Offset(mProbability, GroundCover), MAX_COVERTYPES,
                         "Relative share of the type among all types.");
   registerFieldElements("sizeMin", TypeF32, Offset(mSizeMin, GroundCover), MAX_COVERTYPES,
                         "Smallest element size.");
   registerFieldElements("sizeMax", TypeF32, Offset(mSizeMax, GroundCover), MAX_COVERTYPES,
                         "Largest element size.");
   registerFieldElements("sizeExponent", TypeF32, Offset(mSizeExponent, GroundCover), MAX_COVERTYPES,
                         "Exponent biasing the size between sizeMin and sizeMax.");
   registerFieldElements("windScale", TypeF32, Offset(mWindScale, GroundCover), MAX_COVERTYPES,
                         "Wind amplitude of the type's billboards.");
   registerFieldElements("maxSlope", TypeF32, Offset(mMaxSlope, GroundCover), MAX_COVERTYPES,
                         "Steepest terrain in degrees; 0 for no limit.");
   registerFieldElements("minElevation", TypeF32, Offset(mMinElevation, GroundCover), MAX_COVERTYPES,
                         "Lowest world height.");
   registerFieldElements("maxElevation", TypeF32, Offset(mMaxElevation, GroundCover), MAX_COVERTYPES,
                         "Highest world height.");
   registerFieldElements("minClumpCount", TypeS32, Offset(mMinClumpCount, GroundCover), MAX_COVERTYPES,
                         "Fewest elements in a clump.");
   registerFieldElements("maxClumpCount", TypeS32, Offset(mMaxClumpCount, GroundCover), MAX_COVERTYPES,
                         "Most elements in a clump.");
   registerFieldElements("clumpExponent", TypeF32, Offset(mClumpCountExponent, GroundCover), MAX_COVERTYPES,
                         "Exponent biasing the clump size between the two counts.");
   registerFieldElements("clumpRadius", TypeF32, Offset(mClumpRadius, GroundCover), MAX_COVERTYPES,
                         "Side of the square around a clump's centre over which its members spread.");
   // The name has to match the one given to beginFieldArray, and the array closes before the group
   // that contains it.
   endFieldArray("Types");
   endFieldGroup("GroundCover General");

   beginFieldGroup("GroundCover Wind");
   // Copied to the shader constant as entered; neither submitRenderInstances nor setConsts
   // normalises it.
   registerField("windDirection", TypePoint2F, Offset(mWindDirection, GroundCover), "Direction of the wind.");
   registerField("windGustLength", TypeF32, Offset(mWindGustLength, GroundCover), "Distance in metres between gust peaks.");
   // Multiplied by the simulation time in seconds to give a phase. A change while running
   // therefore makes the gusts jump: at 100 seconds, going from 0.5 to 0.6 moves the phase from 50
   // to 60.
   registerField("windGustFrequency", TypeF32, Offset(mWindGustFrequency, GroundCover),
                 "Gust peaks per second.");
   registerField("windGustStrength", TypeF32, Offset(mWindGustStrength, GroundCover),
                 "Largest displacement in metres by a gust.");
   // Also multiplied by the running time, so an edit shifts the turbulence at once.
   registerField("windTurbulenceFrequency", TypeF32, Offset(mWindTurbulenceFrequency, GroundCover),
                 "Speed of the turbulence.");
   registerField("windTurbulenceStrength", TypeF32, Offset(mWindTurbulenceStrength, GroundCover),
                 "Largest displacement in metres by turbulence.");
   endFieldGroup("GroundCover Wind");

   beginFieldGroup("GroundCover Debug");
   // If no frustum with a position away from the origin is held yet, one is still taken from the
   // view before the freeze takes hold.
   registerField("lockFrustum", TypeBool, Offset(mDebugLockFrustum, GroundCover),
                 "Freezes the culling frustum, and so the generation.");
   // Cells without elements, and cells outside the culling frustum, get no box.
   registerField("renderCells", TypeBool, Offset(mDebugRenderCells, GroundCover),
                 "Draws the grid cells.");
   registerField("noBillboards", TypeBool, Offset(mDebugNoBillboards, GroundCover),
                 "Draws no billboards.");
   registerField("noShapes", TypeBool, Offset(mDebugNoShapes, GroundCover),
                 "Draws no shapes.");
   endFieldGroup("GroundCover Debug");

   Parent::initPersistFields();
}

// The variables are bound to static members by address, so there is one value for the whole class
// and not one per cover. The type given to each binding must match the type of the static it
// points to.
void GroundCover::consoleInit()
{
   Con::bindTypedVariable("$pref::GroundCover::densityScale", TypeF32, &smDensityScale,
                          "A global factor on every ground cover's maxElements.\n"
                          "@ingroup Foliage");
   // The counters are zeroed when submitRenderInstances starts a normal pass and are counted up
   // while cells are drawn, so a value written by a script does not last.
   Con::bindTypedVariable("$GroundCover::renderedCells", TypeS32, &smRenderedCells,
                          "Cells drawn in the last normal pass.\n@ingroup Foliage");
   Con::bindTypedVariable("$GroundCover::renderedBillboards", TypeS32, &smRenderedBillboards,
                          "Billboards drawn in the last normal pass.\n@ingroup Foliage");
   Con::bindTypedVariable("$GroundCover::renderedBatches", TypeS32, &smRenderedBatches,
                          "Billboard batches drawn in the last normal pass.\n@ingroup Foliage");
   Con::bindTypedVariable("$GroundCover::renderedShapes", TypeS32, &smRenderedShapes,
                          "Shapes drawn in the last normal pass.\n@ingroup Foliage");
}
