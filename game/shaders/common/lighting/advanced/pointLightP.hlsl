// Point light of the deferred light pass; its cookie is a cube map around the light.

#define LIGHT_COOKIE_CUBE
#include "convexLight.hlsl"
