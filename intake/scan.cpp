#include "intake/scan.h"

#include <algorithm>

#include "catalog/catalog.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "ui/boxes.h"
#include "ui/desktop.h"
#include "ui/wait.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"

std::array<uint8_t, 512> BootSector{};
std::string VolumeLabel;

namespace {

constexpr auto kArReading = ArabicText("قراءة محتويات القرص");

// DOS attribute masks of the two searches of a directory.
constexpr uint8_t kFilesMask = 7;  // read-only, hidden, system (and normal files)
constexpr uint8_t kDirectoryMask = 16;

// The I/O result code (as IoStatus holds it) of a DOS error.
uint8_t IoCode(uint16_t dosError) {
  return static_cast<uint8_t>(platform::IoResultOfDosError(dosError));
}

// A search that ends for another reason than running out of entries failed.
bool SearchFailed(uint16_t code) { return code != 0 && code != 2 && code != 18; }

void PrepareFileBuffer(const SearchRec& s) {
  FileBuffer.setName(s.name);
  FileBuffer.setSize(static_cast<int32_t>(s.size));
  FileBuffer.setTime(static_cast<int32_t>(s.time));
  FileBuffer.setAttributes(s.attr);
}

bool NoSerial(std::span<const uint8_t, 4> serial) {
  return std::all_of(serial.begin(), serial.end(), [](uint8_t b) { return b == 0; }) ||
         std::equal(serial.begin(), serial.end(), kNoSerialMarker.begin());
}

}  // namespace

uint8_t BootSectorIO(std::span<uint8_t, 512> buffer, uint8_t drive, bool write) {
  // A read that fails leaves zeros, never the sector of the diskette read before.
  if (!write) std::fill(buffer.begin(), buffer.end(), 0);
  if (DiskSize(static_cast<uint8_t>(drive + 1)) == -1) return 1;
  BiosDiskReset(drive);
  if (write) {
    // Whether the write took is judged by reading the sector back.
    BiosDiskWrite(drive, buffer);
    return 0;
  }
  return BiosDiskRead(drive, buffer) == 0 ? 0 : 1;
}

uint8_t ReadSerial(std::span<uint8_t, 4> serial, uint8_t drive) {
  uint8_t r = BootSectorIO(BootSector, drive, false);
  if (BootSector[42] == 0) r = BootSectorIO(BootSector, drive, false);
  serial[0] = BootSector[42];
  serial[1] = BootSector[41];
  serial[2] = BootSector[40];
  serial[3] = BootSector[39];
  return r;
}

uint8_t WriteNewSerial(uint8_t drive) {
  Randomize();
  for (size_t at : {42, 41, 40, 39}) BootSector[at] = static_cast<uint8_t>(Random(255) + 1);
  BootSectorIO(BootSector, drive, true);
  std::fill(BootSector.begin() + 39, BootSector.begin() + 43, 0);
  BootSectorIO(BootSector, drive, false);
  const std::array<uint8_t, 4> back = {BootSector[42], BootSector[41], BootSector[40],
                                       BootSector[39]};
  return back[0] == 0 || back == kNoSerialMarker ? 0 : 1;
}

uint8_t ReadVolumeLabel(std::string& label, uint8_t drive) {
  const std::string path{static_cast<char>('A' + drive), ':', '\\', '*', '.', '*'};
  SearchRec s;
  const uint16_t code = FindFirst(path, 8, s);
  label.clear();
  if (code == 18) return 0;
  if (code != 0) return static_cast<uint8_t>(std::min<uint16_t>(code, 255));
  std::string name = s.name;
  if (const size_t dot = name.find('.'); dot != std::string::npos) name.erase(dot, 1);
  label = name.substr(0, 11);
  return 0;
}

uint8_t ScanDirectory() {
  uint8_t r = 0;
  SearchRec s;
  uint16_t found = FindFirst("*.*", kFilesMask, s);
  for (; found == 0; found = FindNext(s)) {
    PrepareFileBuffer(s);
    if (FileList.Insert(FileBuffer.bytes) == 2) {
      FileList.Clear();
      return 1;
    }
  }
  // A directory that cannot be read would otherwise pass for an empty one.
  if (SearchFailed(found)) {
    FileList.Clear();
    return IoCode(found);
  }
  for (found = FindFirst("*.*", kDirectoryMask, s); found == 0; found = FindNext(s)) {
    if (s.name.starts_with('.') || s.attr != kDirectoryMask) continue;
    if (const uint16_t code = ChDir(s.name); code != 0) {
      FileList.Clear();
      return IoCode(code);
    }
    PrepareFileBuffer(s);
    if (FileList.Insert(FileBuffer.bytes) == 2) {
      FileList.Clear();
      return 1;
    }
    r = ScanDirectory();
    if (r > 0) return r;
    if (const uint16_t code = ChDir(".."); code != 0) {
      FileList.Clear();
      return IoCode(code);
    }
  }
  if (SearchFailed(found)) {
    FileList.Clear();
    return IoCode(found);
  }
  return r;
}

uint8_t ScanDiskContents() {
  FileList.Clear();
  const std::string root{static_cast<char>('A' + DriveIndex), ':', '\\'};
  uint8_t r = 0;
  if (const uint16_t code = ChDir(root); code != 0)
    r = IoCode(code);
  else
    r = ScanDirectory();
  // The program's own drive and directory, whatever happened on the diskette.
  if (const uint16_t code = ChDir(StartDirectory); code != 0 && r == 0) {
    FileList.Clear();
    r = IoCode(code);
  }
  IoStatus = r;
  return r;
}

uint8_t ReadDiskContents() {
  WaitWindow(EnglishMode ? std::string("Reading Disk Content") : kArReading.str());
  const uint8_t r = ScanDiskContents();
  CloseWaitWindow();
  if (r == 1) {
    ShowNoMemory();
    DrawDesktop();
  } else if (r > 1) {
    ShowIoError();
  }
  return r;
}

bool ReadDiskIdentity() {
  const uint8_t d = DriveIndex;
  CurrentDisk.setSize(DiskSize(static_cast<uint8_t>(d + 1)));
  CurrentDisk.setFree(DiskFree(static_cast<uint8_t>(d + 1)));
  return ReadSerial(CurrentDisk.serial(), d) == 0 && ReadVolumeLabel(VolumeLabel, d) == 0;
}

bool CompleteDiskIdentity() {
  const uint8_t d = DriveIndex;
  if (NoSerial(CurrentDisk.serial()) && d < 2) {
    if (WriteNewSerial(d) == 1) ReadSerial(CurrentDisk.serial(), d);
  }
  // A serial number that cannot tell diskettes apart (a 0 in bytes 0..2, or the marker of a
  // diskette on which none could be written) leaves the label as the only identity.
  if (!HasUsableSerial(CurrentDisk) && VolumeLabel.empty()) return false;
  CurrentDisk.setLabel(VolumeLabel);
  return true;
}
