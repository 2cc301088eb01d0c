#include "console/telnetDebugger.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleInternal.h"
#include "console/scriptEval.h"
#include "core/strings/stringFunctions.h"
#include "platform/timeSource.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

TelnetDebugger* TelnetDebugger::sInstance = nullptr;

namespace
{
const U32 PollIntervalMs = 10;
const U32 DebuggerReceiveChunk = 256;

S32 frameCount()
{
   return S32(gEvalState.stackDepth);
}

using GlobalIntern::intern;

std::string formatted(const char* format, ...) KORVEX_PRINTF(1, 2);
std::string formatted(const char* format, ...)
{
   char text[4096];
   va_list args;
   va_start(args, format);
   std::vsnprintf(text, sizeof(text), format, args);
   va_end(args);
   return text;
}

bool sameFile(const char* a, const char* b)
{
   return a && b && compareTextNoCase(a, b) == 0;
}

/// The loaded code of the file (letter case ignored), or null.
CodeBlock* loadedCode(const char* fileName)
{
   for (CodeBlock* code = CodeBlock::firstLoaded(); code; code = code->nextFile)
      if (sameFile(code->name, fileName))
         return code;
   return nullptr;
}

void forwardLineToDebugger(U32 level, const char* line)
{
   if (TelnetDebugger* debugger = TelnetDebugger::instance())
      debugger->forwardConsoleLine(level, line);
}
} // namespace

TelnetDebugger::TelnetDebugger()
{
   if (!sInstance)
      sInstance = this;
   Con::writeVariable("$dbgVersion", formatted("%d", S32(ProtocolVersion)).c_str());
   Con::attachLineListener(forwardLineToDebugger);
}

TelnetDebugger::~TelnetDebugger()
{
   Con::detachLineListener(forwardLineToDebugger);
   if (sInstance == this)
      sInstance = nullptr;
   closeListener();
   dropClient();
}

// --- connection -----------------------------------------------------------------------------------------

void TelnetDebugger::closeListener()
{
   if (mListenSocket.isValid())
      NetSocket::closeHandle(mListenSocket);
   mListenSocket = NetSocket::INVALID;
}

void TelnetDebugger::configure(S32 port, const char* password, bool waitForClient)
{
   closeListener();
   mPort = port;
   mPassword = Telnet::keptPassword(password);
   mWaitForClient = waitForClient;
   if (port == -1 || port == 0)
      return;
   if (mPassword.empty())
   {
      Con::errorPrintf("TelnetDebugger::configure - no password: the debugger does not listen");
      return;
   }
   mListenSocket = Telnet::openListener(port, "TelnetDebugger::configure");
   if (!mWaitForClient || !mListenSocket.isValid())
      return;
   while (mState != Attached)
   {
      Platform::timeSource().sleepMilliseconds(PollIntervalMs);
      tick();
   }
}

void TelnetDebugger::tick()
{
   if (mListenSocket.isValid())
      acceptClient();
   if (mState == PasswordWait && Platform::tickMilliseconds() - mConnectTime >= Telnet::LoginTimeoutMs)
      dropClient();
   else if (mState != NotConnected && (mState != PasswordWait || !mBackoff.isWaiting(mClientAddress)))
      readClientInput();
}

void TelnetDebugger::acceptClient()
{
   NetAddress address;
   NetSocket socket = Net::acceptConnection(mListenSocket, &address);
   if (!socket.isValid())
      return;
   if (mState != NotConnected || mBackoff.isWaiting(address))
   {
      NetSocket::closeHandle(socket);
      return;
   }
   Con::normalPrintf("Debugger connection from %s", Telnet::addressText(address).c_str());
   Net::setSocketBlocking(socket, false);
   mClientSocket = socket;
   mClientAddress = address;
   mConnectTime = Platform::tickMilliseconds();
   mState = PasswordWait;
}

void TelnetDebugger::dropClient()
{
   if (mClientSocket.isValid())
      NetSocket::closeHandle(mClientSocket);
   mClientSocket = NetSocket::INVALID;
   removeAllBreakpoints();
   mPaused = false;
   mState = NotConnected;
   mLineBuffer.clear();
}

void TelnetDebugger::disconnect()
{
   dropClient();
}

void TelnetDebugger::send(const std::string& text)
{
   if (mClientSocket.isValid())
      Telnet::sendText(mClientSocket, text);
}

void TelnetDebugger::readClientInput()
{
   while (mState != NotConnected)
   {
      // Complete lines first. Each leaves the buffer before it is handled: handling may stop
      // execution and serve the client again from inside.
      while (!mLineBuffer.empty())
      {
         const size_t start = mLineBuffer.find_first_not_of(std::string("\0\n\r", 3));
         mLineBuffer.erase(0, start == std::string::npos ? mLineBuffer.size() : start);
         const size_t end = mLineBuffer.find_first_of("\r\n");
         if (end == std::string::npos)
            break;
         std::string line = mLineBuffer.substr(0, end);
         for (char& byte : line)
            if (byte == 0)
               byte = '_';
         mLineBuffer.erase(0, end + 1);
         handleCommandLine(line + "\n");
         if (mState == NotConnected)
            return;
      }
      if (mLineBuffer.size() >= LineBufferSize)
      {
         dropClient();
         return;
      }
      char received[DebuggerReceiveChunk];
      const S32 room = S32(std::min<size_t>(DebuggerReceiveChunk, LineBufferSize - mLineBuffer.size()));
      S32 count = 0;
      const Net::Error error =
          Net::receiveBytes(mClientSocket, reinterpret_cast<U8*>(received), room, &count);
      if (error == Net::WouldBlock)
         return;
      if (error != Net::NoError || count == 0)
      {
         dropClient();
         return;
      }
      mLineBuffer.append(received, size_t(count));
   }
}

void TelnetDebugger::handlePassword(const std::string& line)
{
   const std::string typed = line.substr(0, line.size() - 1);
   if (Telnet::passwordMatches(typed.c_str(), mPassword.c_str()))
   {
      mBackoff.recordSuccess(mClientAddress);
      send("PASS Connected.\r\n");
      mState = mWaitForClient ? WaitingForStart : Attached;
      return;
   }
   mBackoff.recordFailure(mClientAddress, "Debugger");
   send("PASS WrongPassword.\r\n");
   dropClient();
}

void TelnetDebugger::handleCommandLine(const std::string& line)
{
   if (mState == PasswordWait)
   {
      handlePassword(line);
      return;
   }
   // The lines are at most LineBufferSize characters, so every scanned field fits.
   const char* text = line.c_str();
   char word[LineBufferSize + 1];
   char word2[LineBufferSize + 1];
   char rest[LineBufferSize + 1];
   S32 number = 0;
   S32 number2 = 0;
   if (scanText(text, "CEVAL %[^\n]", rest) == 1)
      Con::consoleInput().trigger(rest);
   else if (scanText(text, "BRKVARSET %s %d %[^\n]", word, &number, rest) == 3)
      send("addVariableBreakpoint\r\n");
   else if (scanText(text, "BRKVARCLR %s", word) == 1)
      send("removeVariableBreakpoint\r\n");
   else if (scanText(text, "BRKSET %s %d %s %d %[^\n]", word, &number, word2, &number2, rest) == 5)
      setBreakpoint(word, number, Con::textToBool(word2), number2, rest);
   else if (scanText(text, "BRKCLR %s %d", word, &number) == 2)
      removeBreakpoint(word, number);
   else if (handleFixedCommand(line))
      return;
   else if (scanText(text, "EVAL %s %d %[^\n]", word, &number, rest) == 3)
      sendEvaluation(word, number, rest);
   else if (line == "FILELIST\n")
      sendFileList();
   else if (scanText(text, "BREAKLIST %s", word) == 1)
      sendBreakList(word);
   else
      send(formatted("DBGERR Invalid command(%s)!\r\n", text));
}

bool TelnetDebugger::handleFixedCommand(const std::string& line)
{
   if (line == "BRKCLRALL\n")
      removeAllBreakpoints();
   else if (line == "BRKNEXT\n")
   {
      if (mState == Attached && !mPaused)
      {
         armEveryCodeBlock();
         mStep = true;
      }
   }
   else if (line == "CONTINUE\n")
   {
      if (mState == WaitingForStart)
      {
         mState = Attached;
         return true;
      }
      disarmToBreakpoints();
      mPaused = false;
      mStep = false;
      mStepDepth = -1;
      send("RUNNING\r\n");
   }
   else if (line == "STEPIN\n")
   {
      armEveryCodeBlock();
      mPaused = false;
      mStep = true;
      mStepDepth = -1;
      if (mState == WaitingForStart)
         mState = Attached;
      else
         send("RUNNING\r\n");
   }
   else if (line == "STEPOVER\n")
   {
      if (mState == Attached)
      {
         armEveryCodeBlock();
         mStep = true;
         mStepDepth = frameCount();
         mPaused = false;
         send("RUNNING\r\n");
      }
   }
   else if (line == "STEPOUT\n")
   {
      if (mState == Attached)
      {
         disarmToBreakpoints();
         mStep = false;
         mPaused = false;
         mStepDepth = frameCount() > 1 ? frameCount() - 1 : -1;
         send("RUNNING\r\n");
      }
   }
   else
      return false;
   return true;
}

void TelnetDebugger::forwardConsoleLine(U32, const char* line)
{
   if (mState == WaitingForStart || mState == Attached)
      send(std::string("COUT ") + line + "\r\n");
}

// --- breakpoints ----------------------------------------------------------------------------------------

S32 TelnetDebugger::findBreakpoint(const char* fileName, S32 line) const
{
   for (U32 i = 0; i < mBreakpoints.size(); i++)
      if (mBreakpoints[i].line == line && sameFile(mBreakpoints[i].fileName, fileName))
         return S32(i);
   return -1;
}

void TelnetDebugger::removeBreakpointAt(U32 index)
{
   TelnetBreakpoint& breakpoint = mBreakpoints[index];
   if (breakpoint.code)
      breakpoint.code->disarmBreakpointAtLine(U32(breakpoint.line));
   mBreakpoints.erase(mBreakpoints.begin() + index);
}

void TelnetDebugger::setBreakpoint(const char* fileName, S32 line, bool clearOnHit, S32 passInterval,
                                   const char* condition)
{
   StringTableEntry file = intern(fileName);
   const S32 existing = findBreakpoint(file, line);
   if (existing >= 0)
   {
      TelnetBreakpoint& breakpoint = mBreakpoints[U32(existing)];
      breakpoint.condition = condition;
      breakpoint.passInterval = passInterval;
      breakpoint.clearOnHit = clearOnHit;
      breakpoint.passCount = 0;
      return;
   }

   CodeBlock* code = loadedCode(file);
   S32 placed = line;
   if (code)
   {
      placed = S32(code->firstBreakableLineFrom(U32(line)));
      if (placed == 0)
      {
         send(formatted("BRKCLR %s %d\r\n", file, line));
         return;
      }
      if (placed != line)
      {
         if (findBreakpoint(file, placed) >= 0)
         {
            send(formatted("BRKCLR %s %d\r\n", file, line));
            return;
         }
         send(formatted("BRKMOV %s %d %d\r\n", file, line, placed));
      }
      code->armBreakpointAtLine(U32(placed));
   }
   mBreakpoints.insert(mBreakpoints.begin(),
                       TelnetBreakpoint{file, code, placed, passInterval, 0, condition, clearOnHit});
}

void TelnetDebugger::removeBreakpoint(const char* fileName, S32 line)
{
   const S32 index = findBreakpoint(intern(fileName), line);
   if (index >= 0)
      removeBreakpointAt(U32(index));
}

void TelnetDebugger::removeAllBreakpoints()
{
   while (!mBreakpoints.empty())
      removeBreakpointAt(0);
}

void TelnetDebugger::armEveryCodeBlock()
{
   for (CodeBlock* code = CodeBlock::firstLoaded(); code; code = code->nextFile)
      code->armAllBreakpoints();
}

void TelnetDebugger::disarmToBreakpoints()
{
   for (CodeBlock* code = CodeBlock::firstLoaded(); code; code = code->nextFile)
      code->disarmAllBreakpoints();
   for (TelnetBreakpoint& breakpoint : mBreakpoints)
      if (breakpoint.code)
         breakpoint.code->armBreakpointAtLine(U32(breakpoint.line));
}

void TelnetDebugger::stopStepping()
{
   disarmToBreakpoints();
   mStep = false;
}

// --- hooks of the interpreter ----------------------------------------------------------------------------

void TelnetDebugger::onCodeBlockAdded(CodeBlock* code)
{
   if (mState == NotConnected)
      return;
   for (U32 i = 0; i < mBreakpoints.size();)
   {
      TelnetBreakpoint& breakpoint = mBreakpoints[i];
      if (!sameFile(breakpoint.fileName, code->name))
      {
         i++;
         continue;
      }
      breakpoint.code = code;
      const S32 placed = S32(code->firstBreakableLineFrom(U32(breakpoint.line)));
      if (placed == 0)
      {
         send(formatted("BRKCLR %s %d\r\n", breakpoint.fileName, breakpoint.line));
         mBreakpoints.erase(mBreakpoints.begin() + i);
         continue;
      }
      if (placed != breakpoint.line)
      {
         if (findBreakpoint(breakpoint.fileName, placed) >= 0)
         {
            send(formatted("BRKCLR %s %d\r\n", breakpoint.fileName, breakpoint.line));
            mBreakpoints.erase(mBreakpoints.begin() + i);
            continue;
         }
         send(formatted("BRKMOV %s %d %d\r\n", breakpoint.fileName, breakpoint.line, placed));
         breakpoint.line = placed;
      }
      code->armBreakpointAtLine(U32(placed));
      i++;
   }
   if (mStep)
      code->armAllBreakpoints();
}

void TelnetDebugger::onBreakOpcode(CodeBlock* code, U32 line)
{
   if (mPaused)
      return;
   if (mStep)
   {
      stopStepping();
      waitWhilePaused();
      return;
   }
   const S32 index = findBreakpoint(code->name, S32(line));
   if (index < 0)
      return;

   // Paused guards against the condition's own code stopping again.
   mPaused = true;
   const std::string condition = mBreakpoints[U32(index)].condition;
   Con::evaluateScriptFormatted("$Debug::result = %s;", condition.c_str());
   if (Con::readBoolVariable("$Debug::result", false))
   {
      // The condition may have run debugger commands: look the breakpoint up again.
      const S32 again = findBreakpoint(code->name, S32(line));
      TelnetBreakpoint* breakpoint = again >= 0 ? &mBreakpoints[U32(again)] : nullptr;
      if (breakpoint && ++breakpoint->passCount >= breakpoint->passInterval)
      {
         breakpoint->passCount = 0;
         if (breakpoint->clearOnHit)
            removeBreakpointAt(U32(again));
         waitWhilePaused();
      }
   }
   mPaused = false;
}

void TelnetDebugger::onFramePushed()
{
   if (mState != NotConnected && mStep && mStepDepth >= 0 && frameCount() > mStepDepth)
      stopStepping();
}

void TelnetDebugger::onFramePopped()
{
   if (mState != NotConnected && mStepDepth >= 0 && frameCount() - 1 <= mStepDepth)
   {
      armEveryCodeBlock();
      mStep = true;
   }
}

void TelnetDebugger::onAssertBreak()
{
   if (mPaused || mState != Attached)
      return;
   stopStepping();
   waitWhilePaused();
}

// --- stops and replies ----------------------------------------------------------------------------------

void TelnetDebugger::waitWhilePaused()
{
   if (mState == NotConnected)
      return;
   sendBreakReport();
   mPaused = true;
   while (mPaused)
   {
      Platform::timeSource().sleepMilliseconds(PollIntervalMs);
      readClientInput();
      if (mState == NotConnected)
      {
         // The client went away: run on as CONTINUE would, without breakpoints.
         mPaused = false;
         removeAllBreakpoints();
         stopStepping();
         mStepDepth = -1;
      }
   }
}

void TelnetDebugger::sendBreakReport()
{
   std::string report = "BREAK";
   for (S32 i = frameCount() - 1; i >= 0; i--)
   {
      const Dictionary* frame = gEvalState.stack[U32(i)];
      const CodeBlock* code = frame->code;
      const char* file = code && code->name && *code->name ? code->name : "<none>";
      U32 line = 0;
      U32 opcode = 0;
      if (code)
         code->lineAtIp(frame->ip, &line, &opcode);

      std::string scope;
      if (const Namespace* ns = frame->scopeNamespace)
      {
         if (ns->mParent && ns->mParent->mPackage && *ns->mParent->mPackage)
            scope += std::string(ns->mParent->mPackage) + "::";
         if (ns->mName && *ns->mName)
            scope += std::string(ns->mName) + "::";
      }
      scope += frame->scopeName && *frame->scopeName ? frame->scopeName : "<none>";
      scope.resize(std::min<size_t>(scope.size(), 2047));
      report += formatted(" %s %u %s", file, line, scope.c_str());
   }
   send(report + "\r\n");
}

void TelnetDebugger::sendEvaluation(const char* tag, S32 frame, const char* expression)
{
   const S32 frames = frameCount();
   if (frame > frames)
      frame = frames - 1;
   if (frame < 0)
      frame = 0;
   StrongRefPtr<CodeBlock> code = new CodeBlock();
   const std::string result =
       code->compileAndRun(nullptr, formatted("return %s;", expression).c_str(), false, frame);
   send(formatted("EVALOUT %s %s\r\n", tag, result.empty() ? "\"\"" : result.c_str()));
}

void TelnetDebugger::sendFileList()
{
   std::string list = "FILELISTOUT ";
   for (CodeBlock* code = CodeBlock::firstLoaded(); code; code = code->nextFile)
   {
      if (code != CodeBlock::firstLoaded())
         list += " ";
      list += code->name ? code->name : "";
   }
   send(list + "\r\n");
}

void TelnetDebugger::sendBreakList(const char* fileName)
{
   CodeBlock* code = loadedCode(fileName);
   if (!code)
   {
      send("DBGERR No such file!\r\n");
      return;
   }
   // Signed: a gap is negative where a run comes back above the one before it (a function's end
   // is on its declaration's line, after its body), and clients add the gaps up as numbers.
   const U32 pairs = code->breakListSize / 2;
   std::string reply = formatted("BREAKLISTOUT %s %d", fileName, S32(pairs));
   for (U32 i = 0; i < pairs; i++)
      reply += formatted(" %d %d", S32(code->breakList[2 * i]), S32(code->breakList[2 * i + 1]));
   send(reply + "\r\n");
}

// --- the module and the console functions ---------------------------------------------------------------

namespace
{
Telnet::TickedModule<TelnetDebugger> sTelnetDebuggerModule("TelnetDebugger");
} // namespace

ConsoleFunction(dbgSetParameters, void, 3, 4, "")
{
   if (TelnetDebugger* debugger = TelnetDebugger::instance())
      debugger->configure(S32(std::strtol(argv[1], nullptr, 10)), argv[2],
                          argc > 3 && Con::textToBool(argv[3]));
}

ConsoleFunction(dbgIsConnected, bool, 1, 1, "")
{
   TelnetDebugger* debugger = TelnetDebugger::instance();
   return debugger && debugger->isConnected();
}

ConsoleFunction(dbgDisconnect, void, 1, 1, "")
{
   if (TelnetDebugger* debugger = TelnetDebugger::instance())
      debugger->disconnect();
}
