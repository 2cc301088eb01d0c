/*
 * Describes a block by its description's hash, not the back-end's hashValue().
 */
#include "gfx/gfxStateBlock.h"

String GFXStateBlock::describe() const
{
   return String::formatted("hashvalue: 0x%x", desc().hashKey());
}
