/*
 * Looks after the named sets that spline objects join and leave, and converts their nodes to and
 * from text. parseNodeLine reads the values of one node, and writeNodeLines writes each node as a
 * line of values separated by spaces.
 */
#include "environment/splineObject.h"

#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/stream.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace SplineObject
{
SimSet* namedSet(const char* name)
{
   SimSet* set = dynamic_cast<SimSet*>(Sim::lookupObject(name));
   if (!set)
   {
      set = new SimSet;
      set->registerWithSimNamed(name);
      if (SimGroup* root = Sim::rootGroup())
         root->addObject(set);
   }
   return set;
}

void leaveNamedSet(const char* name, SimObject* object)
{
   if (SimSet* set = dynamic_cast<SimSet*>(Sim::lookupObject(name)))
      set->dropObject(object);
}

bool parseNodeLine(const char* text, U32 count, F32* out)
{
   // The limit of 8 matches both the array and the format string below, so all three must change
   // together.
   if (count == 0 || count > 8)
      return false;
   F32 v[8];
   const int parsed = std::sscanf(text ? text : "", "%f %f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3],
                                  &v[4], &v[5], &v[6], &v[7]);
   // The cast keeps the comparison signed: sscanf returns -1 for empty text, which must count as
   // too few.
   if (parsed < int(count))
      return false;
   for (U32 i = 0; i < count; i++)
      if (!std::isfinite(v[i]))
         return false;
   for (U32 i = 0; i < count; i++)
      out[i] = v[i];
   return true;
}

void writeNodeLines(Stream& stream, U32 indent, const char* number, const Vector<Vector<F32>>& nodes)
{
   stream.writeBytes(2, "\r\n");
   for (const Vector<F32>& node : nodes)
   {
      std::string line(indent * 3, ' ');
      line += "Node = \"";
      for (U32 i = 0; i < node.size(); i++)
      {
         char text[64];
         // The caller's format must take exactly one double. With "%g" and indent 2, the node (1,
         // 2.5) becomes six spaces and Node = "1 2.5";.
         std::snprintf(text, sizeof(text), number, double(node[i]));
         if (i > 0)
            line += ' ';
         line += text;
      }
      line += "\";\r\n";
      stream.writeBytes(U32(line.size()), line.data());
   }
}
} // namespace SplineObject
