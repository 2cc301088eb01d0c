/*
 * Keeps decal datablocks findable by name, turns a texture grid into frame rectangles, resolves
 * the material and carries the fields over the network. The material is bound lazily: unpackUpdate
 * looks up the name, getMaterial retries or falls back, and getMaterialInstance rebuilds the
 * drawable instance when the material differs. packData and unpackData must handle the same fields
 * in the same order and widths. Frame counts are limited at several points because they index a
 * fixed array of 16 rectangles.
 */
#include "lighting/common/decalData.h"

#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxVertexFormat.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mRandom.h"

#include <cmath>

const char* const DecalData::SetName = "DecalDataSet";

const GFXVertFormat* DecalVertex::format()
{
   // The elements follow the member order of DecalVertex and their sizes add up to its stride: 12
   // + 12 + 12 + 4 + 8 = 48 bytes. A member added or moved there has to be matched here; the
   // assertion below catches a change in size but not a swap.
   static const GFXVertFormat sFormat = []
   {
      GFXVertFormat format;
      format.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3, 0, 0);
      format.appendElement(GFXSemantic::NORMAL, GFXDeclTypeFloat3, 0, 0);
      format.appendElement(GFXSemantic::TANGENT, GFXDeclTypeFloat3, 0, 0);
      format.appendElement(GFXSemantic::COLOR, GFXDeclTypeColor, 0, 0);
      format.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0, 0);
      format.rebuildDescription();
      return format;
   }();
   return &sFormat;
}
static_assert(sizeof(DecalVertex) == 48, "the decal vertex is 48 bytes");

namespace
{
// Filters NaN and infinity out of received floats. A NaN would slip through a range test such as
// size < 0 in onAdd, because comparisons with it are false.
F32 readFinite(BitStream* stream, F32 defaultValue)
{
   F32 value = defaultValue;
   stream->readF32(value);
   return std::isfinite(value) ? value : defaultValue;
}
} // namespace

DecalData::DecalData()
{
   // Every frame starts as the whole texture, so an index from pickFrame names a usable rectangle
   // even before a grid has been computed.
   for (RectF& rect : textureCoords)
      rect = RectF(0.0f, 0.0f, 1.0f, 1.0f);
}

DecalData::~DecalData()
{
   delete materialInstance;
}

// Returns null when the new set cannot be registered under the name; onAdd then carries on without
// joining a set, and findDatablock will not find the datablock.
SimSet* DecalData::dataSet()
{
   if (SimSet* set = Sim::lookupObjectOf<SimSet>(SetName))
      return set;
   SimSet* set = new SimSet;
   if (!set->registerWithSimNamed(SetName))
   {
      delete set;
      return nullptr;
   }
   Sim::rootGroup()->addObject(set);
   return set;
}

bool DecalData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (size < 0.0f)
   {
      Con::warnPrintf("DecalData::onAdd: size < 0");
      size = 0.0f;
   }
   if (SimSet* set = dataSet())
      set->addObject(this);
   clampCoordCount();
   // A 1 x 1 grid is left alone here, so rectangles and a count that were set directly survive
   // being added.
   if (texRows > 1 || texCols > 1)
      computeTextureRects();
   return true;
}

// Only the upper bound is enforced: 20 becomes 16, while a negative count stays and is read as 0
// by pickFrame and packData.
void DecalData::clampCoordCount()
{
   if (textureCoordCount > MaxTextureCoords)
   {
      Con::warnPrintf("DecalData(%s) textureCoordCount %d is above %d; %d frames are used", getName(),
                      textureCoordCount, MaxTextureCoords, MaxTextureCoords);
      textureCoordCount = MaxTextureCoords;
   }
}

void DecalData::onStaticFieldModified(const char* fieldName, const char* value)
{
   Parent::onStaticFieldModified(fieldName, value);
   // Before the datablock is added, field values are just stored, and onAdd does the checks it
   // needs. Afterwards a change has to be followed up here, as onAdd does not run again for it.
   if (!isProperlyAdded())
      return;
   if (compareTextNoCase(fieldName, "material") == 0)
   {
      materialName = value;
      unpackUpdate();
   }
   else if (compareTextNoCase(fieldName, "name") == 0)
      lookupName = getName();
   else if (compareTextNoCase(fieldName, "renderPriority") == 0 && renderPriority == 0)
      renderPriority = 1;
   else if (compareTextNoCase(fieldName, "textureCoordCount") == 0)
      clampCoordCount();
}

void DecalData::inspectPostApply()
{
   computeTextureRects();
}

bool DecalData::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   if (server)
      lookupName = getName();
   return true;
}

void DecalData::computeTextureRects()
{
   textureCoords[0] = RectF(0.0f, 0.0f, 1.0f, 1.0f);
   // Counts outside 1..16 would overflow the product or name no grid: both take the one-frame path.
   const bool countsValid =
       texRows >= 1 && texRows <= MaxTextureCoords && texCols >= 1 && texCols <= MaxTextureCoords;
   // The count holds the highest index, not the number of frames: 4 x 4 gives 15 and is accepted,
   // while 5 x 4 gives 19 and falls back to one frame. Invalid counts are given 16 to force the
   // same path.
   textureCoordCount = countsValid ? texRows * texCols - 1 : MaxTextureCoords;
   if (textureCoordCount >= MaxTextureCoords)
   {
      Con::warnPrintf("Coordinate max must be lower than 16 to be a valid decal !");
      texRows = 1;
      texCols = 1;
      textureCoordCount = 1;
   }
   const F32 stepX = texRows > 1 ? 1.0f / F32(texRows) : 0.0f;
   const F32 stepY = texCols > 1 ? 1.0f / F32(texCols) : 0.0f;
   if (frame < 0 || (texRows <= 1 && texCols <= 1))
      return;
   // texRows counts steps along x and texCols steps along y, with x running fastest. For texRows 4
   // and texCols 2, frame 5 is reached at j = 2, k = 2 and starts at (0.25, 0.5) with an extent of
   // 0.25 by 0.5.
   S32 i = 0;
   for (S32 j = 1; j <= texCols && i <= textureCoordCount; j++)
   {
      for (S32 k = 1; k <= texRows && i <= textureCoordCount; k++, i++)
      {
         RectF& rect = textureCoords[i];
         if (texRows > 1)
         {
            rect.point.x = F32(k - 1) * stepX;
            rect.extent.x = stepX;
         }
         if (texCols > 1)
         {
            rect.point.y = F32(j - 1) * stepY;
            rect.extent.y = stepY;
         }
      }
   }
}

S32 DecalData::pickFrame() const
{
   const S32 highest = textureCoordCount > 0 ? textureCoordCount : 0;
   // The frame index names one of the 16 rectangles whatever the fields hold.
   const S32 last = highest < MaxTextureCoords ? highest : MaxTextureCoords - 1;
   // A random frame is a display draw: it never takes a value from the generator the simulation
   // and the level generation draw from.
   const U32 value = randomize ? EffectRandom::display().next31() : U32(frame < 0 ? 0 : frame);
   // The divisor is at least 1 because last is never negative. With a highest index of 3, frame 5
   // wraps to 5 % 4 = 1; with a count of 16, last is 15.
   return S32(value % U32(last + 1));
}

void DecalData::unpackUpdate()
{
   if (materialName.hasNoChars())
      return;
   Material* material = Sim::lookupObjectOf<Material>(materialName.chars());
   if (!material)
   {
      Con::normalPrintf("DecalData::unpackUpdate, failed to find Material of name %s!", materialName.chars());
      return;
   }
   // The reference is set before the rebuild because _initMaterial asks getMaterial for it.
   // Without an existing instance nothing is built yet; getMaterialInstance does that on demand.
   materialRef = material;
   if (materialInstance)
      _initMaterial();
}

Material* DecalData::getMaterial()
{
   if (!materialRef)
      unpackUpdate();
   if (!materialRef)
      materialRef = Sim::lookupObjectOf<Material>("WarningMaterial");
   return materialRef;
}

MatInstance* DecalData::getMaterialInstance()
{
   if (materialInstance && materialInstance->getMaterial() == getMaterial())
      return materialInstance;
   return _initMaterial();
}

MatInstance* DecalData::_initMaterial()
{
   // Deleting the old instance invalidates pointers that getMaterialInstance returned earlier, so
   // callers should fetch it again rather than keep it across a material change.
   delete materialInstance;
   materialInstance = nullptr;
   MaterialManager* materials = MaterialManager::get();
   Material* material = getMaterial();
   if (material)
      materialInstance = material->newMatInstance();
   else if (materials)
      materialInstance = materials->instanceFromName("WarningMaterial");
   // Without a material manager there are no default features to initialise with, so the instance
   // is returned as created, or null.
   if (!materialInstance || !materials)
      return materialInstance;
   GFXRenderStateDesc state;
   state.setDepthTest(true, false);
   materialInstance->applyUserStateDesc(state);
   materialInstance->initFeatures(materials->defaultFeatures(), DecalVertex::format());
   if (!materialInstance->isValid())
   {
      Con::errorPrintf("DecalData::_initMaterial - failed to create material instance for '%s'",
                       materialName.chars());
      delete materialInstance;
      materialInstance = materials->instanceFromName("WarningMaterial");
      if (materialInstance)
         materialInstance->initFeatures(materials->defaultFeatures(), DecalVertex::format());
   }
   return materialInstance;
}

DecalData* DecalData::findDatablock(const char* name)
{
   SimSet* set = Sim::lookupObjectOf<SimSet>(SetName);
   if (!set)
   {
      // A set that was missing is created for later use; being new, it holds nothing to search, so
      // the answer is null.
      dataSet();
      return nullptr;
   }
   for (SimSetTreeIterator it(set); SimObject* object = it.current(); it.next())
   {
      DecalData* data = dynamic_cast<DecalData*>(object);
      if (!data)
      {
         // The iterator also yields nested sets, which are passed over silently; an object of
         // another class is reported and skipped.
         if (!dynamic_cast<SimSet*>(object))
            Con::errorPrintf("DecalData::findDatablock - found a class %s object in DecalDataSet!",
                             object->getClassName());
         continue;
      }
      if (compareTextNoCase(data->lookupName.chars(), name) == 0)
         return data;
   }
   return nullptr;
}

void DecalData::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeStringObject(lookupName);
   stream->writeF32(size);
   stream->writeStringObject(materialName);
   stream->writeU32(lifeSpan);
   stream->writeU32(fadeTime);
   // Clamping to 0..16 keeps the receiver from refusing the datablock: a count of -1 is sent as 0
   // and 20 as 16.
   const S32 count = textureCoordCount < 0
                         ? 0
                         : (textureCoordCount > MaxTextureCoords ? MaxTextureCoords : textureCoordCount);
   stream->writeU32(count);
   for (S32 i = 0; i < count; i++)
   {
      stream->writeF32(textureCoords[i].point.x);
      stream->writeF32(textureCoords[i].point.y);
      stream->writeF32(textureCoords[i].extent.x);
      stream->writeF32(textureCoords[i].extent.y);
   }
   stream->writeF32(fadeStartPixelSize);
   stream->writeF32(fadeEndPixelSize);
   stream->writeByte(renderPriority);
   stream->writeU32(clipTypeMask);
   stream->writeF32(clippingAngle);
   stream->writeU32(texRows);
   stream->writeU32(texCols);
   stream->writeU32(frame);
   stream->writeByte(U8(randomize ? 1 : 0));
}

void DecalData::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   stream->readStringObject(&lookupName);
   size = readFinite(stream, 5.0f);
   stream->readStringObject(&materialName);
   // The material may not be known yet at this point; the failed lookup is logged and getMaterial
   // tries again later.
   unpackUpdate();
   stream->readU32(lifeSpan);
   stream->readU32(fadeTime);
   S32 count = 0;
   stream->readU32(count);
   // The count is checked before it is stored or used as a loop bound, since a larger one would
   // write past textureCoords. On refusal the fields read so far keep their new values and the
   // rest stay unread.
   if (count < 0 || count > MaxTextureCoords)
   {
      stream->setError();
      return;
   }
   textureCoordCount = count;
   for (S32 i = 0; i < count; i++)
   {
      const F32 left = readFinite(stream, 0.0f);
      const F32 top = readFinite(stream, 0.0f);
      const F32 width = readFinite(stream, 1.0f);
      const F32 height = readFinite(stream, 1.0f);
      textureCoords[i] = RectF(left, top, width, height);
   }
   fadeStartPixelSize = readFinite(stream, -1.0f);
   fadeEndPixelSize = readFinite(stream, 200.0f);
   stream->readByte(renderPriority);
   stream->readU32(clipTypeMask);
   clippingAngle = readFinite(stream, 89.0f);
   stream->readU32(texRows);
   stream->readU32(texCols);
   stream->readU32(frame);
   U8 random = 0;
   stream->readByte(random);
   randomize = random != 0;
}
