// Screen pictures as indexed PNG files of the palette in force.
#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/script.h"
#include "platform/video/graph.h"

namespace platform {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool WriteScreenPng(const std::string& path, std::string& error) {
  const Screen& screen = TheScreen();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = "cannot write picture " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = "out of memory writing " + path;
    return false;
  }
  // libpng reports errors by longjmp; nothing with a destructor lives between here and the
  // calls below.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "error writing picture " + path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 16> palette{};
  auto shown = screen.DisplayedPalette();
  for (size_t i = 0; i < 16; ++i) palette[i] = {shown[i].r, shown[i].g, shown[i].b};
  png_set_PLTE(png, info, palette.data(), 16);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y) {
    // libpng takes a non-const row pointer but does not write through it.
    auto* row = const_cast<png_bytep>(screen.pixels().data() + y * kScreenWidth);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) {
    error = "error writing picture " + path;
    return false;
  }
  return true;
}

}  // namespace platform
