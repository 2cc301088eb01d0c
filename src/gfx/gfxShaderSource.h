#pragma once

// Shader source files as the back-ends compile them: the file's text with every "#include" line
// replaced by the included file's own expanded text. Files come from shader caches and the game
// folder, so expansion is bounded: a source larger than MaxSourceBytes counts as unreadable, and
// includes nest at most MaxIncludeDepth deep (a file that includes itself fails instead of
// recursing without end). A directive that cannot be read fails the whole source; none is skipped.

#include "core/util/path.h"
#include "core/util/str.h"

namespace GFXShaderSource
{
enum
{
   MaxSourceBytes = 1 << 20,
   MaxIncludeDepth = 16,
   /// Include names keep at most this many characters.
   MaxIncludeNameLength = 255,
};

enum Status
{
   Expanded = 0,
   /// A file, or an include in it, could not be read (or was too large).
   UnreadableFile,
   /// An include name without its closing quote, or longer than the name limit.
   MalformedInclude,
   /// Includes nested deeper than the limit.
   IncludesTooDeep,
};

/// Reads 'path' and expands its includes into 'text'. An include name is looked for beside the
/// including file first, then from the working folder. On failure 'failedPath' names the file
/// that failed (the last path tried for an include).
Status readExpanded(const Korvex::Path& path, String& text, String& failedPath);
/// The same for a text already read from 'path': its includes expanded in place.
Status expandText(const Korvex::Path& path, String& text, String& failedPath);
} // namespace GFXShaderSource
