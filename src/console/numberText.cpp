#include "console/numberText.h"

namespace ScriptNumbers
{
namespace
{
constexpr SmallWholeTexts makeSmallWholeTexts()
{
   SmallWholeTexts made{};
   for (U32 value = 0; value < SmallWholeCount; value++)
   {
      U32 length = value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4;
      for (U32 rest = value, at = length; at > 0; rest /= 10)
         made.texts[value][--at] = char('0' + rest % 10);
   }
   return made;
}
} // namespace

constexpr SmallWholeTexts sSmallWholeTexts = makeSmallWholeTexts();
} // namespace ScriptNumbers
