/*
 * Holds tagged text lines and keeps its spectators in step by calling them back for each line that
 * comes or goes. A spectator is known by its user pointer: on registering it is told of the
 * existing lines as insertions, and on unregistering of their deletion, so its own copy starts and
 * ends empty. Callbacks may register or unregister spectators while a notification is under way,
 * which is why running walks are recorded and corrected on every erase. The script methods check
 * indices and then use the same insert and delete calls, so spectators hear of script changes too.
 */
#include "gui/utility/messageVector.h"

#include "console/console.h"
#include "console/scriptLexer.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/replacementFileStream.h"

#include <cstdlib>
#include <cstring>
#include <vector>

IMPLEMENT_CONOBJECT_FULL(MessageVector, 0, AbstractClassRep::NetClassTypeNone, 0, "", "");
DefineSimCreateExport(MessageVector);
SIM_REF_TYPE(MessageVector);

ConsoleDocClass(MessageVector,
                "@brief Store a list of chat messages.\n\n"
                "It keeps the lines the chat HUD shows; it is not the control drawn on screen, which "
                "only mirrors the lines and may come and go while they stay here.\n\n"
                "@tsexample\n"
                "// The control that shows the chat lines\n"
                "new GuiMessageVectorCtrl(ChatHud) { profile = \"GuiDefaultProfile\"; };\n\n"
                "// The lines themselves\n"
                "new MessageVector(ChatLines);\n\n"
                "// Show the lines in the control\n"
                "ChatHud.attach(ChatLines);\n"
                "@endtsexample\n\n"
                "@ingroup GuiCore");

void MessageVector::notifyAll(MessageCode message, U32 lineIndex)
{
   // The walk covers the spectators registered when it began; unregistering moves its place.
   Walk walk{0, mSpectators.size()};
   // The record lives on this stack frame. A callback may change lines and start a nested walk, so
   // the records form a stack, and each call pops its own.
   mWalks.push_back(&walk);
   while (walk.next < walk.end)
   {
      // Copied, and the place advanced, before the call: the callback may erase this entry or make
      // the list reallocate, and a reference would then dangle.
      const Spectator spectator = mSpectators[walk.next++];
      spectator.callback(spectator.user, message, lineIndex);
   }
   mWalks.pop_back();
}

// Every removal of a single spectator has to go through here, or a running walk would skip an
// entry or run past the end.
void MessageVector::eraseSpectator(U32 index)
{
   mSpectators.erase(index);
   for (Walk* walk : mWalks)
   {
      // Example: of three spectators the first is being called, so next is 1 and end is 3. If it
      // unregisters itself, next becomes 0 and end 2, and the walk goes on with the former second
      // one, now at index 0.
      if (index < walk->next)
         walk->next--;
      if (index < walk->end)
         walk->end--;
   }
}

void MessageVector::onRemove()
{
   // The lines are still in mLines during these messages; only the spectators are told that they
   // go. Counting from size down to 1 and passing i - 1 keeps the unsigned index from wrapping
   // below 0.
   for (U32 i = mLines.size(); i > 0; i--)
      notifyAll(LineDeleted, i - 1);
   // Comes after the line messages, so that spectators have let go of the lines before they hear
   // that the vector itself goes.
   notifyAll(VectorDeletion, 0);
   mSpectators.clear();
   Parent::onRemove();
}

void MessageVector::insertLine(U32 position, const char* text, S32 tag)
{
   // A position equal to the size is valid and appends; anything beyond it is ignored without a
   // message.
   if (position > mLines.size())
      return;
   MessageLine line;
   line.text = text ? text : "";
   line.tag = tag;
   // Inserted before the spectators are told, so that a callback can already read the new line at
   // this position.
   mLines.insert(position, line);
   notifyAll(LineInserted, position);
}

void MessageVector::deleteLine(U32 position)
{
   if (position >= mLines.size())
      return;
   // Erased before the spectators are told: in the callback, this position already names the
   // following line, if there is one. The replays in onRemove and unregisterSpectator differ, as
   // the line is still present there.
   mLines.erase(position);
   notifyAll(LineDeleted, position);
}

void MessageVector::clear()
{
   // Deleting from the end leaves the indices of the remaining lines unchanged. The size is read
   // anew each time, so a line that a callback adds meanwhile is deleted as well.
   while (!mLines.empty())
      deleteLine(mLines.size() - 1);
}

void MessageVector::registerSpectator(SpectatorCallback callback, void* user)
{
   for (const Spectator& spectator : mSpectators)
      if (spectator.user == user)
         return;
   mSpectators.push_back(Spectator{callback, user});
   // A walk already running does not reach the new entry, as its end was fixed earlier; this
   // replay is how the newcomer learns of the lines.
   for (U32 i = 0; i < mLines.size(); i++)
      callback(user, LineInserted, i);
}

void MessageVector::unregisterSpectator(void* user)
{
   for (U32 i = 0; i < mSpectators.size(); i++)
   {
      if (mSpectators[i].user != user)
         continue;
      const Spectator spectator = mSpectators[i];
      // Last line first, so that the index in each message fits a copy that shrinks from the end.
      // The spectator is still registered during this replay.
      for (U32 line = mLines.size(); line > 0; line--)
         spectator.callback(user, LineDeleted, line - 1);
      // The replay may have changed the list: find the spectator again.
      for (U32 j = 0; j < mSpectators.size(); j++)
         if (mSpectators[j].user == user)
         {
            eraseSpectator(j);
            break;
         }
      // registerSpectator admits a user once, so there is no second entry to look for.
      return;
   }
   Con::errorPrintf(
       "MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!");
}

bool MessageVector::dump(const char* fileName, const char* header)
{
   Con::normalPrintf("Dumping message vector %s to %s...", getName() ? getName() : "", fileName);
   char expanded[1024];
   if (!Con::expandRelativeScriptPath(expanded, sizeof(expanded), fileName) || !expanded[0])
      return false;
   // The new text replaces the file of that name only at commit, so the early returns leave an
   // existing file as it was.
   ReplacementFileStream stream;
   if (!stream.openReplacing(expanded))
   {
      Con::errorPrintf("MessageVector::dump - could not open %s", fileName);
      return false;
   }
   auto writeLine = [&stream](const char* text)
   {
      stream.writeBytes(U32(std::strlen(text)), text);
      stream.writeBytes(2, "\r\n");
   };
   if (header)
      writeLine(header);
   // The number of lines comes first, or second after a header. One line "hi" with tag 3 under the
   // header "Log" gives the rows "Log", "1" and "3 hi".
   writeLine(String::formatted("%d", S32(mLines.size())).chars());
   for (const MessageLine& line : mLines)
   {
      // Leaves room for four characters per byte of text after escaping, plus the terminator.
      std::vector<char> escaped(line.text.byteLength() * 4 + 1);
      escapeScriptString(escaped.data(), line.text.chars());
      writeLine(String::formatted("%d %s", line.tag, escaped.data()).chars());
   }
   if (!stream.commit())
   {
      Con::errorPrintf("MessageVector::dump - could not write %s; the old file is kept", fileName);
      return false;
   }
   return true;
}

// --- script face -----------------------------------------------------------------------------------------

DefineSimMethod(MessageVector, clear, void, (), , 0, 0, "Deletes every line, the last first.")
{
   object->clear();
}

DefineSimMethod(MessageVector, deleteLine, bool, (S32 deletePos), , 3, 3,
                "Deletes line @a deletePos.\n\n@param deletePos Index of the line, from 0.\n@return false "
                "when there is no such line.")
{
   // Checked here because the member function returns nothing and the script expects a result. The
   // sign is tested before the cast to unsigned.
   if (deletePos < 0 || U32(deletePos) >= object->getNumLines())
      return false;
   object->deleteLine(U32(deletePos));
   return true;
}

DefineSimConsoleMethod(MessageVector, dump, void, (const char* filename, const char* header), (nullptr), 3, 4,
                       "Writes every line to a file, one a line, after @a header when given.\n\n@param "
                       "filename File to write.\n@param header Optional first line.")
{
   // The result is not passed on; a script learns of a failed open or commit only from the
   // console.
   object->dump(filename, header);
}

DefineSimMethod(MessageVector, getLineIndexByTag, S32, (S32 tag), , 3, 3,
                "Finds the first line whose tag is @a tag.\n\n@param tag The tag given when the line was "
                "added.\n@return The line's index, or -1 when none has it.")
{
   // Tags need not be unique: the search runs from the front, and the lowest index wins.
   for (U32 i = 0; i < object->getNumLines(); i++)
      if (object->getLine(i).tag == tag)
         return S32(i);
   return -1;
}

DefineSimMethod(MessageVector, getLineTag, S32, (S32 pos), , 3, 3,
                "Returns the tag of line @a pos.\n\n@param pos Index of the line, from 0.\n@return The tag, "
                "or 0 when there is no such line.")
{
   if (pos < 0 || U32(pos) >= object->getNumLines())
   {
      Con::errorPrintf("MessageVector::getLineTag(con): out of bounds line");
      // 0 can also be a real tag, so the result alone does not tell a missing line from one tagged
      // 0.
      return 0;
   }
   return object->getLine(U32(pos)).tag;
}

DefineSimMethod(MessageVector, getLineTextByTag, const char*, (S32 tag), , 3, 3,
                "Finds the first line whose tag is @a tag.\n\n@param tag The tag given when the line was "
                "added.\n@return The line's text, or \"\" when none has it.")
{
   for (U32 i = 0; i < object->getNumLines(); i++)
      if (object->getLine(i).tag == tag)
         return Con::cstringToReturnBuffer(object->getLine(i).text.chars());
   return "";
}

DefineSimMethod(MessageVector, getLineText, const char*, (S32 pos), , 3, 3,
                "Returns the text of line @a pos.\n\n@param pos Index of the line, from 0.\n@return The "
                "text, or \"\" when there is no such line.")
{
   if (pos < 0 || U32(pos) >= object->getNumLines())
   {
      Con::errorPrintf("MessageVector::getLineText(con): out of bounds line");
      return "";
   }
   return Con::cstringToReturnBuffer(object->getLine(U32(pos)).text.chars());
}

DefineSimMethod(MessageVector, getNumLines, S32, (), , 0, 0, "Returns how many lines the vector holds.")
{
   return S32(object->getNumLines());
}

DefineSimMethod(
    MessageVector, insertLine, bool, (S32 insertPos, const char* msg, S32 tag), , 5, 5,
    "Inserts a line before line @a insertPos; the number of lines puts it last.\n\n@param insertPos Index "
    "the new line takes.\n@param msg Text of the line.\n@param tag Number kept with the line, for finding it "
    "later.\n@return false when @a insertPos is past the last line.")
{
   // The bound itself is allowed, unlike in deleteLine: with three lines, positions 0 to 3 are
   // accepted and 3 appends.
   if (insertPos < 0 || U32(insertPos) > object->getNumLines())
      return false;
   object->insertLine(U32(insertPos), msg, tag);
   return true;
}

DefineSimMethod(MessageVector, popBackLine, bool, (), , 0, 0,
                "Deletes the last line.\n\n@return false when there are no lines.")
{
   // Has to come first: with no lines, the unsigned size minus 1 would wrap to the largest U32.
   if (object->getNumLines() == 0)
   {
      Con::errorPrintf("MessageVector::popBackLine(): underflow");
      return false;
   }
   object->deleteLine(object->getNumLines() - 1);
   return true;
}

DefineSimMethod(MessageVector, popFrontLine, bool, (), , 0, 0,
                "Deletes the first line.\n\n@return false when there are no lines.")
{
   if (object->getNumLines() == 0)
   {
      Con::errorPrintf("MessageVector::popFrontLine(): underflow");
      return false;
   }
   object->deleteLine(0);
   return true;
}

DefineSimMethod(MessageVector, pushBackLine, void, (const char* msg, S32 tag), , 4, 4,
                "Adds a line after the last.\n\n@param msg Text of the line.\n@param tag Number kept with "
                "the line, for finding it later.")
{
   object->insertLine(object->getNumLines(), msg, tag);
}

DefineSimMethod(MessageVector, pushFrontLine, void, (const char* msg, S32 tag), , 4, 4,
                "Adds a line before the first.\n\n@param msg Text of the line.\n@param tag Number kept with "
                "the line, for finding it later.")
{
   // Every existing line moves up by one index while its tag stays, so a script that needs a line
   // later should look it up by tag.
   object->insertLine(0, msg, tag);
}
