#pragma once

// ShaderGen: turns material features into shader source files under "shadergen:".

class ShaderGen
{
public:
   /// Writes the generated file when generated code is waiting, so that a compile reads the current
   /// code. Shaders call it before every compile.
   static void writePendingFile();
};
