#pragma once

// The telnet script debugger: one external debugger attaches over TCP, sets breakpoints by file and
// line (with conditions, pass counts and one-shot clearing), steps in, over and out, reads the call
// stack when execution stops, evaluates expressions in a call frame, lists the loaded script files
// and their breakable lines, and receives every console line. Breakpoints are break opcodes written
// into compiled code; while execution is stopped the main thread stays in a loop that serves the
// debugger connection every 10 milliseconds. The protocol is line based: every command is one line,
// every message from the engine ends with CR LF.
//
// The script interpreter tells the debugger (when TelnetDebugger::instance() is not null):
//    onCodeBlockAdded   after a compiled file's line list is built (CodeBlock::prepareForRunning)
//    onBreakOpcode      when execution reaches an armed line, before that line's instruction runs;
//                       the innermost frame's code and ip name that line
//    onFramePushed      after a frame of a function call or of a file's top level is pushed
//    onFramePopped      before such a frame is popped
//    onAssertBreak      when a failing script assert asks for a break and a client is attached; the
//                       innermost frame's code and ip name the assert
// Frames pushed to evaluate inside an existing frame (a frame number given to compileAndRun) are
// not reported.
//
// Access follows the telnet console's rules (telnetConsole.h): loopback unless
// "$pref::Telnet::BindAddress" says otherwise, no debugger without a password, constant-time
// password checks, a back-off per address after failed logins, a 30 second login limit. Console
// lines reach the client only once the password was accepted.

#include "console/telnetConsole.h"
#include "core/strings/internTable.h"
#include "core/util/refBase.h"

#include <string>
#include <vector>

class CodeBlock;

class TelnetDebugger
{
public:
   enum State
   {
      NotConnected = 0,
      PasswordWait = 1,
      WaitingForStart = 2,
      Attached = 3,
   };

   enum
   {
      ProtocolVersion = 2,
      LineBufferSize = 2048,
   };

   TelnetDebugger();
   virtual ~TelnetDebugger();
   TelnetDebugger(const TelnetDebugger&) = delete;
   TelnetDebugger& operator=(const TelnetDebugger&) = delete;

   /// The debugger of the "TelnetDebugger" module; null when there is none. Inline: the interpreter
   /// asks on every call.
   static TelnetDebugger* instance() { return sInstance; }

   /// Reopens the listener on the port (-1 and 0: not listening). With 'waitForClient' this blocks
   /// until a client has logged in and sent "CONTINUE" or "STEPIN".
   void configure(S32 port, const char* password, bool waitForClient);
   /// Once per frame: accepts a client when none is attached, reads the client's commands.
   void tick();
   /// Drops the client and every breakpoint.
   void disconnect();
   bool isConnected() const { return mState == Attached; }
   /// A client has logged in (it may set breakpoints, step and evaluate in frames).
   bool hasClient() const { return mState == WaitingForStart || mState == Attached; }
   /// True when a logged-in client may watch script runs: only then must every call run with the
   /// frames the debugger sees. A debugger that waits for a client costs the interpreter nothing.
   static bool observesScripts() { return sInstance && sInstance->hasClient(); }
   State state() const { return mState; }

   // --- hooks of the interpreter ---
   void onCodeBlockAdded(CodeBlock* code);
   virtual void onBreakOpcode(CodeBlock* code, U32 line);
   void onFramePushed();
   void onFramePopped();
   void onAssertBreak();

   /// "COUT ", the line and CR LF, once the client has logged in.
   void forwardConsoleLine(U32 level, const char* line);

private:
   static TelnetDebugger* sInstance;

   struct TelnetBreakpoint
   {
      StringTableEntry fileName;
      /// The loaded code the breakpoint is armed in; null until its file is loaded.
      StrongRefPtr<CodeBlock> code;
      S32 line;
      S32 passInterval;
      S32 passCount;
      std::string condition;
      bool clearOnHit;
   };

   void closeListener();
   void acceptClient();
   void readClientInput();
   void dropClient();
   void handleCommandLine(const std::string& line);
   /// One of the fixed commands (the whole line, its line feed included); false when none matches.
   bool handleFixedCommand(const std::string& line);
   void handlePassword(const std::string& line);
   void send(const std::string& text);

   void setBreakpoint(const char* fileName, S32 line, bool clearOnHit, S32 passInterval,
                      const char* condition);
   void removeBreakpoint(const char* fileName, S32 line);
   void removeAllBreakpoints();
   /// The index of the breakpoint at the file (letter case ignored) and line, or -1.
   S32 findBreakpoint(const char* fileName, S32 line) const;
   void removeBreakpointAt(U32 index);
   void armEveryCodeBlock();
   /// Disarms every code block, then arms the bound breakpoints again.
   void disarmToBreakpoints();
   void stopStepping();

   /// Reports the stop and serves the client until a command resumes execution.
   void waitWhilePaused();
   void sendBreakReport();
   void sendEvaluation(const char* tag, S32 frame, const char* expression);
   void sendFileList();
   void sendBreakList(const char* fileName);

   S32 mPort = -1;
   NetSocket mListenSocket;
   NetSocket mClientSocket;
   NetAddress mClientAddress;
   U32 mConnectTime = 0;
   std::string mPassword;
   State mState = NotConnected;
   std::string mLineBuffer;
   bool mWaitForClient = false;
   /// Newest first.
   std::vector<TelnetBreakpoint> mBreakpoints;
   bool mPaused = false;
   bool mStep = false;
   S32 mStepDepth = -1;
   Telnet::LoginBackoff mBackoff;
};
