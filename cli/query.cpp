// quorvel list, show, search and report: the catalog queries and the report of the screen
// commands, written to standard output as text or JSON.
#include "browse/query.h"

#include <string>

#include "browse/contents.h"
#include "catalog/catalog.h"
#include "cli/internal.h"
#include "intake/location.h"
#include "report/report.h"
#include "report/statistics.h"
#include "ui/boxes.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/iomessage.h"
#include "util/text.h"

namespace cli {
namespace {

// Counted in catalog codes after the conversion from UTF-8. The message in RunSearch spells the
// number out, so both must change together.
constexpr size_t kSearchCap = 20;

std::string Grouped(int32_t value) { return GroupedNumber(value, 3, ','); }

// A text that is already wide enough is returned whole and never cut, so a large number pushes the
// row wider instead of losing digits.
std::string RightAligned(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// The columns of the disk list viewer: number, label, description, location, free.
std::string DiskRow(size_t number, const DiskRecord& d) {
  std::string n = std::to_string(number) + "-";
  // The number takes 7 columns, so "12-" gets four blanks. At least one blank is kept, so
  // "123456-" takes 8 and moves the rest of its row by one.
  n.resize(std::max<size_t>(n.size() + 1, 7), ' ');
  return n + Column(d.label(), 11) + "  " + Column(d.description(), 20) + "  " +
         Column(d.location(), 8) + "  " + RightAligned(Grouped(d.free()), 13);
}
// Spaced by hand to the widths in DiskRow: 7, 11, 20, 8 and 13 columns, with two blanks between
// the last four. A changed width there needs a change here.
constexpr const char* kDiskHeading =
    "No.    Label        Description           Location           Free";

// One file as the contents viewer shows its row.
std::string FileRowLine(const FileRecord& f) {
  const FileRowTexts row = FileRow(f);
  std::string line = Column(row.name, 12) + row.size + "  ";
  std::string attributes = row.attributes;
  // Nine columns for the attributes and twelve for the date, each with at least one blank after
  // the text so that neighbouring fields cannot run together.
  attributes.resize(std::max<size_t>(attributes.size() + 1, 9), ' ');
  std::string date = row.date;
  date.resize(std::max<size_t>(date.size() + 1, 12), ' ');
  return line + attributes + date + row.time;
}
constexpr const char* kFileHeading = "File Name            Size  Attr     Date        Time";

// The diskettes of a query (DiskList) with the files of each that filter passes.
template <typename Filter>
int WriteDisks(bool json, bool withFiles, Filter&& keep) {
  if (withFiles && CatalogFailed(DataFile.Open(kDataFileName, platform::FileAccess::Read)))
    return kBad;
  const int32_t dataSize = DataFile.Size();
  Output out;
  std::string& o = out.text;
  if (json)
    o += "[";
  else
    o += std::string(kDiskHeading) + "\n";
  // Next walks on from Cursor, so it is set to the head first. The list is filled by the caller,
  // who also clears it after this function.
  DiskList.Cursor = DiskList.Head;
  size_t number = 0;
  DiskRecord disk;
  while (const ListNode* node = DiskList.Next()) {
    DiskList.CopyOut(node, disk.bytes);
    ++number;
    if (json) {
      if (number > 1) o += ',';
      AppendDiskJson(o, disk, "\"number\":" + std::to_string(number));
    } else {
      // Text rows go through Line and can leave in chunks, while JSON is appended to the buffer
      // directly and stays there until the final Flush.
      out.Line(DiskRow(number, disk));
    }
    if (withFiles) {
      // The diskette's run read where it lies, in stored order.
      if (json) o += ",\"files\":[";
      bool firstFile = true;
      int32_t first = 0, afterLast = 0;
      RunOf(disk, dataSize, first, afterLast);
      if (afterLast > first && CatalogFailed(DataFile.Seek(first))) return kBad;
      FileRecord file;
      for (int32_t at = first; at < afterLast; ++at) {
        if (CatalogFailed(DataFile.Read(file.bytes))) return kBad;
        // Reading is sequential, so a record that keep turns down has still been read and the next
        // read is at the right place.
        if (!keep(file)) continue;
        if (json) {
          // The commas hang on firstFile and not on at == first, because keep may drop the first
          // files of the run.
          if (!firstFile) o += ',';
          AppendFileJson(o, file);
        } else {
          out.Line("       " + FileRowLine(file));
        }
        firstFile = false;
      }
      if (json) o += "]";
    }
    if (json) o += "}";
  }
  if (json) o += "]\n";
  CloseCatalogFiles();
  if (!out.Flush()) {
    Complain("the output cannot be written");
    return kBad;
  }
  return kDone;
}

// Fills DiskList and turns the result into an exit code: 0 is success, anything else ends the verb
// with kBad. Result 1 gets the no-memory message here.
int Query(uint8_t mode) {
  ClearCatalogError();
  const uint8_t r = QueryDisks(mode);
  if (r == 1) ShowNoMemory();
  return r == 0 ? kDone : kBad;
}

}  // namespace

int RunList(const Args& args) {
  const CatalogReadLock lock;
  // The query takes its text from this global and not from a parameter, so it must be set before
  // Query is called.
  SearchText = "*";
  if (Query(args.Flag("deleted") ? QueryDeleted : QueryMatches) != kDone) return kBad;
  const int code = WriteDisks(args.Flag("json"), false, [](const FileRecord&) { return false; });
  DiskList.Clear();
  return code;
}

int RunSearch(const Args& args) {
  std::string text;
  // Catalog texts are held in the program's own codes, so the argument is converted before it is
  // trimmed, measured and compared. In UTF-8 an Arabic letter takes two bytes and would count
  // double against the limit.
  if (!ArabicFromUtf8(args.positional[0], text)) {
    Complain("search: the text holds characters the catalog cannot hold");
    return kBad;
  }
  text = TrimText(text, 2);
  if (text.empty()) {
    Complain("search: the text to search for is empty");
    return kBad;
  }
  if (text.size() > kSearchCap) {
    Complain("search: the text to search for is at most 20 characters");
    return kBad;
  }
  const CatalogReadLock lock;
  SearchText = text;
  if (Query(QueryMatches) != kDone) return kBad;
  // Under each diskette, the names that hold the text, as the viewer colours them.
  const std::string upper = UpperText(SearchText);
  // The filter runs for each file record read, so the upper-case text is made once outside it. A
  // diskette found by its label, description or location is still written when none of its file
  // names match.
  const int code = WriteDisks(args.Flag("json"), true,
                              [&](const FileRecord& f) { return ContainsUpper(f.name(), upper); });
  DiskList.Clear();
  return code;
}

int RunShow(const Args& args) {
  std::string location;
  // Unlike in search, a text that cannot be converted does not end the verb; it is looked up as
  // typed.
  if (!ArabicFromUtf8(args.positional[0], location)) location = args.positional[0];
  location = TrimText(location, 2);
  const CatalogReadLock lock;
  ClearCatalogError();
  const int32_t n = FindLocation(location);
  // A negative number or a raised flag is a catalog error and gives exit code 2. Zero means that
  // no diskette is at the location and gives 1; a positive number goes on as the diskette's
  // number.
  if (n < 0 || CatalogErrorSeen()) return kBad;
  if (n == 0) {
    Complain("show: no diskette at location '" + TerminalText(location) + "'");
    return kSkipped;
  }
  // A copy of the global, so that the output below does not depend on what LoadDiskFiles leaves in
  // CurrentDisk.
  const DiskRecord disk = CurrentDisk;
  LoadDiskFiles(disk);
  // LoadDiskFiles hands back no result here, so the flag raised by the error box is what shows a
  // failed load.
  if (CatalogErrorSeen()) return kBad;

  Output out;
  std::string& o = out.text;
  FileRecord file;
  FileList.Cursor = FileList.Head;
  if (args.Flag("json")) {
    AppendDiskJson(o, disk, "\"disk\":" + std::to_string(n));
    o += ",\"files\":[";
    bool first = true;
    while (const ListNode* f = FileList.Next()) {
      FileList.CopyOut(f, file.bytes);
      if (!first) o += ',';
      AppendFileJson(o, file);
      first = false;
    }
    // Closes the files array and then the diskette object that AppendDiskJson left open.
    o += "]}\n";
  } else {
    // The header of the contents viewer.
    out.Line(disk.label().empty() ? std::string("Disk has no label")
                                  : "Disk label  : " + TerminalText(disk.label()));
    out.Line("Location    : " + TerminalText(disk.location()));
    out.Line("Description : " + TerminalText(disk.description()));
    if (disk.lastCheck() != 0) {
      std::string when = IsoDateTime(disk.lastCheck());
      // Index 10 is the T between date and time, so "2001-02-03T04:05:06" is shown as "2001-02-03
      // 04:05:06".
      if (when.size() > 10) when[10] = ' ';
      out.Line("Last Check  : " + when);
    }
    out.Line("Size : " + RightAligned(Grouped(disk.size()), 15) + " Bytes");
    out.Line("Free : " + RightAligned(Grouped(disk.free()), 15) + " Bytes");
    out.Line("");
    out.Line(kFileHeading);
    while (const ListNode* f = FileList.Next()) {
      FileList.CopyOut(f, file.bytes);
      out.Line(FileRowLine(file));
    }
  }
  FileList.Clear();
  if (!out.Flush()) {
    Complain("the output cannot be written");
    return kBad;
  }
  return kDone;
}

int RunReport(const Args&) {
  const CatalogReadLock lock;
  // The counting must come first: ReportLines is given only the date, so the figures reach it
  // through shared state. IoMessage takes a byte, hence the low byte of the code.
  if (const uint16_t code = CountStatistics(); code != 0) {
    Complain("catalog: " + IoMessage(static_cast<uint8_t>(code & 0xFF)));
    return kBad;
  }
  // The lines of the saved report, each after its three blanks; the file's CR LF line ends
  // are plain line ends here.
  Output out;
  for (const std::string& line : ReportLines(ReportDateNow())) out.Line("   " + line);
  if (!out.Flush()) {
    Complain("the output cannot be written");
    return kBad;
  }
  return kDone;
}

}  // namespace cli
