#pragma once

// KORVEX_MODULE_API marks an engine definition that a module loaded at run time calls (the COLLADA
// importer, ts/collada/colladaLibrary.h). The engine's code is compiled with hidden symbols; a marked
// definition is visible, and the engine's library exports it when VL2_64.map names it.
#define KORVEX_MODULE_API __attribute__((visibility("default")))
