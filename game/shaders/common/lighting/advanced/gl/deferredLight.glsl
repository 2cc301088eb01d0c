// One light of the deferred light pass evaluated with the forward lighting model, so that a scene
// lit deferred and lit forward agree. Positions and directions are in view space.

#ifndef KORVEX_DEFERREDLIGHT_GLSL
#define KORVEX_DEFERREDLIGHT_GLSL

#include "../../../gl/lighting.glsl"

// Diffuse intensity (n.l times attenuation and cone) and the specular factor relative to it, of a
// white light at 'lightPosition'. 'spotAngle' is the cosine of half the outer cone, 'spotFalloff'
// one over the cosine span to the inner cone; a point light passes -2 and 1.
void evaluateDeferredLight(vec3 vsPosition, vec3 vsNormal, vec3 lightPosition, float invRadiusSq,
                           vec3 spotDirection, float spotAngle, float spotFalloff, out float NL_att,
                           out float specular)
{
   vec4 positions[3] = vec4[3](vec4(lightPosition.x, 0.0, 0.0, 0.0), vec4(lightPosition.y, 0.0, 0.0, 0.0),
                               vec4(lightPosition.z, 0.0, 0.0, 0.0));
   vec4 colors[4] = vec4[4](vec4(1.0), vec4(0.0), vec4(0.0), vec4(0.0));
   vec4 spotDirections[3] = vec4[3](vec4(spotDirection.x, 0.0, 0.0, 0.0), vec4(spotDirection.y, 0.0, 0.0, 0.0),
                                    vec4(spotDirection.z, 0.0, 0.0, 0.0));
   vec4 diffuse;
   vec4 specularLight;
   compute4Lights(-normalize(vsPosition), vsPosition, vsNormal, vec4(1.0, 0.0, 0.0, 0.0), positions,
                  vec4(invRadiusSq, 0.0, 0.0, 0.0), colors, spotDirections, vec4(spotAngle, 0.0, 0.0, 0.0),
                  vec4(spotFalloff, 0.0, 0.0, 0.0), AL_ConstantSpecularPower, vec4(1.0), diffuse, specularLight);
   NL_att = diffuse.r;
   specular = NL_att > 0.00001 ? specularLight.r / NL_att : 0.0;
}

// Undoes the far-plane scaling of an eye ray: the view-space point at linear depth 'depth' (0 at
// the eye, 1 on the far plane) along the ray through 'vsRay'.
vec3 viewPositionOnRay(vec3 vsRay, vec4 vsFarPlane, float depth)
{
   float along = dot(vsFarPlane.xyz, vsRay);
   float toFar = abs(along) > 0.000001 ? -vsFarPlane.w / along : 1.0;
   return vsRay * toFar * depth;
}

#endif
