// Reads the indexed 640x480 PNG pictures the program's "shot" writes, for checks of pixels.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Decodes a palette PNG with zlib alone. ReadPicture gathers size, palette and compressed data
// from the chunks, inflates the data and undoes the row filters, leaving one palette index per
// pixel for At. Width and height are set last, so ok() stays false after any early return.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> index;     // palette index per pixel
  std::vector<uint8_t> palette;   // r, g, b per entry
  bool ok() const { return width > 0; }
  int At(int x, int y) const { return index[static_cast<size_t>(y) * width + x]; }
};

inline Picture ReadPicture(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string d = s.str();
  Picture p;
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(d[at])) << 24) | (uint32_t(uint8_t(d[at + 1])) << 16) |
           (uint32_t(uint8_t(d[at + 2])) << 8) | uint32_t(uint8_t(d[at + 3]));
  };
  if (d.size() < 8 || d.compare(1, 3, "PNG") != 0) return p;
  std::string idat;
  int w = 0, h = 0;
  // A chunk is length, type, n data bytes and a checksum, 12 + n bytes in all; the checksum is
  // skipped, not compared.
  for (size_t at = 8; at + 12 <= d.size();) {
    const uint32_t n = be32(at);
    const std::string type = d.substr(at + 4, 4);
    if (at + 12 + n > d.size()) return p;
    if (type == "IHDR") {
      w = static_cast<int>(be32(at + 8));
      h = static_cast<int>(be32(at + 12));
    } else if (type == "PLTE") {
      p.palette.assign(d.begin() + at + 8, d.begin() + at + 8 + n);
    } else if (type == "IDAT") {
      // The IDAT chunks together hold one zlib stream, so they are joined before inflating.
      idat += d.substr(at + 8, n);
    }
    at += 12 + n;
  }
  // Each row is a filter byte plus w pixels: 640x480 needs 480 * 641 = 307680 bytes.
  std::vector<uint8_t> raw(static_cast<size_t>(h) * (w + 1));
  uLongf size = raw.size();
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) !=
          Z_OK ||
      size != raw.size())
    return p;
  p.index.resize(static_cast<size_t>(w) * h);
  // The zeros stand in for the row above the first.
  std::vector<uint8_t> prev(w, 0), line(w);
  for (int y = 0; y < h; ++y) {
    const uint8_t filter = raw[static_cast<size_t>(y) * (w + 1)];
    for (int x = 0; x < w; ++x) {
      const int a = x ? line[x - 1] : 0, b = prev[x], c = x ? prev[x - 1] : 0;
      int v = raw[static_cast<size_t>(y) * (w + 1) + 1 + x];
      if (filter == 1) v += a;
      if (filter == 2) v += b;
      if (filter == 3) v += (a + b) / 2;
      if (filter == 4) {
        // Paeth: the neighbour nearest a + b - c wins, ties going to a, then b. With a = 10, b =
        // 20, c = 15 the distances are 5, 5, 0, so c is added.
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        v += (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
      }
      // Filter sums wrap modulo 256: 250 + 10 gives 4.
      line[x] = static_cast<uint8_t>(v);
    }
    std::copy(line.begin(), line.end(), p.index.begin() + static_cast<long>(y) * w);
    prev = line;
  }
  p.width = w;
  p.height = h;
  return p;
}
