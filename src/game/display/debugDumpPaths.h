#pragma once

// Where the display's debug dumps may write: the console that names their paths can be reached
// from outside (the telnet console), so a dump goes only inside a mounted volume other than the
// machine's root, never through a link out of it.

/// Whether the path, with every link followed, lies inside one of the mounted volumes other than "/".
bool dumpPathAllowed(const char* path);
