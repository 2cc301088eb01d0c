#pragma once

// COLLADA documents at the sizes hostile and large files reach, made by the tests that read them
// and by the import fuzz target's large seeds: a strip of triangles for the exporter (its positions
// one text node of over 10 MB at 200,000 triangles), a text node of any length, an animation of a
// million keys and a scene of 200,000 sibling nodes.

#include "collision/optimizedPolyList.h"

#include <initializer_list>
#include <string>

namespace ColladaLarge
{
/// A polygon list built directly: one vertex record per point, normal and coordinate index.
struct PolyListBuilder
{
   OptimizedPolyList list;

   void point(F32 x, F32 y, F32 z)
   {
      list.mPoints.push_back(Point3F(x, y, z));
      list.mNormals.push_back(Point3F(0, 0, 1));
      list.mUV0s.push_back(Point2F(0.25f, 0.75f));
      OptimizedPolyList::VertIndex record;
      record.point = record.normal = record.uv0 = S32(list.mVertexList.size());
      list.mVertexList.push_back(record);
   }
   void poly(S32 material, U32 kind, std::initializer_list<U32> vertices)
   {
      OptimizedPolyList::Poly p;
      p.material = material;
      p.kind = kind;
      p.vertexStart = list.mIndices.size();
      p.vertexCount = U32(vertices.size());
      for (U32 v : vertices)
         list.mIndices.push_back(v);
      list.mPolys.push_back(p);
   }
};

/// A strip of quads along x, each of kind 0 without material.
inline void addStrip(PolyListBuilder& b, U32 quads)
{
   // Room made at once: Vector grows 16 elements at a time, which copies 200,000 points over and
   // over where realloc cannot grow in place (the sanitizer trees).
   OptimizedPolyList& list = b.list;
   const U32 points = list.mPoints.size() + 2 * (quads + 1);
   list.mPoints.reserve(points);
   list.mNormals.reserve(points);
   list.mUV0s.reserve(points);
   list.mVertexList.reserve(points);
   list.mIndices.reserve(list.mIndices.size() + 4 * quads);
   list.mPolys.reserve(list.mPolys.size() + quads);
   for (U32 i = 0; i <= quads; i++)
   {
      b.point(F32(i) * 0.001f + 0.123456f, 0.654321f, 0.0f);
      b.point(F32(i) * 0.001f + 0.123456f, 1.654321f, 0.0f);
   }
   for (U32 i = 0; i < quads; i++)
      b.poly(-1, 0, {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
}

/// A document of one triangle in a node, with 'extraNodes' after that node and 'asset' inside the
/// asset element.
inline std::string triangleDocument(const std::string& extraNodes, const std::string& asset = "")
{
   return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
          "version=\"1.4.1\">\n<asset>" +
          asset +
          "</asset>\n<library_geometries><geometry id=\"g\" name=\"g\"><mesh>\n"
          "<source id=\"p\"><float_array id=\"p-a\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array>"
          "<technique_common><accessor source=\"#p-a\" count=\"3\" stride=\"3\"><param name=\"X\" "
          "type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
          "</accessor></technique_common></source>"
          "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>"
          "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p>"
          "</triangles>\n</mesh></geometry></library_geometries>\n<library_visual_scenes><visual_scene "
          "id=\"s\"><node id=\"n\" name=\"tri\"><instance_geometry url=\"#g\"/></node>" +
          extraNodes + "</visual_scene></library_visual_scenes>\n</COLLADA>\n";
}

/// A triangle with 'count' empty sibling nodes beside its own.
inline std::string siblingNodes(U32 count)
{
   std::string many;
   many.reserve(size_t(count) * 7);
   for (U32 i = 0; i < count; i++)
      many += "<node/>";
   return triangleDocument(many);
}

/// A triangle whose asset holds a comment of 'bytes' characters: one text node that long.
inline std::string longText(U32 bytes)
{
   return triangleDocument("",
                           "<contributor><comments>" + std::string(bytes, 'c') + "</comments></contributor>");
}

/// A moving triangle whose one animation has 'keys' linear keys a millisecond apart, sampled by a
/// clip over the whole animation.
inline std::string longAnimation(U32 keys)
{
   std::string times, values;
   times.reserve(size_t(keys) * 8);
   values.reserve(size_t(keys) * 8);
   for (U32 i = 0; i < keys; i++)
   {
      times += std::to_string(i / 1000) + "." + std::to_string(1000 + i % 1000).substr(1) + " ";
      values += std::to_string(i % 7) + " ";
   }
   const std::string count = std::to_string(keys);
   const std::string end = std::to_string(keys > 0 ? (keys - 1) / 1000 : 0) + "." +
                           std::to_string(1000 + (keys > 0 ? (keys - 1) % 1000 : 0)).substr(1);
   auto source =
       [&](const char* id, const char* kind, const char* param, const char* type, const std::string& items)
   {
      return std::string("<source id=\"") + id + "\"><" + kind + " id=\"" + id + "-a\" count=\"" + count +
             "\">" + items + "</" + kind + "><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
             count + "\" stride=\"1\"><param name=\"" + param + "\" type=\"" + type +
             "\"/></accessor></technique_common></source>";
   };
   std::string interpolations;
   interpolations.reserve(size_t(keys) * 7);
   for (U32 i = 0; i < keys; i++)
      interpolations += "LINEAR ";
   return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
          "version=\"1.4.1\">\n<asset><unit meter=\"1\"/><up_axis>Z_UP</up_axis></asset>\n"
          "<library_geometries><geometry id=\"tri\" name=\"tri\"><mesh>"
          "<source id=\"tri-p\"><float_array id=\"tri-p-a\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array>"
          "<technique_common><accessor source=\"#tri-p-a\" count=\"3\" stride=\"3\"><param name=\"X\" "
          "type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
          "</accessor></technique_common></source>"
          "<vertices id=\"tri-v\"><input semantic=\"POSITION\" source=\"#tri-p\"/></vertices>"
          "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#tri-v\" offset=\"0\"/><p>0 1 2</p>"
          "</triangles></mesh></geometry></library_geometries>\n"
          "<library_animations><animation id=\"move\">" +
          source("move-in", "float_array", "TIME", "float", times) +
          source("move-out", "float_array", "X", "float", values) +
          source("move-interp", "Name_array", "INTERPOLATION", "name", interpolations) +
          "<sampler id=\"move-sampler\"><input semantic=\"INPUT\" source=\"#move-in\"/><input "
          "semantic=\"OUTPUT\" source=\"#move-out\"/><input semantic=\"INTERPOLATION\" "
          "source=\"#move-interp\"/></sampler><channel source=\"#move-sampler\" "
          "target=\"mover/location.X\"/></animation></library_animations>\n"
          "<library_animation_clips><animation_clip id=\"all\" name=\"all\" start=\"0\" end=\"" +
          end +
          "\"><instance_animation url=\"#move\"/></animation_clip></library_animation_clips>\n"
          "<library_visual_scenes><visual_scene id=\"scene\"><node id=\"mover\" name=\"Mover\"><translate "
          "sid=\"location\">0 0 0</translate><instance_geometry url=\"#tri\"/></node></visual_scene>"
          "</library_visual_scenes>\n<scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";
}
} // namespace ColladaLarge
