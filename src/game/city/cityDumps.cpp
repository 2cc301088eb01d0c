/*
 * Writes the city's layout definitions and building meshes to files for inspection, either as a
 * text dump of objects and batch lists or as OBJ geometry. The script functions at the end open a
 * file, hand the stream to a writer and close it. The OBJ writers pass a running vertex number
 * from mesh to mesh, because OBJ faces refer to vertices by their place in the whole file; each
 * takes the next free number and returns the one after its own vertices.
 */
#include "game/city/cityDumps.h"

#include "console/consoleConstructor.h"
#include "console/simSet.h"
#include "core/stream/fileStream.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityObjectType.h"
#include "game/city/cityVertPolyObject.h"
#include "materials/matInstance.h"
#include "materials/material.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace
{
/// Formats a line into a buffer of the given size and writes it; a line that does not fit is
/// written cut to the buffer.
template<U32 Size> void writeLine(Stream& stream, const char* format, ...) KORVEX_PRINTF(2, 3);

// The buffer lives on the stack, so Size is chosen by the caller to suit its lines.
template<U32 Size> void writeLine(Stream& stream, const char* format, ...)
{
   char buffer[Size];
   va_list args;
   va_start(args, format);
   const S32 length = std::vsnprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   if (length < 0)
      return;
   // vsnprintf returns the length the full line would have had. With Size 1024 and a line of 1500,
   // 1023 characters are written, since the last byte holds the terminator; such a line also loses
   // its newline.
   stream.writeBytes(U32(length) < Size ? U32(length) : Size - 1, buffer);
}

const U32 DumpLine = 4096;
const U32 ObjLine = 1024;

void writeBatchLines(Stream& stream, const Vector<CityBatch>& batches)
{
   for (const CityBatch& batch : batches)
   {
      // The polygon is found through its id: a batch may outlive its polygon (until the next
      // frame rebuilds the lists), and then the id it keeps names it.
      const SimObject* polygon = Sim::objectById(batch.polygonId);
      // Id 0 leaves the text empty, so the last column of such a batch is blank.
      char idText[16] = "";
      if (batch.polygonId != 0)
         std::snprintf(idText, sizeof(idText), "%u", batch.polygonId);
      writeLine<DumpLine>(stream, "%u %u %u %u %i %i %s\n", batch.startVertex, batch.startIndex,
                          batch.vertexCount, batch.triangleCount, batch.category, batch.order,
                          polygon ? cityObjectNameOrId(polygon) : idText);
   }
}

// The caller owns the stream. Null means no usable path or no stream from openNew, and callers
// must test for it.
std::unique_ptr<FileStream> openForWriting(const char* path)
{
   if (!path || !*path)
      return nullptr;
   return std::unique_ptr<FileStream>(FileStream::openNew(path, Korvex::FS::File::Write));
}
} // namespace

// False means only that no file could be opened; without a definition group the file stays empty
// and the result is still true.
bool writeCityLayoutDump(const char* path)
{
   std::unique_ptr<FileStream> stream = openForWriting(path);
   if (!stream)
      return false;
   SimGroup* group = Sim::getCityDefGroup();
   for (U32 i = 0; group && i < group->size(); i++)
   {
      CityLayoutDef* definition = dynamic_cast<CityLayoutDef*>(group->at(i));
      if (!definition)
         continue;
      writeLine<DumpLine>(*stream, "// BEGIN CITYLAYOUTDEF...\n");
      definition->write(*stream, 0, SimObject::IgnoreCanSave);
      writeLine<DumpLine>(*stream, "// BEGIN CITYLAYOUTDEF OBJECTS...\n");
      for (CityVertPolyObject* polygon : definition->polygons())
         polygon->write(*stream, 0, SimObject::IgnoreCanSave);
      writeLine<DumpLine>(*stream, "// BEGIN CITYLAYOUTDEF EXTRA RENDER INFO...\n");
      for (CityVertPolyObject* polygon : definition->polygons())
         writeLine<DumpLine>(*stream, "%i %s %s %s\n", polygon->firstBatchIndex,
                             polygon->isGeometryDirty() ? "Y" : "N",
                             polygon->isMergedWithOverrides() ? "Y" : "N",
                             polygon->hasOverrideUniforms() ? "UNIFORMS" : "NOUNIFORMS");
      writeLine<DumpLine>(*stream, "// BEGIN DETAILED CITYLAYOUTDEF RENDER INFO...\n");
      // The same kind of lines is written for the source list and then for the sorted one, so the
      // two can be compared.
      writeBatchLines(*stream, definition->batchSource());
      writeLine<DumpLine>(*stream, "// BEGIN DETAILED CITYLAYOUTDEF SORTED RENDER INFO...\n");
      writeBatchLines(*stream, definition->sortedBatches());
   }
   stream->closeFile();
   return true;
}

// An empty mesh writes nothing and returns the base unchanged, which keeps the numbering intact
// for the next one.
S32 CityVertPolyObject::writeObj(Stream& stream, S32 base) const
{
   if (mMesh.vertices().empty())
      return base;
   // Used when there is no outline material, or when the line width of its first stage is 0.
   F32 width = 2.0f;
   if (mLayout && mLayout->outlineInstance() && mLayout->outlineInstance()->getMaterial())
   {
      const F32 stageWidth = mLayout->outlineInstance()->getMaterial()->mLineWidth[0];
      if (stageWidth != 0.0f)
         width = stageWidth;
   }
   S32 written = 0;
   for (const CityBatch& batch : mMesh.batches())
   {
      writeLine<ObjLine>(stream, "o\tbuilding%u_m%s\n", getId(), cityBatchCategoryName(batch.category));
      // Outline vertices are moved along their normals by the line width to give the lines their
      // thickness in the file; other batches are written as stored.
      const bool widened = batch.category == CityBatchOutline || batch.category == CityBatchOutlineWall;
      for (U32 v = 0; v < batch.vertexCount; v++)
      {
         const GFXVertexPCNT& vertex = mMesh.vertices()[batch.startVertex + v];
         const Point3F p = widened ? vertex.point + vertex.normal * width : vertex.point;
         // Each vertex writes one position and one texture coordinate, so both share a number and
         // a face can use it twice, as in "5/5".
         writeLine<ObjLine>(stream, "v\t%f\t%f\t%f\n", F64(p.x), F64(p.y), F64(p.z));
         writeLine<ObjLine>(stream, "vt\t%f\t%f\n", F64(vertex.texCoord.x), F64(vertex.texCoord.y));
      }
      const U16* indices = mMesh.indices().address() + batch.startIndex;
      // Indices count from the start of their batch. With base 1 and a first batch of 4 vertices,
      // index 0 of the second batch becomes vertex 5.
      const S32 first = base + written;
      for (U32 t = 0; t < batch.triangleCount; t++)
      {
         const S32 a = first + indices[3 * t];
         const S32 b = first + indices[3 * t + 1];
         const S32 c = first + indices[3 * t + 2];
         writeLine<ObjLine>(stream, "f\t%i/%i\t%i/%i\t%i/%i\n", a, a, b, b, c, c);
      }
      written += S32(batch.vertexCount);
   }
   return base + written;
}

// Goes depth first through nested sets, threading the number through every call. A null set
// returns the base as it came.
S32 writeCityObjGroup(SimSet* set, Stream& stream, S32 base)
{
   for (U32 i = 0; set && i < set->size(); i++)
   {
      SimObject* member = set->at(i);
      if (CityVertPolyObject* polygon = dynamic_cast<CityVertPolyObject*>(member))
         base = polygon->writeObj(stream, base);
      else if (SimSet* nested = dynamic_cast<SimSet*>(member))
         base = writeCityObjGroup(nested, stream, base);
   }
   return base;
}

ConsoleFunction(dumpEntireCVPList, void, 2, 2, "")
{
   writeCityLayoutDump(argv[1]);
}

ConsoleFunction(dumpCityToObj, void, 2, 2, "")
{
   SimGroup* group = Sim::lookupObjectOf<SimGroup>("CityMissionGroup");
   if (!group)
      return;
   std::unique_ptr<FileStream> stream = openForWriting(argv[1]);
   if (!stream)
      return;
   // OBJ numbering starts at 1, so the first free number is 1.
   writeCityObjGroup(group, *stream, 1);
   stream->closeFile();
}

ConsoleMethod(CityVertPolyObject, dumpToObj, void, 3, 3, "")
{
   std::unique_ptr<FileStream> stream = openForWriting(argv[2]);
   if (!stream)
      return;
   // A single building gets a file of its own, so its numbering starts from 1 again.
   object->writeObj(*stream, 1);
   stream->closeFile();
}
