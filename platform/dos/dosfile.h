// The DOS file services of the emulated PC: typed record files, text files, rename and
// delete, with the result codes of DOS and of the file run time.
//
// Names are DOS names. A plain name ("Quorvel.idx") or a path on drive C: ("C:\DOCS\A.TXT",
// "DOCS\A.TXT") is a file of the start directory, the host directory quorvel was started in
// (the root of C:). Every part of a name is matched without regard to letter case, so a
// catalog copied from a DOS diskette in capitals is found; a file that does not exist yet is
// created under the name exactly as given. Other drives answer "path not found".
//
// Every operation answers a code (0 success): these are the codes IoStatus holds. A file
// handle owns its host file and closes it when it goes out of scope; an explicit Close flushes
// what was written to the disk and answers whether that worked.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// DOS and run-time I/O result codes, with their own values.
namespace dos {
enum Code : uint16_t {
  Ok = 0,
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidHandle = 6,
  InvalidAccessCode = 12,
  InvalidDrive = 15,
  NotSameDevice = 17,
  NoMoreFiles = 18,
  ReadError = 100,   // also: read past the end of a file
  WriteError = 101,  // also: disk full
  FileNotAssigned = 102,
  FileNotOpen = 103,
  NotOpenForInput = 104,
  NotOpenForOutput = 105,
  InvalidNumber = 106,
  WriteProtected = 150,
  DriveNotReady = 152,
};
}  // namespace dos

// The DOS code of a host errno. otherwise is the code of an error without a DOS counterpart
// (an I/O error, for instance): ReadError for reads, WriteError for writes.
uint16_t DosCodeOfErrno(int error, uint16_t otherwise);

// DOS open access modes.
enum class FileAccess : uint8_t { Read = 0, ReadWrite = 2 };

// A typed file: a headerless sequence of records of one size. Positions count records from
// 0. A file whose length is not a whole number of records ends at its last whole record (the
// bytes after it are never read, and a write there replaces them).
//
// Records are read and written through a buffer of 64 KiB, one host call for each: a write
// is on the disk after Flush or Close has answered 0, and a failure of a buffered write is
// answered by the Write, Flush, Read or Close that sends it out.
class RecordFile {
 public:
  explicit RecordFile(uint16_t recordSize) : recordSize_(recordSize) {}
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  // Opens an existing file (a handle still open is closed first): 2 no such file, 3 no such
  // path, 4 too many open files, 5 access denied (also a directory), 150 write-protected.
  uint16_t Open(std::string_view name, FileAccess access);
  // Opens a data file read-only: the start directory first, then the data directory.
  uint16_t OpenData(std::string_view name);
  // Creates an empty file for reading and writing, replacing one of that name.
  uint16_t Create(std::string_view name);

  // Reads the record at the position into record (RecordSize bytes) and moves on: 100 at the
  // end of the file, 103 not open.
  uint16_t Read(std::span<uint8_t> record);
  // Reads up to maxRecords records from the position on without copying them: records views
  // at least one whole record of the read-ahead (valid until the next call on this file) and
  // the position moves past them. Codes as for Read.
  uint16_t ReadBlock(int32_t maxRecords, std::span<const uint8_t>& records);
  // Writes the record at the position (at the end: appends) and moves on: 5 opened for
  // reading, 101 disk full or write error, 150 write-protected, 103 not open.
  uint16_t Write(std::span<const uint8_t> record);
  // Sends the buffered records to the file and flushes them to the disk; codes as for Write.
  // Of an append that failed, only whole records stay in the file.
  uint16_t Flush();
  // Moves to a record position from 0 to Size(): 100 outside that, 103 not open.
  uint16_t Seek(int32_t position);

  // Records in the file, the position, and whether the position is at the end (a file that
  // is not open: 0, 0, true).
  int32_t Size() const;
  int32_t Position() const { return IsOpen() ? position_ : 0; }
  bool Eof() const { return Position() >= Size(); }

  // Closes the file; what was written is on the disk when this answers 0. 103 when not open.
  uint16_t Close();
  bool IsOpen() const { return fd_ >= 0; }
  uint16_t RecordSize() const { return recordSize_; }

 private:
  uint16_t OpenPath(const std::string& path, int flags, bool created);
  uint16_t SendPending();
  void Abandon();
  // Makes the read-ahead hold the record at this byte offset (0, or the read's code).
  uint16_t Cache(int64_t offset);

  uint16_t recordSize_;
  int fd_ = -1;
  bool writable_ = false;
  bool written_ = false;
  bool created_ = false;
  std::string path_;
  int64_t bytes_ = 0;      // length of the file with the buffered records
  int64_t diskBytes_ = 0;  // length of the host file as this handle made it
  int32_t position_ = 0;
  // Read-ahead: the bytes of the file from cacheStart_ on.
  std::vector<uint8_t> cache_;
  int64_t cacheStart_ = 0;
  // Written records not yet sent: the bytes of the file from pendingStart_ on.
  std::vector<uint8_t> pending_;
  int64_t pendingStart_ = 0;
};

// A DOS text file: lines end with CR LF (a lone LF or CR is read as a line end too) and a
// Ctrl-Z ends the text. A file is open either for reading or for writing.
class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  // Opens an existing file for reading; codes as for RecordFile::Open.
  uint16_t Open(std::string_view name);
  // Opens a data file for reading: the start directory first, then the data directory.
  uint16_t OpenData(std::string_view name);
  // Creates the file for writing, replacing one of that name.
  uint16_t Create(std::string_view name);

  // Reads the rest of the line (at most maxLength characters are kept, the rest of the line
  // is passed over) and the line end. At the end of the file: the empty text and 0.
  uint16_t ReadLine(std::string& line, size_t maxLength = 255);
  // Skips the rest of the line and its line end.
  uint16_t SkipLine();
  // Reads a decimal number: blanks and line ends before it are skipped, the number ends at a
  // blank, a line end or the end of the file. At the end of the file: 0 and no error; a token
  // that is no decimal number of 32 bits: 0 and 106.
  uint16_t ReadNumber(int32_t& value);
  // The file's DOS modification stamp (packed date in the high half, time in the low half, as
  // DOS function 5700h gives it): 0 done, 6 not open.
  uint16_t GetFTime(uint32_t& stamp) const;
  // True at the end of the text (a file that is not open is at its end).
  bool Eof();
  // True at a line end or at the end of the text.
  bool Eoln();

  // Writes text; every call goes to the disk at once, so each write answers its own result:
  // 105 when opened for reading, 101 disk full or write error, 150 write-protected.
  uint16_t Write(std::string_view text);
  // Writes text and CR LF.
  uint16_t WriteLine(std::string_view text);

  uint16_t Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  uint16_t OpenRead(const std::string& path);
  int Peek();  // the next byte, or -1 at the end of the text (also after a read error)
  void Take() { ++at_; }

  int fd_ = -1;
  bool writing_ = false;
  bool created_ = false;
  bool failed_ = false;  // a read failed: the text ends there
  uint16_t readError_ = 0;
  std::string path_;
  std::vector<uint8_t> buffer_;
  size_t at_ = 0;
  bool ended_ = false;
};

// Renames a file (DOS 56h): 2 no such file, 5 a file of the new name exists, 17 another
// drive, and the codes of Open.
uint16_t RenameFile(std::string_view from, std::string_view to);
// Flushes the start directory's entries (names created, renamed or deleted) to the disk.
uint16_t FlushStartDirectory();
// Deletes a file: 2 no such file, 5 a directory or access denied.
uint16_t DeleteFile(std::string_view name);
// True when a file of that DOS name exists in the start directory.
bool FileExists(std::string_view name);

// Host path of a DOS name: an existing file found in any letter case, else the name as given
// (in a directory that exists). 0, 2 or 3 (a directory part that does not exist, another
// drive, a name that DOS cannot hold).
uint16_t HostPathOfDosName(std::string_view name, std::string& path);

// Replaces a file by another in one step (the host's rename over an existing name): a reader
// sees either the old file or the new one, never neither. 2 no such file, 5 the target is no
// ordinary file, 17 another drive.
uint16_t ReplaceFile(std::string_view from, std::string_view to);

// --- test seam: counted host file operations ---
//
// Every host call of the file services that can fail is counted by kind: opens, creates,
// reads, writes, flushes to the disk of a file and of a directory, renames, deletes and
// closes. A test can fail one of them with an errno, or have the process killed (SIGKILL)
// just before it, to see what an interrupted command leaves behind.
//
// The built program takes the same plan from the environment variable QUORVEL_FAULT, read
// once: "fail:N:ERRNO" fails the Nth counted operation (ERRNO a name such as EIO or ENOSPC, or
// a number), "kill:N" kills the process before it, "trace" writes one line per operation to
// standard error ("quorvel: file operation N: KIND PATH"). A kind may stand before N
// ("fail:write:2:ENOSPC") to count only operations of that kind.
enum class FileFault : uint8_t {
  Read,
  Write,
  Sync,  // flushing a written file to the disk (on its close, or an explicit flush)
  Open,
  Create,
  SyncDirectory,
  Rename,
  Delete,
  Close,
  Any,
};
inline constexpr size_t kFileFaultKinds = 10;

// The next count operations of that kind fail with the errno given (error 0 clears every plan
// of that kind).
void InjectFileFailure(FileFault kind, int error, unsigned count = 1);
// The nth operation of that kind from now on (1 the next one) fails with the errno given or,
// with kill, the process is killed just before it. One such plan at a time.
void InjectFileFailureAt(FileFault kind, unsigned nth, int error, bool kill = false);
// Operations of that kind counted since the last reset (or the start).
unsigned FileOperations(FileFault kind = FileFault::Any);
void ResetFileOperations();
// The lower-case name of a kind ("write", "syncdir" ...).
const char* FileFaultName(FileFault kind);

// Opens a host file for the platform's own file code (POSIX open flags), refusing anything but
// an ordinary file without waiting on it; the descriptor, or -errno (-EISDIR: no ordinary
// file). Counted as an open, or a create with O_CREAT.
int OpenHostFile(const std::string& path, int flags);

// Counts one host operation on path and answers the errno planned for it (0: go on). Called
// by the platform's file code just before the host call.
int CountFileOperation(FileFault kind, std::string_view path);

}  // namespace platform
