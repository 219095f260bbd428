// quorvel export: the live diskettes of the catalog (and with --files every file record of
// them), read straight through the catalog's record codecs, as CSV, JSON or JSON lines.
#include <algorithm>

#include "catalog/catalog.h"
#include "cli/internal.h"
#include "ui/boxes.h"
#include "util/globals.h"

namespace cli {
namespace {

enum class Format { Csv, Json, Jsonl };

// The fields follow the header line in RunExport, so the two must change together. A diskette
// whose lastCheck is 0 gets an empty last_check field.
void DiskCsv(std::string& out, const DiskRecord& d, int32_t number, int32_t files) {
  out += std::to_string(number) + "," + SerialText(d) + ",";
  AppendCsvField(out, d.label());
  out += ',';
  AppendCsvField(out, d.description());
  out += ',';
  AppendCsvField(out, d.location());
  out.append(",").append(std::to_string(d.size())).append(",");
  out.append(std::to_string(d.free())).append(",");
  if (d.lastCheck() != 0) out += IsoDateTime(d.lastCheck());
  out.append(",").append(std::to_string(files)).append("\r\n");
}

// The columns of a file row that come from its diskette, written once for all its files.
std::string FilePrefix(const DiskRecord& d, int32_t number, Format format) {
  std::string p;
  if (format == Format::Csv) {
    AppendNumber(p, number);
    p += ',';
    AppendCsvField(p, d.location());
    p += ',';
    AppendCsvField(p, d.label());
    p += ',';
  } else {
    // These are bare members without braces, which AppendFileJson places before the file's name.
    // JSON lines mix diskettes and files in one stream, so only there a type member tells them
    // apart.
    p += format == Format::Jsonl ? "\"type\":\"file\",\"disk\":" : "\"disk\":";
    AppendNumber(p, number);
    p += ",\"location\":";
    AppendJsonString(p, d.location());
  }
  return p;
}

// The prefix already ends in a comma, so the name follows it directly.
void FileCsv(std::string& out, const std::string& prefix, const FileRecord& f) {
  out += prefix;
  AppendCsvField(out, FileName(f));
  out += ',';
  AppendNumber(out, f.size());
  out += ',';
  AppendIsoDateTime(out, f.time());
  out += ',';
  AppendAttributeLetters(out, f.attributes());
  out += "\r\n";
}

}  // namespace

int RunExport(const Args& args) {
  Format format = Format::Csv;
  const std::string f = args.Has("format") ? args.Value("format") : "csv";
  if (f == "json")
    format = Format::Json;
  else if (f == "jsonl")
    format = Format::Jsonl;
  else if (f != "csv") {
    Complain("export: --format must be csv, json or jsonl, not '" + f + "'");
    return kBad;
  }
  const bool withFiles = args.Flag("files");

  // Held until the function returns, because the diskettes and the files are written in two passes
  // over the index that must agree.
  const CatalogReadLock lock;
  if (CatalogFailed(IndexFile.Open(kIndexFileName, platform::FileAccess::Read))) return kBad;
  if (CatalogFailed(DataFile.Open(kDataFileName, platform::FileAccess::Read))) return kBad;
  const int32_t dataSize = DataFile.Size();

  Output out;
  std::string& o = out.text;
  if (format == Format::Csv)
    o += withFiles ? "disk,location,label,name,size,date,attributes\r\n"
                   : "disk,serial,label,description,location,size,free,last_check,files\r\n";
  if (format == Format::Json) o += "{\"disks\":[";

  // The diskettes; for CSV with --files only their files are written.
  DiskRecord disk;
  bool firstOut = true;
  if (!(format == Format::Csv && withFiles)) {
    while (!IndexFile.Eof()) {
      // On an early return the destructor of out still writes the rows gathered so far, so the
      // exit code and not the output tells whether the export is complete.
      if (CatalogFailed(IndexFile.Read(disk.bytes))) return kBad;
      if (disk.deleted() != 0) continue;
      // Taken from the file position and not from a counter, so skipped deleted records leave gaps
      // in the numbers.
      const int32_t number = IndexFile.Position();
      int32_t first = 0, afterLast = 0;
      // The files column counts what can be read: with 100 data records, a run of 20 that starts
      // at 90 is cut to 90 up to 100 and counts 10.
      RunOf(disk, dataSize, first, afterLast);
      if (format == Format::Csv) {
        DiskCsv(o, disk, number, afterLast - first);
      } else {
        if (format == Format::Json && !firstOut) o += ',';
        AppendDiskJson(o, disk,
                       (format == Format::Jsonl ? "\"type\":\"disk\",\"disk\":" : "\"disk\":") +
                           std::to_string(number));
        // AppendDiskJson leaves the object open, so the file count and the closing brace are added
        // here.
        o += ",\"files\":" + std::to_string(afterLast - first) + "}";
        if (format == Format::Jsonl) o += '\n';
      }
      firstOut = false;
      // Rows are appended straight to the buffer, past the size check in Put. Putting an empty
      // text adds nothing but writes the buffer out once it has reached 1 << 20 bytes.
      if (o.size() >= (1 << 20)) out.Put("");
    }
  }
  if (format == Format::Json) o += withFiles ? "],\"files\":[" : "]";

  if (withFiles) {
    // The files form an array of their own in JSON, so its first element again takes no comma.
    firstOut = true;
    // The first pass, when it ran, left the index at its end.
    if (CatalogFailed(IndexFile.Seek(0))) return kBad;
    FileRecord file;
    while (!IndexFile.Eof()) {
      if (CatalogFailed(IndexFile.Read(disk.bytes))) return kBad;
      if (disk.deleted() != 0) continue;
      const int32_t number = IndexFile.Position();
      int32_t first = 0, afterLast = 0;
      RunOf(disk, dataSize, first, afterLast);
      // An empty run may start at the very end of the data file, where there is nothing to seek to
      // or read.
      if (first == afterLast) continue;
      if (CatalogFailed(DataFile.Seek(first))) return kBad;
      const std::string prefix = FilePrefix(disk, number, format);
      for (int32_t at = first; at < afterLast; ++at) {
        if (CatalogFailed(DataFile.Read(file.bytes))) return kBad;
        if (format == Format::Csv) {
          FileCsv(o, prefix, file);
        } else {
          if (format == Format::Json && !firstOut) o += ',';
          AppendFileJson(o, file, prefix);
          if (format == Format::Jsonl) o += '\n';
        }
        firstOut = false;
        if (o.size() >= (1 << 20)) out.Put("");
      }
    }
    if (format == Format::Json) o += "]";
  }
  if (format == Format::Json) o += "}\n";
  CloseCatalogFiles();
  // Checking only this last flush is enough, because a failure in an earlier one is remembered in
  // out.
  if (!out.Flush()) {
    Complain("export: the output cannot be written");
    return kBad;
  }
  return kDone;
}

}  // namespace cli
