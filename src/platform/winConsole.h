#pragma once

// The terminal console: the process's terminal used as a text console beside the game. Every
// console line is shown there, and a user types script statements into one input line with simple
// editing, a ten-entry history and tab completion; each finished line goes to the console for
// evaluation. It is created disabled at platform start-up, turned on by the script function
// "enableWinConsole" and destroyed at platform shutdown. The terminal is switched to reading key by
// key only while the console is enabled and the input is a terminal in the foreground; its settings
// come back on disabling, at exit and on fatal signals.

#include "platform/types.h"

#include <mutex>

class WinConsole
{
public:
   enum
   {
      LineSize = 512,
      HistorySize = 10,
      OutputSize = 4096,
      EchoSize = 512,
      KeysPerPass = 20,
   };

   /// One key press read from the terminal.
   struct Key
   {
      enum Kind
      {
         Character,
         Up,
         Down,
         Backspace,
         Tab,
         Return,
         /// A key without a character that the console does not use.
         Other,
      };
      Kind kind = Other;
      char character = 0;
      bool shift = false;
   };

   /// What the console above provides: the hand-over of a finished line (its bytes and its length
   /// plus one) and tab completion, with the contract of Con::tabComplete. Without them lines are
   /// dropped and Tab completes nothing.
   struct Hooks
   {
      void (*postInput)(const char* line, U32 size) = nullptr;
      U32 (*tabComplete)(char* line, U32 cursor, U32 maxResultLength, bool forward) = nullptr;
   };
   static void setHooks(const Hooks& hooks);
   static const Hooks& hooks();

   /// Makes the one instance when there is none (disabled, history empty), listens to every console
   /// line and joins the process signal at order 1.0.
   static void create();
   /// Leaves the process signal and the console lines and deletes the instance.
   static void destroy();
   static WinConsole* instance();
   /// False without an instance.
   static bool isEnabled();
   /// Enabling sets the terminal's title to "$Con::WindowTitle" when it is set and prints the
   /// prompt "$Con::Prompt".
   static void enable(bool enabled);
   /// The descriptors of the terminal from the next enabling on; a negative one means standard
   /// input or output again. Tests give a pseudo-terminal.
   static void useTerminal(int input, int output);

   /// Reads the pending keys (at most 20 a pass) and acts on them: characters edit the input line
   /// (characters past its 511 are refused), the arrows walk the history, Tab completes, Return hands
   /// the line to the console. Main thread, every pass while enabled.
   void process();
   /// Formats into the shared 4,096-byte buffer, shows tabs as '^', strips colour codes and writes
   /// the text to the terminal; false when the write failed.
   bool printf(const char* format, ...) KORVEX_PRINTF(2, 3);
   /// When enabled: the line on its own row, then the prompt and the half-typed input again below.
   void showLine(const char* text);
   /// The console line listener: shows the line; an error line, or every line while
   /// "$Con::alwaysUseDebugOutput" is set, also goes to the debugger output (standard error) unless
   /// that is the terminal already showing it. Any thread.
   static void onConsoleLine(U32 level, const char* text);
   /// Whether a console line of 'level' reaches standard error, shown there or copied to the
   /// debugger output as onConsoleLine does: false without an instance.
   static bool lineReachesStandardError(U32 level);

private:
   WinConsole() = default;

   /// The instance is enabled on a terminal that is standard error.
   static bool shownOnDebugOutput();
   /// A line of 'level' goes to the debugger output as well.
   static bool copiedToDebugOutput(U32 level);

   void handleKey(const Key& key);
   void walkHistory(bool back);
   void completeInput(bool forward);
   void submitInput();
   void eraseShownInput();
   void loadInput(const char* text);
   void appendEcho(const char* text, U32 length);
   void printEcho();
   const char* prompt() const;

   // Terminal side (the platform's implementation).
   void setTitle(const char* title);
   bool writeTerminal(const char* text, U32 length);
   U32 readKeys(Key* keys, U32 capacity);
   static void enterKeyMode();
   static void leaveKeyMode();
   static bool outputIsDebugOutput();

   bool mEnabled = false;
   char mInput[LineSize] = {};
   S32 mInputLength = 0;
   char mHistory[HistorySize][LineSize] = {};
   S32 mHistoryIndex = 0;
   char mEcho[EchoSize] = {};
   U32 mEchoLength = 0;
   char mOutput[OutputSize] = {};
   // Lines arrive from any printing thread while the main thread edits the input.
   std::recursive_mutex mLock;
};
