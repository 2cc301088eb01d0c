#pragma once

// The simulation calls what it shows only through hooks the display layer (src/game/display/) sets
// when the library loads. An entry left empty does nothing, which is how a match without a display
// runs: a headless match, a dedicated server, the simulation library's own programs.

/// Calls the display's entry for the object with the arguments, when the display set it.
template<class Object, class... Parameters, class... Arguments>
inline void callDisplay(void (*hook)(Object&, Parameters...), Object& object, Arguments&&... arguments)
{
   if (hook)
      hook(object, static_cast<Arguments&&>(arguments)...);
}
