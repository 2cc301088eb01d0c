#include "ts/tsStaticPolysoupConvex.h"

#include "math/mMathFn.h"

SceneObject* TSStaticPolysoupConvex::smCurrentStatic = nullptr;

void TSStaticPolysoupConvex::setTriangle(TSMesh* owner, U32 triangle, const Point3F& a, const Point3F& b,
                                         const Point3F& c)
{
   mesh = owner;
   triangleIndex = triangle;
   verts[0] = a;
   verts[1] = b;
   verts[2] = c;
   Point3F normal = mCross(b - a, c - a);
   gMathRoutines.point3FNormalize(&normal);
   verts[3] = (a + b + c) * (1.0f / 3.0f) - normal * 0.15f;
   plane = PlaneF(normal, -mDot(normal, a));
   box = Box3F(a, a);
   for (U32 i = 1; i < 4; i++)
      box.extend(verts[i]);
}

Point3F TSStaticPolysoupConvex::supportPointToward(const Point3F& direction)
{
   U32 best = 0;
   for (U32 i = 1; i < 4; i++)
      if (mDot(verts[i], direction) > mDot(verts[best], direction))
         best = i;
   return verts[best];
}
