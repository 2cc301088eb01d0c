#pragma once

// Helpers of the city layout tests: a sim with the null graphics device (whose buffers hand out
// memory on lock, so definitions fill their batches headless), and script-made layout
// definitions, polygons and outlines.

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityShapeOutline.h"
#include "game/city/cityVertPolyObject.h"
#include "game/city/network.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxInit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace CityTest
{
/// The null device with buffers that keep what was written into them, so that tests can read the
/// definitions' shared buffers back.
class KeepingBufferDevice : public GFXNullDevice
{
public:
   class Vertices : public GFXVertexBuffer
   {
   public:
      Vertices(GFXDevice* device, U32 count, const GFXVertFormat* format, U32 size, GFXBufferKind kind)
          : GFXVertexBuffer(device, count, format, size, kind), mStore(size_t(count) * size)
      {
      }
      void lock(U32 start, U32, void** pointer) override
      {
         *pointer = mLockedVertexPointer = mStore.data() + size_t(start) * mVertexSize;
      }
      void unlock() override { mLockedVertexPointer = nullptr; }
      void releaseForReset() override {}
      void resurrect() override {}

   private:
      std::vector<U8> mStore;
   };
   class Indices : public GFXPrimitiveBuffer
   {
   public:
      Indices(GFXDevice* device, U32 count, U32 primitives, GFXBufferKind kind)
          : GFXPrimitiveBuffer(device, count, primitives, kind), mStore(count)
      {
      }
      void lock(U32 start, U32, U16** pointer) override { *pointer = mStore.data() + start; }
      void unlock() override {}
      void prepare() override {}
      void releaseForReset() override {}
      void resurrect() override {}

   private:
      std::vector<U16> mStore;
   };

   GFXVertexBuffer* newVertexBuffer(U32 count, const GFXVertFormat* format, U32 size,
                                    GFXBufferKind kind) override
   {
      Vertices* buffer = new Vertices(this, count, format, size, kind);
      buffer->attachToDevice(this);
      return buffer;
   }
   GFXPrimitiveBuffer* newPrimitiveBuffer(U32 count, U32 primitives, GFXBufferKind kind) override
   {
      Indices* buffer = new Indices(this, count, primitives, kind);
      buffer->attachToDevice(this);
      return buffer;
   }
};

class CityLayoutFixture : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      if (!GFXDevice::get())
      {
         new KeepingBufferDevice;
         mOwnDevice = true;
      }
   }
   void TearDown() override
   {
      SimTest::SimFixture::TearDown();
      if (mOwnDevice)
         GFXDevice::destroyCurrent();
   }

   static std::string eval(const std::string& script) { return Con::evaluateScript(script.c_str()); }

   /// A definition with the field assignments given (script text such as "buildingWall = false;").
   static CityLayoutDef* layout(const std::string& name, const std::string& fields = "")
   {
      eval("new CityLayoutDef(" + name + ") { " + fields + " };");
      return Sim::lookupObjectOf<CityLayoutDef>(name.c_str());
   }

   static std::string pointsText(std::initializer_list<Point2F> points)
   {
      std::string text;
      U32 i = 0;
      char line[96];
      for (const Point2F& p : points)
      {
         std::snprintf(line, sizeof(line), "vert[%u] = \"%g %g\"; ", i++, p.x, p.y);
         text += line;
      }
      std::snprintf(line, sizeof(line), "nVerts = %u; ", i);
      return text + line;
   }

   /// A polygon through the points in the definition, with further field assignments.
   static CityVertPolyObject* polygon(const std::string& name, const std::string& layoutName,
                                      std::initializer_list<Point2F> points, const std::string& fields = "")
   {
      eval("new CityVertPolyObject(" + name + ") { layout = \"" + layoutName + "\"; " + pointsText(points) +
           fields + " };");
      return Sim::lookupObjectOf<CityVertPolyObject>(name.c_str());
   }

   /// The square of side 10 from the origin.
   static CityVertPolyObject* square(const std::string& name, const std::string& layoutName,
                                     const std::string& fields = "")
   {
      return polygon(name, layoutName, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, fields);
   }

   bool mOwnDevice = false;
};
} // namespace CityTest
