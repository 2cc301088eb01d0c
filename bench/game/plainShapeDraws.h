#pragma once

// The plain side of the game's display benchmarks: a shape's first mesh as packed vertices and
// 16-bit indices in GL buffers, a program showing one colour, and one draw for each of the given
// model-view-projection matrices, each with its own colour, timed to glFinish. Draw i takes colour
// i % 7; with drawByColour the draws go colour by colour, each colour uploaded once, as a plain
// program drawing many objects in a few colours would order them; with oneColour all are white.

#include "glBenchSupport.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"

#include <vector>

namespace GLBench
{
/// A linked program that places "vPosition" (attribute 0) by the "modelViewProj" matrix and shows
/// the one colour "teamColor"; the two uniforms' locations are returned.
inline GLuint flatColourProgram(GLint& mvpLocation, GLint& colorLocation)
{
   const char* vertex = "#version 150\nin vec3 vPosition;\nuniform mat4 modelViewProj;\n"
                        "void main() { gl_Position = modelViewProj * vec4(vPosition, 1.0); }\n";
   const char* pixel = "#version 150\nuniform vec4 teamColor;\nout vec4 OUT_col;\n"
                       "void main() { OUT_col = teamColor; }\n";
   const GLuint program = attachProgram(vertex, pixel);
   gGL.glBindAttribLocation(program, 0, "vPosition");
   gGL.glLinkProgram(program);
   mvpLocation = gGL.glGetUniformLocation(program, "modelViewProj");
   colorLocation = gGL.glGetUniformLocation(program, "teamColor");
   return program;
}

struct PlainShapeDraws
{
   GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
   GLint mvpLocation = -1, colorLocation = -1;
   GLsizei indexCount = 0;
   /// One matrix (row-major, 16 floats) a draw.
   std::vector<std::vector<float>> mvps;
   /// Whether a frame draws all draws of one colour before the next colour's.
   bool drawByColour = false;
   /// Whether every draw shows white, the colour set once.
   bool oneColour = false;

   void setUp(const TSShape& shape)
   {
      SavedBindings saved;
      program = flatColourProgram(mvpLocation, colorLocation);
      const TSMesh& mesh = *shape.meshes[0];
      std::vector<U16> indices;
      for (U32 index : mesh.indexList)
         indices.push_back(U16(index));
      indexCount = GLsizei(indices.size());
      makeStaticMesh(shape.vertexArray.bytes(), shape.vertexArray.size(), indices.data(), indices.size() * 2,
                     vao, vbo, ibo);
      gGL.glEnableVertexAttribArray(0);
      gGL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(shape.vertexSize), nullptr);
   }

   /// A draw with the placement's matrix times the view and projection.
   void addDraw(const MatrixF& viewProjection, const MatrixF& placement)
   {
      MatrixF mvp = viewProjection;
      mvp.mul(placement);
      mvps.emplace_back(mvp.m, mvp.m + 16);
   }

   void draw(U32 i)
   {
      gGL.glUniformMatrix4fv(mvpLocation, 1, GL_TRUE, mvps[i].data());
      gGL.glDrawElementsBaseVertex(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr, 0);
   }

   /// One frame into the framebuffer, cleared with 'clearBits' first; its seconds.
   [[gnu::noinline]] double frame(GLint framebuffer, S32 width, S32 height, GLbitfield clearBits)
   {
      SavedBindings saved;
      const Clock::time_point start = Clock::now();
      gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(framebuffer));
      gGL.glViewport(0, 0, width, height);
      gGL.glClear(clearBits);
      gGL.glEnable(GL_DEPTH_TEST);
      gGL.glBindVertexArray(vao);
      gGL.glUseProgram(program);
      if (oneColour)
      {
         const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
         gGL.glUniform4fv(colorLocation, 1, white);
         for (U32 i = 0; i < mvps.size(); i++)
            draw(i);
      }
      else if (drawByColour)
         for (U32 colour = 0; colour < 7; colour++)
         {
            const GLfloat color[4] = {F32(colour) / 7.0f, 0.5f, 0.25f, 1.0f};
            gGL.glUniform4fv(colorLocation, 1, color);
            for (U32 i = colour; i < mvps.size(); i += 7)
               draw(i);
         }
      else
         for (U32 i = 0; i < mvps.size(); i++)
         {
            const GLfloat color[4] = {F32(i % 7) / 7.0f, 0.5f, 0.25f, 1.0f};
            gGL.glUniform4fv(colorLocation, 1, color);
            draw(i);
         }
      gGL.glFinish();
      return secondsSince(start);
   }
};
} // namespace GLBench
