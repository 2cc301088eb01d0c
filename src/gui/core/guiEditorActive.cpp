#include "gui/core/guiEditorActive.h"

bool guiEditorActive = false;
