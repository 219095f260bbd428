// Catalogs written straight into the scratch start directory: a list of diskettes, each with
// its texts, deleted byte and files, becomes the index and data files the program reads.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/records.h"

namespace testcat {

struct Disk {
  std::string label, description, location;
  std::vector<std::string> files;
  uint8_t deleted = 0;
  int32_t free = 0;
};

inline FileRecord File(std::string_view name, int32_t size = 100, uint8_t attributes = 0x20) {
  FileRecord f;
  f.setName(name);
  f.setSize(size);
  f.setTime(0x2A432000);
  f.setAttributes(attributes);
  return f;
}

// The index record of a diskette with a serial number made from its position.
inline DiskRecord Record(const Disk& d, size_t position, int32_t first, int32_t afterLast) {
  DiskRecord r;
  const auto serial = static_cast<uint32_t>(0x11000000u + position);
  for (size_t b = 0; b < 4; ++b) r.bytes[b] = static_cast<uint8_t>(serial >> (8 * (3 - b)));
  r.setLabel(d.label);
  r.setDescription(d.description);
  r.setLocation(d.location);
  r.setFirst(first);
  r.setAfterLast(afterLast);
  r.setSize(1457664);
  r.setFree(d.free);
  r.setLastCheck(0x2A432000);
  r.setDeleted(d.deleted);
  return r;
}

inline void Append(std::ofstream& out, std::span<const uint8_t> bytes) {
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Writes Quorvel.idx and Quorvel.dat for the diskettes, runs in their order.
inline std::vector<DiskRecord> WriteCatalog(const std::vector<Disk>& disks) {
  std::ofstream index("Quorvel.idx", std::ios::binary), data("Quorvel.dat", std::ios::binary);
  std::vector<DiskRecord> records;
  int32_t at = 0;
  for (size_t i = 0; i < disks.size(); ++i) {
    const int32_t first = at;
    for (const std::string& name : disks[i].files) {
      Append(data, File(name).bytes);
      ++at;
    }
    records.push_back(Record(disks[i], i, first, at));
    Append(index, records.back().bytes);
  }
  return records;
}

inline void WriteIndex(const std::vector<DiskRecord>& records) {
  std::ofstream index("Quorvel.idx", std::ios::binary);
  for (const DiskRecord& r : records) Append(index, r.bytes);
}

inline std::string Bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

}  // namespace testcat
