#pragma once

// Turn files between the two sides of a match: collation, the initial file and taking a team's
// plans from a file (turnFiles.cpp). They work for the match manager and on its running state.

#include "platform/types.h"

class DedavudeZozoroz;

namespace TurnFiles
{
/// Joins the two sides' turn files into the one both play and writes it; false, with nothing
/// written, when an input the call needs cannot be read in full or the output cannot be made.
bool collateFiles(const DedavudeZozoroz& manager, const char* file1, const char* file2, const char* outFile,
                  const char* header, bool advanceTime, S32 commandSource, bool onlyFile1);
/// Writes the first turn file of a match from the level file: start 0, the turn length, a seed from
/// the uptime, every trigger a level trigger.
bool createInitConfFile(const char* sourceFile, const char* outFile, F32 length, const char* header);
/// Replaces the current plan of each live unit of the team with the file's plan of that index;
/// false, with nothing changed, when the file cannot be read in full.
bool loadPlansForTeamFromFile(DedavudeZozoroz& manager, S32 team, const char* path);
} // namespace TurnFiles
