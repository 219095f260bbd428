// The two record formats of the catalog files: DiskRecord (67 bytes, one per diskette in the
// index file) and FileRecord (22 bytes, one per file or directory in the data file). Both
// are kept in memory exactly as they lie in the files, byte for byte, so that records are
// copied and compared as raw bytes; the accessors read and write the little-endian fields
// and the length-prefixed text fields.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

// A text field of capacity N inside a record: one length byte and N character bytes. A
// length byte larger than N (a damaged file) reads as N; bytes after the length carry no
// meaning.
std::string GetTextField(std::span<const uint8_t> field);
// Writes text (cut to the field's capacity) and zeroes the bytes after it.
void SetTextField(std::span<uint8_t> field, std::string_view text);

int32_t GetLong(std::span<const uint8_t, 4> bytes);
void SetLong(std::span<uint8_t, 4> bytes, int32_t value);

// Serial number states, most significant byte first.
inline constexpr std::array<uint8_t, 4> kNoSerialMarker = {0x12, 0x02, 0x08, 0x0F};

struct DiskRecord {
  static constexpr size_t kSize = 67;
  // Field offsets and widths.
  static constexpr size_t kSerial = 0, kLabel = 4, kLabelCap = 11, kDescription = 16,
                          kDescriptionCap = 20, kLocation = 37, kLocationCap = 8, kFirst = 46,
                          kAfterLast = 50, kDiskSize = 54, kFree = 58, kLastCheck = 62,
                          kDeleted = 66;

  std::array<uint8_t, kSize> bytes{};

  std::span<uint8_t, 4> serial() { return std::span<uint8_t, kSize>(bytes).subspan<kSerial, 4>(); }
  std::span<const uint8_t, 4> serial() const {
    return std::span<const uint8_t, kSize>(bytes).subspan<kSerial, 4>();
  }
  std::string label() const { return Text(kLabel, kLabelCap); }
  std::string description() const { return Text(kDescription, kDescriptionCap); }
  std::string location() const { return Text(kLocation, kLocationCap); }
  void setLabel(std::string_view t) { SetText(kLabel, kLabelCap, t); }
  void setDescription(std::string_view t) { SetText(kDescription, kDescriptionCap, t); }
  void setLocation(std::string_view t) { SetText(kLocation, kLocationCap, t); }

  int32_t first() const { return Long(kFirst); }
  int32_t afterLast() const { return Long(kAfterLast); }
  // Records in the run [first, after-last): 0 when after-last is not above first (a
  // superseded record keeps the new run's first with its own old after-last), so such a run
  // reads as empty everywhere while its bytes stay as they are.
  int32_t runLength() const {
    const int64_t n = int64_t{afterLast()} - first();
    return static_cast<int32_t>(std::clamp<int64_t>(n, 0, std::numeric_limits<int32_t>::max()));
  }
  int32_t size() const { return Long(kDiskSize); }
  int32_t free() const { return Long(kFree); }
  int32_t lastCheck() const { return Long(kLastCheck); }
  uint8_t deleted() const { return bytes[kDeleted]; }
  void setFirst(int32_t v) { SetLongAt(kFirst, v); }
  void setAfterLast(int32_t v) { SetLongAt(kAfterLast, v); }
  void setSize(int32_t v) { SetLongAt(kDiskSize, v); }
  void setFree(int32_t v) { SetLongAt(kFree, v); }
  void setLastCheck(int32_t v) { SetLongAt(kLastCheck, v); }
  void setDeleted(uint8_t v) { bytes[kDeleted] = v; }

  // Copies one whole field (length byte and all capacity bytes) from another record.
  void CopyField(const DiskRecord& from, size_t offset, size_t width);

  friend bool operator==(const DiskRecord&, const DiskRecord&) = default;

 private:
  std::string Text(size_t offset, size_t cap) const;
  void SetText(size_t offset, size_t cap, std::string_view t);
  int32_t Long(size_t offset) const;
  void SetLongAt(size_t offset, int32_t v);
};

struct FileRecord {
  static constexpr size_t kSize = 22;
  static constexpr size_t kName = 0, kNameCap = 12, kFileSize = 13, kTime = 17, kAttributes = 21;

  std::array<uint8_t, kSize> bytes{};

  std::string name() const;
  void setName(std::string_view t);  // zeroes all 13 bytes first, as the scan does
  int32_t size() const;
  int32_t time() const;
  uint8_t attributes() const { return bytes[kAttributes]; }
  void setSize(int32_t v);
  void setTime(int32_t v);
  void setAttributes(uint8_t v) { bytes[kAttributes] = v; }

  friend bool operator==(const FileRecord&, const FileRecord&) = default;
};

// DOS attribute bits.
inline constexpr uint8_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04,
                         kAttrVolume = 0x08, kAttrDirectory = 0x10, kAttrArchive = 0x20;
