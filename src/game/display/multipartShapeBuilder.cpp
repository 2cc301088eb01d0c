#include "game/display/multipartShapeBuilder.h"

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/strings/internTable.h"
#include "platform/platformFile.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsPartInstance.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <cmath>

IMPLEMENT_CONOBJECT(MultipartShapeBuilder);
SIM_REF_TYPE(MultipartShapeBuilder);
DefineSimCreateExport(MultipartShapeBuilder);

MultipartShapeBuilder::MultipartShapeBuilder() = default;

MultipartShapeBuilder::~MultipartShapeBuilder()
{
   clear();
}

void MultipartShapeBuilder::initPersistFields()
{
   REGISTER_FIELDS_ONCE(MultipartShapeBuilder);
   registerField("initMaterials", TypeBool, Offset(initMaterials, MultipartShapeBuilder),
                 "Init materials on load");
   Parent::initPersistFields();
}

bool MultipartShapeBuilder::addShapeRef(const char* shapeFile, const char* ref)
{
   if (!shapeFile || !shapeFile[0] || !Platform::pathIsFile(shapeFile))
      return false;
   InternTable::createGlobal();
   const StringTableEntry file = gInternTable->intern(shapeFile, false);
   const StringTableEntry name = gInternTable->intern(ref ? ref : shapeFile, false);
   for (const ShapePart& part : mParts)
      if (part.shapeFile == file && part.refName == name)
         return true;
   ShapePart part;
   part.shapeFile = file;
   part.refName = name;
   mParts.push_back(part);
   return false;
}

void MultipartShapeBuilder::clear()
{
   mShapeChange.raise(this);
   mShape.reset();
   mParts.clear();
}

namespace
{
/// The empty merged shape: one subshape, the node "root", the level "detail2" and the object "dummy"
/// without meshes.
std::unique_ptr<TSShape> skeletonShape()
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   s.exporterVersion = 124;
   s.readVersion = 24;
   s.subShapeNodeStart.push_back(0);
   s.subShapeObjectStart.push_back(0);
   s.subShapeNodeCount.push_back(1);
   s.subShapeObjectCount.push_back(0);
   s.subShapeFirstTranslucent.push_back(0);
   TSShape::Node root;
   root.nameIndex = s.internNameIndex("root");
   s.nodes.push_back(root);
   s.rootPoseRotations.push_back(PackedQuat());
   s.rootPoseTranslations.push_back(Point3F(0, 0, 0));
   s.insertDetailLevel("detail", 2, 0);
   s.subShapeObjectCount[0] = 1;
   TSShape::Object dummy;
   dummy.nameIndex = s.internNameIndex("dummy");
   s.objects.push_back(dummy);
   s.objectStates.push_back(TSShape::ObjectState());
   s.smallestSize = 999999.0f;
   s.smallestDetail = -1;
   for (U32 i = 0; i < s.detailLevels.size(); i++)
      if (s.detailLevels[i].size >= 0.0f && s.detailLevels[i].size < s.smallestSize)
      {
         s.smallestSize = s.detailLevels[i].size;
         s.smallestDetail = S32(i);
      }
   s.bounds = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   s.center = Point3F(0, 0, 0);
   s.radius = s.auxRadius = std::sqrt(0.75f);
   s.materialList = std::make_shared<TSMaterialList>();
   s.rebuildHierarchyLinks();
   return shape;
}
} // namespace

void MultipartShapeBuilder::update()
{
   mShapeChange.raise(this);
   mShape.reset();
   std::unique_ptr<TSShape> merged = skeletonShape();

   for (ShapePart& part : mParts)
   {
      const S32 n = S32(merged->objects.size());
      part.objectIndex = -1;
      Resource<TSShape> source = ResourceManager::instance().loadResource(Korvex::Path(part.shapeFile));
      TSShape* loaded = source.getPointer();
      if (!loaded || loaded->objects.empty() || loaded->meshes.empty())
         continue;
      const TSMesh* first = loaded->meshes[0];
      Con::normalPrintf("Shape %s meshes %i first mesh verts %i / %i", part.shapeFile,
                        S32(loaded->meshes.size()), first ? S32(first->storedVertexCount()) : 0,
                        first ? first->vertsPerFrame : 0);
      const String objectName = String::formatted("BUILDMESH%i_", n);
      if (merged->addMesh(loaded, loaded->objectName(0), objectName.chars(), false))
      {
         part.objectIndex = n;
         const S32 o = merged->findObject(objectName.chars());
         if (o >= 0)
            merged->objects[o].nodeIndex = 0;
      }
   }
   merged->rebuildHierarchyLinks();
   merged->rebuildDerivedData();

   Con::normalPrintf("Added %i meshes", S32(merged->meshes.size()));
   for (U32 i = 0; i < merged->meshes.size(); i++)
   {
      const TSMesh* mesh = merged->meshes[i];
      Con::normalPrintf("Mesh[%i] offset %i size %i", S32(i), mesh ? S32(mesh->vertexOffset) : 0,
                        mesh ? S32(mesh->vertexCount * mesh->vertexSize) : 0);
   }
   Con::normalPrintf("Total VBO size %i", S32(merged->vertexArray.size()));
   mShape = std::move(merged);
}

void MultipartShapeBuilder::dumpShape(const char* path) const
{
   if (!mShape)
      return;
   FileStream stream;
   if (!stream.openPath(path, Korvex::FS::File::Write))
      return;
   mShape->writeDts(stream);
}

TSShapeInstance* MultipartShapeBuilder::createInstance() const
{
   return mShape ? new TSShapeInstance(mShape.get(), initMaterials) : nullptr;
}

TSShapePart* MultipartShapeBuilder::createPartView(StringTableEntry refName, TSShapeInstance* instance) const
{
   for (const ShapePart& part : mParts)
      if (part.refName == refName)
         return new TSShapePart(instance, part.objectIndex);
   return nullptr;
}

// The argument lists are written as the prototype texts hosts read.
// clang-format off
DefineSimMethod(MultipartShapeBuilder, addShape, bool, ( const char* shapeFile ), (""), 0, 0,
                "virtual bool addShape( const char* shapeFile )")
{
   return object->addShapeRef(shapeFile, nullptr);
}

DefineSimMethod(MultipartShapeBuilder, addShapeRef, bool, ( const char* shapeFile, const char* ref ), ("", ""),
                0, 0, "virtual bool addShapeRef( const char* shapeFile, const char* ref )")
{
   return object->addShapeRef(shapeFile, ref);
}

DefineSimMethod(MultipartShapeBuilder, clear, void, (), , 0, 0, "virtual void clear()")
{
   object->clear();
}

DefineSimMethod(MultipartShapeBuilder, dumpShape, void, (const char *path), (""), 0, 0,
                "virtual void dumpShape(const char *path)")
{
   object->dumpShape(path);
}

DefineSimMethod(MultipartShapeBuilder, update, void, (), , 0, 0, "virtual void update()")
{
   object->update();
}
// clang-format on
