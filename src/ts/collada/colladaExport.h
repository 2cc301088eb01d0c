#pragma once

// Writes one polygon mesh and its materials as a COLLADA document: one geometry with positions,
// normals and one texture-coordinate set, one <triangles> per material, one phong effect per
// material and a scene with a single node.

#include "core/util/path.h"
#include "core/util/str.h"

class OptimizedPolyList;
class TiXmlElement;

namespace ColladaUtils
{
/// Writes the document at 'destination' (through a replacement file, so a failed write keeps the
/// old file); an empty mesh name takes the destination's file name. Failures print a console error.
void exportToCollada(const Korvex::Path& destination, const OptimizedPolyList& polys, const String& meshName);
/// The document's text as it is written.
String exportColladaText(const Korvex::Path& destination, const OptimizedPolyList& polys, const String& meshName);

/// The path of an existing image for a texture name, looked for in its folder and then each
/// folder above; empty when there is none.
Korvex::Path exportTexturePath(const Korvex::Path& candidate);
} // namespace ColladaUtils
