// Diskette images for tests, made at test time with mkfs.fat and mtools in a temporary
// directory, and what mtools itself lists for them, so that the program's reading of an
// image is checked against another reader of the same bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fatimg {

// A fresh directory under the system's temporary directory, removed with its contents.
class TempDir {
 public:
  TempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (int tries = 0; tries < 100 && path_.empty(); ++tries) {
      const auto candidate = base / ("quorvel-" + std::to_string(random()));
      std::error_code ec;
      if (std::filesystem::create_directory(candidate, ec)) path_ = candidate.string();
    }
    if (path_.empty()) ADD_FAILURE() << "no temporary directory";
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs a shell command and gives its output; a failing command fails the test.
inline std::string Run(const std::string& command) {
  static const TempDir outputs;
  static int runs = 0;
  const std::string file = outputs / ("out" + std::to_string(++runs));
  const int status = std::system(("( " + command + " ) >" + Quote(file) + " 2>&1").c_str());
  std::ostringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  const std::string out = text.str();
  EXPECT_EQ(status, 0) << command << "\n" << out;
  return out;
}

// An mtools command on an image: Mtools("mcopy", img, "-m file ::").
inline std::string Mtools(const std::string& tool, const std::string& image,
                          const std::string& args) {
  return Run("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null " + tool + " -i " + Quote(image) + " " + args);
}

// A new FAT image of kib KiB; options as for mkfs.fat ("-i 12345678 -n LABEL", "-F 16").
inline void MakeFat(const std::string& image, const std::string& options, unsigned kib) {
  std::error_code ec;
  std::filesystem::remove(image, ec);
  Run("mkfs.fat -C " + options + " " + Quote(image) + " " + std::to_string(kib) + " >/dev/null");
}

// A host file with the given contents and modification time ("2001-05-06 07:08:10").
inline void HostFile(const std::string& path, const std::string& contents,
                     const std::string& time = "2001-05-06 07:08:10") {
  std::ofstream(path, std::ios::binary) << contents;
  Run("touch -d " + Quote(time) + " " + Quote(path));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// One entry as mtools lists it.
struct Listed {
  std::string name;  // DOS short name, upper case, "NAME.EXT"
  bool dir = false;
  uint32_t size = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  uint8_t attr = 0;  // read-only, hidden, system, archive from mattrib; 0x10 for a directory
};

inline std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The entries of one directory of an image ("::/" or "::/SUB/INNER", short directory names),
// in the order mdir lists them, with the attributes mattrib shows.
inline std::vector<Listed> Mdir(const std::string& image, const std::string& dir) {
  std::map<std::string, uint8_t> attrs;  // upper-cased mattrib path -> bits
  {
    std::istringstream lines(Mtools("mattrib", image, "-/ ::"));
    for (std::string line; std::getline(lines, line);) {
      if (line.size() < 14) continue;
      uint8_t a = 0;
      if (line[2] == 'A') a |= 0x20;
      if (line[5] == 'S') a |= 0x04;
      if (line[6] == 'H') a |= 0x02;
      if (line[7] == 'R') a |= 0x01;
      attrs[Upper(line.substr(line.find("::")))] = a;
    }
  }
  std::vector<Listed> out;
  std::istringstream lines(Mtools("mdir", image, "-a " + Quote(dir)));
  static const std::regex kLine(
      R"(^(.{8}) (.{3}) +(<DIR>|\d+) +(\d{4})-(\d\d)-(\d\d) +(\d+):(\d\d)(?: +(.*))?$)");
  std::string base = dir;
  if (base.back() != '/') base += '/';
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, kLine)) continue;
    Listed e;
    auto trim = [](std::string s) {
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s;
    };
    const std::string name = Upper(trim(m[1])), ext = Upper(trim(m[2]));
    e.name = ext.empty() ? name : name + "." + ext;
    e.dir = m[3] == "<DIR>";
    e.size = e.dir ? 0 : static_cast<uint32_t>(std::stoul(m[3]));
    e.year = std::stoi(m[4]);
    e.month = std::stoi(m[5]);
    e.day = std::stoi(m[6]);
    e.hour = std::stoi(m[7]);
    e.minute = std::stoi(m[8]);
    const std::string shown = m[9].matched && !trim(m[9]).empty() ? trim(m[9]) : e.name;
    if (auto it = attrs.find(Upper(base + shown)); it != attrs.end()) e.attr = it->second;
    if (e.dir) e.attr |= 0x10;
    out.push_back(e);
  }
  return out;
}

// The volume label mdir shows; empty when the image has none.
inline std::string MtoolsLabel(const std::string& image) {
  const std::string out = Mtools("mdir", image, "-a ::");
  const std::string key = " Volume in drive : is ";
  const size_t at = out.find(key);
  if (at == std::string::npos) return {};
  return out.substr(at + key.size(), out.find('\n', at) - at - key.size());
}

// Bytes free as mdir reports them for the whole image.
inline long long MtoolsBytesFree(const std::string& image) {
  const std::string out = Mtools("mdir", image, "-a ::");
  static const std::regex kFree(R"(([\d ]+) bytes free)");
  std::smatch m;
  if (!std::regex_search(out, m, kFree)) return -1;
  std::string digits;
  for (char c : m[1].str())
    if (c != ' ') digits += c;
  return std::stoll(digits);
}

}  // namespace fatimg
