#pragma once

// The GUI editor's process-wide awake flag: true while a GUI editor control is awake. Controls that
// would take the mouse or hide editor-only behaviour read it; the editor sets it.

extern bool guiEditorActive;
