/*
 * Times bars, lines, flood fills and image copies, each on a Screen set up before the timed loop
 * and not cleared between passes. Passing the pixel pointer to DoNotOptimize keeps the drawing
 * from being optimized away.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/video/screen.h"

namespace {

using platform::Screen;

void BM_ScreenFullBar(benchmark::State& state) {
  Screen s;
  s.SetFillStyle(platform::LtBkSlashFill, 15);
  for (auto _ : state) {
    s.Bar(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1);
    benchmark::DoNotOptimize(s.pixels().data());
  }
}
BENCHMARK(BM_ScreenFullBar);

// 10,000 lines between points of a fixed pseudo-random sequence, some of them thick.
void BM_ScreenLines(benchmark::State& state) {
  Screen s;
  std::vector<int> coords;
  uint32_t seed = 12345;
  for (int i = 0; i < 4 * 10000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Values run from -30 to 669, so some end points lie left of or above the screen.
    coords.push_back(static_cast<int>((seed >> 8) % 700) - 30);
  }
  for (auto _ : state) {
    for (size_t i = 0; i < coords.size(); i += 4) {
      // i advances by 4, the two points of a line, so every fourth line is thick.
      s.SetLineStyle(platform::SolidLn, 0,
                     i % 16 == 0 ? platform::ThickWidth : platform::NormWidth);
      s.Line(coords[i], coords[i + 1], coords[i + 2], coords[i + 3]);
    }
    benchmark::DoNotOptimize(s.pixels().data());
  }
}
BENCHMARK(BM_ScreenLines);

void BM_ScreenFullFloodFill(benchmark::State& state) {
  Screen s;
  s.SetColor(8);
  s.Rectangle(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1);
  int color = 1;
  for (auto _ : state) {
    s.SetFillStyle(platform::SolidFill, color);
    // After 7 comes 7 % 7 + 1 = 1, so each pass fills with another colour than the last.
    color = color % 7 + 1;  // never the border colour
    s.FloodFill(320, 240, 8);
    benchmark::DoNotOptimize(s.pixels().data());
  }
}
BENCHMARK(BM_ScreenFullFloodFill);

void BM_ScreenImageRoundTrip(benchmark::State& state) {
  Screen s;
  s.SetFillStyle(platform::HatchFill, 3);
  s.Bar(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1);
  std::vector<uint8_t> image(Screen::ImageSize(100, 100, 399, 299));
  for (auto _ : state) {
    s.GetImage(100, 100, 399, 299, image);
    // Lands 10 right and 10 up, overlapping its source, so the next pass reads pixels this one
    // wrote.
    s.PutImage(110, 90, image, platform::NormalPut);
    benchmark::DoNotOptimize(s.pixels().data());
  }
}
BENCHMARK(BM_ScreenImageRoundTrip);

}  // namespace
