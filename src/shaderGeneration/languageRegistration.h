#pragma once

// The language initialisers: each installs its printer, component factory, file extension and
// type names in the generator and enrols one feature object per feature type.

class ShaderGen;

void registerGLSLFeatures(ShaderGen* generator);
void registerHLSLFeatures(ShaderGen* generator);
