/*
 * Keeps the names of the OpenGL functions in one place and turns them into a struct of typed
 * pointers. The two list macros take another macro as their argument and apply it to name after
 * name: the struct expands them into members, and load expands them again into lookups, so a name
 * added to a list is both declared and resolved with no further edit. Load has to run once a
 * context exists and before the first call through gGL, because the pointers are null until then.
 * Users of gGL share one table, so replacing an entry redirects their later calls too.
 */
#pragma once

// The OpenGL entry-point table. The back-end calls OpenGL only through these pointers, filled at
// run time from the context's loader (SDL_GL_GetProcAddress), so nothing links against libGL's
// exports directly and tests may wrap single entries to count or log calls.

// Prototypes are declared only so decltype can name each entry's type; nothing calls them.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

// Entries every device needs: a context missing one of them is refused.
#define KORVEX_GL_REQUIRED(X)                                                                                \
   X(glGetString)                                                                                            \
   X(glGetStringi)                                                                                           \
   X(glGetIntegerv)                                                                                          \
   X(glGetFloatv)                                                                                            \
   X(glGetError)                                                                                             \
   X(glEnable)                                                                                               \
   X(glDisable)                                                                                              \
   X(glClear)                                                                                                \
   X(glClearColor)                                                                                           \
   X(glClearDepth)                                                                                           \
   X(glClearStencil)                                                                                         \
   X(glColorMask)                                                                                            \
   X(glDepthMask)                                                                                            \
   X(glDepthFunc)                                                                                            \
   X(glStencilMask)                                                                                          \
   X(glStencilFunc)                                                                                          \
   X(glStencilOp)                                                                                            \
   X(glBlendFunc)                                                                                            \
   X(glBlendEquation)                                                                                        \
   X(glCullFace)                                                                                             \
   X(glPolygonMode)                                                                                          \
   X(glPolygonOffset)                                                                                        \
   X(glViewport)                                                                                             \
   X(glPixelStorei)                                                                                          \
   X(glReadPixels)                                                                                           \
   X(glFinish)                                                                                               \
   X(glFlush)                                                                                                \
   X(glDrawArrays)                                                                                           \
   X(glDrawArraysInstanced)                                                                                  \
   X(glDrawElementsBaseVertex)                                                                               \
   X(glDrawElementsInstancedBaseVertex)                                                                      \
   X(glGenTextures)                                                                                          \
   X(glDeleteTextures)                                                                                       \
   X(glBindTexture)                                                                                          \
   X(glActiveTexture)                                                                                        \
   X(glTexImage2D)                                                                                           \
   X(glTexSubImage2D)                                                                                        \
   X(glTexImage3D)                                                                                           \
   X(glTexSubImage3D)                                                                                        \
   X(glCompressedTexImage2D)                                                                                 \
   X(glCompressedTexSubImage2D)                                                                              \
   X(glGetTexImage)                                                                                          \
   X(glGetCompressedTexImage)                                                                                \
   X(glTexParameteri)                                                                                        \
   X(glTexParameterf)                                                                                        \
   X(glGetTexParameteriv)                                                                                    \
   X(glGenerateMipmap)                                                                                       \
   X(glGenBuffers)                                                                                           \
   X(glDeleteBuffers)                                                                                        \
   X(glBindBuffer)                                                                                           \
   X(glBufferData)                                                                                           \
   X(glBufferSubData)                                                                                        \
   X(glGetBufferSubData)                                                                                     \
   X(glGetBufferParameteriv)                                                                                 \
   X(glMapBuffer)                                                                                            \
   X(glMapBufferRange)                                                                                       \
   X(glFlushMappedBufferRange)                                                                               \
   X(glUnmapBuffer)                                                                                          \
   X(glGenVertexArrays)                                                                                      \
   X(glDeleteVertexArrays)                                                                                   \
   X(glBindVertexArray)                                                                                      \
   X(glEnableVertexAttribArray)                                                                              \
   X(glDisableVertexAttribArray)                                                                             \
   X(glVertexAttribPointer)                                                                                  \
   X(glVertexAttribDivisor)                                                                                  \
   X(glCreateShader)                                                                                         \
   X(glDeleteShader)                                                                                         \
   X(glShaderSource)                                                                                         \
   X(glCompileShader)                                                                                        \
   X(glGetShaderiv)                                                                                          \
   X(glGetShaderInfoLog)                                                                                     \
   X(glCreateProgram)                                                                                        \
   X(glDeleteProgram)                                                                                        \
   X(glAttachShader)                                                                                         \
   X(glLinkProgram)                                                                                          \
   X(glGetProgramiv)                                                                                         \
   X(glGetProgramInfoLog)                                                                                    \
   X(glUseProgram)                                                                                           \
   X(glBindAttribLocation)                                                                                   \
   X(glBindFragDataLocation)                                                                                 \
   X(glGetActiveUniform)                                                                                     \
   X(glGetUniformLocation)                                                                                   \
   X(glUniform1i)                                                                                            \
   X(glUniform1fv)                                                                                           \
   X(glUniform2fv)                                                                                           \
   X(glUniform3fv)                                                                                           \
   X(glUniform4fv)                                                                                           \
   X(glUniform1iv)                                                                                           \
   X(glUniform2iv)                                                                                           \
   X(glUniform3iv)                                                                                           \
   X(glUniform4iv)                                                                                           \
   X(glUniformMatrix2fv)                                                                                     \
   X(glUniformMatrix3fv)                                                                                     \
   X(glUniformMatrix4fv)                                                                                     \
   X(glUniformMatrix4x3fv)                                                                                   \
   X(glUniformMatrix3x4fv)                                                                                   \
   X(glGenFramebuffers)                                                                                      \
   X(glDeleteFramebuffers)                                                                                   \
   X(glBindFramebuffer)                                                                                      \
   X(glFramebufferTexture2D)                                                                                 \
   X(glFramebufferTexture3D)                                                                                 \
   X(glCheckFramebufferStatus)                                                                               \
   X(glBlitFramebuffer)                                                                                      \
   X(glDrawBuffers)                                                                                          \
   X(glReadBuffer)                                                                                           \
   X(glGenQueries)                                                                                           \
   X(glDeleteQueries)                                                                                        \
   X(glBeginQuery)                                                                                           \
   X(glEndQuery)                                                                                             \
   X(glGetQueryObjectiv)                                                                                     \
   X(glGetQueryObjectuiv)                                                                                    \
   X(glFenceSync)                                                                                            \
   X(glDeleteSync)                                                                                           \
   X(glClientWaitSync)

// Entries used only when they resolved (and their extension is present).
#define KORVEX_GL_OPTIONAL(X)                                                                                \
   X(glBufferStorage)                                                                                        \
   X(glCopyImageSubData)                                                                                     \
   X(glPushGroupMarkerEXT)                                                                                   \
   X(glPopGroupMarkerEXT)                                                                                    \
   X(glInsertEventMarkerEXT)                                                                                 \
   X(glPushDebugGroup)                                                                                       \
   X(glPopDebugGroup)                                                                                        \
   X(glDebugMessageInsert)                                                                                   \
   X(glDebugMessageCallback)

// A plain struct of addresses that owns nothing, so a test can save an entry, put its own function
// there and write the old address back. Members carry the OpenGL function's own name, which lets a
// call read as gGL.glClear(mask). The two lists must not share a name, since a duplicate would
// declare the same member twice and fail to compile. The addresses belong to the context they were
// resolved for: on Windows, for instance, another context may have different ones, so load has to
// run again when the context is replaced.
struct GLFunctionTable
{
// For glFinish this gives a member called glFinish whose type is a pointer to a function that
// takes and returns nothing, with the calling convention of the prototype. The leading :: is
// needed because the member has the same name as the global function; without it the name would
// clash with the member being declared. decltype does not evaluate its operand, so taking the
// address here creates no link-time reference to the library. A name the OpenGL headers do not
// declare stops the build here. The null default is what lets an entry be tested before it is
// filled.
#define KORVEX_GL_MEMBER(name) decltype(&::name) name = nullptr;
   // Both lists become members of the same form, and nothing in the struct records which list a
   // name came from. The difference lies in load: a missing name from the first list is reported,
   // one from the second is not, so moving a name to the optional list means its callers must
   // begin to test it. The order within the required list also decides which name is reported when
   // several are missing. If none resolve, that is glGetString, the first one.
   KORVEX_GL_REQUIRED(KORVEX_GL_MEMBER)
   KORVEX_GL_OPTIONAL(KORVEX_GL_MEMBER)
#undef KORVEX_GL_MEMBER
};

namespace GLFunctions
{
// A plain function pointer, so it carries no state of its own: a lambda can be passed only if it
// captures nothing. It is called once for each listed name and must not be null, as load calls it
// untested. A null result means the function was not found. The reverse does not hold for every
// loader: glXGetProcAddress may return an address for a function the context does not support,
// which is why an optional entry also needs its extension checked. The name passed in is a string
// literal, so the pointer load returns stays valid for the whole run and must not be freed.
typedef void* (*Resolver)(const char* name);

/// The process-wide table the back-end calls through.
GLFunctionTable& table();
/// Fills every entry through the resolver; entries it cannot find stay empty. Returns the name of
/// the first required entry still missing, or null when all resolved.
const char* load(Resolver resolver);
} // namespace GLFunctions

/// Short access for the back-end's own files.
#define gGL (GLFunctions::table())
