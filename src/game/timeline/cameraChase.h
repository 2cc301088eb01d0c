#pragma once

// Chase shots of the replay camera: the camera timeline's shot, authored around a unit facing
// heading 0, carried along with a unit and turned towards what it looks at; a running unit's shot
// that widens to keep the opponents coming close in view; and the choice of whom a chase looks at.

#include "core/util/vector.h"
#include "math/mPoint3.h"
#include "platform/types.h"

/// What a chase turns towards: the nearest opponent, straight along the team's offence direction,
/// the ball, or (any other value) the unit of that id.
enum ChaseLookMode
{
   ChaseLookNearestEnemy = -1,
   ChaseLookOffence = -2,
   ChaseLookBall = -3,
};

/// Re-keys the camera timeline's positions and targets over the playback window, every 5 ms: each
/// sample of the shot turned by the heading from the unit to the point of interest and moved onto
/// the unit; the frames from clearFrom to clearTo give way to them. Gives playbackTo; without the
/// unit (an error line) nothing changes.
F32 camDoChaseCam(F32 playbackFrom, F32 playbackTo, F32 clearFrom, F32 clearTo, S32 unitId, S32 lookMode);
/// Scans outcome times scanFrom..scanTo every 32 ms for opponents close to the running unit (150
/// game units ahead of it along its offence direction, 75 otherwise), then re-keys the playback
/// window every 5 ms: while any are watched the camera stands where it sees them and the unit,
/// keeping the shot's heights. Gives playbackTo; without the unit (an error line) nothing changes.
F32 camDoWatchForRunningPlayCam(F32 playbackFrom, F32 playbackTo, F32 clearFrom, F32 clearTo, F32 scanFrom,
                                F32 scanTo, S32 unitId);
/// A camera point behind the unit from which the points fit into 'limit' degrees, backing off 3 to
/// 69 units, and the centre to look at: between the outermost points on either side, or their box
/// centre when they all lie on one side (world coordinates, the centre at z 0).
void placeCameraToCover(Point3F unit, const Vector<Point3F>& points, F32 limit, Point3F& eye, Point3F& centre);
/// The opponent a chase of the unit should look at, at an outcome time: the nearest one not more
/// than 75 game units behind it (one with its chase curve above 0 counts 150 further); -1 for none
/// and for an unknown unit (an error line).
S32 camGetFocusEnemyForChase(S32 unitId, F32 outcomeTime);
