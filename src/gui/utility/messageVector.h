#pragma once

// MessageVector: an ordered list of chat or message lines, each a text with a tag, kept apart from
// the controls that show it. Spectators (such as GuiMessageVectorCtrl) are told of every inserted and
// deleted line and of the vector's removal, so that a view can mirror the list. Main thread only.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"

class MessageVector : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(MessageVector);

   enum MessageCode : U32
   {
      LineInserted = 0,
      LineDeleted = 1,
      VectorDeletion = 2,
   };

   /// Called with the spectator's user pointer, the message and the line index (0 for a deletion).
   typedef void (*SpectatorCallback)(void* user, U32 message, U32 lineIndex);

   struct MessageLine
   {
      String text;
      S32 tag = 0;
   };

   void onRemove() override;

   /// Inserts the line at 'position' (0..count) and tells every spectator.
   virtual void insertLine(U32 position, const char* text, S32 tag);
   /// Removes the line at 'position' (a line index) and tells every spectator.
   virtual void deleteLine(U32 position);

   /// Registers a spectator (once per user pointer) and replays LineInserted for every line.
   void registerSpectator(SpectatorCallback callback, void* user);
   /// Replays LineDeleted for every line from the last, then forgets the spectator.
   void unregisterSpectator(void* user);

   U32 getNumLines() const { return mLines.size(); }
   const MessageLine& getLine(U32 index) const { return mLines[index]; }
   void clear();

   /// Writes the optional header, the line count and one "tag text" line per line with the text in
   /// script escapes, lines ending in CR LF; the old file stays when writing fails.
   bool dump(const char* fileName, const char* header);

private:
   struct Spectator
   {
      SpectatorCallback callback;
      void* user;
   };
   /// Where a notification walk stands in the spectator list: a callback may unregister itself or
   /// another spectator, or register a new one, while it runs.
   struct Walk
   {
      U32 next;
      U32 end;
   };
   /// Tells every spectator registered when the walk begins and still registered when its turn comes.
   void notifyAll(MessageCode message, U32 lineIndex);
   void eraseSpectator(U32 index);

   Vector<MessageLine> mLines;
   Vector<Spectator> mSpectators;
   Vector<Walk*> mWalks;
};
