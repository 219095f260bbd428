// What the verbs of the command line share: their parsed arguments, the output buffer, the
// conversion of catalog texts to UTF-8, and the catalog-error flag raised by the error-box
// hook.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/records.h"

namespace cli {

// Exit codes.
inline constexpr int kDone = 0, kSkipped = 1, kBad = 2;

struct Args {
  std::vector<std::string> positional;
  std::vector<std::string> given;  // add: the paths as typed (positional holds them absolute)
  std::map<std::string, std::string> values;  // --name VALUE
  std::map<std::string, bool> flags;          // --name
  bool Flag(const std::string& name) const { return flags.count(name) != 0; }
  std::string Value(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  }
  bool Has(const std::string& name) const { return values.count(name) != 0; }
};

// Raised when a catalog error was reported through the error-box hook.
bool CatalogErrorSeen();
void ClearCatalogError();
// The one updating progress line on standard error (a terminal only): shows text in place of
// the line shown before; ClearProgress removes it.
void ShowProgress(const std::string& text);
void ClearProgress();
// One line on standard error: "quorvel: " and the text (the progress line cleared first).
void Complain(const std::string& text);

// Standard output through one large buffer.
class Output {
 public:
  explicit Output(std::FILE* to = stdout) : to_(to) { text.reserve(kChunk + 4096); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() { Flush(); }
  void Put(std::string_view s) {
    text.append(s);
    if (text.size() >= kChunk) Flush();
  }
  void Line(std::string_view s) {
    Put(s);
    Put("\n");
  }
  // Writes what is buffered; false when the output cannot be written.
  bool Flush();
  bool Failed() const { return failed_; }
  std::string text;

 private:
  static constexpr size_t kChunk = 1 << 20;
  std::FILE* to_;
  bool failed_ = false;
};

// Catalog texts (ASCII and the program's Arabic codes) as UTF-8. A code outside the set
// becomes U+FFFD; for the terminal, control characters become "?" as well, so a catalog text
// cannot move the cursor or recolour the terminal.
void AppendUtf8(std::string& out, std::string_view codes);
std::string TerminalText(std::string_view codes);
// TerminalText padded with blanks to width characters.
std::string Column(std::string_view codes, size_t width);
void AppendJsonString(std::string& out, std::string_view codes);
void AppendCsvField(std::string& out, std::string_view codes);

// "2001-02-03T04:05:06" of a packed DOS date and time.
std::string IsoDateTime(int32_t packed);
void AppendIsoDateTime(std::string& out, int32_t packed);
void AppendNumber(std::string& out, int64_t value);
// A text field of a record where it lies: its length byte (at most the capacity) and chars.
std::string_view FieldText(std::span<const uint8_t> field);
inline std::string_view FileName(const FileRecord& f) {
  return FieldText(
      std::span<const uint8_t>(f.bytes).subspan(FileRecord::kName, FileRecord::kNameCap + 1));
}
// Attribute letters R H S V D A of the bits set.
std::string AttributeLetters(uint8_t attributes);
void AppendAttributeLetters(std::string& out, uint8_t attributes);
// Eight hexadecimal digits, most significant byte first, as the record holds them.
std::string SerialText(const DiskRecord& disk);

// A diskette as one JSON object without its closing brace (so more members can follow);
// head holds the members that come first ("\"number\":3").
void AppendDiskJson(std::string& out, const DiskRecord& disk, std::string_view head);
// A file as one JSON object; head holds the members that come before its name (none: {}).
void AppendFileJson(std::string& out, const FileRecord& file, std::string_view head = {});

// A diskette's run in a data file of dataSize records, as every reader takes it: empty when
// its after-last is not above its first, and never beyond the file.
inline void RunOf(const DiskRecord& disk, int32_t dataSize, int32_t& first, int32_t& afterLast) {
  first = disk.first() < 0 ? 0 : disk.first() > dataSize ? dataSize : disk.first();
  afterLast = first + (disk.runLength() < dataSize - first ? disk.runLength() : dataSize - first);
}

// The verbs.
int RunAdd(const Args& args);
int RunExport(const Args& args);
int RunList(const Args& args);
int RunShow(const Args& args);
int RunSearch(const Args& args);
int RunReport(const Args& args);

}  // namespace cli
