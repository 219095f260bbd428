/*
 * Measures drawing text in the small stroke font, reported as lines per second because each pass
 * counts as 1,000 items.
 */
#include <benchmark/benchmark.h>

#include "platform/video/fonts.h"
#include "platform/video/screen.h"

namespace {

// 1,000 dialog-font lines of 40 characters, as a full screen of menus and lists draws them.
void BM_OutTextXYSmallFont(benchmark::State& state) {
  if (platform::LoadedStrokeFont(platform::SmallFont) == nullptr) {
    state.SkipWithError("SmallFont file not found");
    return;
  }
  platform::Screen screen;
  screen.SetTextStyle(platform::SmallFont, platform::HorizDir, 6);
  screen.SetColor(1);
  constexpr std::string_view kText = "Diskette 0042: Letters, invoices (1999)";
  static_assert(kText.size() == 39);
  // The 39 characters checked above and this full stop make the 40.
  const std::string text = std::string(kText) + ".";
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      screen.OutTextXY(10 + i % 200, (i * 16) % 460, text);
    }
    benchmark::DoNotOptimize(screen.pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_OutTextXYSmallFont)->Unit(benchmark::kMillisecond);

}  // namespace
