// Water surfaces, vertex stage (every water material): the waves lift the surface along their
// directions, fading out towards the undulation distance; the ripples and the foam scroll their
// texture coordinates; the pixel stage gets the world position, the screen position and the
// direction to the eye.

in vec4 vPosition;
in vec3 vNormal;
in vec4 vColor;
in vec2 vTexCoord0;
in vec4 vTexCoord1;

uniform mat4 modelview;
uniform mat4 modelMat;
uniform vec3 eyePosWorld;
uniform float elapsedTime;
uniform float undulateMaxDist;
// Pairs and 2 x 2 matrices go as rows of four.
uniform vec4 waveDir[3];
uniform vec4 waveData[3];
uniform vec4 rippleDir[3];
uniform vec4 rippleTexScale[3];
uniform vec4 rippleMat[3];
uniform vec3 rippleSpeed;
uniform vec4 foamDir;
uniform vec2 foamSpeed;
uniform vec4 foamTexScale;

out vec4 screenPos;
out vec3 worldPos;
out vec3 toEye;
out vec2 rippleCoord0;
out vec2 rippleCoord1;
out vec2 rippleCoord2;
out vec4 foamCoord;
out vec4 vertColor;

vec2 rippleCoord(int i, vec2 at)
{
   mat2 turn = mat2(rippleMat[i].x, rippleMat[i].z, rippleMat[i].y, rippleMat[i].w);
   return turn * (at * rippleTexScale[i].xy) + rippleDir[i].xy * (elapsedTime * rippleSpeed[i]);
}

void main()
{
   vec4 position = vPosition;
   vec3 world = (modelMat * vPosition).xyz;
   float fade = 1.0 - clamp(length(world.xy - eyePosWorld.xy) / max(undulateMaxDist, 0.0001), 0.0, 1.0);
   float lift = 0.0;
   for (int i = 0; i < 3; i++)
      lift += sin(dot(vTexCoord0, waveDir[i].xy) + elapsedTime * waveData[i].x) * waveData[i].y;
   // The horizon strip stays where it is.
   position.z += lift * fade * (1.0 - vTexCoord1.x);

   gl_Position = modelview * position;
   screenPos = gl_Position;
   worldPos = (modelMat * position).xyz;
   toEye = eyePosWorld - worldPos;
   rippleCoord0 = rippleCoord(0, vTexCoord0);
   rippleCoord1 = rippleCoord(1, vTexCoord0);
   rippleCoord2 = rippleCoord(2, vTexCoord0);
   foamCoord = vec4(vTexCoord0 * foamTexScale.xy + foamDir.xy * (elapsedTime * foamSpeed.x),
                    vTexCoord0 * foamTexScale.zw + foamDir.zw * (elapsedTime * foamSpeed.y));
   vertColor = vColor;
}
