// COLLADA import beside Assimp's (assimp-utils) reading of the same documents, on generated files:
//
// - a static document of 200,000 triangles (a grid with positions, normals and texture
//   coordinates): the engine's import without the cache (parse, fix-ups, the whole shape build)
//   beside `assimp export <doc> out.obj` (goal: at most 2 times Assimp's wall time);
// - a skinned document of 20,000 vertices bound to 40 joints, with two 10-second clips that turn
//   every joint (goal: at most 4 times, since the import samples both clips into sequences);
// - a document whose corners all share one position index, at 50,000 and 100,000 triangles: the
//   welding must stay near linear (the larger takes at most 3 times the smaller's time);
// - the cached load ("name.cached.dts" written by the first load) beside the import (goal: at most
//   a tenth of the import's time).
//
// The plain XML parse of each document (the DOM reading the text from memory) is printed as well,
// as the floor any import stands on. Each figure is the median of 5 runs.

#include "console/sim.h"
#include "core/volume.h"
#include "platformPOSIX/posixVolume.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
const U32 kRuns = 5;
int gStatus = 0;

double secondsOf(const std::function<void()>& work)
{
   const Clock::time_point start = Clock::now();
   work();
   return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
    "<asset><unit meter=\"1\"/><up_axis>Z_UP</up_axis></asset>\n";

void floatSource(std::ostringstream& out, const std::string& id, const std::vector<float>& values, U32 stride,
                 const char* params)
{
   out << "<source id=\"" << id << "\"><float_array id=\"" << id << "-a\" count=\"" << values.size() << "\">";
   for (float v : values)
      out << v << ' ';
   out << "</float_array><technique_common><accessor source=\"#" << id << "-a\" count=\""
       << values.size() / stride << "\" stride=\"" << stride << "\">";
   for (const char* p = params; *p; p++)
      out << "<param name=\"" << *p << "\" type=\"float\"/>";
   out << "</accessor></technique_common></source>\n";
}

/// A grid of columns × rows quads in the xy plane as one mesh; with 'sharedCorner' every corner
/// names position 0 (the corners then differ only in their normals and coordinates).
std::string gridMesh(U32 columns, U32 rows, bool sharedCorner, const char* id)
{
   std::ostringstream out;
   std::vector<float> positions, normals, uvs;
   for (U32 y = 0; y <= rows; y++)
      for (U32 x = 0; x <= columns; x++)
      {
         positions.insert(positions.end(), {float(x) * 0.1f, float(y) * 0.1f, 0.0f});
         normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
         uvs.insert(uvs.end(), {float(x) / float(columns), float(y) / float(rows)});
      }
   out << "<geometry id=\"" << id << "\" name=\"" << id << "\"><mesh>\n";
   floatSource(out, std::string(id) + "-pos", positions, 3, "XYZ");
   floatSource(out, std::string(id) + "-nrm", normals, 3, "XYZ");
   floatSource(out, std::string(id) + "-uv", uvs, 2, "ST");
   out << "<vertices id=\"" << id << "-vtx\"><input semantic=\"POSITION\" source=\"#" << id
       << "-pos\"/></vertices>\n";
   out << "<triangles count=\"" << columns * rows * 2 << "\" material=\"mat\">"
       << "<input semantic=\"VERTEX\" source=\"#" << id << "-vtx\" offset=\"0\"/>"
       << "<input semantic=\"NORMAL\" source=\"#" << id << "-nrm\" offset=\"" << (sharedCorner ? 1 : 0)
       << "\"/>"
       << "<input semantic=\"TEXCOORD\" source=\"#" << id << "-uv\" offset=\"" << (sharedCorner ? 1 : 0)
       << "\" set=\"0\"/><p>";
   // One index a corner where the streams share it: the parser refuses text nodes above 10 MB.
   const U32 stride = columns + 1;
   for (U32 y = 0; y < rows; y++)
      for (U32 x = 0; x < columns; x++)
      {
         const U32 a = y * stride + x, b = a + 1, c = a + stride, d = c + 1;
         for (U32 corner : {a, b, d, a, d, c})
            if (sharedCorner)
               out << "0 " << corner << ' ';
            else
               out << corner << ' ';
      }
   out << "</p></triangles></mesh></geometry>\n";
   return out.str();
}

std::string staticDocument(U32 columns, U32 rows, bool sharedCorner)
{
   std::ostringstream out;
   out << kHead << "<library_geometries>" << gridMesh(columns, rows, sharedCorner, "grid")
       << "</library_geometries>\n<library_visual_scenes><visual_scene id=\"scene\">"
       << "<node id=\"grid-node\" name=\"Grid\"><instance_geometry url=\"#grid\"/></node>"
       << "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene url=\"#scene\"/></scene>\n"
       << "</COLLADA>\n";
   return out.str();
}

/// 100 × 200 vertices along a chain of 40 joints (0.5 apart along y); each vertex is bound to the
/// two joints around it. Keys every second over 20 seconds turn every joint; two clips of 10 seconds.
std::string skinnedDocument()
{
   const U32 columns = 99, rows = 199, joints = 40;
   std::ostringstream out;
   out << kHead << "<library_geometries>" << gridMesh(columns, rows, false, "body")
       << "</library_geometries>\n";
   out << "<library_controllers><controller id=\"skin\"><skin source=\"#body\">"
       << "<bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>"
       << "<source id=\"joints\"><Name_array id=\"joints-a\" count=\"" << joints << "\">";
   for (U32 j = 0; j < joints; j++)
      out << "j" << j << ' ';
   out << "</Name_array><technique_common><accessor source=\"#joints-a\" count=\"" << joints
       << "\" stride=\"1\"><param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source>\n";
   std::vector<float> binds;
   for (U32 j = 0; j < joints; j++)
      binds.insert(binds.end(), {1, 0, 0, 0, 0, 1, 0, -0.5f * float(j), 0, 0, 1, 0, 0, 0, 0, 1});
   out << "<source id=\"binds\"><float_array id=\"binds-a\" count=\"" << binds.size() << "\">";
   for (float v : binds)
      out << v << ' ';
   out << "</float_array><technique_common><accessor source=\"#binds-a\" count=\"" << joints
       << "\" stride=\"16\"><param name=\"TRANSFORM\" "
          "type=\"float4x4\"/></accessor></technique_common></source>\n";
   std::vector<float> weights;
   std::ostringstream v, vcount;
   const U32 vertices = (columns + 1) * (rows + 1);
   for (U32 i = 0; i < vertices; i++)
   {
      const float y = float(i / (columns + 1)) * 0.1f;
      const float along = std::min(y / 0.5f, float(joints - 1) - 0.001f);
      const U32 joint = U32(along);
      const float w = along - float(joint);
      weights.push_back(1.0f - w);
      weights.push_back(w);
      vcount << "2 ";
      v << joint << ' ' << 2 * i << ' ' << joint + 1 << ' ' << 2 * i + 1 << ' ';
   }
   floatSource(out, "weights", weights, 1, "W");
   out << "<joints><input semantic=\"JOINT\" source=\"#joints\"/><input semantic=\"INV_BIND_MATRIX\" "
          "source=\"#binds\"/></joints><vertex_weights count=\""
       << vertices << "\"><input semantic=\"JOINT\" source=\"#joints\" offset=\"0\"/>"
       << "<input semantic=\"WEIGHT\" source=\"#weights\" offset=\"1\"/><vcount>" << vcount.str()
       << "</vcount><v>" << v.str() << "</v></vertex_weights></skin></controller></library_controllers>\n";

   out << "<library_animations>";
   for (U32 j = 0; j < joints; j++)
   {
      std::vector<float> times, angles;
      for (U32 k = 0; k <= 20; k++)
      {
         times.push_back(float(k));
         angles.push_back(float((k + j) % 7) * 5.0f);
      }
      const std::string id = "turn" + std::to_string(j);
      out << "<animation id=\"" << id << "\">";
      floatSource(out, id + "-in", times, 1, "T");
      floatSource(out, id + "-out", angles, 1, "A");
      out << "<sampler id=\"" << id << "-s\"><input semantic=\"INPUT\" source=\"#" << id
          << "-in\"/><input semantic=\"OUTPUT\" source=\"#" << id << "-out\"/></sampler><channel source=\"#"
          << id << "-s\" target=\"j" << j << "/turn.ANGLE\"/></animation>\n";
   }
   out << "</library_animations>\n<library_animation_clips>";
   for (U32 clip = 0; clip < 2; clip++)
   {
      out << "<animation_clip id=\"clip" << clip << "\" name=\"clip" << clip << "\" start=\"" << 10 * clip
          << "\" end=\"" << 10 * (clip + 1) << "\">";
      for (U32 j = 0; j < joints; j++)
         out << "<instance_animation url=\"#turn" << j << "\"/>";
      out << "</animation_clip>";
   }
   out << "</library_animation_clips>\n<library_visual_scenes><visual_scene id=\"scene\">";
   for (U32 j = 0; j < joints; j++)
      out << "<node id=\"j" << j << "\" name=\"j" << j << "\" sid=\"j" << j
          << "\" type=\"JOINT\"><translate>0 " << (j == 0 ? 0.0f : 0.5f)
          << " 0</translate><rotate sid=\"turn\">1 0 0 0</rotate>";
   for (U32 j = 0; j < joints; j++)
      out << "</node>";
   out << "<node id=\"body-node\" name=\"Body\"><instance_controller url=\"#skin\"><skeleton>#j0</skeleton>"
       << "</instance_controller></node></visual_scene></library_visual_scenes>\n"
       << "<scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";
   return out.str();
}

/// Runs a program (no shell) and waits for it; false when it failed.
bool run(const std::vector<std::string>& args)
{
   // Whatever is buffered is written once, not again by the child.
   std::fflush(stdout);
   const pid_t child = fork();
   if (child == 0)
   {
      std::vector<char*> argv;
      for (const std::string& a : args)
         argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
         _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
   }
   int status = 0;
   waitpid(child, &status, 0);
   return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Figures
{
   double import = 0;
   double assimp = 0;
   double parse = 0;
   double cached = 0;
   U32 triangles = 0;
   /// The faces of Assimp's export; -1 when it failed.
   S64 peerTriangles = -1;
   U32 sequences = 0;
   S32 keyframes = 0;
};

/// The faces of an .obj file (lines "f ..."); -1 when it cannot be read.
S64 objFaces(const std::string& path)
{
   std::ifstream in(path);
   if (!in)
      return -1;
   S64 faces = 0;
   std::string line;
   while (std::getline(in, line))
      faces += line.rfind("f ", 0) == 0 ? 1 : 0;
   return faces;
}

U32 triangleCount(const TSShape& shape)
{
   U32 total = 0;
   for (const TSMesh* mesh : shape.meshes)
      if (mesh)
         total += mesh->countTriangles();
   return total;
}

Figures measure(const std::string& folder, const std::string& name, const std::string& text, bool withPeer)
{
   const std::string path = folder + "/" + name + ".dae";
   std::ofstream(path, std::ios::binary) << text;
   Figures figures;
   std::vector<double> imports, peers, parses, cached;
   for (U32 r = 0; r < kRuns; r++)
   {
      clearColladaDatabase();
      std::unique_ptr<TSShape> shape;
      imports.push_back(
          secondsOf([&] { shape.reset(importColladaShapeUncached(Korvex::Path(path.c_str()))); }));
      if (!shape)
      {
         std::printf("%s: the import failed\n", name.c_str());
         std::exit(1);
      }
      figures.triangles = triangleCount(*shape);
      figures.sequences = shape->sequences().size();
      figures.keyframes = 0;
      for (const TSShape::Sequence& sequence : shape->sequences())
         figures.keyframes += sequence.numKeyframes;
      clearColladaDatabase();
      parses.push_back(
          secondsOf([&] { openColladaDocumentFromMemory(path.c_str(), text.data(), U32(text.size())); }));
      clearColladaDatabase();
      if (withPeer)
      {
         bool exported = false;
         peers.push_back(secondsOf(
             [&] {
                exported = run({"/usr/bin/assimp", "export", path, folder + "/" + name + ".obj"});
             }));
         if (!exported)
            std::printf("%s: assimp failed\n", name.c_str());
         // Assimp must have read the same triangles: its export's faces counted outside the time.
         const S64 faces = exported ? objFaces(folder + "/" + name + ".obj") : -1;
         figures.peerTriangles = r == 0 || figures.peerTriangles == faces ? faces : -1;
      }
   }
   // The cached load: the first load writes the cache, the later ones read it.
   std::unique_ptr<TSShape>(loadColladaShape(Korvex::Path(path.c_str())));
   clearColladaDatabase();
   for (U32 r = 0; r < kRuns; r++)
      cached.push_back(
          secondsOf([&] { std::unique_ptr<TSShape>(loadColladaShape(Korvex::Path(path.c_str()))); }));
   figures.import = median(imports);
   figures.parse = median(parses);
   figures.assimp = withPeer ? median(peers) : 0.0;
   figures.cached = median(cached);
   return figures;
}

void report(const char* what, const Figures& f, double goal)
{
   std::printf("%s: %u triangles, %u sequences of %d keyframes in all\n", what, f.triangles, f.sequences,
               f.keyframes);
   std::printf("  import %.3f s, plain parse %.3f s (%.0f%% of the import)\n", f.import, f.parse,
               100.0 * f.parse / f.import);
   if (f.peerTriangles == S64(f.triangles))
      std::printf("  assimp export %.3f s: ratio %.2f (goal <= %.0f) %s\n", f.assimp, f.import / f.assimp,
                  goal, f.import / f.assimp <= goal ? "met" : "MISSED");
   else
   {
      std::printf(
          "  assimp export %.3f s: no ratio: its export holds %lld faces, the import %u triangles, not "
          "the same work\n",
          f.assimp, (long long)f.peerTriangles, f.triangles);
      gStatus = 1;
   }
   std::printf("  cached load %.4f s: ratio %.3f of the import (goal <= 0.1) %s\n", f.cached,
               f.cached / f.import, f.cached / f.import <= 0.1 ? "met" : "MISSED");
}
} // namespace

int main()
{
   Sim::startUp();
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   Korvex::FS::mount("/", root.get());
   char pattern[] = "/tmp/colladaImportBenchXXXXXX";
   if (!mkdtemp(pattern))
      return 1;
   const std::string folder = pattern;

   report("static", measure(folder, "static", staticDocument(316, 317, false), true), 2.0);
   report("skinned", measure(folder, "skinned", skinnedDocument(), true), 4.0);

   const Figures half = measure(folder, "shared50k", staticDocument(250, 100, true), false);
   const Figures full = measure(folder, "shared100k", staticDocument(250, 200, true), false);
   std::printf(
       "one shared position index: %u triangles %.3f s, %u triangles %.3f s: ratio %.2f (goal <= 3) %s\n",
       half.triangles, half.import, full.triangles, full.import, full.import / half.import,
       full.import / half.import <= 3.0 ? "met" : "MISSED");

   clearColladaDatabase();
   std::filesystem::remove_all(folder);
   Korvex::FS::mountSystem().unmount(root.get());
   Sim::shutDown();
   return gStatus;
}
