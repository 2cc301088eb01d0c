// CloudLayer, vertex stage: the dome around the camera, the three scrolled texture coordinates and
// the sun light's direction in the dome's tangent space.

in vec4 vPosition;
in vec3 vNormal;
in vec3 vBinormal;
in vec3 vTangent;
in vec2 vTexCoord0;

uniform mat4 modelview;
uniform vec3 eyePosWorld;
// The sun light's direction (from the sun into the scene).
uniform vec3 sunVec;
uniform vec2 texOffset0;
uniform vec2 texOffset1;
uniform vec2 texOffset2;
uniform vec3 texScale;

out vec2 texCoord0;
out vec2 texCoord1;
out vec2 texCoord2;
out vec3 toSun;

void main()
{
   gl_Position = modelview * vPosition;
   gl_Position.z = gl_Position.w * 0.9999;
   texCoord0 = vTexCoord0 * texScale.x + texOffset0;
   texCoord1 = vTexCoord0 * texScale.y + texOffset1;
   texCoord2 = vTexCoord0 * texScale.z + texOffset2;
   // The dome's normals face inwards, down to the viewer: light from above falls on them along the
   // sun light's own direction.
   vec3 towards = sunVec;
   toSun = vec3(dot(towards, vTangent), dot(towards, vBinormal), dot(towards, vNormal));
}
