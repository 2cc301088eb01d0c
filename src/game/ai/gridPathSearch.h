#pragma once

// Walking distances over the AI rating grid: an eight-direction A* search from one point to
// another, or a flood from one point that writes every reachable cell's distance for a team.

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class Grid;

/// Distance given for a search that fails.
constexpr F32 kGridPathFailedDistance = 10000.0f;

/// Searches from 'from' to 'to' over the grid. With flood set the search visits every reachable
/// cell and writes its distance (team 0: the cell's flood distance; another team: that team's slot,
/// only ever lowered). On success the distance is the walked length and the path (which must come
/// in empty) the cell centres from start to end; on failure the distance is 10000. A start outside
/// the grid fails with the distance untouched.
bool findGridPath(const Point2F& from, const Point2F& to, Grid& grid, F32* distance, bool flood, S32 team,
                  Vector<Point2F>* path);
