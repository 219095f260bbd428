/*
 * Finds data files by trying the name as given first and then under one process-wide data
 * directory. That directory is worked out from the running executable at first use, and
 * SetDataDirectory replaces it for later lookups.
 */
#include "platform/paths.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

std::string& DataDir() {
  static std::string dir = DefaultDataDirectory();
  return dir;
}

bool IsRegularFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

void SetDataDirectory(std::string dir) { DataDir() = std::move(dir); }

const std::string& DataDirectory() { return DataDir(); }

std::string DefaultDataDirectory() {
  std::array<char, 4096> buf{};
  // readlink adds no terminating zero, so the path is built from the returned length n.
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "share/quorvel";
  std::filesystem::path exe(std::string(buf.data(), static_cast<size_t>(n)));
  std::filesystem::path dir = exe.parent_path();
  // Built program: build/quorvel beside build/share/quorvel; installed: bin/ beside share/.
  for (const auto& candidate : {dir / "share" / "quorvel", dir.parent_path() / "share" / "quorvel"}) {
    std::error_code ec;
    if (std::filesystem::is_directory(candidate, ec)) return candidate.string();
  }
  // Neither candidate exists; the path is returned regardless, and lookups there simply find
  // nothing.
  return (dir / "share" / "quorvel").string();
}

std::string FindDataFile(std::string_view name) {
  if (name.empty()) return {};
  std::filesystem::path plain{std::string(name)};
  if (IsRegularFile(plain)) return plain.string();
  // An absolute name replaces the data directory in this join instead of being appended to it.
  std::filesystem::path shipped = std::filesystem::path(DataDir()) / plain;
  if (IsRegularFile(shipped)) return shipped.string();
  return {};
}

}  // namespace platform
