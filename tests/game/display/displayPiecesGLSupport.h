#pragma once

// The level's display pieces as the display GL tests make them: a zone volume over a region, an
// order icon from a small ".tai" atlas, a greeble box. Each is registered with the sim; the caller
// defines the materials and deletes the objects.

#include "core/gameVolume.h"
#include "game/display/ostrimGreeble.h"
#include "game/display/ostrimOrderDisplay.h"
#include "game/display/ostrimVolumeDisplay.h"
#include "game/encounter/gameCoordinates.h"
#include "game/world/polygonSet.h"

#include <gtest/gtest.h>

namespace DisplayTest
{
/// The game square 'side' units wide whose centre is the world point.
inline RectF gameSquareAround(const Point2F& world, F32 side)
{
   const Point2F centre = worldToGameCoord2D(world, false);
   return RectF(centre.x - side * 0.5f, centre.y - side * 0.5f, side, side);
}

/// A volume over the region from height 0 to 16 showing its surface (or its floor instead), the
/// other layers in the extra material.
inline OstrimVolumeDisplay* makeVolume(const PolygonSet& region, bool floor, const char* surface,
                                       const char* floorMaterial, const char* extra)
{
   OstrimVolumeDisplay* volume = new OstrimVolumeDisplay();
   volume->surfaceMaterial = surface;
   volume->floorMaterial = floorMaterial;
   volume->extendedSurfaceMaterial = extra;
   volume->outlineMaterial = volume->floorOutlineMaterial = volume->wallMaterial = extra;
   volume->renderSurface = !floor;
   volume->renderFloor = floor;
   EXPECT_TRUE(volume->registerWithSim());
   volume->buildVolume(region, 0.0f, 16.0f);
   return volume;
}

/// An order icon of the atlas cell ("move", 64 by 32 texels, or "flat", of no height) in the
/// material, four world units square before any placement. The atlas is written into 'game'.
inline OstrimOrderDisplay* makeOrderIcon(GameVolume& game, const char* cell, const char* material)
{
   game.folder().write("art/icons.tai", "!256\t256\n"
                                        "move\t\t,\t0,\t2D,\t128,\t0,\t0,\t64,\t32\n"
                                        "flat\t\t,\t0,\t2D,\t0,\t64,\t0,\t32,\t0\n");
   OstrimOrderDisplay* icon = new OstrimOrderDisplay();
   icon->textureAtlas = gInternTable->intern("game:/art/icons.tai");
   icon->textureMat = material;
   icon->setTextureName(cell);
   icon->setScale(Point3F(4, 4, 1));
   EXPECT_TRUE(icon->registerWithSim());
   return icon;
}

/// A greeble box of the material at the scale (the material's "gameSize" sizes it).
inline OstrimGreebleDisplay* makeGreebleDisplay(const char* material, const Point3F& scale)
{
   OstrimGreebleDisplay* display = new OstrimGreebleDisplay();
   display->setGreebleMaterial(material);
   display->setScale(scale);
   EXPECT_TRUE(display->registerWithSim());
   return display;
}
} // namespace DisplayTest
