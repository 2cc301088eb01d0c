#pragma once

// A small colour target in Mesa for pixel tests of shaders: full-screen quads drawn into it through a
// program, the centre pixel read back as floats, and uniforms set by the number of floats.

#include "shaderGeneration/glslTestContext.h"

#include <vector>

namespace ShaderGenTest
{
inline const int Size = 4;
inline const float White[4] = {1.0f, 1.0f, 1.0f, 1.0f};

/// A colour target of one internal format, drawn into by full-screen quads.
class PixelTarget
{
public:
   PixelTarget(GLSLContext& gl, GLenum internalFormat) : mGL(gl)
   {
      mGL.genTextures(1, &mTexture);
      mGL.bindTexture(GL_TEXTURE_2D, mTexture);
      mGL.texImage2D(GL_TEXTURE_2D, 0, internalFormat, Size, Size, 0, GL_RGBA, GL_FLOAT, nullptr);
      mGL.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      mGL.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      gl.genFramebuffers(1, &mFramebuffer);
      gl.bindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
      gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture, 0);
      mComplete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
   }
   ~PixelTarget()
   {
      mGL.deleteFramebuffers(1, &mFramebuffer);
      mGL.deleteTextures(1, &mTexture);
   }

   bool complete() const { return mComplete; }
   GLuint texture() const { return mTexture; }

   /// Fills the target with one colour.
   void clear(const float color[4])
   {
      mGL.bindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
      mGL.clearColor(color[0], color[1], color[2], color[3]);
      mGL.clear(GL_COLOR_BUFFER_BIT);
   }

   /// Draws a quad covering the target at depth z with the vertex normal given, through the
   /// program (attributes: vPosition 0, vNormal 1, vColor 2, vTexCoord0 8, vTexCoord1 9). The
   /// second texture coordinate runs opposite to the first, so a feature reading the wrong set
   /// samples another texel.
   void draw(GLuint program, const float normal[3], float z, const float vertexColor[4] = White)
   {
      mGL.bindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
      mGL.viewport(0, 0, Size, Size);
      mGL.disable(GL_BLEND);
      mGL.disable(GL_DEPTH_TEST);
      mGL.useProgram(program);
      const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
      std::vector<float> vertices;
      for (const auto& corner : corners)
      {
         const float u = (corner[0] + 1) / 2, v = (corner[1] + 1) / 2;
         vertices.insert(vertices.end(),
                         {corner[0], corner[1], z, normal[0], normal[1], normal[2], u, v, vertexColor[0],
                          vertexColor[1], vertexColor[2], vertexColor[3], 1 - u, 1 - v});
      }
      GLuint array = 0, buffer = 0;
      mGL.genVertexArrays(1, &array);
      mGL.bindVertexArray(array);
      mGL.genBuffers(1, &buffer);
      mGL.bindBuffer(GL_ARRAY_BUFFER, buffer);
      mGL.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                     GL_STATIC_DRAW);
      const GLsizei stride = 14 * sizeof(float);
      const auto at = [](int floats) { return reinterpret_cast<void*>(floats * sizeof(float)); };
      mGL.vertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
      mGL.vertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(3));
      mGL.vertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, stride, at(6));
      mGL.vertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(8));
      mGL.vertexAttribPointer(9, 2, GL_FLOAT, GL_FALSE, stride, at(12));
      for (GLuint location : {0u, 1u, 2u, 8u, 9u})
         mGL.enableVertexAttribArray(location);
      mGL.drawArrays(GL_TRIANGLES, 0, 6);
      mGL.deleteBuffers(1, &buffer);
      mGL.deleteVertexArrays(1, &array);
   }

   /// Every pixel as floats, four a pixel, row by row from the bottom.
   std::vector<float> readAll()
   {
      mGL.bindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
      std::vector<float> pixels(Size * Size * 4);
      mGL.readPixels(0, 0, Size, Size, GL_RGBA, GL_FLOAT, pixels.data());
      return pixels;
   }

   /// The centre pixel as floats.
   std::vector<float> read()
   {
      const std::vector<float> pixels = readAll();
      const int at = ((Size / 2) * Size + Size / 2) * 4;
      return std::vector<float>(pixels.begin() + at, pixels.begin() + at + 4);
   }

private:
   GLSLContext& mGL;
   GLuint mTexture = 0;
   GLuint mFramebuffer = 0;
   bool mComplete = false;
};

inline void setUniform(GLSLContext& gl, GLuint program, const char* name, const std::vector<float>& values)
{
   const GLint location = gl.getUniformLocation(program, name);
   if (location < 0)
      return;
   std::vector<float> v(values);
   if (v.size() == 16)
      gl.uniformMatrix4fv(location, 1, GL_FALSE, v.data());
   else if (v.size() == 1)
      gl.uniform1f(location, v[0]);
   else if (v.size() == 2)
      gl.uniform2fv(location, 1, v.data());
   else if (v.size() == 3)
      gl.uniform3fv(location, 1, v.data());
   else
   {
      v.resize(4, 0.0f);
      gl.uniform4fv(location, 1, v.data());
   }
}

inline const std::vector<float> Identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace ShaderGenTest
