// Spot light of the deferred light pass: the point light's terms inside the light's cone.

#define SPOT_LIGHT
#include "convexLight.hlsl"
