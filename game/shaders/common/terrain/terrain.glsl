// The terrain's shader library for generated GLSL shaders. The layer texture packs, per grid
// point, the layer ids of the point and of its three neighbours towards +x, +y and +x+y (r, g, b,
// a); a layer's weight at a position is the bilinear weight of the corners that carry its id.
// parallaxOffset comes from korvex.glsl, which the parallax feature includes.

#ifndef KORVEX_TERRAIN_GLSL
#define KORVEX_TERRAIN_GLSL

float calcBlend(float texId, vec2 layerCoord, float layerSize, vec4 layerSample)
{
   vec2 f = fract(layerCoord * layerSize);
   vec4 weights = vec4((1.0 - f.x) * (1.0 - f.y), f.x * (1.0 - f.y), (1.0 - f.x) * f.y, f.x * f.y);
   vec4 matches = 1.0 - step(0.5, abs(layerSample - texId));
   return dot(weights, matches);
}

#endif
