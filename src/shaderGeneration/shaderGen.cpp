#include "shaderGeneration/shaderGen.h"

void ShaderGen::writePendingFile()
{
   // No feature has generated code, so no file waits to be written.
}
