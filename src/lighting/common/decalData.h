#pragma once

// DecalData: the datablock of one kind of decal, a textured square the decal manager lays onto the
// static geometry. It names the material, the square's size, the life and fade-out of its decals,
// the on-screen sizes at which they fade with distance, the draw order, the steepest face it
// covers and up to 16 frames cut out of the texture. Every DecalData added to the sim joins the set
// "DecalDataSet", through which decal files find datablocks by name.

#include "console/consoleTypes.h"
#include "console/simDataBlock.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mRect.h"

class GFXVertFormat;
class Material;
class MatInstance;

/// One vertex of clipped decal geometry, 48 bytes.
struct DecalVertex
{
   Point3F point;
   Point3F normal;
   Point3F tangent;
   GFXVertexColor color;
   Point2F texCoord;
   /// Position, normal, tangent, colour and texture coordinate; built once, shared by the process.
   static const GFXVertFormat* format();
};

class DecalData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(DecalData);

   /// The frame rectangles a datablock holds.
   static const S32 MaxTextureCoords = 16;
   /// The name of the set every added DecalData joins.
   static const char* const SetName;

   DecalData();
   ~DecalData() override;

   static void initPersistFields();

   bool onAdd() override;
   void onStaticFieldModified(const char* fieldName, const char* value) override;
   void inspectPostApply() override;
   void packData(BitStream* stream) override;
   /// A frame count outside 0..16 puts the stream into its error state (the datablock is refused);
   /// a float that is not finite becomes the field's default.
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;

   /// The frame rectangles of a texRows x texCols grid; textureCoordCount ends as the highest
   /// frame index. Counts outside 1..16 or a grid of more than 16 frames leave one whole frame.
   void computeTextureRects();
   /// Resolves materialName; an unknown name leaves the material as it was.
   void unpackUpdate();
   /// The resolved material, else "WarningMaterial".
   Material* getMaterial();
   /// The instance to draw with, made on first use and again when the material changed.
   MatInstance* getMaterialInstance();
   /// The frame of a new decal: a random one when randomize is set, else 'frame' (a negative frame
   /// counts as 0), within 0..textureCoordCount.
   S32 pickFrame() const;

   /// The DecalData of "DecalDataSet" whose lookupName is 'name' (case ignored), or null.
   static DecalData* findDatablock(const char* name);
   /// The set "DecalDataSet", made and put into the root group when missing.
   static SimSet* dataSet();

   F32 size = 5.0f;
   S32 lifeSpan = 5000;
   S32 fadeTime = 1000;
   S32 textureCoordCount = 1;
   RectF textureCoords[MaxTextureCoords];
   S32 frame = 0;
   bool randomize = false;
   S32 texRows = 1;
   S32 texCols = 1;
   F32 fadeStartPixelSize = -1.0f;
   F32 fadeEndPixelSize = 200.0f;
   String materialName;
   /// Reads null once the material is deleted, so a later draw resolves the name again.
   SimObjectPtr<Material> materialRef;
   /// Owned; made by getMaterialInstance, or handed in by an owner that builds its own.
   MatInstance* materialInstance = nullptr;
   String lookupName;
   U8 renderPriority = 10;
   U32 clipTypeMask = 512;
   F32 clippingAngle = 89.0f;
   /// Clipped vertices without a normal keep a zero one.
   bool skipNormalGeneration = false;

private:
   MatInstance* _initMaterial();
   /// Clamps a script frame count above 16 to 16, with a warning.
   void clampCoordCount();
};

DefineConsoleType(TypeDecalData, DecalData*);
