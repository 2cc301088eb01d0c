/*
 * Stores a connector's struct name, cutting longer text to 31 characters.
 */
#include "shaderGeneration/shaderComp.h"

#include <cstring>

ShaderConnector::ShaderConnector()
{
   mName[0] = 0;
}

void ShaderConnector::putName(const char* text)
{
   strncpy(mName, text, sizeof(mName) - 1);
   mName[sizeof(mName) - 1] = 0;
}
