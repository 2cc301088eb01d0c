/*
 * Turns shader files into linked GL programs so that tests can check them against a real driver.
 * The constructor brings up video, window and context in turn, then fills a table of public
 * function pointers, so ready() has to be true before any GL call is made through the object. Each
 * stage becomes one source string, then a shader object, and the pair is linked into a program.
 * Failures are passed back as text in strings supplied by the caller.
 */
#pragma once

// A real OpenGL context for shader tests: SDL's offscreen driver on Mesa, a hidden window and a
// compatibility context. It compiles and links GLSL the way the OpenGL back-end assembles it: the
// version line, one define line per macro (the shader's own, the global ones, KORVEX_SM and the
// stage's macro), then the file with its includes expanded.

#include "gfx/gfxShader.h"
#include "gfx/gfxShaderSource.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ShaderGenTest
{
// Owns the SDL video subsystem, the window and the context; a program returned by build() is the
// caller's to delete.
class GLSLContext
{
public:
   // Returns at the first step that fails, which leaves mReady false and the later handles null
   // for the destructor to test.
   GLSLContext()
   {
      // SDL picks its video driver during initialisation, so this has to come first. The last
      // argument, 0, keeps a value already set in the environment.
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
#ifdef VL2_UNIT_TESTS
      // Compiled programs are shared between test processes through one cache in the build tree.
      setenv("MESA_SHADER_CACHE_DIR", VL2Test::runPath("/../mesa-shader-cache").c_str(), 0);
#endif
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
         return;
      // Set only after a successful start, so the destructor's quit call matches exactly one
      // initialisation.
      mVideo = true;
      // SDL applies GL attributes when the window is created; setting them later would not affect
      // this one.
      SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
      SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
      mWindow = SDL_CreateWindow("shader test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      if (!mWindow)
         return;
      // Creating the context also makes it current on this thread, which the GL calls made through
      // the pointers below depend on.
      mContext = SDL_GL_CreateContext(mWindow);
      if (!mContext)
         return;
      load(createShader, "glCreateShader");
      load(shaderSource, "glShaderSource");
      load(compileShader, "glCompileShader");
      load(getShaderiv, "glGetShaderiv");
      load(getShaderInfoLog, "glGetShaderInfoLog");
      load(createProgram, "glCreateProgram");
      load(attachShader, "glAttachShader");
      load(linkProgram, "glLinkProgram");
      load(getProgramiv, "glGetProgramiv");
      load(getProgramInfoLog, "glGetProgramInfoLog");
      load(deleteShader, "glDeleteShader");
      load(deleteProgram, "glDeleteProgram");
      load(bindAttribLocation, "glBindAttribLocation");
      load(useProgram, "glUseProgram");
      load(getUniformLocation, "glGetUniformLocation");
      load(uniform1i, "glUniform1i");
      load(uniform4fv, "glUniform4fv");
      load(uniform2fv, "glUniform2fv");
      load(uniform3fv, "glUniform3fv");
      load(uniform1f, "glUniform1f");
      load(uniformMatrix4fv, "glUniformMatrix4fv");
      load(genFramebuffers, "glGenFramebuffers");
      load(bindFramebuffer, "glBindFramebuffer");
      load(framebufferTexture2D, "glFramebufferTexture2D");
      load(deleteFramebuffers, "glDeleteFramebuffers");
      load(checkFramebufferStatus, "glCheckFramebufferStatus");
      load(genVertexArrays, "glGenVertexArrays");
      load(bindVertexArray, "glBindVertexArray");
      load(deleteVertexArrays, "glDeleteVertexArrays");
      load(genBuffers, "glGenBuffers");
      load(bindBuffer, "glBindBuffer");
      load(bufferData, "glBufferData");
      load(deleteBuffers, "glDeleteBuffers");
      load(vertexAttribPointer, "glVertexAttribPointer");
      load(enableVertexAttribArray, "glEnableVertexAttribArray");
      load(activeTexture, "glActiveTexture");
      load(readPixels, "glReadPixels");
      load(viewport, "glViewport");
      load(disable, "glDisable");
      load(clearColor, "glClearColor");
      load(clear, "glClear");
      load(drawArrays, "glDrawArrays");
      load(genTextures, "glGenTextures");
      load(bindTexture, "glBindTexture");
      load(texImage2D, "glTexImage2D");
      load(texParameteri, "glTexParameteri");
      load(deleteTextures, "glDeleteTextures");
      // Reached only with a live context; one entry point each for shaders, programs, framebuffers
      // and vertex arrays decides the result.
      mReady = createShader && linkProgram && genFramebuffers && genVertexArrays;
   }

   // Releases in reverse order of creation, testing each step because construction may have
   // stopped part way.
   ~GLSLContext()
   {
      if (mContext)
         SDL_GL_DeleteContext(mContext);
      if (mWindow)
         SDL_DestroyWindow(mWindow);
      if (mVideo)
         SDL_QuitSubSystem(SDL_INIT_VIDEO);
   }

   bool ready() const
   {
      return mReady;
   }

   /// The text the back-end hands to the compiler for one stage; empty with 'error' set when the
   /// file or an include cannot be read.
   static std::string assemble(const Korvex::Path& path, const Vector<GFXShaderMacro>& ownMacros, bool vertex,
                               std::string& error)
   {
      String text;
      String failed;
      if (GFXShaderSource::readExpanded(path, text, failed) != GFXShaderSource::Expanded)
      {
         // Set only on failure, so one string can be passed to several calls and still hold an
         // earlier error.
         error = std::string("cannot expand ") + failed.chars();
         return std::string();
      }
      // GLSL allows nothing but white space and comments before the version directive, so the
      // macros have to follow it.
      std::string source = "#version 150\r\n\r\n\r\n";
      // KORVEX_SM with "30" becomes "#define KORVEX_SM 30"; an empty value leaves a name that is
      // defined but expands to nothing.
      auto define = [&](const GFXShaderMacro& macro) {
         source +=
             "#define " + std::string(macro.name.chars()) + " " + std::string(macro.value.chars()) + "\n";
      };
      // A name that occurs in two of the groups must have the same value in both, since GLSL
      // rejects a differing redefinition.
      for (const GFXShaderMacro& macro : ownMacros)
         define(macro);
      for (const GFXShaderMacro& macro : GFXShader::globalMacros())
         define(macro);
      define(GFXShaderMacro("KORVEX_SM", "30"));
      define(GFXShaderMacro(vertex ? "KORVEX_VERTEX_SHADER" : "KORVEX_PIXEL_SHADER", ""));
      // The file's text goes last so that its conditionals see every macro above.
      source += text.chars();
      return source;
   }

   /// Compiles and links; 0 with the compiler's messages in 'log' on failure. The attribute
   /// names get the back-end's locations.
   GLuint build(const std::string& vertexSource, const std::string& pixelSource, std::string& log)
   {
      // Both stages are compiled before either result is tested, so the log holds the messages of
      // both when both fail.
      GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, log);
      GLuint pixel = compile(GL_FRAGMENT_SHADER, pixelSource, log);
      if (!vertex || !pixel)
      {
         // The stage that did compile has no program to belong to yet and would leak without this.
         if (vertex)
            deleteShader(vertex);
         if (pixel)
            deleteShader(pixel);
         return 0;
      }
      GLuint program = createProgram();
      attachShader(program, vertex);
      attachShader(program, pixel);
      // The position in this array is the attribute location: vPosition gets 0 and vBinormal 5.
      // Bindings take effect at the next link, so they must precede it; GL accepts names the
      // shader does not use.
      const char* names[] = {"vPosition", "vNormal", "vColor", "vTangent", "vTangentW", "vBinormal"};
      for (GLuint i = 0; i < 6; i++)
         bindAttribLocation(program, i, names[i]);
      // Texture coordinates start at 8, so vTexCoord3 lands on location 11; 6 and 7 stay
      // unassigned.
      for (GLuint i = 0; i < 8; i++)
         bindAttribLocation(program, 8 + i, ("vTexCoord" + std::to_string(i)).c_str());
      linkProgram(program);
      // GL only marks an attached shader for deletion, so both live on until the program itself is
      // deleted.
      deleteShader(vertex);
      deleteShader(pixel);
      GLint linked = 0;
      getProgramiv(program, GL_LINK_STATUS, &linked);
      if (!linked)
      {
         // The zero fill and the reduced size keep the text terminated; a longer log is cut.
         char buffer[4096] = {};
         getProgramInfoLog(program, sizeof(buffer) - 1, nullptr, buffer);
         log += std::string("link: ") + buffer;
         deleteProgram(program);
         return 0;
      }
      return program;
   }

   /// Assembles, compiles and links a generated shader's two files; empty when it links, else
   /// the messages followed by the failing stage's source.
   std::string checkGenerated(const GFXShader& shader)
   {
      std::string error;
      const std::string vertex = assemble(shader.vertexFile(), shader.macros(), true, error);
      const std::string pixel = assemble(shader.pixelFile(), shader.macros(), false, error);
      std::string log;
      // Linking is skipped when either file could not be expanded, and the 0 leads to the same
      // failure report.
      GLuint program = error.empty() ? build(vertex, pixel, log) : 0;
      // Relies on the prefix that compile() writes. When both stages fail the log begins with
      // "vertex", so the vertex source is the one shown.
      if (!program)
         return error + log + "\n----\n" + (log.rfind("vertex", 0) == 0 ? vertex : pixel);
      deleteProgram(program);
      return std::string();
   }

   // Each pointer is named after its GL function without the "gl" prefix and stays null until the
   // constructor loads it.
   PFNGLCREATESHADERPROC createShader = nullptr;
   PFNGLSHADERSOURCEPROC shaderSource = nullptr;
   PFNGLCOMPILESHADERPROC compileShader = nullptr;
   PFNGLGETSHADERIVPROC getShaderiv = nullptr;
   PFNGLGETSHADERINFOLOGPROC getShaderInfoLog = nullptr;
   PFNGLCREATEPROGRAMPROC createProgram = nullptr;
   PFNGLATTACHSHADERPROC attachShader = nullptr;
   PFNGLLINKPROGRAMPROC linkProgram = nullptr;
   PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
   PFNGLGETPROGRAMINFOLOGPROC getProgramInfoLog = nullptr;
   PFNGLDELETESHADERPROC deleteShader = nullptr;
   PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;
   PFNGLBINDATTRIBLOCATIONPROC bindAttribLocation = nullptr;
   PFNGLUSEPROGRAMPROC useProgram = nullptr;
   PFNGLGETUNIFORMLOCATIONPROC getUniformLocation = nullptr;
   PFNGLUNIFORM1IPROC uniform1i = nullptr;
   PFNGLUNIFORM4FVPROC uniform4fv = nullptr;
   PFNGLUNIFORM2FVPROC uniform2fv = nullptr;
   PFNGLUNIFORM3FVPROC uniform3fv = nullptr;
   PFNGLUNIFORM1FPROC uniform1f = nullptr;
   PFNGLUNIFORMMATRIX4FVPROC uniformMatrix4fv = nullptr;
   PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
   PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
   PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
   PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
   PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
   PFNGLGENVERTEXARRAYSPROC genVertexArrays = nullptr;
   PFNGLBINDVERTEXARRAYPROC bindVertexArray = nullptr;
   PFNGLDELETEVERTEXARRAYSPROC deleteVertexArrays = nullptr;
   PFNGLGENBUFFERSPROC genBuffers = nullptr;
   PFNGLBINDBUFFERPROC bindBuffer = nullptr;
   PFNGLBUFFERDATAPROC bufferData = nullptr;
   PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
   PFNGLVERTEXATTRIBPOINTERPROC vertexAttribPointer = nullptr;
   PFNGLENABLEVERTEXATTRIBARRAYPROC enableVertexAttribArray = nullptr;
   PFNGLACTIVETEXTUREPROC activeTexture = nullptr;
   // The 1.x entry points too come through the loader: the tests link no GL library.
   decltype(&glReadPixels) readPixels = nullptr;
   decltype(&glViewport) viewport = nullptr;
   decltype(&glDisable) disable = nullptr;
   decltype(&glClearColor) clearColor = nullptr;
   decltype(&glClear) clear = nullptr;
   decltype(&glDrawArrays) drawArrays = nullptr;
   decltype(&glGenTextures) genTextures = nullptr;
   decltype(&glBindTexture) bindTexture = nullptr;
   decltype(&glTexImage2D) texImage2D = nullptr;
   decltype(&glTexParameteri) texParameteri = nullptr;
   decltype(&glDeleteTextures) deleteTextures = nullptr;

private:
   // F is deduced from the member passed in, so the cast follows the member's declared type; the
   // name string must match that member, as the compiler cannot check it.
   template<class F> void load(F& function, const char* name)
   {
      function = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
   }

   // Returns a shader object the caller must delete, or 0 after appending the driver's messages.
   // The log is extended, not replaced, so earlier messages survive.
   GLuint compile(GLenum stage, const std::string& source, std::string& log)
   {
      GLuint shader = createShader(stage);
      const char* text = source.c_str();
      // A null length array tells GL that the string is null-terminated.
      shaderSource(shader, 1, &text, nullptr);
      compileShader(shader);
      GLint compiled = 0;
      getShaderiv(shader, GL_COMPILE_STATUS, &compiled);
      if (compiled)
         return shader;
      char buffer[8192] = {};
      getShaderInfoLog(shader, sizeof(buffer) - 1, nullptr, buffer);
      // checkGenerated() looks for this "vertex" prefix to choose which source to print, so the
      // two must change together.
      log += std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "pixel: ") + buffer;
      deleteShader(shader);
      return 0;
   }

   // Records that the subsystem was started, which a null window alone could not tell the
   // destructor.
   bool mVideo = false;
   bool mReady = false;
   SDL_Window* mWindow = nullptr;
   SDL_GLContext mContext = nullptr;
};
} // namespace ShaderGenTest
