/*
 * Keeps one list of SDL function names and builds the library's table type from it. The list is a
 * macro that takes another macro and applies it to each name, so the table declared here and the
 * loader in the source file come from the same names and cannot drift apart. Callers reach SDL
 * through sdl(), which opens the library when needed. Code that should leave an unopened SDL alone
 * asks sdlOpened() first.
 */
#pragma once

// SDL2, opened when the platform first needs it (a window, a message box, the clipboard, a cursor,
// the GL device's probe without EGL) rather than linked: a run that needs none of these never
// loads SDL nor the fifty libraries it brings (X11, Wayland, PulseAudio, ALSA, D-Bus, ...), whose
// mapping and symbol binding were the largest part of every start-up. Every call goes through the
// table; what only asks about SDL's state checks sdlOpened() first, so asking does not open it.

#include "platform/platformDlibrary.h"

#include <SDL.h>

/// The functions the platform calls, by their SDL names.
#define KORVEX_SDL_FUNCTIONS(X)                                                                              \
   X(SDL_CaptureMouse)                                                                                       \
   X(SDL_CreateColorCursor)                                                                                  \
   X(SDL_CreateSystemCursor)                                                                                 \
   X(SDL_CreateWindow)                                                                                       \
   X(SDL_DestroyWindow)                                                                                      \
   X(SDL_DisableScreenSaver)                                                                                 \
   X(SDL_EnableScreenSaver)                                                                                  \
   X(SDL_FillRect)                                                                                           \
   X(SDL_FlashWindow)                                                                                        \
   X(SDL_FreeCursor)                                                                                         \
   X(SDL_FreeSurface)                                                                                        \
   X(SDL_GL_CreateContext)                                                                                   \
   X(SDL_GL_DeleteContext)                                                                                   \
   X(SDL_GL_GetDrawableSize)                                                                                 \
   X(SDL_GL_GetProcAddress)                                                                                  \
   X(SDL_GL_LoadLibrary)                                                                                     \
   X(SDL_GL_MakeCurrent)                                                                                     \
   X(SDL_GL_SetAttribute)                                                                                    \
   X(SDL_GL_SetSwapInterval)                                                                                 \
   X(SDL_GL_SwapWindow)                                                                                      \
   X(SDL_GL_UnloadLibrary)                                                                                   \
   X(SDL_GetClipboardText)                                                                                   \
   X(SDL_GetCurrentVideoDriver)                                                                              \
   X(SDL_GetDesktopDisplayMode)                                                                              \
   X(SDL_GetDisplayBounds)                                                                                   \
   X(SDL_GetDisplayMode)                                                                                     \
   X(SDL_GetDisplayName)                                                                                     \
   X(SDL_GetDisplayUsableBounds)                                                                             \
   X(SDL_GetError)                                                                                           \
   X(SDL_GetGlobalMouseState)                                                                                \
   X(SDL_GetKeyboardFocus)                                                                                   \
   X(SDL_GetMouseState)                                                                                      \
   X(SDL_GetNumDisplayModes)                                                                                 \
   X(SDL_GetNumVideoDisplays)                                                                                \
   X(SDL_GetWindowBordersSize)                                                                               \
   X(SDL_GetWindowDisplayIndex)                                                                              \
   X(SDL_GetWindowFlags)                                                                                     \
   X(SDL_GetWindowFromID)                                                                                    \
   X(SDL_GetWindowMaximumSize)                                                                               \
   X(SDL_GetWindowMinimumSize)                                                                               \
   X(SDL_GetWindowPosition)                                                                                  \
   X(SDL_GetWindowSize)                                                                                      \
   X(SDL_GetWindowSurface)                                                                                   \
   X(SDL_GetWindowTitle)                                                                                     \
   X(SDL_HasClipboardText)                                                                                   \
   X(SDL_HideWindow)                                                                                         \
   X(SDL_InitSubSystem)                                                                                      \
   X(SDL_LoadBMP_RW)                                                                                         \
   X(SDL_MapRGB)                                                                                             \
   X(SDL_MaximizeWindow)                                                                                     \
   X(SDL_MinimizeWindow)                                                                                     \
   X(SDL_PeepEvents)                                                                                         \
   X(SDL_PollEvent)                                                                                          \
   X(SDL_QuitSubSystem)                                                                                      \
   X(SDL_RWFromConstMem)                                                                                     \
   X(SDL_RWFromFile)                                                                                         \
   X(SDL_RWclose)                                                                                            \
   X(SDL_RWread)                                                                                             \
   X(SDL_RWsize)                                                                                             \
   X(SDL_RaiseWindow)                                                                                        \
   X(SDL_ResetHint)                                                                                          \
   X(SDL_RestoreWindow)                                                                                      \
   X(SDL_SetClipboardText)                                                                                   \
   X(SDL_SetCursor)                                                                                          \
   X(SDL_SetHint)                                                                                            \
   X(SDL_SetWindowBordered)                                                                                  \
   X(SDL_SetWindowDisplayMode)                                                                               \
   X(SDL_SetWindowFullscreen)                                                                                \
   X(SDL_SetWindowInputFocus)                                                                                \
   X(SDL_SetWindowMaximumSize)                                                                               \
   X(SDL_SetWindowMinimumSize)                                                                               \
   X(SDL_SetWindowMouseRect)                                                                                 \
   X(SDL_SetWindowPosition)                                                                                  \
   X(SDL_SetWindowSize)                                                                                      \
   X(SDL_SetWindowTitle)                                                                                     \
   X(SDL_ShowCursor)                                                                                         \
   X(SDL_ShowMessageBox)                                                                                     \
   X(SDL_ShowWindow)                                                                                         \
   X(SDL_UpdateWindowSurface)                                                                                \
   X(SDL_UpperBlit) /* what SDL_BlitSurface stands for */                                                    \
   X(SDL_WarpMouseGlobal)                                                                                    \
   X(SDL_WarpMouseInWindow)                                                                                  \
   X(SDL_WasInit)                                                                                            \
   X(SDL_free)

// A new SDL call needs its name in the list above before it can go through this table. The name
// has to be a real function of the library and not one of SDL's header macros, because a macro has
// no symbol to look up: SDL_LoadBMP, for example, is a macro over SDL_LoadBMP_RW and
// SDL_RWFromFile, and those two are what the list holds.
KORVEX_LIBRARY_TABLE(SDLLibrary, KORVEX_SDL_FUNCTIONS)

/// The library, opened on the first call from any thread (Platform::loadRequiredLibrary).
const SDLLibrary& sdl();
/// Whether sdl() has opened the library.
bool sdlOpened();
