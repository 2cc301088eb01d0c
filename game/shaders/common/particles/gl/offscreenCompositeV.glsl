// Composite of off-screen particles: a quad whose vertex colour's red and green give the corner,
// placed in the screen rectangle, with the coordinates of the off-screen and edge textures.

in vec4 vColor;

uniform vec4 screenRect;
uniform vec4 offscreenTargetParams;
uniform vec4 edgeTargetParams;

out vec2 offscreenUV;
out vec2 edgeUV;

void main()
{
   vec2 corner = vColor.rg;
   gl_Position = vec4(screenRect.xy + corner * screenRect.zw, 0.0, 1.0);
   offscreenUV = offscreenTargetParams.xy + corner * offscreenTargetParams.zw;
   edgeUV = edgeTargetParams.xy + corner * edgeTargetParams.zw;
}
