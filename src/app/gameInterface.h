#pragma once

// What the engine asks of the game that runs on it. The engine never includes the game's headers:
// the game fills this table when the library loads, and the engine asks through the Game functions
// below. An entry the game leaves empty answers as if no match ran, which is how the engine behaves
// without a game.

#include "math/mColor.h"
#include "math/mPoint3.h"
#include "platform/types.h"

class Ticker;
template<class T> class ValueTicker;

struct GameInterface
{
   /// Registers the game's console variables; the shell calls it once during its core start-up.
   void (*registerVariables)() = nullptr;
   /// Whether a match manager exists.
   bool (*matchRunning)() = nullptr;
   /// Whether the match has suspended the canvas's drawing.
   bool (*graphicsRefreshSuspended)() = nullptr;
   /// Whether the match says the GUI editor is open.
   bool (*guiEditorOpen)() = nullptr;
   /// The local side of the running match (1 or 2).
   S32 (*activeTeam)() = nullptr;
   /// The HUD colours of team 1 and team 2, with the game's own colours where a team has no definition.
   ColorF (*team1HudColour)() = nullptr;
   ColorF (*team2HudColour)() = nullptr;
   /// A new running ticker over the match's value table of that name; null when there is none.
   ValueTicker<float>* (*addValueTicker)(const char* name) = nullptr;
   /// Takes a ticker out of the match's running list and deletes it.
   void (*removeValueTicker)(Ticker* ticker) = nullptr;
   /// The scale the level is drawn at; effects placed on it scale with it.
   Point3F (*encounterRenderScale)() = nullptr;
};

/// The game's table; the game fills it before the shell starts.
inline GameInterface gGameInterface;

namespace Game
{
inline void registerVariables()
{
   if (gGameInterface.registerVariables)
      gGameInterface.registerVariables();
}

inline bool matchRunning()
{
   return gGameInterface.matchRunning && gGameInterface.matchRunning();
}

inline bool graphicsRefreshSuspended()
{
   return gGameInterface.graphicsRefreshSuspended && gGameInterface.graphicsRefreshSuspended();
}

inline bool guiEditorOpen()
{
   return gGameInterface.guiEditorOpen && gGameInterface.guiEditorOpen();
}

/// The match's local side; 'fallback' without a match.
inline S32 activeTeam(S32 fallback)
{
   return matchRunning() && gGameInterface.activeTeam ? gGameInterface.activeTeam() : fallback;
}

inline ColorF team1HudColour()
{
   return gGameInterface.team1HudColour ? gGameInterface.team1HudColour() : ColorF(1.0f, 1.0f, 1.0f, 1.0f);
}

inline ColorF team2HudColour()
{
   return gGameInterface.team2HudColour ? gGameInterface.team2HudColour() : ColorF(1.0f, 1.0f, 1.0f, 1.0f);
}

inline Point3F encounterRenderScale()
{
   return gGameInterface.encounterRenderScale ? gGameInterface.encounterRenderScale()
                                              : Point3F(1.0f, 1.0f, 1.0f);
}

/// A new running ticker of the match; null without a match or a table of that name.
inline ValueTicker<float>* addValueTicker(const char* name)
{
   return matchRunning() && gGameInterface.addValueTicker ? gGameInterface.addValueTicker(name) : nullptr;
}

/// An owner lets go of its ticker: the running match takes it back, or it is deleted with no match.
template<class T> void releaseValueTicker(T*& ticker)
{
   if (!ticker)
      return;
   if (matchRunning() && gGameInterface.removeValueTicker)
      gGameInterface.removeValueTicker(ticker);
   else
      delete ticker;
   ticker = nullptr;
}
} // namespace Game
