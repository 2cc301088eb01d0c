#pragma once

// The small readers every part of the COLLADA importer shares: the import options, the up-axis turn,
// values of a <source> through its accessor (every read checked against the arrays the document
// holds), the eight input slots of a primitive, the triangle readers of the primitive elements and the
// <extra> technique lookup. Only the importer's own files include this header; the COLLADA DOM stays
// behind forward declarations.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "ts/tsShapeConstructor.h"

#include <string>
#include <vector>

class daeElement;
namespace ColladaDOM141
{
class domSource;
class domAccessor;
} // namespace ColladaDOM141

namespace ColladaUtils
{
/// The process-wide options of the import running now.
ImportOptions& importOptions();
/// Turns a matrix from the document's up axis (the options' upAxis) to Z up.
void applyUpAxis(MatrixF& matrix);
/// The 16 values row by row (missing values keep the identity's).
MatrixF matrixFromArray(const double* values, size_t count);
/// A material name usable as a script object name: every character outside letters, digits and
/// '_' becomes '_'.
String cleanMaterialName(const String& name);
/// The element's name attribute, else its id, else "null".
String elementName(daeElement* element);
/// The element a local URL ("#id") names in the element's own document; null for another document
/// (reported once as an external reference that is not loaded) or an unknown id.
daeElement* resolveUrl(daeElement* from, const char* url);
/// The document's unit in meters (<asset><unit meter>) and up axis (<up_axis>: 0 X_UP, 1 Y_UP, 2
/// otherwise); 1 and 2 when the document gives none. A unit that is not a positive finite number
/// reads as 1.
void readDocumentUnits(daeElement* root, F32& unit, S32& upAxis);
/// Forgets the per-document warnings (a new document is being read).
void resetDocumentWarnings();
/// Tab-separated patterns with "*" and "?", case ignored.
bool matchesPatternList(const String& patterns, const char* name);
/// Whether the element exists and has that element name.
bool named(daeElement* element, const char* name);
/// The element's children of that element name, in document order.
std::vector<daeElement*> childrenNamed(daeElement* element, const char* name);
/// The numbers of the element's text, up to the first that is not one.
std::vector<double> numbersOf(daeElement* element);
std::vector<S64> integersOf(daeElement* element);

/// The <diffuse> of the common profile's lambert, phong or blinn technique; null otherwise.
daeElement* findDiffuseInput(daeElement* effect);
/// The repairs made to a parsed document before it is read, in this order (each warns as it
/// changes the document).
void fixDocument(daeElement* root);
/// Called on the document text before it is parsed: the DOM drops an image URI holding a
/// backslash, so such texts are kept as written (for fixImageUris) and given '/' instead.
void keepWrittenImageUris(std::string& text);
void fixDiffuseImageTextures(daeElement* root);
void fixImageUris(daeElement* root);
void fixTransparentMode(daeElement* root);
void checkBindShapeMatrices(daeElement* root);
void fixJointSources(daeElement* root);
void addCyclicClip(daeElement* root);
/// One <animation> and the animations nested in it.
void addVisibilityTargets(daeElement* animation);
} // namespace ColladaUtils

/// Reads values of one <source> through its accessor.
class ColladaSourceReader
{
public:
   /// Binds the source; 'wanted' names the accessor params to read, in order (null: all of them).
   bool bind(ColladaDOM141::domSource* source, const char* const* wanted);
   /// As bind, for an element that may be a <source> (anything else leaves the reader unbound).
   bool bindElement(daeElement* source, const char* const* wanted);
   void clear();
   bool isBound() const { return mSource != nullptr; }

   bool isValidIndex(S64 index) const { return index >= 0 && U64(index) < mCount; }
   /// The row's first value when the row and the wanted values a read uses (the first
   /// 'componentsUsed' of them, all by default) lie inside the float array.
   const double* rowAt(S64 index, U32 valuesNeeded = 0, U32 componentsUsed = ~0u) const;
   Point3F point3At(S64 index) const;
   Point2F point2At(S64 index) const;
   ColorI colorAt(S64 index) const;
   F32 floatAt(S64 index) const;
   MatrixF matrixAt(S64 index) const;
   String textAt(S64 index) const;
   U64 count() const { return mCount; }
   U64 stride() const { return mStride; }

private:
   double valueAt(const double* row, U32 component) const;

   ColladaDOM141::domSource* mSource = nullptr;
   const double* mValues = nullptr;
   U64 mValueCount = 0;
   U64 mCount = 0;
   U64 mStride = 0;
   Vector<S32> mOffsets;
};

/// Eight readers, one per semantic slot.
struct ColladaMeshStreams
{
   enum Slot
   {
      Points,
      Normals,
      Colors,
      UVs,
      UV2s,
      Joints,
      Weights,
      InvBindMatrices,
      SlotCount
   };
   static const char* semanticName(S32 slot);
   void clear();

   ColladaSourceReader readers[SlotCount];
};

/// The <source> or <vertices> an <input> names within its own container (the input's grandparent).
daeElement* findInputSource(daeElement* input);

namespace ColladaUtils
{
/// The inputs of a primitive (or <joints>, <vertex_weights>) by slot; null for an empty slot.
void orderInputs(daeElement* owner, daeElement* slots[ColladaMeshStreams::SlotCount]);
/// Orders the inputs and binds each slot's reader with its params.
void bindInputReaders(daeElement* owner, ColladaMeshStreams& streams);
/// The offset attribute of an input (0 without one); -1 for no input.
S32 inputOffset(daeElement* input);
} // namespace ColladaUtils

/// The triangles of one primitive element (<triangles>, <polylist>, <polygons>, <trifans>,
/// <tristrips>) as groups of 'stride' index values, three corners a triangle.
class BasePrimitive
{
public:
   /// A reader for a supported element; null for any other.
   static BasePrimitive* create(daeElement* element);

   daeElement* element() const { return mElement; }
   U32 stride() const { return mStride; }
   const char* materialSymbol() const;
   /// The index values (corners × stride); empty when the element holds no triangle.
   const std::vector<U64>& triangleIndices() const { return mIndices; }

private:
   explicit BasePrimitive(daeElement* element);
   void pushVertex(const std::vector<U64>& values, U64 vertex);
   void readFans(const std::vector<std::vector<U64>>& lists);
   void readStrips(const std::vector<std::vector<U64>>& lists);
   void readPolylist();

   daeElement* mElement;
   U32 mStride = 0;
   std::vector<U64> mIndices;
};

/// Finds an element's <extra> technique of one profile and its free-form parameters.
class ColladaExtension
{
public:
   virtual ~ColladaExtension() = default;
   static daeElement* findTechnique(daeElement* element, const char* profile);
   daeElement* findParam(const char* name) const;
   /// "true" in any case, or a non-zero number; an absent parameter leaves 'value'.
   void readBool(const char* name, bool& value) const;
   void readFloat(const char* name, F32& value) const;
   void readInt(const char* name, S32& value) const;
   String readText(const char* name) const;

protected:
   daeElement* mTechnique = nullptr;
};
