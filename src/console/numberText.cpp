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
      for (U32 rest = value, at = smallWholeLength(value); at > 0; rest /= 10)
         made.texts[value][--at] = char('0' + rest % 10);
   }
   return made;
}
} // namespace

constexpr SmallWholeTexts sSmallWholeTexts = makeSmallWholeTexts();
} // namespace ScriptNumbers
