#pragma once

// The camera-facing square the sun's corona and the scattering sky's moon draw: four corners
// R from the sprite's centre along the camera's right and up axes, one colour, the texture spread
// over the square, drawn as a fan through every pass of the sprite's material.

#include "math/mColor.h"
#include "math/mPoint3.h"

class LazyMatrixSet;
class MatInstance;
class SceneRenderState;

namespace SkySprite
{
/// The corona or moon radius that makes the sprite 'screenFraction' of the view's height across
/// at 'position'.
F32 worldRadius(const SceneRenderState* state, const Point3F& position, F32 screenFraction);
/// Draws the sprite with the matrix set as it stands (the caller has restored view and projection
/// and set the world).
void draw(MatInstance* material, LazyMatrixSet& matrices, SceneRenderState* state, const Point3F& position,
          F32 radius, const ColorI& color);
} // namespace SkySprite
