#include "math/mPolyhedron.h"

Box3F Polyhedron::boundingBox() const
{
   Box3F box;
   if (!pointList.empty())
      box.setToFitPoints(pointList.address(), pointList.size());
   return box;
}
