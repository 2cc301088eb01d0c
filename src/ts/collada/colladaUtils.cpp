// The shared COLLADA readers. Documents are outside input: every read from a document array is
// checked against the array, and a value the array does not hold reads as the documented default.

#include "ts/collada/colladaUtils.h"

#include "console/console.h"
#include "core/strings/stringFunctions.h"
#include "math/mSaturate.h"

#include <dae.h>
#include <dae/daeDatabase.h>
#include <dae/daeDocument.h>
#include <dae/daeURI.h>
#include <dom/domAccessor.h>
#include <dom/domFloat_array.h>
#include <dom/domIDREF_array.h>
#include <dom/domName_array.h>
#include <dom/domP.h>
#include <dom/domSource.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <strings.h>

using namespace ColladaDOM141;

namespace
{
/// Sources and external references already warned about in this document.
std::set<const void*> gWarnedSources;
std::set<std::string> gWarnedReferences;

using ColladaUtils::childrenNamed;

bool hasName(daeElement* element, const char* name)
{
   return ColladaUtils::named(element, name);
}

/// The numbers of an element's text (for elements the DOM keeps as free text).
std::vector<U64> parseIndices(daeElement* element)
{
   std::vector<U64> values;
   if (!element)
      return values;
   domP* p = daeSafeCast<domP>(element);
   if (p)
   {
      const domListOfUInts& list = p->getValue();
      values.reserve(list.getCount());
      for (size_t i = 0; i < list.getCount(); i++)
         values.push_back(list[i]);
      return values;
   }
   for (S64 value : ColladaUtils::integersOf(element))
      values.push_back(U64(value));
   return values;
}

} // namespace

// --- options, matrices, names -----------------------------------------------------------------------

bool ColladaUtils::named(daeElement* element, const char* name)
{
   return element && std::strcmp(element->getElementName(), name) == 0;
}

std::vector<daeElement*> ColladaUtils::childrenNamed(daeElement* element, const char* name)
{
   std::vector<daeElement*> out;
   if (!element)
      return out;
   daeTArray<daeElementRef> children = element->getChildren();
   for (size_t i = 0; i < children.getCount(); i++)
      if (named(children[i], name))
         out.push_back(children[i]);
   return out;
}

std::vector<double> ColladaUtils::numbersOf(daeElement* element)
{
   std::vector<double> values;
   if (!element)
      return values;
   const std::string text = element->getCharData();
   const char* cursor = text.c_str();
   char* end = nullptr;
   for (double value = std::strtod(cursor, &end); end != cursor; value = std::strtod(cursor, &end))
   {
      values.push_back(value);
      cursor = end;
   }
   return values;
}

std::vector<S64> ColladaUtils::integersOf(daeElement* element)
{
   std::vector<S64> values;
   if (!element)
      return values;
   const std::string text = element->getCharData();
   const char* cursor = text.c_str();
   char* end = nullptr;
   for (long long value = std::strtoll(cursor, &end, 10); end != cursor;
        value = std::strtoll(cursor, &end, 10))
   {
      values.push_back(value);
      cursor = end;
   }
   return values;
}

ColladaUtils::ImportOptions& ColladaUtils::importOptions()
{
   static ImportOptions options;
   return options;
}

void ColladaUtils::applyUpAxis(MatrixF& matrix)
{
   MatrixF rotation;
   switch (importOptions().upAxis)
   {
   case 0:
      rotation.setRow(0, Point3F(0, 0, 1));
      rotation.setRow(1, Point3F(1, 0, 0));
      rotation.setRow(2, Point3F(0, 1, 0));
      break;
   case 1:
      rotation.setRow(0, Point3F(-1, 0, 0));
      rotation.setRow(1, Point3F(0, 0, 1));
      rotation.setRow(2, Point3F(0, 1, 0));
      break;
   default:
      return;
   }
   matrix = rotation * matrix;
}

MatrixF ColladaUtils::matrixFromArray(const double* values, size_t count)
{
   MatrixF matrix;
   for (size_t i = 0; i < 16 && i < count; i++)
      matrix[U32(i)] = std::isfinite(values[i]) ? F32(values[i]) : 0.0f;
   return matrix;
}

String ColladaUtils::cleanMaterialName(const String& name)
{
   // Beyond the eight characters " -,.+=*/", every character outside letters, digits and '_' is
   // replaced too: the name becomes a script object name in "materials.cs".
   std::string copy(name.chars());
   for (char& c : copy)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
         c = '_';
   if (!copy.empty() && copy[0] >= '0' && copy[0] <= '9')
      copy.insert(copy.begin(), '_');
   return String(copy.c_str());
}

String ColladaUtils::elementName(daeElement* element)
{
   if (!element)
      return String("null");
   std::string name = element->getAttribute("name");
   if (name.empty())
      name = element->getAttribute("id");
   return String(name.empty() ? "null" : name.c_str());
}

void ColladaUtils::readDocumentUnits(daeElement* root, F32& unit, S32& upAxis)
{
   unit = 1.0f;
   upAxis = 2;
   daeElement* asset = root ? root->getChild("asset") : nullptr;
   if (!asset)
      return;
   if (daeElement* unitElement = asset->getChild("unit"))
   {
      const std::string meter = unitElement->getAttribute("meter");
      const F32 value = meter.empty() ? 1.0f : std::strtof(meter.c_str(), nullptr);
      // A zero, negative or non-finite unit would collapse or poison every transform.
      if (std::isfinite(value) && value > 0.0f)
         unit = value;
   }
   if (daeElement* axis = asset->getChild("up_axis"))
   {
      const std::string text = axis->getCharData();
      upAxis = text.find("X_UP") != std::string::npos ? 0 : text.find("Y_UP") != std::string::npos ? 1 : 2;
   }
}

daeElement* ColladaUtils::resolveUrl(daeElement* from, const char* url)
{
   if (!from || !url)
      return nullptr;
   std::string text(url);
   const size_t first = text.find_first_not_of(" \t\r\n");
   text = first == std::string::npos ? std::string()
                                     : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
   daeDocument* document = from->getDocument();
   if (text.empty() || !document || !document->getDAE())
      return nullptr;
   const size_t hash = text.find('#');
   const std::string before = hash == std::string::npos ? text : text.substr(0, hash);
   // The DOM writes local references out in full, with the document's own URI before the '#'.
   const bool local =
       hash != std::string::npos &&
       (before.empty() || (document->getDocumentURI() && before == document->getDocumentURI()->str()));
   if (!local)
   {
      // Other documents are never opened: a document may not reach files or hosts through them.
      if (gWarnedReferences.insert(text).second)
         Con::errorPrintf("Failed to load external reference: %s", text.c_str());
      return nullptr;
   }
   return document->getDAE()->getDatabase()->idLookup(text.substr(hash + 1), document);
}

void ColladaUtils::resetDocumentWarnings()
{
   gWarnedSources.clear();
   gWarnedReferences.clear();
}

bool ColladaUtils::matchesPatternList(const String& patterns, const char* name)
{
   return patterns.byteLength() != 0 && wildcardMatchAny(patterns.chars(), name, false);
}

// --- sources ----------------------------------------------------------------------------------------

void ColladaSourceReader::clear()
{
   mSource = nullptr;
   mValues = nullptr;
   mValueCount = mCount = mStride = 0;
   mOffsets.clear();
}

bool ColladaSourceReader::bind(domSource* source, const char* const* wanted)
{
   clear();
   mSource = source;
   if (!source)
      return true;
   domAccessor* accessor =
       source->getTechnique_common() ? source->getTechnique_common()->getAccessor().cast() : nullptr;
   if (accessor)
   {
      mCount = accessor->getCount();
      mStride = accessor->getStride();
   }
   if (domFloat_array* array = source->getFloat_array())
   {
      mValues = array->getValue().getCount() ? &array->getValue()[0] : nullptr;
      mValueCount = array->getValue().getCount();
      for (U64 i = 0; i < mValueCount; i++)
         if (!std::isfinite(mValues[i]))
         {
            if (gWarnedSources.insert(source).second)
               Con::warnPrintf("Collada source %s holds values that are not finite; they read as 0",
                               ColladaUtils::elementName(source).chars());
            break;
         }
   }
   // The count never passes the rows the source's array holds: readers loop and allocate by it.
   U64 available = mValueCount;
   if (domName_array* names = source->getName_array())
      available = names->getValue().getCount();
   else if (domIDREF_array* refs = source->getIDREF_array())
      available = refs->getValue().getCount();
   const U64 rows = mStride > 0 ? (available + mStride - 1) / mStride : std::min<U64>(available, 1);
   mCount = std::min(mCount, rows);
   const daeTArray<daeSmartRef<domParam>>& params =
       accessor ? accessor->getParam_array() : daeTArray<daeSmartRef<domParam>>();
   if (wanted)
   {
      for (S32 k = 0; wanted[k] && wanted[k][0]; k++)
      {
         S32 offset = k;
         for (size_t p = 0; p < params.getCount(); p++)
            if (params[p]->getName() && std::strcmp(params[p]->getName(), wanted[k]) == 0)
            {
               offset = S32(p);
               break;
            }
         mOffsets.push_back(offset);
      }
   }
   else
      for (size_t p = 0; p < params.getCount(); p++)
         mOffsets.push_back(S32(p));
   return true;
}

bool ColladaSourceReader::bindElement(daeElement* source, const char* const* wanted)
{
   return bind(daeSafeCast<domSource>(source), wanted);
}

const double* ColladaSourceReader::rowAt(S64 index, U32 valuesNeeded, U32 componentsUsed) const
{
   if (!isValidIndex(index) || !mValues)
      return nullptr;
   U64 needed = valuesNeeded;
   for (U32 k = 0; k < mOffsets.size() && k < componentsUsed; k++)
      needed = std::max<U64>(needed, U64(mOffsets[k]) + 1);
   const U64 start = U64(index) * mStride;
   if (mStride != 0 && start / mStride != U64(index))
      return nullptr;
   if (start + needed > mValueCount || start + needed < start)
      return nullptr;
   return mValues + start;
}

double ColladaSourceReader::valueAt(const double* row, U32 component) const
{
   const double value = component < mOffsets.size() ? row[mOffsets[component]] : 0.0;
   return std::isfinite(value) ? value : 0.0;
}

Point3F ColladaSourceReader::point3At(S64 index) const
{
   const double* row = mOffsets.size() >= 3 ? rowAt(index, 0, 3) : nullptr;
   if (!row)
      return Point3F(1, 0, 0);
   return Point3F(F32(valueAt(row, 0)), F32(valueAt(row, 1)), F32(valueAt(row, 2)));
}

Point2F ColladaSourceReader::point2At(S64 index) const
{
   const double* row = mOffsets.size() >= 2 ? rowAt(index, 0, 2) : nullptr;
   if (!row)
      return Point2F(0, 0);
   return Point2F(F32(valueAt(row, 0)), F32(valueAt(row, 1)));
}

ColorI ColladaSourceReader::colorAt(S64 index) const
{
   // Alpha is read only from rows of four values; a row of three ends at its blue.
   const bool hasAlpha = mStride == 4 && mOffsets.size() >= 4;
   const double* row = mOffsets.size() >= 3 ? rowAt(index, 0, hasAlpha ? 4 : 3) : nullptr;
   if (!row)
      return ColorI(255, 255, 255, 255);
   // Channels outside 0..1 wrap as the low byte; values too large for any integer stay defined.
   auto channel = [&](U32 component) { return mWrapToByte(valueAt(row, component) * 255.0); };
   const U8 alpha = hasAlpha ? channel(3) : 255;
   return ColorI(channel(0), channel(1), channel(2), alpha);
}

F32 ColladaSourceReader::floatAt(S64 index) const
{
   const double* row = !mOffsets.empty() ? rowAt(index, 0, 1) : nullptr;
   return row ? F32(valueAt(row, 0)) : 0.0f;
}

MatrixF ColladaSourceReader::matrixAt(S64 index) const
{
   const double* row = rowAt(index, 16);
   return row ? ColladaUtils::matrixFromArray(row, 16) : MatrixF();
}

String ColladaSourceReader::textAt(S64 index) const
{
   if (!isValidIndex(index) || !mSource)
      return String();
   const U64 position = U64(index) * mStride;
   if (domName_array* names = mSource->getName_array())
   {
      const domListOfNames& list = names->getValue();
      return position < list.getCount() && list[position] ? String(list[position]) : String();
   }
   if (domIDREF_array* refs = mSource->getIDREF_array())
   {
      const xsIDREFS& list = refs->getValue();
      return position < list.getCount() ? String(list[position].getID()) : String();
   }
   return String();
}

// --- inputs -----------------------------------------------------------------------------------------

const char* ColladaMeshStreams::semanticName(S32 slot)
{
   static const char* const names[SlotCount] = {"POSITION", "NORMAL", "COLOR",  "TEXCOORD",
                                                "TEXCOORD", "JOINT",  "WEIGHT", "INV_BIND_MATRIX"};
   return slot >= 0 && slot < SlotCount ? names[slot] : "";
}

void ColladaMeshStreams::clear()
{
   for (ColladaSourceReader& reader : readers)
      reader.clear();
}

daeElement* findInputSource(daeElement* input)
{
   if (!input || !hasName(input, "input"))
      return nullptr;
   daeElement* owner = input->getParent();
   daeElement* container = owner ? owner->getParent() : nullptr;
   if (!container)
      return nullptr;
   std::string id = input->getAttribute("source");
   // A reference the document resolves (also one written with the document's own path before the
   // '#') counts when it lies in the input's own container.
   if (daeElement* resolved = ColladaUtils::resolveUrl(input, id.c_str()))
      if (resolved->getParent() == container)
         return resolved;
   if (!id.empty() && id[0] == '#')
      id.erase(0, 1);
   daeTArray<daeElementRef> children = container->getChildren();
   for (size_t i = 0; i < children.getCount(); i++)
      if ((hasName(children[i], "source") || hasName(children[i], "vertices")) &&
          id == children[i]->getAttribute("id"))
         return children[i];
   return nullptr;
}

namespace
{
S32 slotOfSemantic(const std::string& semantic, S32& last)
{
   static const char* const semantics[] = {"POSITION", "NORMAL", "COLOR",          "TEXCOORD",
                                           "JOINT",    "WEIGHT", "INV_BIND_MATRIX"};
   static const S32 slots[] = {0, 1, 2, 3, 5, 6, 7};
   for (U32 i = 0; i < 7; i++)
      if (semantic == semantics[i])
      {
         last = slots[i] == 3 ? 4 : slots[i];
         return slots[i];
      }
   return -1;
}

/// The set of an input in a slot: its set attribute, or the largest value for none.
U32 slotSet(daeElement* input)
{
   const std::string set = input ? input->getAttribute("set") : std::string();
   return set.empty() ? 0xFFFFFFFFu : U32(std::strtoul(set.c_str(), nullptr, 10));
}

void insertInputBySet(daeElement* input, daeElement** slots, S32 first, S32 last)
{
   const std::string setText = input->getAttribute("set");
   const U32 set = setText.empty() ? 0u : U32(std::strtoul(setText.c_str(), nullptr, 10));
   for (S32 s = first; s <= last; s++)
   {
      if (slotSet(slots[s]) > set)
      {
         for (S32 k = last; k > s; k--)
            slots[k] = slots[k - 1];
         slots[s] = input;
         return;
      }
   }
}

void orderInputsInto(daeElement* owner, daeElement** slots, bool followVertices)
{
   for (S32 s = 0; s < ColladaMeshStreams::SlotCount; s++)
      slots[s] = nullptr;
   for (daeElement* input : childrenNamed(owner, "input"))
   {
      const std::string semantic = input->getAttribute("semantic");
      if (semantic == "VERTEX")
      {
         daeElement* vertices = findInputSource(input);
         if (!followVertices || !hasName(vertices, "vertices"))
            continue;
         daeElement* inner[ColladaMeshStreams::SlotCount];
         orderInputsInto(vertices, inner, false);
         for (S32 s = 0; s < ColladaMeshStreams::SlotCount; s++)
            if (inner[s])
               slots[s] = input;
         continue;
      }
      S32 last = 0;
      const S32 first = slotOfSemantic(semantic, last);
      if (first >= 0)
         insertInputBySet(input, slots, first, last);
   }
}

bool bindInputReader(ColladaSourceReader& reader, daeElement* input, S32 slot, const char* const* params)
{
   if (!input)
      return false;
   daeElement* found = findInputSource(input);
   if (hasName(found, "vertices"))
   {
      daeElement* inner = nullptr;
      for (daeElement* candidate : childrenNamed(found, "input"))
         if (candidate->getAttribute("semantic") == ColladaMeshStreams::semanticName(slot))
         {
            inner = candidate;
            break;
         }
      found = inner ? findInputSource(inner) : nullptr;
   }
   domSource* source = daeSafeCast<domSource>(found);
   if (!source)
      return false;
   reader.bind(source, params);
   return true;
}
} // namespace

void ColladaUtils::orderInputs(daeElement* owner, daeElement* slots[ColladaMeshStreams::SlotCount])
{
   orderInputsInto(owner, slots, true);
}

S32 ColladaUtils::inputOffset(daeElement* input)
{
   if (!input)
      return -1;
   const std::string offset = input->getAttribute("offset");
   return offset.empty() ? 0 : S32(std::strtol(offset.c_str(), nullptr, 10));
}

void ColladaUtils::bindInputReaders(daeElement* owner, ColladaMeshStreams& streams)
{
   static const char* const xyz[] = {"X", "Y", "Z", ""};
   static const char* const rgba[] = {"R", "G", "B", "A", ""};
   static const char* const st[] = {"S", "T", ""};
   static const char* const uv[] = {"U", "V", ""};
   static const char* const xy[] = {"X", "Y", ""};
   static const char* const joint[] = {"JOINT", ""};
   static const char* const weight[] = {"WEIGHT", ""};
   static const char* const transform[] = {"TRANSFORM", ""};
   daeElement* slots[ColladaMeshStreams::SlotCount];
   orderInputs(owner, slots);
   streams.clear();
   bindInputReader(streams.readers[0], slots[0], 0, xyz);
   bindInputReader(streams.readers[1], slots[1], 1, xyz);
   bindInputReader(streams.readers[2], slots[2], 2, rgba);
   for (S32 s = 3; s <= 4; s++)
      if (!bindInputReader(streams.readers[s], slots[s], s, st) &&
          !bindInputReader(streams.readers[s], slots[s], s, uv))
         bindInputReader(streams.readers[s], slots[s], s, xy);
   bindInputReader(streams.readers[5], slots[5], 5, joint);
   bindInputReader(streams.readers[6], slots[6], 6, weight);
   bindInputReader(streams.readers[7], slots[7], 7, transform);
}

// --- primitives -------------------------------------------------------------------------------------

BasePrimitive* BasePrimitive::create(daeElement* element)
{
   static const char* const kinds[] = {"triangles", "polylist", "polygons", "trifans", "tristrips"};
   for (const char* kind : kinds)
      if (hasName(element, kind))
         return new BasePrimitive(element);
   return nullptr;
}

BasePrimitive::BasePrimitive(daeElement* element) : mElement(element)
{
   for (daeElement* input : childrenNamed(element, "input"))
   {
      const S32 offset = ColladaUtils::inputOffset(input);
      if (offset >= 0 && U32(offset) >= mStride)
         mStride = U32(offset) + 1;
   }
   // Without inputs there is nothing to read, and nothing to divide by.
   if (mStride == 0)
      return;
   if (hasName(element, "triangles"))
   {
      std::vector<daeElement*> lists = childrenNamed(element, "p");
      if (!lists.empty())
         mIndices = parseIndices(lists[0]);
      mIndices.resize(mIndices.size() / (U64(mStride) * 3) * (U64(mStride) * 3));
      return;
   }
   if (hasName(element, "polylist"))
   {
      readPolylist();
      return;
   }
   std::vector<std::vector<U64>> lists;
   for (daeElement* p : childrenNamed(element, "p"))
      lists.push_back(parseIndices(p));
   // Polygons, fans and strips read as many <p> as their count says.
   const U64 count = std::strtoull(element->getAttribute("count").c_str(), nullptr, 10);
   if (lists.size() > count)
      lists.resize(count);
   if (hasName(element, "tristrips"))
      readStrips(lists);
   else
      readFans(lists);
}

const char* BasePrimitive::materialSymbol() const
{
   static std::string symbol;
   symbol = mElement->getAttribute("material");
   return symbol.empty() ? nullptr : symbol.c_str();
}

void BasePrimitive::pushVertex(const std::vector<U64>& values, U64 vertex)
{
   const U64 first = vertex * mStride;
   for (U32 k = 0; k < mStride; k++)
      mIndices.push_back(values[first + k]);
}

void BasePrimitive::readFans(const std::vector<std::vector<U64>>& lists)
{
   for (const std::vector<U64>& values : lists)
   {
      const U64 n = values.size() / mStride;
      for (U64 j = 1; j + 1 < n; j++)
      {
         pushVertex(values, 0);
         pushVertex(values, j);
         pushVertex(values, j + 1);
      }
   }
}

void BasePrimitive::readStrips(const std::vector<std::vector<U64>>& lists)
{
   for (const std::vector<U64>& values : lists)
   {
      const U64 n = values.size() / mStride;
      for (U64 j = 0; j + 2 < n; j++)
      {
         pushVertex(values, j);
         pushVertex(values, (j % 2) ? j + 2 : j + 1);
         pushVertex(values, (j % 2) ? j + 1 : j + 2);
      }
   }
}

void BasePrimitive::readPolylist()
{
   std::vector<daeElement*> counts = childrenNamed(mElement, "vcount");
   std::vector<daeElement*> lists = childrenNamed(mElement, "p");
   const std::vector<U64> vcount = counts.empty() ? std::vector<U64>() : parseIndices(counts[0]);
   const std::vector<U64> values = lists.empty() ? std::vector<U64>() : parseIndices(lists[0]);
   // The sum is taken in 64 bits: 32-bit counts cannot wrap it.
   U64 sum = 0;
   for (U64 k : vcount)
      sum += U32(k);
   if (values.empty() || sum > values.size() || sum * mStride != values.size())
   {
      Con::warnPrintf("<polylist> element found with invalid <p> array. This primitive will be ignored.");
      return;
   }
   U64 position = 0;
   for (U64 k64 : vcount)
   {
      const U64 k = U32(k64);
      for (U64 j = 1; j + 1 < k; j++)
      {
         pushVertex(values, position);
         pushVertex(values, position + j);
         pushVertex(values, position + j + 1);
      }
      position += k;
   }
}

// --- extras -----------------------------------------------------------------------------------------

daeElement* ColladaExtension::findTechnique(daeElement* element, const char* profile)
{
   for (daeElement* extra : childrenNamed(element, "extra"))
      for (daeElement* technique : childrenNamed(extra, "technique"))
         if (technique->getAttribute("profile") == profile)
            return technique;
   return nullptr;
}

daeElement* ColladaExtension::findParam(const char* name) const
{
   std::vector<daeElement*> found = childrenNamed(mTechnique, name);
   return found.empty() ? nullptr : found[0];
}

void ColladaExtension::readBool(const char* name, bool& value) const
{
   if (daeElement* param = findParam(name))
   {
      const std::string text = param->getCharData();
      value = strcasecmp(text.c_str(), "true") == 0 || std::strtof(text.c_str(), nullptr) != 0.0f;
   }
}

void ColladaExtension::readFloat(const char* name, F32& value) const
{
   if (daeElement* param = findParam(name))
      value = std::strtof(param->getCharData().c_str(), nullptr);
}

void ColladaExtension::readInt(const char* name, S32& value) const
{
   if (daeElement* param = findParam(name))
      value = S32(std::strtol(param->getCharData().c_str(), nullptr, 10));
}

String ColladaExtension::readText(const char* name) const
{
   daeElement* param = findParam(name);
   return param ? String(param->getCharData().c_str()) : String();
}
