// quorvel add: every diskette given (image files, images inside archives, block devices,
// mounted diskettes, and with --recursive every file below a folder) goes through Add/Check
// without questions. A bad input is one line on standard error and the batch goes on; a
// catalog error ends it.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "cli/internal.h"
#include "intake/addcheck.h"
#include "intake/scan.h"
#include "platform/disk/archive.h"
#include "platform/disk/drives.h"
#include "platform/disk/host_inputs.h"
#include "platform/dos/dos.h"
#include "platform/dos/paths.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/iomessage.h"
#include "util/text.h"

namespace cli {
namespace {

// Without --write-serials the diskettes go into D:, where Add/Check never writes a serial
// number (and image files are write-protected besides); with it into A:, as in the dialog.
constexpr char kQuietDrive = 'D', kSerialDrive = 'A';

struct Batch {
  CheckInOptions options;
  bool writeSerials = false;
  bool progress = false;
  size_t total = 0, done = 0;
  double started = 0, shown = 0;
  std::map<std::string, size_t> counts;   // added, unchanged, updated, changed
  std::map<std::string, size_t> skipped;  // by reason
  bool stop = false;                      // a catalog error ended the batch
  Output out;
};

void Skip(Batch& b, const std::string& input, const std::string& reason,
          const std::string& detail = "") {
  ++b.skipped[reason];
  Complain(input + ": skipped: " + (detail.empty() ? reason : detail));
}

void Progress(Batch& b, const std::string& reading) {
  if (!b.progress) return;
  const double now = platform::MonotonicSeconds();
  if (now - b.shown < 0.1 && b.done != 0) return;
  b.shown = now;
  const double elapsed = now - b.started;
  char rate[32] = "";
  if (elapsed > 0.05)
    std::snprintf(rate, sizeof rate, "  %.1f/s", static_cast<double>(b.done) / elapsed);
  std::string name = reading;
  if (name.size() > 50) name = "..." + name.substr(name.size() - 47);
  ShowProgress(std::to_string(b.done) + "/" + std::to_string(b.total) + rate + "  " + name);
}

// One line of the result of a stored or checked diskette on standard output.
void Report(Batch& b, const char* what, const std::string& input) {
  std::string line = what;
  line.resize(10, ' ');
  line += Column(CurrentDisk.location(), 8) + "  " + Column(CurrentDisk.label(), 11) + "  " + input;
  b.out.Line(line);
  b.out.Flush();
}

// Add/Check of the diskette now in the batch's drive.
void CheckInInput(Batch& b, const std::string& input, bool writable) {
  ClearCatalogError();
  const CheckIn r = CheckInDisk(b.options);
  ++b.done;
  if (CatalogErrorSeen() || r == CheckIn::CatalogError) {
    Complain(input + ": the catalog could not be written or read; stopping");
    b.stop = true;
    return;
  }
  switch (r) {
    case CheckIn::Added:
      ++b.counts["added"];
      Report(b, "added", input);
      // Only the first new diskette takes the location given; the next ones count up from it.
      b.options.location.clear();
      break;
    case CheckIn::Unchanged:
      ++b.counts["unchanged"];
      Report(b, "unchanged", input);
      break;
    case CheckIn::Updated:
      ++b.counts["updated"];
      Report(b, "updated", input);
      break;
    case CheckIn::NotUpdated:
      ++b.counts["changed, not updated"];
      Report(b, "changed", input);
      break;
    case CheckIn::Unreadable:
      Skip(b, input, "unreadable", "not a diskette that can be read (no FAT volume, or damaged)");
      break;
    case CheckIn::NoIdentity:
      Skip(b, input, "no identity",
           writable && !b.writeSerials
               ? "no serial number and no label (give it a label, or use --write-serials)"
               : "no serial number and no label");
      break;
    case CheckIn::ScanFailed:
      if (IoStatus == 1) {
        Skip(b, input, "too many files", "its file list does not fit in memory (see --heap)");
      } else {
        const std::string why = IoMessage(static_cast<uint8_t>(IoStatus & 0xFF));
        Skip(b, input, "damaged file tree", "its files cannot be read: " + why);
      }
      IoStatus = 0;
      break;
    case CheckIn::CatalogError:
      break;
  }
}

char Drive(const Batch& b) { return b.writeSerials ? kSerialDrive : kQuietDrive; }

void UseDrive(const Batch& b) {
  DriveLetter = Drive(b);
  DriveIndex = static_cast<uint8_t>(DriveLetter - 'A');
}

// A diskette that is a host path: an image file, a block device or a mounted diskette.
void AddPath(Batch& b, const std::string& path, const std::string& shown, bool directory) {
  Progress(b, shown);
  platform::ResetDosDrives();
  // Nothing is written to a diskette unless serial numbers are to be written; a directory
  // is never written.
  const bool readOnly = !b.writeSerials || directory;
  platform::TheDiskettes().Insert(Drive(b), platform::DisketteSource{path, readOnly});
  UseDrive(b);
  CheckInInput(b, shown, !directory);
  platform::TheDiskettes().Insert(Drive(b), std::nullopt);
}

void AddArchive(Batch& b, const std::string& path, const std::string& shown,
                platform::ArchiveKind kind) {
  Progress(b, shown);
  size_t members = 0;
  const std::string error = platform::ReadArchive(path, kind, [&](platform::ArchiveMember&& m) {
    if (b.stop) return;
    // The archive counted as one input until its members are known.
    if (members++ > 0) ++b.total;
    const std::string input = shown + ":" + m.name;
    if (!m.error.empty()) {
      ++b.done;
      Skip(b, input, "unreadable", m.error);
      return;
    }
    Progress(b, input);
    platform::ResetDosDrives();
    // An archived image is read in memory and never written.
    platform::InsertMemoryDiskette(Drive(b), std::move(m.bytes), true);
    UseDrive(b);
    CheckInInput(b, input, false);
    platform::ResetDosDrives();
  });
  if (!error.empty()) {
    if (members == 0) ++b.done;
    Skip(b, shown, "unreadable", "the archive cannot be read: " + error);
  } else if (members == 0) {
    ++b.done;
    Skip(b, shown, "empty archive", "the archive holds no files");
  }
}

void AddFile(Batch& b, const std::string& path, const std::string& shown) {
  const platform::ArchiveKind kind = platform::ArchiveKindOfName(path);
  if (kind == platform::ArchiveKind::None)
    AddPath(b, path, shown, false);
  else
    AddArchive(b, path, shown, kind);
}

std::string Summary(const Batch& b) {
  std::string text;
  auto add = [&](size_t n, const std::string& what) {
    if (!text.empty()) text += ", ";
    text += std::to_string(n) + " " + what;
  };
  for (const char* what : {"added", "unchanged", "updated", "changed, not updated"}) {
    auto it = b.counts.find(what);
    if (what == std::string("changed, not updated") && it == b.counts.end()) continue;
    add(it == b.counts.end() ? 0 : it->second, what);
  }
  size_t skipped = 0;
  std::string reasons;
  for (const auto& [reason, n] : b.skipped) {
    skipped += n;
    if (!reasons.empty()) reasons += ", ";
    reasons += std::to_string(n) + " " + reason;
  }
  add(skipped, "skipped");
  if (skipped > 0) text += " (" + reasons + ")";
  return text;
}

}  // namespace

int RunAdd(const Args& args) {
  Batch b;
  b.options.update = !args.Flag("no-update");
  b.writeSerials = args.Flag("write-serials");
  if (args.Has("location")) {
    // Typed in UTF-8; the catalog holds the program's own character set.
    if (!ArabicFromUtf8(args.Value("location"), b.options.location)) {
      Complain("add: the location holds characters the catalog cannot hold");
      return kBad;
    }
    if (b.options.location.empty() || b.options.location.size() > DiskRecord::kLocationCap) {
      Complain("add: --location takes 1 to 8 characters");
      return kBad;
    }
  }
  const bool recursive = args.Flag("recursive");

  // What each argument is, and with --recursive every file below a folder; the total for the
  // progress line counts an archive as one until it is opened.
  struct Item {
    std::string path;
    std::string shown;  // the path as the user typed it (files below a folder: that folder's)
    platform::HostKind kind;
    bool unreadable = false;  // a folder below a --recursive one that cannot be listed
  };
  std::vector<Item> items;
  // A folder walked may hold the catalog itself: its files are no diskettes.
  std::vector<std::string> catalogFiles;
  for (const char* name : {kIndexFileName, kDataFileName, kTempIndexFileName, kTempDataFileName})
    if (std::string host = platform::FindStartFile(name); !host.empty())
      catalogFiles.push_back(platform::AbsoluteHostPath(host));
  auto isCatalog = [&](const std::string& file) {
    for (const std::string& c : catalogFiles)
      if (platform::SameHostFile(file, c)) return true;
    return false;
  };
  for (size_t i = 0; i < args.positional.size(); ++i) {
    const std::string& path = args.positional[i];
    const std::string& given = i < args.given.size() ? args.given[i] : path;
    const platform::HostKind kind = platform::KindOfHostPath(path);
    if (kind == platform::HostKind::Directory && recursive) {
      auto shown = [&](const std::string& below) {
        if (below.rfind(path, 0) != 0) return below;
        std::string head = given, rest = below.substr(path.size());
        while (head.size() > 1 && head.back() == '/') head.pop_back();
        if (!rest.empty() && rest[0] != '/') rest = "/" + rest;
        return head + rest;
      };
      std::vector<std::string> unreadable;
      for (std::string& f : platform::FilesBelow(path, unreadable))
        if (!isCatalog(f)) items.push_back({f, shown(f), platform::HostKind::File});
      for (std::string& d : unreadable)
        items.push_back({d, shown(d), platform::HostKind::Directory, true});
    } else {
      items.push_back({path, given, kind});
    }
  }
  b.total = items.size();
  b.progress = platform::StderrIsTerminal();
  b.started = platform::MonotonicSeconds();

  for (const Item& item : items) {
    if (b.stop) break;
    switch (item.kind) {
      case platform::HostKind::Missing:
        ++b.done;
        Skip(b, item.shown, "not found", "no such file or directory");
        break;
      case platform::HostKind::Other:
        ++b.done;
        Skip(b, item.shown, "not a diskette", "neither a file, a directory nor a block device");
        break;
      case platform::HostKind::Directory:
        if (item.unreadable) {
          ++b.done;
          Skip(b, item.shown, "unreadable", "the folder cannot be listed");
          break;
        }
        AddPath(b, item.path, item.shown, true);
        break;
      case platform::HostKind::BlockDevice:
        AddPath(b, item.path, item.shown, false);
        break;
      case platform::HostKind::File:
        AddFile(b, item.path, item.shown);
        break;
    }
  }
  ClearProgress();
  b.out.Line(Summary(b));
  if (!b.out.Flush()) return kBad;
  if (b.stop) return kBad;
  size_t skipped = 0;
  for (const auto& [reason, n] : b.skipped) skipped += n;
  return skipped > 0 ? kSkipped : kDone;
}

}  // namespace cli
