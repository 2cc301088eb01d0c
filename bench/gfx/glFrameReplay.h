/*
 * Swaps five entries of the GL function table for recorders while a caller's frame runs, then
 * plays the collected calls back under a clock. Each recorder reads the current state from GL into
 * a Call, appends it to mCalls and passes the call on to the driver, so the recorded frame still
 * draws. Playback compares each Call with what the calls before it set, and sends the difference.
 * Calls hold GL names, not copies of contents, so the programs, buffers and textures must outlive
 * the recording. Two free helpers read a frame's pixels and compare two frames.
 */
#pragma once

// The plain side of a GL benchmark whose engine frame draws what no hand-written loop could follow
// (materials with their generated shaders, highlights, tracers): one engine frame is recorded at
// its GL calls, each clear and draw with the state it ran in (program and uniform values, textures,
// vertex attributes and index buffer, blending, depth, stencil, culling, framebuffer and viewport),
// and the plain frame issues the same clears and draws straight to GL over the same programs,
// buffers and textures, setting only the state that changes from one call to the next. The two
// frames do the same GL work, which their pixels show; what the engine's frame costs beyond the
// plain one is its own work: culling, sorting, state tracking, constant and transform upkeep.
//
//    GLBench::FrameReplay replay;
//    replay.record([&] { engineFrame(); });   // false when a call could not be recorded
//    replay.frame();                          // seconds, to glFinish

#include "glBenchSupport.h"
#include "platformPOSIX/sdlLibrary.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace GLBench
{
/// The GL state a clear or a draw runs in, as the replay sets it.
struct ReplayState
{
   // Values are held in the types the glGet queries write, so enums and booleans sit here as GLint
   // and are cast back in apply(). A new piece of state takes three edits that belong together: a
   // member here, its query in capture() and its comparison in apply().
   GLint framebuffer = 0, viewport[4] = {};
   GLint blend = 0, blendSource = 0, blendDestination = 0, blendEquation = 0;
   GLint depthTest = 0, depthFunc = 0, depthMask = 0;
   GLint cull = 0, cullFace = 0;
   GLint stencilTest = 0, stencilFunc = 0, stencilRef = 0, stencilValueMask = 0, stencilFail = 0,
         stencilDepthFail = 0, stencilPass = 0, stencilWriteMask = 0;
   GLint colorMask[4] = {};
   GLint polygonOffset = 0, srgb = 0;
   GLfloat offsetFactor = 0.0f, offsetUnits = 0.0f;

   bool operator==(const ReplayState& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }

   void capture()
   {
      // A query that GL rejects writes nothing, so zeroing first leaves such a member at a known 0
      // instead of an old value. This holds only while the members are plain numbers; a string or
      // vector would be destroyed by it.
      std::memset(this, 0, sizeof(*this));
      gGL.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
      gGL.glGetIntegerv(GL_VIEWPORT, viewport);
      gGL.glGetIntegerv(GL_BLEND, &blend);
      gGL.glGetIntegerv(GL_BLEND_SRC_RGB, &blendSource);
      gGL.glGetIntegerv(GL_BLEND_DST_RGB, &blendDestination);
      gGL.glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEquation);
      gGL.glGetIntegerv(GL_DEPTH_TEST, &depthTest);
      gGL.glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
      gGL.glGetIntegerv(GL_DEPTH_WRITEMASK, &depthMask);
      gGL.glGetIntegerv(GL_CULL_FACE, &cull);
      gGL.glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
      gGL.glGetIntegerv(GL_STENCIL_TEST, &stencilTest);
      gGL.glGetIntegerv(GL_STENCIL_FUNC, &stencilFunc);
      gGL.glGetIntegerv(GL_STENCIL_REF, &stencilRef);
      gGL.glGetIntegerv(GL_STENCIL_VALUE_MASK, &stencilValueMask);
      gGL.glGetIntegerv(GL_STENCIL_FAIL, &stencilFail);
      gGL.glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &stencilDepthFail);
      gGL.glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &stencilPass);
      gGL.glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilWriteMask);
      gGL.glGetIntegerv(GL_COLOR_WRITEMASK, colorMask);
      gGL.glGetIntegerv(GL_POLYGON_OFFSET_FILL, &polygonOffset);
      gGL.glGetIntegerv(GL_FRAMEBUFFER_SRGB, &srgb);
      gGL.glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &offsetFactor);
      gGL.glGetFloatv(GL_POLYGON_OFFSET_UNITS, &offsetUnits);
   }

   /// Sets what differs from 'current' (everything when it is null).
   void apply(const ReplayState* current) const
   {
      // Takes a pointer to member, so one lambda serves the int and the float members. With a null
      // 'current' it returns true before reading through it. The two array members use memcmp
      // instead, because == on arrays compares their addresses.
      auto differs = [&](auto member) { return !current || !(this->*member == current->*member); };
      auto capability = [](GLenum name, GLint on) { (on ? gGL.glEnable : gGL.glDisable)(name); };
      // Skipping a setting is right only when 'current' is what GL really holds. In frame() that
      // is the state of the preceding call, clears included: if two draws differ just in
      // depthMask, the second costs one glDepthMask here and nothing else.
      if (differs(&ReplayState::framebuffer))
         gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(framebuffer));
      if (!current || std::memcmp(viewport, current->viewport, sizeof(viewport)) != 0)
         gGL.glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
      if (differs(&ReplayState::blend))
         capability(GL_BLEND, blend);
      // The GL call takes both factors at once, so a change in either sends the pair. The stencil
      // function, stencil operation and polygon offset are grouped below for the same reason.
      if (differs(&ReplayState::blendSource) || differs(&ReplayState::blendDestination))
         gGL.glBlendFunc(GLenum(blendSource), GLenum(blendDestination));
      if (differs(&ReplayState::blendEquation))
         gGL.glBlendEquation(GLenum(blendEquation));
      if (differs(&ReplayState::depthTest))
         capability(GL_DEPTH_TEST, depthTest);
      if (differs(&ReplayState::depthFunc))
         gGL.glDepthFunc(GLenum(depthFunc));
      if (differs(&ReplayState::depthMask))
         gGL.glDepthMask(GLboolean(depthMask));
      if (differs(&ReplayState::cull))
         capability(GL_CULL_FACE, cull);
      if (differs(&ReplayState::cullFace))
         gGL.glCullFace(GLenum(cullFace));
      if (differs(&ReplayState::stencilTest))
         capability(GL_STENCIL_TEST, stencilTest);
      if (differs(&ReplayState::stencilFunc) || differs(&ReplayState::stencilRef) ||
          differs(&ReplayState::stencilValueMask))
         gGL.glStencilFunc(GLenum(stencilFunc), stencilRef, GLuint(stencilValueMask));
      if (differs(&ReplayState::stencilFail) || differs(&ReplayState::stencilDepthFail) ||
          differs(&ReplayState::stencilPass))
         gGL.glStencilOp(GLenum(stencilFail), GLenum(stencilDepthFail), GLenum(stencilPass));
      if (differs(&ReplayState::stencilWriteMask))
         gGL.glStencilMask(GLuint(stencilWriteMask));
      if (!current || std::memcmp(colorMask, current->colorMask, sizeof(colorMask)) != 0)
         gGL.glColorMask(GLboolean(colorMask[0]), GLboolean(colorMask[1]), GLboolean(colorMask[2]),
                         GLboolean(colorMask[3]));
      if (differs(&ReplayState::polygonOffset))
         capability(GL_POLYGON_OFFSET_FILL, polygonOffset);
      if (differs(&ReplayState::offsetFactor) || differs(&ReplayState::offsetUnits))
         gGL.glPolygonOffset(offsetFactor, offsetUnits);
      if (differs(&ReplayState::srgb))
         capability(GL_FRAMEBUFFER_SRGB, srgb);
   }
};

class FrameReplay
{
public:
   /// Runs the frame with its clears and draws recorded; false (with a line on standard error) when
   /// one of them used what the replay cannot set.
   bool record(const std::function<void()>& frame)
   {
      // A failed lookup returns before the earlier recording is cleared, so frame() can still play
      // that one.
      if (!resolve())
         return false;
      // The slots, uniform records and vertex arrays of earlier recordings are kept and reused;
      // just the calls and the problem text start afresh.
      mCalls.clear();
      mProblem.clear();
      // GL entry points carry no user pointer, so the static recorders find their object through
      // this. It limits recording to one object at a time.
      sRecording = this;
      GLFunctionTable& table = GLFunctions::table();
      // A copy, since the table itself is about to change. It serves twice: as sReal, through
      // which the recorders reach the driver, and to put the whole table back after the frame.
      const GLFunctionTable saved = table;
      sReal = saved;
      // A clear or draw is recorded when it goes through one of these five entries. An engine path
      // that drew through another entry would need a recorder here, a Kind, and a case in frame().
      table.glClear = &FrameReplay::recordClear;
      table.glDrawArrays = &FrameReplay::recordDrawArrays;
      table.glDrawArraysInstanced = &FrameReplay::recordDrawArraysInstanced;
      table.glDrawElementsBaseVertex = &FrameReplay::recordDrawElements;
      table.glDrawElementsInstancedBaseVertex = &FrameReplay::recordDrawElementsInstanced;
      frame();
      table = saved;
      sRecording = nullptr;
      // A problem does not stop the recording: the frame runs to its end and its calls stay in
      // mCalls. The text is that of the last problem met, each one replacing the one before.
      if (!mProblem.empty())
         std::fprintf(stderr, "FrameReplay: %s\n", mProblem.c_str());
      return mProblem.empty();
   }

   /// The recorded frame issued straight to GL, to glFinish; its seconds. The GL state the device
   /// keeps track of is put back afterwards.
   [[gnu::noinline]] double frame()
   {
      // Built before the clock starts and destroyed after 'seconds' is taken, so neither its
      // queries nor its restoring calls count in the result.
      Restored restored;
      const Clock::time_point start = Clock::now();
      // Null makes the first apply() set everything. From then on it points into mCalls, which
      // must not change during the loop.
      const ReplayState* state = nullptr;
      // No program name equals -1, so the first draw sets its program.
      GLint program = -1;
      GLuint vertexArray = 0;
      // Tells whether vertexArray describes a binding made by this loop; at the start GL still has
      // the engine's array bound.
      bool vertexArraySet = false;
      // What this frame has bound to each unit and target. A new entry starts at -1, so the first
      // use binds even texture 0; a second draw with the same texture on the same unit costs a
      // lookup and no GL call.
      std::map<std::pair<GLint, GLenum>, GLint> textures;
      for (const Call& call : mCalls)
      {
         // Needed before a clear as much as before a draw: glClear obeys the colour, depth and
         // stencil write masks and goes to the bound framebuffer.
         call.state.apply(state);
         state = &call.state;
         if (call.kind == Call::Clear)
         {
            const ClearValues& c = call.clear;
            // Clear values belong to the Call and not to ReplayState, so they are sent with each
            // clear without a comparison.
            gGL.glClearColor(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
            gGL.glClearDepth(c.depth);
            gGL.glClearStencil(c.stencil);
            gGL.glClear(c.bits);
            // A clear uses no program, texture or vertex array, so the local caches stay true for
            // the next draw.
            continue;
         }
         if (call.program != program)
         {
            gGL.glUseProgram(GLuint(call.program));
            program = call.program;
         }
         // glUniform calls act on the program in use, so the switch above has to come first. The
         // record belongs to the program: when draws alternate between two programs, each still
         // knows the values it was last given.
         std::vector<GLfloat>& set = mSetUniforms[call.program];
         for (const Uniform& uniform : call.uniforms)
            setUniform(uniform, set);
         for (const Texture& texture : call.textures)
         {
            GLint& bound = textures.try_emplace({texture.unit, texture.target}, -1).first->second;
            if (bound != texture.name)
            {
               gGL.glActiveTexture(GLenum(GL_TEXTURE0 + texture.unit));
               gGL.glBindTexture(texture.target, GLuint(texture.name));
               bound = texture.name;
            }
         }
         // The first frame after a recording may also pay for building vertex arrays in here,
         // inside the timed part; later frames pay for a map lookup per draw.
         const GLuint array = vertexArrayFor(call);
         if (!vertexArraySet || array != vertexArray)
         {
            gGL.glBindVertexArray(array);
            vertexArray = array;
            vertexArraySet = true;
         }
         const void* offset = reinterpret_cast<const void*>(call.offset);
         switch (call.kind)
         {
         case Call::Arrays:
            gGL.glDrawArrays(call.mode, call.first, call.count);
            break;
         case Call::ArraysInstanced:
            gGL.glDrawArraysInstanced(call.mode, call.first, call.count, call.instances);
            break;
         case Call::Elements:
            gGL.glDrawElementsBaseVertex(call.mode, call.count, call.indexType, offset, call.baseVertex);
            break;
         case Call::ElementsInstanced:
            gGL.glDrawElementsInstancedBaseVertex(call.mode, call.count, call.indexType, offset,
                                                  call.instances, call.baseVertex);
            break;
         // Clears have left through the continue above; the case keeps the switch complete over
         // Kind.
         case Call::Clear:
            break;
         }
      }
      // Without this wait the clock would stop once the commands were queued, not once they were
      // carried out.
      gGL.glFinish();
      const double seconds = secondsSince(start);
      // Which uniform values a program holds is known only within one frame: the engine's next
      // frame sets them again.
      for (auto& entry : mSetUniforms)
         std::fill(entry.second.begin(), entry.second.end(), 0.0f);
      return seconds;
   }

   /// The recorded draws, and the clears.
   U32 drawCount() const
   {
      U32 draws = 0;
      for (const Call& call : mCalls)
         draws += call.kind == Call::Clear ? 0 : 1;
      return draws;
   }
   // A call that is not a draw is a clear, so 10 recorded calls with 8 draws give 2.
   U32 clearCount() const { return U32(mCalls.size()) - drawCount(); }

   ~FrameReplay()
   {
      // Deletes the replay's own vertex arrays and leaves the engine's buffers, textures and
      // programs alone. The GL context has to be current still.
      for (auto& entry : mVertexArrays)
         if (gGL.glDeleteVertexArrays)
            gGL.glDeleteVertexArrays(1, &entry.second);
   }

private:
   struct Uniform
   {
      GLint location;
      GLenum type;
      U32 slot; // where its last value sits in the frame's per-program record
      // Floats and matrices are read into 'values', and integers, booleans and samplers into
      // 'integers'. Sixteen floats hold a 4 x 4 matrix, the largest type components() accepts.
      GLfloat values[16];
      GLint integers[4];
   };
   struct Texture
   {
      // The value of the sampler uniform: 3 stands for GL_TEXTURE3.
      GLint unit;
      GLenum target;
      GLint name;
   };
   struct Attribute
   {
      // 'unused' brings the count to eight four-byte members, 32 bytes, so an eight-byte pointer
      // follows without padding. operator< compares raw bytes, and padding would bring undefined
      // ones into it.
      GLint location, buffer, size, type, normalized, stride, divisor, unused;
      uintptr_t pointer;
      // The order has no numeric meaning; std::map just needs one that is the same each time, to
      // compare the attribute lists in its keys.
      bool operator<(const Attribute& o) const { return std::memcmp(this, &o, sizeof(*this)) < 0; }
   };
   struct ClearValues
   {
      GLbitfield bits;
      GLfloat colour[4];
      GLfloat depth;
      GLint stencil;
   };
   struct Call
   {
      // The kind tells which fields below carry meaning: 'clear' for Clear, 'first' for the two
      // array draws, indexType, offset and baseVertex for the two element draws, and 'instances'
      // for the instanced ones.
      enum Kind
      {
         Clear,
         Arrays,
         ArraysInstanced,
         Elements,
         ElementsInstanced
      } kind;
      explicit Call(Kind what) : kind(what) {}
      ReplayState state;
      ClearValues clear = {};
      GLint program = 0;
      std::vector<Uniform> uniforms;
      std::vector<Texture> textures;
      std::vector<Attribute> attributes;
      GLint elementBuffer = 0;
      GLenum mode = 0, indexType = 0;
      GLint first = 0, baseVertex = 0;
      GLsizei count = 0, instances = 0;
      // A byte offset into the index buffer, which GL takes in the form of a pointer.
      uintptr_t offset = 0;
   };
   /// The GL state the device caches beyond ReplayState, and ReplayState itself, put back at the
   /// end of a plain frame.
   struct Restored
   {
      ReplayState state;
      // As a member it is constructed before the constructor's body and destroyed after the
      // destructor's body, so it saves before the texture loop runs and restores after everything
      // in ~Restored().
      SavedBindings bindings;
      GLint activeTexture = 0;
      // One row per texture unit and one column per target, in the order of kTargets and
      // kBindings, which must stay parallel. The three targets are those components() can report
      // for a sampler.
      GLint units[16][3] = {};
      GLfloat clearDepth = 1.0f;
      GLint clearStencil = 0;
      static constexpr GLenum kTargets[3] = {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D};
      static constexpr GLenum kBindings[3] = {GL_TEXTURE_BINDING_2D, GL_TEXTURE_BINDING_CUBE_MAP,
                                              GL_TEXTURE_BINDING_3D};
      Restored()
      {
         state.capture();
         gGL.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
         gGL.glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
         gGL.glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearStencil);
         for (GLint unit = 0; unit < 16; unit++)
         {
            gGL.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            for (int t = 0; t < 3; t++)
               gGL.glGetIntegerv(kBindings[t], &units[unit][t]);
         }
         // Walking the units moved the active one; putting it back leaves GL as it was found.
         gGL.glActiveTexture(GLenum(activeTexture));
      }
      ~Restored()
      {
         for (GLint unit = 0; unit < 16; unit++)
         {
            gGL.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            for (int t = 0; t < 3; t++)
               gGL.glBindTexture(kTargets[t], GLuint(units[unit][t]));
         }
         gGL.glActiveTexture(GLenum(activeTexture));
         // Null because the state left by the last replayed call is not known here, so everything
         // is set.
         state.apply(nullptr);
         gGL.glClearDepth(clearDepth);
         gGL.glClearStencil(clearStencil);
         // SavedBindings puts the device's vertex array back, and with it its index buffer.
      }
   };

   typedef void(APIENTRYP GetUniformfv)(GLuint, GLint, GLfloat*);
   typedef void(APIENTRYP GetUniformiv)(GLuint, GLint, GLint*);
   typedef void(APIENTRYP GetVertexAttribiv)(GLuint, GLenum, GLint*);
   typedef void(APIENTRYP GetVertexAttribPointerv)(GLuint, GLenum, void**);

   // All four pointers must be found, since captureDraw() calls them without a check. They are
   // looked up anew at each record().
   bool resolve()
   {
      const SDLLibrary& library = sdl();
      mGetUniformfv = reinterpret_cast<GetUniformfv>(library.SDL_GL_GetProcAddress("glGetUniformfv"));
      mGetUniformiv = reinterpret_cast<GetUniformiv>(library.SDL_GL_GetProcAddress("glGetUniformiv"));
      mGetVertexAttribiv =
          reinterpret_cast<GetVertexAttribiv>(library.SDL_GL_GetProcAddress("glGetVertexAttribiv"));
      mGetVertexAttribPointerv = reinterpret_cast<GetVertexAttribPointerv>(
          library.SDL_GL_GetProcAddress("glGetVertexAttribPointerv"));
      if (mGetUniformfv && mGetUniformiv && mGetVertexAttribiv && mGetVertexAttribPointerv)
         return true;
      std::fprintf(stderr, "FrameReplay: the GL driver lacks the state queries the replay reads\n");
      return false;
   }

   /// Components of a uniform type, floats or integers; 0 for a type the replay does not set.
   static int components(GLenum type, bool& integer, GLenum& samplerTarget)
   {
      // A nonzero samplerTarget marks a sampler, whose integer value is a texture unit. A new
      // float type needs a case in setUniform() too: its default branch would send the value as
      // integers.
      integer = false;
      samplerTarget = 0;
      switch (type)
      {
      case GL_FLOAT:
         return 1;
      case GL_FLOAT_VEC2:
         return 2;
      case GL_FLOAT_VEC3:
         return 3;
      case GL_FLOAT_VEC4:
         return 4;
      case GL_FLOAT_MAT2:
         return 4;
      case GL_FLOAT_MAT3:
         return 9;
      case GL_FLOAT_MAT4:
         return 16;
      // Both have twelve components, four columns of three rows against three columns of four;
      // setUniform() tells them apart by the type.
      case GL_FLOAT_MAT4x3:
      case GL_FLOAT_MAT3x4:
         return 12;
      case GL_SAMPLER_2D:
      // A shadow sampler reads an ordinary 2D texture, so it shares the 2D binding point.
      case GL_SAMPLER_2D_SHADOW:
         samplerTarget = GL_TEXTURE_2D;
         integer = true;
         return 1;
      case GL_SAMPLER_CUBE:
         samplerTarget = GL_TEXTURE_CUBE_MAP;
         integer = true;
         return 1;
      case GL_SAMPLER_3D:
         samplerTarget = GL_TEXTURE_3D;
         integer = true;
         return 1;
      case GL_INT:
      case GL_BOOL:
         integer = true;
         return 1;
      case GL_INT_VEC2:
      case GL_BOOL_VEC2:
         integer = true;
         return 2;
      case GL_INT_VEC3:
      case GL_BOOL_VEC3:
         integer = true;
         return 3;
      case GL_INT_VEC4:
      case GL_BOOL_VEC4:
         integer = true;
         return 4;
      default:
         return 0;
      }
   }

   void setUniform(const Uniform& u, std::vector<GLfloat>& set)
   {
      bool integer;
      GLenum target;
      const int n = components(u.type, integer, target);
      // Only a value that changed since this program's last draw is set again.
      GLfloat* last = set.data() + u.slot;
      // Integers are converted to float so that both kinds of value fit the same record.
      GLfloat now[16];
      for (int i = 0; i < n; i++)
         now[i] = integer ? GLfloat(u.integers[i]) : u.values[i];
      // The seventeenth float says whether the record holds a value at all. Without it a uniform
      // of 0 would match the zeroed record at its first draw and not be sent. With slot 17, the
      // value starts at set[17] and the flag is set[33].
      if (last[16] != 0.0f && std::memcmp(last, now, sizeof(GLfloat) * size_t(n)) == 0)
         return;
      std::memcpy(last, now, sizeof(GLfloat) * size_t(n));
      last[16] = 1.0f;
      switch (u.type)
      {
      case GL_FLOAT:
         gGL.glUniform1fv(u.location, 1, u.values);
         break;
      case GL_FLOAT_VEC2:
         gGL.glUniform2fv(u.location, 1, u.values);
         break;
      case GL_FLOAT_VEC3:
         gGL.glUniform3fv(u.location, 1, u.values);
         break;
      case GL_FLOAT_VEC4:
         gGL.glUniform4fv(u.location, 1, u.values);
         break;
      case GL_FLOAT_MAT2:
         // No transposing: glGetUniformfv returned the matrix column by column, which is the order
         // expected here.
         gGL.glUniformMatrix2fv(u.location, 1, GL_FALSE, u.values);
         break;
      case GL_FLOAT_MAT3:
         gGL.glUniformMatrix3fv(u.location, 1, GL_FALSE, u.values);
         break;
      case GL_FLOAT_MAT4:
         gGL.glUniformMatrix4fv(u.location, 1, GL_FALSE, u.values);
         break;
      case GL_FLOAT_MAT4x3:
         gGL.glUniformMatrix4x3fv(u.location, 1, GL_FALSE, u.values);
         break;
      case GL_FLOAT_MAT3x4:
         gGL.glUniformMatrix3x4fv(u.location, 1, GL_FALSE, u.values);
         break;
      // Integers, booleans and samplers end here; GL accepts the integer calls for all three.
      default:
         if (n == 1)
            gGL.glUniform1iv(u.location, 1, u.integers);
         else if (n == 2)
            gGL.glUniform2iv(u.location, 1, u.integers);
         else if (n == 3)
            gGL.glUniform3iv(u.location, 1, u.integers);
         else
            gGL.glUniform4iv(u.location, 1, u.integers);
         break;
      }
   }

   /// A vertex array of the replay's own over the engine's buffers, one for each distinct set-up.
   GLuint vertexArrayFor(const Call& call)
   {
      // The index buffer is part of the key because a vertex array stores that binding. Two draws
      // with equal attributes but different index buffers therefore get two arrays.
      auto key = std::make_pair(call.attributes, call.elementBuffer);
      auto found = mVertexArrays.find(key);
      if (found != mVertexArrays.end())
         return found->second;
      GLuint array = 0;
      gGL.glGenVertexArrays(1, &array);
      gGL.glBindVertexArray(array);
      for (const Attribute& a : call.attributes)
      {
         // glVertexAttribPointer takes whichever buffer is bound to GL_ARRAY_BUFFER at that
         // moment, so each attribute binds its own first.
         gGL.glBindBuffer(GL_ARRAY_BUFFER, GLuint(a.buffer));
         gGL.glEnableVertexAttribArray(GLuint(a.location));
         gGL.glVertexAttribPointer(GLuint(a.location), a.size, GLenum(a.type), GLboolean(a.normalized),
                                   a.stride, reinterpret_cast<const void*>(a.pointer));
         gGL.glVertexAttribDivisor(GLuint(a.location), GLuint(a.divisor));
      }
      // This binding is stored in the bound vertex array, so it must be made while the new array
      // is still bound.
      gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(call.elementBuffer));
      mVertexArrays.emplace(key, array);
      return array;
   }

   /// The state a draw runs in, read from GL as the engine left it.
   void captureDraw(Call& call)
   {
      call.state.capture();
      gGL.glGetIntegerv(GL_CURRENT_PROGRAM, &call.program);
      // Looking up a sampler's texture moves the active unit. It is put back after the uniforms,
      // or the engine's next texture bind would go to the wrong unit.
      GLint activeTexture = 0;
      gGL.glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
      GLint count = 0;
      gGL.glGetProgramiv(GLuint(call.program), GL_ACTIVE_UNIFORMS, &count);
      // Shared by all draws with this program, over all recordings, so a location keeps its slot
      // for good.
      std::map<GLint, U32>& slots = mSlots[call.program];
      for (GLint i = 0; i < count; i++)
      {
         char name[256];
         GLsizei length = 0;
         GLint size = 0;
         GLenum type = 0;
         gGL.glGetActiveUniform(GLuint(call.program), GLuint(i), sizeof(name), &length, &size, &type, name);
         bool integer;
         GLenum samplerTarget;
         const int n = components(type, integer, samplerTarget);
         // The draw is still recorded, without this uniform, and record() returns false at the
         // end.
         if (n == 0)
         {
            mProblem = std::string("a uniform of a type the replay does not set: ") + name;
            continue;
         }
         // GL reports an array once, under the name of its first element. "weights[0]" with size 3
         // becomes the base "weights", then "weights[0]", "weights[1]" and "weights[2]" below,
         // each read as a uniform of its own.
         std::string base(name);
         if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0)
            base.resize(base.size() - 3);
         for (GLint element = 0; element < size; element++)
         {
            const std::string elementName = size > 1 ? base + "[" + std::to_string(element) + "]" : base;
            Uniform uniform = {};
            uniform.location = gGL.glGetUniformLocation(GLuint(call.program), elementName.c_str());
            // An active uniform can lack a location, as the members of a uniform block do;
            // glUniform could not set it.
            if (uniform.location < 0)
               continue;
            uniform.type = type;
            // The size is taken before the insertion, so new locations get slots 0, 17, 34 and so
            // on; a known location keeps the slot it has.
            auto slot = slots.try_emplace(uniform.location, U32(slots.size()) * 17).first;
            uniform.slot = slot->second;
            if (integer)
               mGetUniformiv(GLuint(call.program), uniform.location, uniform.integers);
            else
               mGetUniformfv(GLuint(call.program), uniform.location, uniform.values);
            if (samplerTarget)
            {
               // The sampler's value picks the unit, and the binding of its target on that unit is
               // the texture drawn with. Two samplers on one unit give two equal entries, the
               // second of which frame() skips.
               Texture texture = {uniform.integers[0], samplerTarget, 0};
               gGL.glActiveTexture(GLenum(GL_TEXTURE0 + texture.unit));
               gGL.glGetIntegerv(samplerTarget == GL_TEXTURE_2D         ? GL_TEXTURE_BINDING_2D
                                 : samplerTarget == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP
                                                                        : GL_TEXTURE_BINDING_3D,
                                 &texture.name);
               call.textures.push_back(texture);
            }
            call.uniforms.push_back(uniform);
         }
      }
      // Slots are never removed, so this can only grow the record, and new floats start as 'not
      // set'. The extra 17 keep the vector from being empty for a program without uniforms.
      mSetUniforms[call.program].resize(slots.size() * 17 + 17, 0.0f);
      gGL.glActiveTexture(GLenum(activeTexture));
      // These queries read the vertex array the engine has bound. GL guarantees at least 16
      // attribute locations.
      for (GLint location = 0; location < 16; location++)
      {
         GLint enabled = 0;
         mGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
         if (!enabled)
            continue;
         // Zeroed because keys are compared by bytes: a stray value in 'unused' would make equal
         // set-ups look different and build a vertex array for each.
         Attribute a = {};
         a.location = location;
         mGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.buffer);
         mGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
         mGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
         mGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
         mGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
         mGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &a.divisor);
         void* pointer = nullptr;
         mGetVertexAttribPointerv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
         a.pointer = reinterpret_cast<uintptr_t>(pointer);
         call.attributes.push_back(a);
      }
      gGL.glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &call.elementBuffer);
   }

   static void APIENTRY recordClear(GLbitfield bits)
   {
      Call call(Call::Clear);
      call.state.capture();
      call.clear.bits = bits;
      gGL.glGetFloatv(GL_COLOR_CLEAR_VALUE, call.clear.colour);
      gGL.glGetFloatv(GL_DEPTH_CLEAR_VALUE, &call.clear.depth);
      gGL.glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &call.clear.stencil);
      sRecording->mCalls.push_back(std::move(call));
      // Goes through the saved table, since the live entry points back to this function and would
      // call it without end.
      sReal.glClear(bits);
   }
   static void APIENTRY recordDrawArrays(GLenum mode, GLint first, GLsizei count)
   {
      Call call(Call::Arrays);
      // Read before the draw is passed on, while GL holds what the engine set up for it.
      sRecording->captureDraw(call);
      call.mode = mode;
      call.first = first;
      call.count = count;
      sRecording->mCalls.push_back(std::move(call));
      sReal.glDrawArrays(mode, first, count);
   }
   static void APIENTRY recordDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances)
   {
      Call call(Call::ArraysInstanced);
      sRecording->captureDraw(call);
      call.mode = mode;
      call.first = first;
      call.count = count;
      call.instances = instances;
      sRecording->mCalls.push_back(std::move(call));
      sReal.glDrawArraysInstanced(mode, first, count, instances);
   }
   static void APIENTRY recordDrawElements(GLenum mode, GLsizei count, GLenum type, const void* offset,
                                           GLint baseVertex)
   {
      Call call(Call::Elements);
      sRecording->captureDraw(call);
      call.mode = mode;
      call.count = count;
      call.indexType = type;
      call.offset = reinterpret_cast<uintptr_t>(offset);
      call.baseVertex = baseVertex;
      sRecording->mCalls.push_back(std::move(call));
      sReal.glDrawElementsBaseVertex(mode, count, type, offset, baseVertex);
   }
   static void APIENTRY recordDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type,
                                                    const void* offset, GLsizei instances, GLint baseVertex)
   {
      Call call(Call::ElementsInstanced);
      sRecording->captureDraw(call);
      call.mode = mode;
      call.count = count;
      call.indexType = type;
      call.offset = reinterpret_cast<uintptr_t>(offset);
      call.instances = instances;
      call.baseVertex = baseVertex;
      sRecording->mCalls.push_back(std::move(call));
      sReal.glDrawElementsInstancedBaseVertex(mode, count, type, offset, instances, baseVertex);
   }

   std::vector<Call> mCalls;
   std::string mProblem;
   /// Per program: each uniform location's slot of 17 floats (16 values and whether set).
   std::map<GLint, std::map<GLint, U32>> mSlots;
   std::map<GLint, std::vector<GLfloat>> mSetUniforms;
   std::map<std::pair<std::vector<Attribute>, GLint>, GLuint> mVertexArrays;
   GetUniformfv mGetUniformfv = nullptr;
   GetUniformiv mGetUniformiv = nullptr;
   GetVertexAttribiv mGetVertexAttribiv = nullptr;
   GetVertexAttribPointerv mGetVertexAttribPointerv = nullptr;
   // Not null only while record() runs the frame; the recorders use it unchecked.
   static inline FrameReplay* sRecording = nullptr;
   static inline GLFunctionTable sReal;
};
/// The window's RGBA pixels as the last frame left them.
inline std::vector<U8> framePixels(GFXDevice* device, S32 width, S32 height)
{
   device->flushRenderTarget();
   std::vector<U8> pixels(size_t(width) * height * 4);
   // Rows come bottom first, as GL counts them. Four bytes per pixel make each row a multiple of
   // four, so the default pack alignment adds no padding and the buffer size is exact.
   gGL.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
   return pixels;
}

/// The pixels of two RGBA frames of one size whose colour differs by more than one level in any
/// channel: the replay's frame must have the engine frame's pixels for the ratio to mean anything.
inline U32 differingPixels(const std::vector<U8>& enginePixels, const std::vector<U8>& plainPixels)
{
   U32 differing = 0;
   for (size_t i = 0; i + 3 < enginePixels.size() && i + 3 < plainPixels.size(); i += 4)
      for (size_t c = 0; c < 3; c++)
         if (std::abs(int(enginePixels[i + c]) - int(plainPixels[i + c])) > 1)
         {
            differing++;
            break;
         }
   return differing;
}

} // namespace GLBench
