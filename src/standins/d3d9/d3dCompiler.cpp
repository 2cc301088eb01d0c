/*
 * Checks HLSL text and packs its register-bound constants into a Direct3D 9 token stream that
 * contains no instructions. D3DCompile logs the call, expands includes, may run glslangValidator
 * on the expanded text as a child process, then scans that same text for register declarations and
 * serialises them as a constant table inside a comment token. D3DDisassemble goes the other way,
 * locating that table and printing it as text. The steps share one message string, which becomes
 * the error blob. The process-wide state here is the validation switch and the cached validator
 * path.
 */
#include "d3dCompiler.h"

#include "d3d9Control.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

extern char** environ;

namespace
{
// Read by D3DCompile on each call. While false, only the target name, the includes and the table
// size can make a compile fail.
bool gValidate = true;

/// Nesting of includes beyond this is taken for a cycle.
const int kMaxIncludeDepth = 32;

// Copies the terminating zero as well, so the buffer can be read as a C string. The blob size is
// therefore one more than the text length: "abc" gives 4 bytes.
ID3DBlob* blobOf(const std::string& text)
{
   ID3DBlob* blob = new ID3DBlob(text.size() + 1);
   std::memcpy(blob->GetBufferPointer(), text.c_str(), text.size() + 1);
   return blob;
}

// --- includes ------------------------------------------------------------------------------------

/// Expands the include directives of 'text' through the handler, with "#line" directives so that
/// messages name the right file and line. False with a message in 'errors' when one fails.
bool expandIncludes(const std::string& text, const std::string& name, ID3DInclude* include,
                    const void* parentData, int depth, std::string& out, std::string& errors)
{
   // Works line by line on raw text and evaluates no conditionals, so an include inside an
   // inactive #if branch is opened too.
   std::size_t lineStart = 0;
   unsigned line = 1;
   while (lineStart < text.size())
   {
      std::size_t lineEnd = text.find('\n', lineStart);
      const std::size_t next = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
      if (lineEnd == std::string::npos)
         lineEnd = text.size();
      std::size_t at = lineStart;
      while (at < lineEnd && (text[at] == ' ' || text[at] == '\t'))
         ++at;
      const char kDirective[] = "#include";
      const std::size_t directiveLength = sizeof(kDirective) - 1;
      if (text.compare(at, directiveLength, kDirective) == 0)
      {
         at += directiveLength;
         while (at < lineEnd && (text[at] == ' ' || text[at] == '\t'))
            ++at;
         // Zero when nothing follows the directive. Neither delimiter matches then, and the line
         // is reported as malformed.
         const char open = at < lineEnd ? text[at] : 0;
         const char close = open == '<' ? '>' : '"';
         const std::size_t nameEnd =
             (open == '"' || open == '<') ? text.find(close, at + 1) : std::string::npos;
         // The search for the closing delimiter runs over the whole text, so a match beyond
         // lineEnd belongs to a later line and does not count.
         if (nameEnd == std::string::npos || nameEnd > lineEnd)
         {
            errors += name + "(" + std::to_string(line) + "): error X1507: malformed #include\n";
            return false;
         }
         const std::string fileName = text.substr(at + 1, nameEnd - at - 1);
         const void* data = nullptr;
         UINT bytes = 0;
         // The depth and null checks come first, so Open is not called in those cases and no Close
         // is owed. The source itself is depth 0, which lets at most 32 included files be open
         // inside one another.
         if (depth >= kMaxIncludeDepth || !include ||
             FAILED(include->Open(open == '<' ? D3D_INCLUDE_SYSTEM : D3D_INCLUDE_LOCAL, fileName.c_str(),
                                  parentData, &data, &bytes)))
         {
            errors += name + "(" + std::to_string(line) + "): error X1507: failed to open source file: '" +
                      fileName + "'\n";
            return false;
         }
         std::string included(static_cast<const char*>(data), data ? bytes : 0);
         // Texts handed out zero-terminated count the zero in their size.
         while (!included.empty() && included.back() == '\0')
            included.pop_back();
         out += "#line 1 \"" + fileName + "\"\n";
         // The handler gets this file's data pointer as the parent of any nested include, so the
         // data must stay open until the recursion returns. Close comes before the result is
         // tested so that a failed expansion releases it too.
         const bool expanded = expandIncludes(included, fileName, include, data, depth + 1, out, errors);
         include->Close(data);
         if (!expanded)
            return false;
         out += "\n#line " + std::to_string(line + 1) + " \"" + name + "\"\n";
      }
      else
         out.append(text, lineStart, next - lineStart);
      lineStart = next;
      ++line;
   }
   return true;
}

// --- glslang -------------------------------------------------------------------------------------

std::string findValidator()
{
   const char* path = std::getenv("PATH");
   std::string folders = path ? path : "/usr/bin:/bin";
   std::size_t start = 0;
   while (start <= folders.size())
   {
      std::size_t end = folders.find(':', start);
      if (end == std::string::npos)
         end = folders.size();
      const std::string candidate = folders.substr(start, end - start) + "/glslangValidator";
      // An empty PATH entry has end equal to start and is skipped, as it would otherwise yield a
      // candidate in the root folder.
      if (end > start && access(candidate.c_str(), X_OK) == 0)
         return candidate;
      start = end + 1;
   }
   return std::string();
}

const std::string& validatorPath()
{
   // Searched once per process, on first use. Later changes to PATH have no effect, and an empty
   // string means that no validator was found.
   static const std::string sPath = findValidator();
   return sPath;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFileText(const char* path)
{
   std::string text;
   if (FILE* file = std::fopen(path, "rb"))
   {
      char buffer[4096];
      std::size_t got;
      while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
         text.append(buffer, got);
      std::fclose(file);
   }
   return text;
}

/// Runs glslang's HLSL front end (Direct3D 9 mode) over the text: true when it accepts it. Its
/// messages, without its own summary lines, go to 'messages'. Arguments go straight to the
/// program, never through a shell.
bool validate(const std::string& text, bool vertexStage, const char* entryPoint,
              const D3D_SHADER_MACRO* defines, std::string& messages)
{
   // mkstemps replaces the X characters in place, so both paths must be writable arrays. Its
   // second argument is the suffix length: 5 for ".hlsl" and 4 for ".txt".
   char sourcePath[] = "/tmp/vl2d3dcompileXXXXXX.hlsl";
   char outputPath[] = "/tmp/vl2d3dcompileXXXXXX.txt";
   const int sourceFile = mkstemps(sourcePath, 5);
   // Failing to create a temporary file says nothing about the shader, so the text is accepted
   // rather than reported as an error.
   if (sourceFile < 0)
      return true;
   const int outputFile = mkstemps(outputPath, 4);
   if (outputFile < 0)
   {
      close(sourceFile);
      unlink(sourcePath);
      return true;
   }
   // A short write counts as a failure. The child is then not started, so it cannot report errors
   // about a truncated source.
   bool written = write(sourceFile, text.data(), text.size()) == ssize_t(text.size());
   close(sourceFile);

   // The first element must be a full path because posix_spawn does not search PATH. A bare -D
   // selects HLSL input, -S names the stage, and the generated module is discarded, since only the
   // exit status and the messages matter.
   std::vector<std::string> arguments = {validatorPath(),
                                         "-V",
                                         "-D",
                                         "--hlsl-dx9-compatible",
                                         "-e",
                                         entryPoint ? entryPoint : "main",
                                         "-S",
                                         vertexStage ? "vert" : "frag",
                                         "-o",
                                         "/dev/null"};
   for (const D3D_SHADER_MACRO* macro = defines; macro && macro->Name; ++macro)
   {
      // Name and value must be joined to -D in one argument, because a -D standing alone means
      // HLSL input. FOG with definition 1 becomes -DFOG=1; a null or empty definition gives just
      // -DFOG.
      std::string define = std::string("-D") + macro->Name;
      if (macro->Definition && macro->Definition[0])
         define += std::string("=") + macro->Definition;
      arguments.push_back(define);
   }
   arguments.push_back(sourcePath);
   // These pointers refer to the strings inside 'arguments', which must not change or go away
   // until the child has been spawned. The list ends with the null pointer that posix_spawn
   // requires.
   std::vector<char*> argv;
   for (std::string& argument : arguments)
      argv.push_back(&argument[0]);
   argv.push_back(nullptr);

   // Stays -1 unless a child was started and waited for, which is how the code below tells "did
   // not run" from "ran and refused".
   int status = -1;
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   // Standard output and standard error share one descriptor, so the messages land in one file in
   // the order they were written.
   posix_spawn_file_actions_adddup2(&actions, outputFile, 1);
   posix_spawn_file_actions_adddup2(&actions, outputFile, 2);
   pid_t child = 0;
   if (written && posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
   {
      // A signal can interrupt the wait. Retrying makes sure that the child is reaped and its
      // status filled in before the output is read.
      while (waitpid(child, &status, 0) < 0 && errno == EINTR)
      {
      }
   }
   posix_spawn_file_actions_destroy(&actions);
   close(outputFile);

   // Read only after the child has ended, and before the file is unlinked.
   const std::string output = readFileText(outputPath);
   unlink(sourcePath);
   unlink(outputPath);
   if (!written || status == -1)
      return true; // the checker could not run: the text is taken as it is

   std::size_t start = 0;
   while (start < output.size())
   {
      std::size_t end = output.find('\n', start);
      if (end == std::string::npos)
         end = output.size();
      const std::string line = output.substr(start, end - start);
      start = end + 1;
      // The validator echoes its input path, which here is a random temporary name and would make
      // the messages differ from run to run.
      const bool summary = line.empty() || line == sourcePath ||
                           line.find("compilation errors") != std::string::npos ||
                           line.find("SPIR-V is not generated") != std::string::npos ||
                           line.find("HLSL parsing failed") != std::string::npos;
      if (!summary)
         messages += line + "\n";
   }
   // A validator ended by a signal counts as a refusal, since only a normal exit with code 0
   // accepts the text.
   return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// --- constants -----------------------------------------------------------------------------------

struct Token
{
   // A run of letters, digits and underscores, or one punctuation character.
   std::string text;
   // False for punctuation and for words that begin with a digit: "c4" is an identifier, "4" is
   // not.
   bool identifier = false;
};

// Drops white space, comments and quoted strings, so a register declaration that is commented out
// yields no constant. "float4 a : register(c3);" becomes float4, a, :, register, (, c3, ), ; and
// collectConstants matches on that sequence. Preprocessor lines are split like any other text.
std::vector<Token> tokenize(const std::string& text)
{
   std::vector<Token> tokens;
   std::size_t at = 0;
   while (at < text.size())
   {
      const char c = text[at];
      if (std::isspace(static_cast<unsigned char>(c)))
         ++at;
      else if (c == '/' && at + 1 < text.size() && text[at + 1] == '/')
         at = text.find('\n', at) == std::string::npos ? text.size() : text.find('\n', at);
      else if (c == '/' && at + 1 < text.size() && text[at + 1] == '*')
      {
         const std::size_t end = text.find("*/", at + 2);
         at = end == std::string::npos ? text.size() : end + 2;
      }
      else if (c == '"')
      {
         const std::size_t end = text.find('"', at + 1);
         at = end == std::string::npos ? text.size() : end + 1;
      }
      else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
      {
         std::size_t end = at;
         while (end < text.size() &&
                (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
         tokens.push_back({text.substr(at, end - at), !std::isdigit(static_cast<unsigned char>(c))});
         at = end;
      }
      else
      {
         tokens.push_back({std::string(1, c), false});
         ++at;
      }
   }
   return tokens;
}

// One entry of the constant table. The defaults describe a single float scalar, and describeType
// overwrites only what differs, so a vector keeps one row and a sampler keeps one row and one
// column.
struct Constant
{
   std::string name;
   std::uint16_t registerSet = D3D9RS_FLOAT4;
   std::uint16_t registerIndex = 0;
   std::uint16_t registerCount = 1;
   std::uint16_t paramClass = D3D9PC_SCALAR;
   std::uint16_t paramType = D3D9PT_FLOAT;
   std::uint16_t rows = 1;
   std::uint16_t columns = 1;
   std::uint16_t elements = 1;
};

/// Class, type, rows and columns of a type name; false for a type the table does not describe.
bool describeType(const std::string& type, bool rowMajor, Constant& out)
{
   static const std::map<std::string, std::uint16_t> samplers = {
       {"sampler", D3D9PT_SAMPLER},     {"sampler1D", D3D9PT_SAMPLER1D},     {"sampler2D", D3D9PT_SAMPLER2D},
       {"sampler3D", D3D9PT_SAMPLER3D}, {"samplerCUBE", D3D9PT_SAMPLERCUBE},
   };
   auto sampler = samplers.find(type);
   if (sampler != samplers.end())
   {
      out.paramClass = D3D9PC_OBJECT;
      out.paramType = sampler->second;
      return true;
   }
   std::string rest = type == "matrix" ? "float4x4" : type;
   static const std::pair<const char*, std::uint16_t> bases[] = {
       {"float", D3D9PT_FLOAT}, {"half", D3D9PT_FLOAT}, {"double", D3D9PT_FLOAT},
       {"uint", D3D9PT_INT},    {"int", D3D9PT_INT},    {"bool", D3D9PT_BOOL},
   };
   for (const auto& base : bases)
   {
      const std::size_t length = std::strlen(base.first);
      if (rest.compare(0, length, base.first) != 0)
         continue;
      // What follows the base name decides the class: nothing is a scalar, "3" a vector of three
      // columns, and "3x4" a matrix of 3 rows and 4 columns.
      const std::string dims = rest.substr(length);
      out.paramType = base.second;
      if (dims.empty())
      {
         out.paramClass = D3D9PC_SCALAR;
         return true;
      }
      if (dims.size() == 1 && dims[0] >= '1' && dims[0] <= '4')
      {
         out.paramClass = D3D9PC_VECTOR;
         out.columns = std::uint16_t(dims[0] - '0');
         return true;
      }
      if (dims.size() == 3 && dims[1] == 'x' && dims[0] >= '1' && dims[0] <= '4' && dims[2] >= '1' &&
          dims[2] <= '4')
      {
         // Matrices are column-major unless the declaration says row_major. The choice later
         // decides how many registers the matrix takes.
         out.paramClass = rowMajor ? D3D9PC_MATRIX_ROWS : D3D9PC_MATRIX_COLUMNS;
         out.rows = std::uint16_t(dims[0] - '0');
         out.columns = std::uint16_t(dims[2] - '0');
         return true;
      }
      // No base name is a prefix of another, so once one has matched with an unusable remainder,
      // as in "float5", the remaining bases cannot match either.
      return false;
   }
   return false;
}

/// Every "<type> <name>[<n>] : register(<set><index>)" of the text, first declaration of a name
/// first; later declarations of the same name (other branches of a conditional) are dropped.
std::vector<Constant> collectConstants(const std::string& text)
{
   const std::vector<Token> tokens = tokenize(text);
   std::vector<Constant> constants;
   std::set<std::string> seen;
   // Anchored on the colon: the register clause is checked to its right, then the name and type
   // are read to its left. Starting at 1 guarantees a token before the colon.
   for (std::size_t k = 1; k + 4 < tokens.size(); ++k)
   {
      if (tokens[k].text != ":" || tokens[k + 1].text != "register" || tokens[k + 2].text != "(" ||
          tokens[k + 4].text != ")" || !tokens[k + 3].identifier)
         continue;
      const std::string& slot = tokens[k + 3].text;
      const char set = char(std::tolower(static_cast<unsigned char>(slot[0])));
      const std::string digits = slot.substr(1);
      // At most four digits, so the index cannot exceed 9999 and fits the 16-bit field.
      if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
         continue;
      std::size_t at = k - 1;
      unsigned elements = 1;
      if (tokens[at].text == "]")
      {
         // For "m[3]" the position is on "]", with the size, "[" and the name before it. The test
         // for at least 3 keeps the unsigned subtraction below from wrapping. A size given by
         // name, such as a macro, is not resolved and the declaration is skipped.
         if (at < 3 || tokens[at - 2].text != "[" || tokens[at - 1].identifier)
            continue;
         elements = unsigned(std::strtoul(tokens[at - 1].text.c_str(), nullptr, 10));
         at -= 3;
      }
      if (at < 1 || !tokens[at].identifier || !tokens[at - 1].identifier || elements == 0 || elements > 256)
         continue;
      Constant constant;
      constant.name = tokens[at].text;
      bool rowMajor = false;
      // Walks back over the words in front of the type, as in "uniform row_major float4x4 m", and
      // stops at the first token that is not an identifier, such as the semicolon of the previous
      // statement.
      for (std::size_t m = at - 1; m > 0 && tokens[m - 1].identifier; --m)
         rowMajor = rowMajor || tokens[m - 1].text == "row_major";
      // The name is recorded only once its type is understood, so a declaration with an
      // undescribed type does not block a later one of the same name.
      if (!describeType(tokens[at - 1].text, rowMajor, constant) || !seen.insert(constant.name).second)
         continue;
      constant.elements = std::uint16_t(elements);
      constant.registerIndex = std::uint16_t(std::strtoul(digits.c_str(), nullptr, 10));
      switch (set)
      {
      case 'c':
         constant.registerSet = D3D9RS_FLOAT4;
         break;
      case 'i':
         constant.registerSet = D3D9RS_INT4;
         break;
      case 'b':
         constant.registerSet = D3D9RS_BOOL;
         break;
      case 's':
         constant.registerSet = D3D9RS_SAMPLER;
         break;
      default:
         // Continues the outer loop, so a declaration with another register letter is left out of
         // the table.
         continue;
      }
      // A matrix takes one register per column, or one per row when row_major. An array of two
      // float4x3 thus needs 3 * 2 = 6 registers, or 4 * 2 = 8 with row_major. Scalars, vectors and
      // samplers take one per element.
      unsigned perElement = 1;
      if (constant.paramClass == D3D9PC_MATRIX_COLUMNS)
         perElement = constant.columns;
      else if (constant.paramClass == D3D9PC_MATRIX_ROWS)
         perElement = constant.rows;
      constant.registerCount = std::uint16_t(perElement * elements);
      constants.push_back(constant);
   }
   return constants;
}

// Overwrites bytes that must already exist. The copy avoids any alignment requirement on the
// offset and stores the host's byte order.
void putU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value)
{
   std::memcpy(&bytes[at], &value, 2);
}

void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
   std::memcpy(&bytes[at], &value, 4);
}

// Returns the offset at which the text begins, which is what the table stores in place of a
// pointer. The terminating zero is added because readers stop there.
std::uint32_t appendText(std::vector<std::uint8_t>& bytes, const std::string& text)
{
   const std::uint32_t at = std::uint32_t(bytes.size());
   bytes.insert(bytes.end(), text.begin(), text.end());
   bytes.push_back(0);
   return at;
}

const char kCreator[] = "Korvex stand-in shader compiler";

/// The constant table's bytes (from its header on), padded to whole words.
std::vector<std::uint8_t> buildTable(const std::vector<Constant>& constants, DWORD version,
                                     const char* target)
{
   const std::size_t count = constants.size();
   // A 28-byte header, then 20 bytes per constant, 16 bytes per type and finally the strings, with
   // all offsets counted from the table's start. With two constants the types begin at 68 and the
   // strings at 100. Fields not written below, such as the default value offset, stay zero.
   std::vector<std::uint8_t> bytes(28 + count * 20 + count * 16, 0);
   putU32(bytes, 0, 28);
   putU32(bytes, 8, version);
   putU32(bytes, 12, std::uint32_t(count));
   putU32(bytes, 16, 28);
   for (std::size_t i = 0; i < count; ++i)
   {
      const Constant& c = constants[i];
      const std::size_t info = 28 + i * 20;
      const std::size_t type = 28 + count * 20 + i * 16;
      putU16(bytes, info + 4, c.registerSet);
      putU16(bytes, info + 6, c.registerIndex);
      putU16(bytes, info + 8, c.registerCount);
      putU32(bytes, info + 12, std::uint32_t(type));
      putU16(bytes, type + 0, c.paramClass);
      putU16(bytes, type + 2, c.paramType);
      putU16(bytes, type + 4, c.rows);
      putU16(bytes, type + 6, c.columns);
      putU16(bytes, type + 8, c.elements);
   }
   // Strings go last because appending grows the vector. The append finishes before putU32 takes
   // the address of its target, so a reallocation does no harm.
   for (std::size_t i = 0; i < count; ++i)
      putU32(bytes, 28 + i * 20, appendText(bytes, constants[i].name));
   putU32(bytes, 4, appendText(bytes, kCreator));
   putU32(bytes, 24, appendText(bytes, target));
   // The table is copied into the stream as 32-bit words and its comment length is counted in
   // words.
   while (bytes.size() % 4)
      bytes.push_back(0);
   return bytes;
}

/// The version token of a profile, or 0 for one that is not known.
DWORD versionOf(const std::string& target)
{
   if (target.size() != 6 || target[2] != '_' || target[4] != '_' ||
       !(target[0] == 'v' || target[0] == 'p') || target[1] != 's')
      return 0;
   const DWORD major = DWORD(target[3] - '0');
   const char minorChar = target[5];
   DWORD minor;
   // Both letters map to minor 1, so ps_2_a and ps_2_b produce the same version token.
   if (minorChar == 'a' || minorChar == 'b')
      minor = 1;
   else if (minorChar >= '0' && minorChar <= '4')
      minor = DWORD(minorChar - '0');
   else
      return 0;
   const bool vertex = target[0] == 'v';
   // For major versions 2 and 3 the character is tested, not the number, so ps_2_1 is refused
   // although ps_2_a also has minor 1. The b profile exists for pixel shaders only.
   const bool known =
       (major == 1 && minor >= 1 && (vertex ? minor == 1 : minor <= 4)) ||
       (major == 2 && (minorChar == '0' || minorChar == 'a' || (!vertex && minorChar == 'b'))) ||
       (major == 3 && minorChar == '0');
   if (!known)
      return 0;
   return vertex ? d3dVertexShaderVersion(major, minor) : d3dShaderVersion(major, minor);
}

/// The table's bytes inside a token stream, or null when the stream has none.
const std::uint8_t* findTable(const DWORD* words, std::size_t count, std::size_t& tableBytes)
{
   // Word 0 is the version token, so the search starts behind it. Tokens that are not comments are
   // passed one word at a time, while comments are skipped by their stated length.
   std::size_t at = 1;
   while (at < count && words[at] != D3DSIO_END)
   {
      const DWORD token = words[at];
      if ((token & 0xFFFF) != D3DSIO_COMMENT)
      {
         ++at;
         continue;
      }
      const std::size_t length = (token & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT;
      // A comment that claims more words than the stream holds ends the search, so the returned
      // range stays inside the stream.
      if (at + 1 + length > count)
         return nullptr;
      if (length >= 1 && words[at + 1] == D3D9_CTAB_FOURCC)
      {
         // The comment length includes the tag word, which is not part of the table: a length of
         // 26 gives 25 * 4 = 100 bytes.
         tableBytes = (length - 1) * 4;
         return reinterpret_cast<const std::uint8_t*>(words + at + 2);
      }
      at += 1 + length;
   }
   return nullptr;
}

// Does no range check, so the caller must make sure that four bytes are available at the offset.
std::uint32_t readU32(const std::uint8_t* bytes, std::size_t at)
{
   std::uint32_t value;
   std::memcpy(&value, bytes + at, 4);
   return value;
}

std::uint16_t readU16(const std::uint8_t* bytes, std::size_t at)
{
   std::uint16_t value;
   std::memcpy(&value, bytes + at, 2);
   return value;
}

// Bounded by the table size: an offset past the end gives an empty string, and a text without a
// terminating zero stops at the end.
std::string textAt(const std::uint8_t* bytes, std::size_t size, std::size_t at)
{
   std::string text;
   while (at < size && bytes[at])
      text += char(bytes[at++]);
   return text;
}
} // namespace

HRESULT D3DCreateBlob(std::size_t size, ID3DBlob** blob)
{
   if (!blob)
      return D3DERR_INVALIDCALL;
   *blob = new ID3DBlob(size);
   return S_OK;
}

// The two unnamed UINT arguments have no effect. A null source or target gives D3DERR_INVALIDCALL;
// a bad target, a failed include, a refused text or an oversized table gives E_FAIL with a
// message, provided 'errors' is not null.
HRESULT D3DCompile(const void* source, std::size_t sourceSize, const char* sourceName,
                   const D3D_SHADER_MACRO* defines, ID3DInclude* include, const char* entryPoint,
                   const char* target, UINT, UINT, ID3DBlob** code, ID3DBlob** errors)
{
   const std::string name = sourceName ? sourceName : "";
   // Logged before the arguments are checked, so refused calls appear too. An entry looks like
   // "D3DCompile a.hlsl ps_3_0 FOG=1".
   std::string entry = "D3DCompile " + name + " " + (target ? target : "");
   for (const D3D_SHADER_MACRO* macro = defines; macro && macro->Name; ++macro)
      entry += std::string(" ") + macro->Name + "=" + (macro->Definition ? macro->Definition : "");
   D3D9Standin::appendToLog(entry);
   // Cleared before the first return, so a failed call leaves null in both outputs and not a stale
   // pointer.
   if (code)
      *code = nullptr;
   if (errors)
      *errors = nullptr;
   if (!source || !target)
      return D3DERR_INVALIDCALL;

   std::string messages;
   std::string expanded;
   const DWORD version = versionOf(target);
   bool ok = version != 0;
   if (!ok)
      messages += name + ": error X3501: invalid target '" + target + "'\n";
   else
      ok = expandIncludes(std::string(static_cast<const char*>(source), sourceSize), name, include, nullptr,
                          0, expanded, messages);
   // Runs on the expanded text because the child reads a lone temporary file and cannot call the
   // include handler. Macros are not expanded in the text, so they are passed along separately.
   if (ok && gValidate && !validatorPath().empty())
      ok = validate(expanded, target[0] == 'v', entryPoint, defines, messages);

   std::vector<std::uint8_t> table;
   if (ok)
   {
      // Every recognised declaration is listed, whether or not the shader uses the constant.
      table = buildTable(collectConstants(expanded), version, target);
      // The comment's length field has 15 bits and also counts the tag word, so the table may hold
      // at most 32766 words.
      if (table.size() / 4 + 1 > 0x7FFF)
      {
         messages += name + ": error X5000: constant table too large\n";
         ok = false;
      }
   }
   // Messages do not imply failure: warnings from an accepting validator are returned together
   // with S_OK.
   if (errors && !messages.empty())
      *errors = blobOf(messages);
   if (!ok)
      return E_FAIL;

   std::vector<DWORD> words;
   words.push_back(version);
   // The length covers the tag and the table but not this token itself. A table of 100 bytes gives
   // 25 + 1 = 26, the value findTable turns back into 100.
   words.push_back(D3DSIO_COMMENT | DWORD((table.size() / 4 + 1) << D3DSI_COMMENTSIZE_SHIFT));
   words.push_back(D3D9_CTAB_FOURCC);
   const std::size_t tableStart = words.size();
   words.resize(tableStart + table.size() / 4);
   std::memcpy(&words[tableStart], table.data(), table.size());
   words.push_back(D3DSIO_END);
   // With a null 'code' the call still checks the shader and reports errors, but returns no
   // stream.
   if (code)
   {
      *code = new ID3DBlob(words.size() * 4);
      std::memcpy((*code)->GetBufferPointer(), words.data(), words.size() * 4);
   }
   return S_OK;
}

HRESULT D3DDisassemble(const void* code, std::size_t size, UINT, const char*, ID3DBlob** disassembly)
{
   // Eight bytes is the smallest stream accepted, enough for a version token and an end token.
   if (!code || size < 8 || size % 4 || !disassembly)
      return D3DERR_INVALIDCALL;
   const DWORD* words = static_cast<const DWORD*>(code);
   const std::size_t count = size / 4;
   const DWORD version = words[0];
   char line[256];
   // The upper half of the version token tells the stage and the two low bytes hold the version:
   // 0xFFFE0300 prints vs_3_0.
   std::snprintf(line, sizeof(line), "    %s_%u_%u\n", (version >> 16) == 0xFFFE ? "vs" : "ps",
                 (version >> 8) & 0xFF, version & 0xFF);
   std::string text;
   std::size_t tableSize = 0;
   if (const std::uint8_t* table = findTable(words, count, tableSize))
   {
      // Anything shorter cannot hold the header whose offsets are read next.
      if (tableSize >= 28)
      {
         text += "// Creator: " + textAt(table, tableSize, readU32(table, 4)) + "\n//\n// Registers:\n";
         const std::uint32_t constants = readU32(table, 12);
         const std::uint32_t infos = readU32(table, 16);
         // Indexed by the stored register set, so the letters must keep the order of the D3D9RS_
         // values. The mask keeps the index within the four letters.
         static const char kSets[] = "bics";
         // The 20ull makes the sum 64-bit, so a huge offset or count cannot wrap around and pass
         // the test. The listing stops at the first entry that would cross the table's end.
         for (std::uint32_t i = 0; i < constants && infos + (i + 1) * 20ull <= tableSize; ++i)
         {
            const std::size_t info = infos + i * 20;
            char entry[256];
            std::snprintf(entry, sizeof(entry), "//   %-24s %c%-4u %u\n",
                          textAt(table, tableSize, readU32(table, info)).c_str(),
                          kSets[readU16(table, info + 4) & 3], readU16(table, info + 6),
                          readU16(table, info + 8));
            text += entry;
         }
         text += "//\n";
      }
   }
   text += line;
   *disassembly = blobOf(text);
   return S_OK;
}

// Returns string literals, which the caller must not free. A code added here needs its text in
// d3dErrorDescription too, as both switches cover the same set.
const char* d3dErrorName(HRESULT hr)
{
   switch (hr)
   {
   case S_OK:
      return "S_OK";
   case S_FALSE:
      return "S_FALSE";
   case E_FAIL:
      return "E_FAIL";
   case E_OUTOFMEMORY:
      return "E_OUTOFMEMORY";
   case E_NOINTERFACE:
      return "E_NOINTERFACE";
   case D3DERR_INVALIDCALL:
      return "D3DERR_INVALIDCALL";
   case D3DERR_NOTAVAILABLE:
      return "D3DERR_NOTAVAILABLE";
   case D3DERR_OUTOFVIDEOMEMORY:
      return "D3DERR_OUTOFVIDEOMEMORY";
   case D3DERR_DEVICELOST:
      return "D3DERR_DEVICELOST";
   case D3DERR_DEVICENOTRESET:
      return "D3DERR_DEVICENOTRESET";
   case D3DERR_WASSTILLDRAWING:
      return "D3DERR_WASSTILLDRAWING";
   default:
      return "Unknown";
   }
}

// Codes outside the list give "n/a", where d3dErrorName gives "Unknown".
const char* d3dErrorDescription(HRESULT hr)
{
   switch (hr)
   {
   case S_OK:
      return "The operation succeeded.";
   case S_FALSE:
      return "The operation succeeded with nothing to report.";
   case E_FAIL:
      return "An undetermined error occurred.";
   case E_OUTOFMEMORY:
      return "Ran out of memory.";
   case E_NOINTERFACE:
      return "No such interface supported.";
   case D3DERR_INVALIDCALL:
      return "Invalid call.";
   case D3DERR_NOTAVAILABLE:
      return "The requested feature is not available.";
   case D3DERR_OUTOFVIDEOMEMORY:
      return "Out of video memory.";
   case D3DERR_DEVICELOST:
      return "The device has been lost.";
   case D3DERR_DEVICENOTRESET:
      return "The device is lost and can be reset.";
   case D3DERR_WASSTILLDRAWING:
      return "The device was still drawing.";
   default:
      return "n/a";
   }
}

namespace D3D9Standin
{
// Applies to later D3DCompile calls and stays in force until it is set again. The flag is a plain
// variable without locking.
void setValidateWithGlslang(bool validate)
{
   gValidate = validate;
}

// Reports whether the program was found, regardless of the validation switch. The first call may
// perform the PATH search.
bool glslangAvailable()
{
   return !validatorPath().empty();
}
} // namespace D3D9Standin
