#pragma once

// ReplacementFileStream: the way every saver writes a whole file. The bytes go into a new file
// beside the target; commit puts it in place of the target (FS::replaceFile) only when every
// write and the flush worked. Dropped without a successful commit, the stream removes the new
// file, so a full disk, a read-only folder or a failed write leaves the old file whole.

#include "core/stream/fileStream.h"
#include "core/util/str.h"

class ReplacementFileStream : public FileStream
{
public:
   ReplacementFileStream() = default;
   ~ReplacementFileStream() override;

   /// Opens the new file beside 'target', making missing folders; false when 'target' is a
   /// folder or the new file cannot be made. With 'keepContents' it starts
   /// as a copy of an existing target and is positioned at its end (an append that cannot lose
   /// what was there).
   bool openReplacing(const char* target, bool keepContents = false);
   /// Flushes and closes the new file and puts it in place of the target. True only when the
   /// target now holds exactly what was written; otherwise the target is as it was.
   bool commit();
   /// Closes and removes the new file; the target is untouched.
   void discard();

   bool writeBytes(U32 count, const void* buffer) override;
   bool seek(U32 position) override;

   const String& targetName() const { return mTarget; }
   /// False from the first write, seek or flush that failed.
   bool isSound() const { return !mFailed && (getStatus() == Ok || getStatus() == EOS); }

private:
   String mTarget;
   String mTemporary;
   bool mFailed = false;
};
