/*
 * Answers questions about host paths, lists the files below a directory and changes the working
 * directory. The functions keep no data of their own, but EnterCatalogDirectory moves the whole
 * process, so a relative path meant for the earlier directory must go through AbsoluteHostPath
 * first.
 */
#include "platform/disk/host_inputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

namespace platform {

HostKind KindOfHostPath(const std::string& path) {
  struct stat st {};
  // Any stat failure counts as missing, including a dangling link or a parent that may not be
  // searched.
  if (::stat(path.c_str(), &st) != 0) return HostKind::Missing;
  if (S_ISREG(st.st_mode)) return HostKind::File;
  if (S_ISDIR(st.st_mode)) return HostKind::Directory;
  if (S_ISBLK(st.st_mode)) return HostKind::BlockDevice;
  return HostKind::Other;
}

std::string AbsoluteHostPath(const std::string& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  // ".." is removed from the text alone, without looking at links.
  return ec ? path : absolute.lexically_normal().string();
}

namespace {

void Walk(const std::filesystem::path& dir, std::vector<std::string>& files,
          std::vector<std::string>& unreadable) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) {
    unreadable.push_back(dir.string());
    return;
  }
  std::vector<std::filesystem::path> here, below;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const auto& entry = *it;
    std::error_code kindError;
    // Links are sorted out first because is_directory follows them, and a linked directory must
    // not be descended into.
    if (entry.is_symlink(kindError)) {
      if (entry.is_regular_file(kindError)) here.push_back(entry.path());
    } else if (entry.is_directory(kindError)) {
      below.push_back(entry.path());
    } else if (entry.is_regular_file(kindError)) {
      here.push_back(entry.path());
    }
  }
  // A listing that breaks off midway is reported, yet the files found before the error are still
  // returned.
  if (ec) unreadable.push_back(dir.string());
  std::sort(here.begin(), here.end());
  std::sort(below.begin(), below.end());
  for (const auto& f : here) files.push_back(f.string());
  for (const auto& d : below) Walk(d, files, unreadable);
}

}  // namespace

std::vector<std::string> FilesBelow(const std::string& dir, std::vector<std::string>& unreadable) {
  std::vector<std::string> files;
  Walk(dir, files, unreadable);
  return files;
}

bool EnterCatalogDirectory(const std::string& dir, std::string& error) {
  if (::chdir(dir.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  // Device and inode are compared, so hard links to one file count as the same.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

double MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
