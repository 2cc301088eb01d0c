#pragma once

// Vertex formats: the layout of one vertex as an ordered list of elements. The description text,
// one line per element, is the identity of a layout; the device turns a format into a back-end
// vertex declaration on demand and caches one declaration per description.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxEnums.h"

/// The semantic names elements are matched by.
namespace GFXSemantic
{
extern const String POSITION;
extern const String NORMAL;
extern const String TANGENT;
extern const String TANGENTW;
extern const String BINORMAL;
extern const String COLOR;
extern const String TEXCOORD;
extern const String BLENDINDICES;
extern const String BLENDWEIGHT;
/// Takes space in the vertex but carries no data.
extern const String PADDING;
} // namespace GFXSemantic

/// A back-end's vertex declaration; the device's cache owns it.
class GFXVertexDecl
{
public:
   virtual ~GFXVertexDecl() = default;
};

struct GFXVertElement
{
   /// The vertex stream the element is read from.
   U32 stream = 0;
   String semantic;
   /// Tells elements of one semantic apart (texture coordinate sets 0, 1, ...).
   U32 semanticIndex = 0;
   GFXDeclType type = GFXDeclTypeFloat4;

   /// The size of the element's type; 0 for a type outside the known ones.
   U32 sizeInBytes() const;
};

class GFXVertFormat
{
public:
   GFXVertFormat() = default;

   void appendElement(const String& semantic, GFXDeclType type, U32 semanticIndex = 0, U32 stream = 0);
   /// Appends copies of the other format's elements, on 'stream' unless it is -1.
   void appendFormat(const GFXVertFormat& other, S32 stream = -1);
   /// Removes every element and forgets the declaration.
   void removeAllElements();
   void copyFrom(const GFXVertFormat& other) { *this = other; }

   /// Recomputes the flags, counts, size and description.
   void rebuildDescription() const;

   // Each query rebuilds a changed format first.
   const String& descriptionText() const;
   U32 sizeInBytes() const;
   U32 texCoordCount() const;
   bool hasNormal() const;
   bool hasTangent() const;
   bool hasColor() const;
   bool hasBlendIndices() const;
   /// The number of "BLENDINDICES" elements (0 without any).
   U32 blendIndexCount() const;

   U32 elementCount() const { return mElements.size(); }
   const GFXVertElement& element(U32 index) const { return mElements[index]; }
   bool isDirty() const { return mDirty; }

   /// The current device's declaration of the format, cached while the format and the device stay
   /// the same.
   GFXVertexDecl* resolveDecl() const;

private:
   Vector<GFXVertElement> mElements;
   mutable bool mDirty = true;
   mutable bool mHasNormal = false;
   mutable bool mHasTangent = false;
   mutable bool mHasColor = false;
   mutable bool mHasBlendIndices = false;
   mutable U32 mTexCoordCount = 0;
   mutable U32 mSizeInBytes = 0;
   mutable String mDescription;
   mutable GFXVertexDecl* mDecl = nullptr;
   /// The serial of the device that made the declaration.
   mutable U32 mDeclDevice = 0;
};
