#pragma once

// PlanningCamera: what the top-down planning view shows. A view rectangle in game coordinates that
// glides toward a target rectangle, kept inside the game zone (or three zone sizes of it when the
// camera is unlocked, anywhere while editing) and at the plan view's aspect; the camera's position
// and height follow the view. The match manager owns one and steps it once per frame; everything
// it reads from the match comes in through `env`, which the manager's glue refreshes before each
// operation, so the arithmetic runs alone in tests.

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"

struct PlanCameraRect
{
   F32 minX = 0.0f;
   F32 minY = 0.0f;
   F32 maxX = 0.0f;
   F32 maxY = 0.0f;

   PlanCameraRect() = default;
   PlanCameraRect(F32 x0, F32 y0, F32 x1, F32 y1) : minX(x0), minY(y0), maxX(x1), maxY(y1) {}
   /// The rectangle spanned by two corners (minimum and maximum per axis).
   static PlanCameraRect spanned(const Point2F& p, const Point2F& q);
   F32 width() const { return maxX - minX; }
   F32 height() const { return maxY - minY; }
   Point2F centre() const { return Point2F(minX + width() * 0.5f, minY + height() * 0.5f); }
};

enum PlanningCameraMode
{
   PlanCamLocked,
   PlanCamUnlocked,
   PlanCamEditing,
};

/// What the camera reads of the match.
struct PlanningCameraEnv
{
   /// The plan view's size in pixels; an empty extent reads as aspect 1.
   Point2F viewExtent = Point2F(0.0f, 0.0f);
   bool hasZone = false;
   /// The game zone (x, y, width, height).
   RectF zone;
   /// Whether the match has a trigger named "gameZone" (zooming needs one).
   bool hasGameZoneTrigger = false;
   PlanningCameraMode mode = PlanCamLocked;

   bool hasExtent() const { return viewExtent.x > 0.0f && viewExtent.y > 0.0f; }
   F32 aspect() const { return hasExtent() ? viewExtent.x / viewExtent.y : 1.0f; }
};

class PlanningCamera
{
public:
   /// 1 / (2 tan 22.5 degrees): the height at which a 45 degree view shows the view's height.
   static constexpr F32 kHeightFactor = 1.2071068f;
   /// The smallest view width zooming gives.
   static constexpr F32 kMinimumWidth = 200.0f;
   /// How far a gliding edge moves per step.
   static constexpr F32 kGlideStep = 40.0f;

   F32 fieldOfView = 45.0f;
   bool moving = false;
   PlanCameraRect target;
   PlanCameraRect view;
   Point2F position = Point2F(0.0f, 0.0f);
   F32 height = 0.0f;
   Point2F centre = Point2F(0.0f, 0.0f);
   F32 zoom = 0.0f;
   F32 maximumZoomLevel = 4096.0f;

   PlanningCameraEnv env;

   /// Limits the view to the zone and the aspect; position, height and zoom follow the view.
   void constrain();
   /// Position, centre, height and zoom from the view as it is, without limiting it.
   void followView();
   /// One glide step toward the target (nothing while resting).
   void stepTowardTarget();
   /// Frames the points, in order of importance: as many from the front as fit 1750 x 1312.5,
   /// plus 250 on each side. No point frames the zone (or 0 .. 500 without one).
   void centreOnPoints(const Vector<Point2F>& points);
   void moveBy(F32 dx, F32 dy) { centreOn(position.x + dx, position.y + dy); }
   /// Keeps the view's size and puts its centre at the point; the target becomes the view.
   void centreOn(F32 x, F32 y);
   /// The view and target become the rectangle at once.
   void setRect(const Point2F& p, const Point2F& q);
   /// Glides toward the rectangle (limited in width unless editing).
   void setTarget(const Point2F& p, const Point2F& q);
   /// Zooms by the factor (above 1 zooms in) keeping the game point under the pixel in place.
   void zoomAt(const Point2F& pixel, F32 factor, bool immediate);
   void setZoom(F32 value);
   /// The view from the position and height.
   void setFromPosition();
   /// Pans by a move of the pointer in pixels.
   void moveCameraByPixels(F32 dx, F32 dy);
   /// (position, height) in engine world coordinates with the render scale.
   Point3F worldPosition() const;

   /// The limit factor: 1 locked, 3 otherwise.
   F32 limitFactor() const { return env.mode == PlanCamLocked ? 1.0f : 3.0f; }
};
