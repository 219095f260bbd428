#include <benchmark/benchmark.h>

#include <string>

#include "util/text.h"

namespace {

// The line editor counts ligature pairs and narrow letters on every key of a full field.
void BM_CountOccurrences(benchmark::State& state) {
  std::string text;
  while (text.size() < 255) text += "la lil filled ";
  text.resize(255);
  for (auto _ : state) {
    benchmark::DoNotOptimize(CountOccurrences("l", text));
    benchmark::DoNotOptimize(CountOccurrences("la", text));
  }
}
BENCHMARK(BM_CountOccurrences);

}  // namespace
