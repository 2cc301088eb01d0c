#pragma once

// MultipartShapeBuilder: merges the first mesh of several shape files into one shape, one object
// per listed part, so that many small shapes (unit holograms) share one shape, one vertex buffer and
// one instance. Every rebuild and clear is announced first, so holders of views into the old merged
// shape can drop them.

#include "console/simObject.h"
#include "core/util/signal.h"
#include "core/util/vector.h"

#include <memory>

class TSShape;
class TSShapeInstance;
class TSShapePart;

class MultipartShapeBuilder : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(MultipartShapeBuilder);

   struct ShapePart
   {
      StringTableEntry shapeFile = nullptr;
      StringTableEntry refName = nullptr;
      /// The part's object in the merged shape; -1 until an update merged it.
      S32 objectIndex = -1;
   };

   typedef SignalBaseT<void(MultipartShapeBuilder*)> ShapeChangeSignal;

   MultipartShapeBuilder();
   ~MultipartShapeBuilder() override;

   static void initPersistFields();

   /// Lists a part (the reference defaults to the file). True when it was listed already; false
   /// after adding it, and for a file that does not exist.
   bool addShapeRef(const char* shapeFile, const char* ref);
   void clear();
   void update();
   /// Writes the merged shape as a DTS file; nothing without one or when the file does not open.
   void dumpShape(const char* path) const;
   /// A new instance of the merged shape, owned by the caller; null without one.
   TSShapeInstance* createInstance() const;
   /// A new view of the part's object in the instance, owned by the caller; null for a reference
   /// not listed.
   TSShapePart* createPartView(StringTableEntry refName, TSShapeInstance* instance) const;

   TSShape* getShape() const { return mShape.get(); }
   const Vector<ShapePart>& getParts() const { return mParts; }
   ShapeChangeSignal& shapeChangeSignal() { return mShapeChange; }

   bool initMaterials = true;

private:
   std::unique_ptr<TSShape> mShape;
   Vector<ShapePart> mParts;
   ShapeChangeSignal mShapeChange;
};

ENGINE_EXPORT_FULL_DOCS(MultipartShapeBuilder);
