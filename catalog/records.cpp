/*
 * Converts between the raw bytes of catalog records and C++ strings and integers. The record
 * accessors cut a field's window out of bytes and hand it to the four free functions at the top,
 * which know nothing of record layouts.
 */
#include "catalog/records.h"

#include <algorithm>
#include <cstring>

std::string GetTextField(std::span<const uint8_t> field) {
  // Without a length byte there is no text, and size() - 1 below would wrap around.
  if (field.empty()) return {};
  // The capacity bounds the text, whatever the length byte claims.
  const size_t length = std::min<size_t>(field[0], field.size() - 1);
  return std::string(reinterpret_cast<const char*>(field.data() + 1), length);
}

void SetTextField(std::span<uint8_t> field, std::string_view text) {
  if (field.empty()) return;
  const size_t length = std::min(text.size(), field.size() - 1);
  field[0] = static_cast<uint8_t>(length);
  std::memcpy(field.data() + 1, text.data(), length);
  // Records are compared as raw bytes, so leftovers of a longer text would make equal texts
  // differ.
  std::fill(field.begin() + 1 + static_cast<std::ptrdiff_t>(length), field.end(), uint8_t{0});
}

int32_t GetLong(std::span<const uint8_t, 4> bytes) {
  // Widened before shifting so that a high top byte cannot run into a sign bit; 01 02 00 00 gives
  // 513.
  const uint32_t v = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                     uint32_t{bytes[3]} << 24;
  return static_cast<int32_t>(v);
}

void SetLong(std::span<uint8_t, 4> bytes, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
}

void DiskRecord::CopyField(const DiskRecord& from, size_t offset, size_t width) {
  // Must come first, since kSize - offset would wrap; offset 62 with width 10 then copies 5 bytes.
  if (offset >= kSize) return;
  width = std::min(width, kSize - offset);
  std::memcpy(bytes.data() + offset, from.bytes.data() + offset, width);
}

std::string DiskRecord::Text(size_t offset, size_t cap) const {
  // The extra byte is the length byte; offset + cap + 1 must stay within kSize.
  return GetTextField(std::span<const uint8_t>(bytes).subspan(offset, cap + 1));
}

void DiskRecord::SetText(size_t offset, size_t cap, std::string_view t) {
  SetTextField(std::span<uint8_t>(bytes).subspan(offset, cap + 1), t);
}

int32_t DiskRecord::Long(size_t offset) const {
  // first<4>() gives the fixed extent GetLong takes, so offset may be at most 63.
  return GetLong(std::span<const uint8_t>(bytes).subspan(offset).first<4>());
}

void DiskRecord::SetLongAt(size_t offset, int32_t v) {
  SetLong(std::span<uint8_t>(bytes).subspan(offset).first<4>(), v);
}

std::string FileRecord::name() const {
  return GetTextField(std::span<const uint8_t>(bytes).first(kNameCap + 1));
}

void FileRecord::setName(std::string_view t) {
  // The window ends where the file size begins, so a longer name is cut to 12 characters.
  SetTextField(std::span<uint8_t>(bytes).first(kNameCap + 1), t);
}

int32_t FileRecord::size() const {
  return GetLong(std::span<const uint8_t>(bytes).subspan<kFileSize, 4>());
}

int32_t FileRecord::time() const {
  return GetLong(std::span<const uint8_t>(bytes).subspan<kTime, 4>());
}

void FileRecord::setSize(int32_t v) {
  SetLong(std::span<uint8_t>(bytes).subspan<kFileSize, 4>(), v);
}

void FileRecord::setTime(int32_t v) { SetLong(std::span<uint8_t>(bytes).subspan<kTime, 4>(), v); }
