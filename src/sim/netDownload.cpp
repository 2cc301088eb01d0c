#include "sim/netDownload.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/engineAPI.h"
#include "core/stream/bitStream.h"
#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/util/consoleSeam.h"
#include "core/util/path.h"
#include "sim/netConnection.h"

#include <cstring>

// File download over a connection. The client keeps the names still to fetch and asks for them in
// batches; the server opens the first name it has, announces the size (message 5) and streams the
// file in chunks. Names travel between peers, so both ends take a name only as a file of the game
// volume that is neither a script nor a library nor a preference or log file (servableFilePath),
// and read or write it only where it stays inside the game folder once links are followed; the
// server answers a refused name like a missing one.

IMPLEMENT_CO_NETEVENT_V1(FileDownloadRequestEvent, NetEvent::DirectionClientToServer);
DefineNetEventCreateExport(FileDownloadRequestEvent);
IMPLEMENT_CO_NETEVENT_V1(FileChunkEvent, NetEvent::DirectionServerToClient);
DefineNetEventCreateExport(FileChunkEvent);

namespace
{
const U32 kNameCountBits = 5;
const U32 kChunkLengthBits = 6;
/// Chunks a server keeps in flight; each acknowledged one releases the next.
const U32 kChunkWindow = 32;

const U32 kNextRequestMessage = 4;
const U32 kFileSizeMessage = 5;

const char* const kInvalidChunk = "Invalid file chunk from server.";

/// Extensions of files that are never served nor written: scripts, compiled scripts, logs and
/// shared libraries (also as in "libx.so.1").
const char* const kRefusedExtensions[] = {"cs", "gui", "mis", "dso", "log", "so", "dll", "dylib", "exe"};

bool refusedFileName(const String& fileName)
{
   const String lower = fileName.makeLowercase();
   if (lower.startsWithNoCase("prefs"))
      return true;
   Vector<String> pieces;
   lower.splitInto(".", pieces);
   for (U32 i = 1; i < pieces.size(); i++)
      for (const char* extension : kRefusedExtensions)
         if (pieces[i] == extension)
            return true;
   return false;
}

/// Whether a servable path still lies in the game folder with every link on its way followed: a
/// link inside the folder may lead anywhere, and what it leads out to is neither read nor written.
bool staysInGameFolder(const String& path)
{
   return Korvex::FS::resolvesWithin(Korvex::Path(path), Korvex::Path("game:/"));
}

/// The game-volume path of a name a peer may send or ask for that is to be read or written now.
bool usableFilePath(const char* name, String& path)
{
   return NetConnection::servableFilePath(name, path) && staysInGameFolder(path);
}

bool neverDownloadFiles()
{
   return Con::readBoolVariable("$NetConnection::neverDownloadFiles", false);
}

bool neverUploadFiles()
{
   return Con::readBoolVariable("$NetConnection::neverUploadFiles", false);
}
} // namespace

// --- the events ---------------------------------------------------------------------------------

FileDownloadRequestEvent::FileDownloadRequestEvent(const String* names, U32 count) : Parent(GuaranteedOrdered)
{
   mNameCount = count < MaxNames ? count : MaxNames;
   for (U32 i = 0; i < mNameCount; i++)
   {
      std::strncpy(mNames[i], names[i].chars(), NameBufferSize - 1);
      mNames[i][NameBufferSize - 1] = 0;
   }
}

void FileDownloadRequestEvent::pack(NetConnection* connection, BitStream* stream)
{
   stream->writeIntBits(mNameCount, kNameCountBits);
   for (U32 i = 0; i < mNameCount; i++)
      stream->writePackedString(mNames[i], 255);
}

void FileDownloadRequestEvent::unpack(NetConnection* connection, BitStream* stream)
{
   mNameCount = stream->readIntBits(kNameCountBits);
   if (mNameCount > MaxNames)
      mNameCount = MaxNames;
   for (U32 i = 0; i < mNameCount; i++)
      stream->readPackedString(mNames[i]);
}

void FileDownloadRequestEvent::applyOnReceiver(NetConnection* connection)
{
   const char* names[MaxNames];
   for (U32 i = 0; i < mNameCount; i++)
      names[i] = mNames[i];
   connection->answerFileRequest(names, mNameCount);
}

FileChunkEvent::FileChunkEvent(const U8* data, U32 length) : Parent(GuaranteedOrdered)
{
   mLength = length < MaxChunkSize ? length : MaxChunkSize;
   if (mLength)
      std::memcpy(mData, data, mLength);
}

void FileChunkEvent::pack(NetConnection* connection, BitStream* stream)
{
   stream->writeIntBits(mLength, kChunkLengthBits);
   stream->writeBytes(mLength, mData);
}

void FileChunkEvent::unpack(NetConnection* connection, BitStream* stream)
{
   mLength = stream->readIntBits(kChunkLengthBits);
   stream->readBytes(mLength, mData);
}

void FileChunkEvent::applyOnReceiver(NetConnection* connection)
{
   connection->receiveChunk(mData, mLength);
}

void FileChunkEvent::onDeliveryResult(NetConnection* connection, bool delivered)
{
   if (!connection->isDeleted() && !connection->isRemoved())
      connection->sendNextChunk();
}

// --- names --------------------------------------------------------------------------------------

bool NetConnection::servableFilePath(const char* name, String& path)
{
   // A backslash would become a separator inside the path; such names are refused outright.
   const String text(name);
   if (text.hasNoChars() || text.byteLength() > 255 || text.findChar('\\') >= 0)
      return false;
   const Korvex::Path parsed(text);
   String rest = text;
   if (!parsed.rootPart().hasNoChars())
   {
      // Absolute paths (root "/") and other volumes are refused.
      if (!Korvex::Path::sameRoot(parsed.rootPart(), "game") || text.findChar(':') < 0)
         return false;
      rest = text.subString(U32(text.findChar(':')) + 1);
      if (rest.byteLength() > 0 && rest.chars()[0] == '/')
         rest = rest.subString(1);
   }
   // "." and ".." segments and repeated slashes show as a change under compression; a leading
   // ".." is kept by it and refused here.
   if (rest.hasNoChars() || Korvex::Path::compressPath(rest) != rest || rest == ".." ||
       rest.startsWithNoCase("../") || rest.chars()[rest.byteLength() - 1] == '/')
      return false;
   if (refusedFileName(Korvex::Path(rest).fileNameString()))
      return false;
   path = String("game:/") + rest;
   return true;
}

String NetConnection::peerFileName(const char* name)
{
   const String text(name ? name : "");
   Korvex::Path folder;
   if (text.byteLength() == 0 || text.chars()[0] != '/' ||
       !Korvex::FS::nativePathFor(Korvex::Path("game:/"), folder))
      return text;
   String prefix = Korvex::Path::withForwardSlashes(folder.fullPathString());
   if (prefix.byteLength() == 0 || prefix.chars()[prefix.byteLength() - 1] != '/')
      prefix += "/";
   if (text.byteLength() <= prefix.byteLength() ||
       std::strncmp(text.chars(), prefix.chars(), prefix.byteLength()) != 0)
      return text;
   return text.subString(prefix.byteLength());
}

void NetConnection::writeFileName(BitStream* stream, const char* name)
{
   stream->writePackedString(peerFileName(name).chars(), 255);
}

// --- client -------------------------------------------------------------------------------------

bool NetConnection::addMissingFile(const char* name)
{
   String path;
   if (!servableFilePath(name, path))
      return false;
   mMissingFiles.push_back(String(name));
   return true;
}

void NetConnection::dropFirstMissingFile()
{
   if (!mMissingFiles.empty())
      mMissingFiles.erase(0);
}

void NetConnection::requestNextMissingFile()
{
   while (!mMissingFiles.empty())
   {
      String path;
      if (usableFilePath(mMissingFiles.first().chars(), path) && !neverDownloadFiles() &&
          !Korvex::FS::fileExists(Korvex::Path(path)))
         break;
      dropFirstMissingFile();
   }
   if (mMissingFiles.empty())
   {
      onDownloadBatchDone();
      return;
   }
   queueNetEvent(new FileDownloadRequestEvent(mMissingFiles.address(), mMissingFiles.size()));
}

void NetConnection::applyDownloadMessage(U32 kind, U32 sequence)
{
   if (kind == kNextRequestMessage)
   {
      requestNextMissingFile();
      return;
   }
   if (kind != kFileSizeMessage)
      return;
   // A size with nothing asked for, or beyond what a client takes, is refused before any
   // allocation.
   if (mMissingFiles.empty() || sequence > MaxDownloadSize)
   {
      recordPacketError("%s", kInvalidChunk);
      return;
   }
   delete[] mReceiveBuffer;
   mReceiveBuffer = new U8[sequence ? sequence : 1];
   mFileSize = sequence;
   mFileOffset = 0;
   mReceivingFile = true;
   // An empty file gets no chunk at all: it is complete as announced.
   if (sequence == 0)
      saveReceivedFile();
}

void NetConnection::receiveChunk(const U8* data, U32 length)
{
   if (mMissingFiles.empty())
   {
      recordPacketError("%s", kInvalidChunk);
      return;
   }
   if (length == 0)
   {
      // The server lacks the file; a file whose size was announced cannot be missing.
      if (mReceivingFile)
      {
         recordPacketError("%s", kInvalidChunk);
         return;
      }
      delete[] mReceiveBuffer;
      mReceiveBuffer = nullptr;
      dropFirstMissingFile();
      return;
   }
   if (!mReceivingFile || mFileOffset + length > mFileSize)
   {
      recordPacketError("%s", kInvalidChunk);
      return;
   }
   std::memcpy(mReceiveBuffer + mFileOffset, data, length);
   mFileOffset += length;
   if (mFileOffset == mFileSize)
   {
      saveReceivedFile();
      return;
   }
   Con::executeFunction3("onFileChunkReceived", mMissingFiles.first().chars(),
                         String::formatted("%u", mFileOffset).chars(),
                         String::formatted("%u", mFileSize).chars());
}

void NetConnection::saveReceivedFile()
{
   const String name = mMissingFiles.first();
   Con::normalPrintf("Saving file %s.", name.chars());
   String path;
   ReplacementFileStream file;
   if (!usableFilePath(name.chars(), path) || !file.openReplacing(path.chars()))
   {
      recordPacketError("Couldn't open file downloaded by server.");
      return;
   }
   // A file that cannot be written whole is not kept (half a file would count as present), and
   // the download ends as when the file cannot be opened.
   if ((mFileSize && !file.writeBytes(mFileSize, mReceiveBuffer)) || !file.commit())
   {
      recordPacketError("Couldn't open file downloaded by server.");
      return;
   }
   dropFirstMissingFile();
   mDownloadedFiles++;
   delete[] mReceiveBuffer;
   mReceiveBuffer = nullptr;
   mReceivingFile = false;
   requestNextMissingFile();
}

// --- server -------------------------------------------------------------------------------------

void NetConnection::answerFileRequest(const char* const* names, U32 count)
{
   for (U32 i = 0; i < count; i++)
   {
      if (neverUploadFiles())
      {
         postConnectionMessage(kNextRequestMessage, 0, 0);
         continue;
      }
      String path;
      FileStream* file = usableFilePath(names[i], path)
                             ? FileStream::openNew(path.chars(), Korvex::FS::File::Read)
                             : nullptr;
      if (file)
      {
         Con::normalPrintf("Sending file '%s'.", names[i]);
         // One file at a time: a request that comes before the last file ended replaces it.
         delete mCurrentDownloadingFile;
         mCurrentDownloadingFile = file;
         mFileSize = file->totalSize();
         mFileOffset = 0;
         postConnectionMessage(kFileSizeMessage, mFileSize, 0);
         for (U32 chunk = 0; chunk < kChunkWindow; chunk++)
            sendNextChunk();
         return;
      }
      Con::normalPrintf("No such file '%s'.", names[i]);
      queueNetEvent(new FileChunkEvent(nullptr, 0));
   }
   postConnectionMessage(kNextRequestMessage, 0, 0);
}

void NetConnection::sendNextChunk()
{
   if (!mCurrentDownloadingFile)
      return;
   const U32 left = mFileSize - mFileOffset;
   const U32 length = left < FileChunkEvent::MaxChunkSize ? left : FileChunkEvent::MaxChunkSize;
   U8 data[FileChunkEvent::MaxChunkSize];
   if (length == 0 || !mCurrentDownloadingFile->readBytes(length, data))
   {
      delete mCurrentDownloadingFile;
      mCurrentDownloadingFile = nullptr;
      return;
   }
   mFileOffset += length;
   queueNetEvent(new FileChunkEvent(data, length));
}

void NetConnection::releaseDownload()
{
   delete mCurrentDownloadingFile;
   mCurrentDownloadingFile = nullptr;
   delete[] mReceiveBuffer;
   mReceiveBuffer = nullptr;
   mReceivingFile = false;
}
