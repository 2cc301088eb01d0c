// Particles: the clip position for drawing (off-screen or in place) and the full-screen clip
// position that the pixel stage compares with the scene's depth.

in vec4 vPosition;
in vec4 vColor;
in vec2 vTexCoord0;

uniform mat4 modelViewProj;
uniform mat4 fsModelViewProj;

out vec4 color;
out vec2 uv0;
out vec4 fsPos;

void main()
{
   gl_Position = modelViewProj * vec4(vPosition.xyz, 1.0);
   fsPos = fsModelViewProj * vec4(vPosition.xyz, 1.0);
   color = vColor;
   uv0 = vTexCoord0;
}
