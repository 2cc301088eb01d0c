// The terrain's base-texture quad: positions already in clip space, the coordinate across the
// whole terrain.

in vec4 vPosition;
in vec2 vTexCoord0;

out vec2 layerCoord;

void main()
{
   gl_Position = vec4(vPosition.xyz, 1.0);
   layerCoord = vTexCoord0;
}
