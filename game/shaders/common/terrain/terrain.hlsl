// The terrain's shader library for generated HLSL shaders. The layer texture packs, per grid
// point, the layer ids of the point and of its three neighbours towards +x, +y and +x+y (r, g, b,
// a); a layer's weight at a position is the bilinear weight of the corners that carry its id.
// parallaxOffset comes from korvex.hlsl, which the detail layers include first.

#ifndef KORVEX_TERRAIN_HLSL
#define KORVEX_TERRAIN_HLSL

float calcBlend(float texId, float2 layerCoord, float layerSize, float4 layerSample)
{
   float2 f = frac(layerCoord * layerSize);
   float4 weights = float4((1.0 - f.x) * (1.0 - f.y), f.x * (1.0 - f.y), (1.0 - f.x) * f.y, f.x * f.y);
   float4 matches = 1.0 - step(0.5, abs(layerSample - texId));
   return dot(weights, matches);
}

#endif
