#pragma once

// The cell grid's debug drawing: on every used cell a red cross through its centre and a line from
// the centre to the middle of each wall the cell lists, drawn as one immediate line list.

class GameTerrainGrid;

void drawTerrainGridDebug(const GameTerrainGrid& grid);
