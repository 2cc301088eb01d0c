/*
 * Builds vertex layouts element by element and derives their size, flags and description text
 * lazily. Every edit only sets the dirty flag; the next query rebuilds all derived values in one
 * pass and clears it. The device's declaration is cached on top of that and is renewed when either
 * the layout or the current device has changed.
 */
#include "gfx/gfxVertexFormat.h"

#include "gfx/gfxDevice.h"

namespace GFXSemantic
{
const String POSITION("POSITION");
const String NORMAL("NORMAL");
const String TANGENT("TANGENT");
const String TANGENTW("TANGENTW");
const String BINORMAL("BINORMAL");
const String COLOR("COLOR");
const String TEXCOORD("TEXCOORD");
const String BLENDINDICES("BLENDINDICES");
const String BLENDWEIGHT("BLENDWEIGHT");
const String PADDING("PADDING");
} // namespace GFXSemantic

// Fixed sizes per type; rebuildDescription sums them, so a type missing here would add 0 and make
// the vertex size too small.
U32 GFXVertElement::sizeInBytes() const
{
   switch (type)
   {
   case GFXDeclTypeFloat:
      return 4;
   case GFXDeclTypeFloat2:
      return 8;
   case GFXDeclTypeFloat3:
      return 12;
   case GFXDeclTypeFloat4:
      return 16;
   case GFXDeclTypeColor:
   case GFXDeclTypeUByte4:
      return 4;
   }
   return 0;
}

// Elements keep the order of the calls, and that order is part of the description, so the same
// elements appended differently make another layout.
void GFXVertFormat::appendElement(const String& semantic, GFXDeclType type, U32 semanticIndex, U32 stream)
{
   GFXVertElement element;
   element.stream = stream;
   element.semantic = semantic;
   element.semanticIndex = semanticIndex;
   element.type = type;
   mElements.push_back(element);
   mDirty = true;
}

void GFXVertFormat::appendFormat(const GFXVertFormat& other, S32 stream)
{
   // A copy first: the other format may be this one.
   const Vector<GFXVertElement> elements = other.mElements;
   for (GFXVertElement element : elements)
   {
      // With -1 each element keeps its own stream; any other value moves all the appended ones to
      // that stream.
      if (stream != -1)
         element.stream = U32(stream);
      mElements.push_back(element);
   }
   mDirty = true;
}

void GFXVertFormat::removeAllElements()
{
   mElements.clear();
   mDecl = nullptr;
   mDirty = true;
}

// Const, yet it writes the mutable caches, so a format that threads share should be rebuilt before
// they first query it.
void GFXVertFormat::rebuildDescription() const
{
   // A declaration made before the change describes the old layout, even when another query
   // rebuilds the format before the next resolveDecl.
   mDecl = nullptr;
   mHasNormal = false;
   mHasTangent = false;
   mHasColor = false;
   mHasBlendIndices = false;
   mTexCoordCount = 0;
   mSizeInBytes = 0;
   String text;
   // Flags and counts start from zero above, since a rebuild may follow a removal. Names must
   // match in full: a TANGENTW element does not set the tangent flag.
   for (const GFXVertElement& element : mElements)
   {
      text += String::formatted("%d,%s,%d,%d\n", element.stream, element.semantic.chars(),
                                element.semanticIndex, S32(element.type));
      if (element.semantic == GFXSemantic::NORMAL)
         mHasNormal = true;
      else if (element.semantic == GFXSemantic::TANGENT)
         mHasTangent = true;
      else if (element.semantic == GFXSemantic::COLOR)
         mHasColor = true;
      else if (element.semantic == GFXSemantic::TEXCOORD)
         mTexCoordCount++;
      else if (element.semantic == GFXSemantic::BLENDINDICES)
         mHasBlendIndices = true;
      // Every element counts, padding and other streams included. Position, normal, colour and one
      // Float2 texture coordinate give 12 + 12 + 4 + 8 = 36 bytes.
      mSizeInBytes += element.sizeInBytes();
   }
   mDescription = text;
   mDirty = false;
}

const String& GFXVertFormat::descriptionText() const
{
   if (mDirty)
      rebuildDescription();
   return mDescription;
}

U32 GFXVertFormat::sizeInBytes() const
{
   if (mDirty)
      rebuildDescription();
   return mSizeInBytes;
}

U32 GFXVertFormat::texCoordCount() const
{
   if (mDirty)
      rebuildDescription();
   return mTexCoordCount;
}

bool GFXVertFormat::hasNormal() const
{
   if (mDirty)
      rebuildDescription();
   return mHasNormal;
}

bool GFXVertFormat::hasTangent() const
{
   if (mDirty)
      rebuildDescription();
   return mHasTangent;
}

bool GFXVertFormat::hasColor() const
{
   if (mDirty)
      rebuildDescription();
   return mHasColor;
}

bool GFXVertFormat::hasBlendIndices() const
{
   if (mDirty)
      rebuildDescription();
   return mHasBlendIndices;
}

U32 GFXVertFormat::blendIndexCount() const
{
   // This query also rebuilds a dirty format. The count itself is not cached, so the elements are
   // walked on each call.
   if (!hasBlendIndices())
      return 0;
   U32 count = 0;
   for (const GFXVertElement& element : mElements)
      if (element.semantic == GFXSemantic::BLENDINDICES)
         count++;
   return count;
}

// Needs a current device. The cached declaration is returned only if the layout is unchanged and
// the same device made it; the pointer stays owned by that device's cache.
GFXVertexDecl* GFXVertFormat::resolveDecl() const
{
   GFXDevice* device = GFXDevice::get();
   // The built-in formats live as long as the process, so a declaration may come from a device that
   // is gone.
   if (mDecl && !mDirty && mDeclDevice == device->serial())
      return mDecl;
   // If only the device changed, the description still holds and just the declaration is fetched
   // again.
   if (mDirty)
      rebuildDescription();
   mDecl = device->newVertexDecl(this);
   // A serial is kept rather than the device's address, because a later device could be allocated
   // at the same address.
   mDeclDevice = device->serial();
   return mDecl;
}
