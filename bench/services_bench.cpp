// Reading incoming share links and date headers: the work done per link or per probe answer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/net/http_date.h"
#include "services/dynamic_link_generator.h"

namespace minihub {
namespace {

// One generator serves the whole run, so its construction stays outside the timing and each parse
// after the first starts from an object that has already parsed the same link.
void ReadLink(benchmark::State& state, const std::string& link) {
  auto generator = std::make_shared<DynamicLinkGenerator>();
  for (auto _ : state) {
    generator->ParseParameters(link);
    benchmark::DoNotOptimize(generator->inputParameters());
  }
}

void BM_ReadLinkOfFourParameters(benchmark::State& state) {
  ReadLink(state, "https://minihub.example/share/?10_20_30_40");
}
BENCHMARK(BM_ReadLinkOfFourParameters);

void BM_ReadLinkOfLongestAcceptedLength(benchmark::State& state) {
  // Grows by two characters while they still fit, so the link ends at the limit or one character
  // short of it.
  std::string link = "https://minihub.example/share/?";
  while (link.size() + 2 <= DynamicLinkGenerator::kMaxReceivedLength) link += "a_";
  ReadLink(state, link);
}
BENCHMARK(BM_ReadLinkOfLongestAcceptedLength);

void BM_ReadLinkOfOneMegabyte(benchmark::State& state) {
  // 1 << 20 is 1,048,576 underscores, separators with nothing between them; the string is built
  // once, before the timed loop.
  ReadLink(state, "x?" + std::string(1 << 20, '_'));
}
BENCHMARK(BM_ReadLinkOfOneMegabyte);

void BM_ParseHttpDate(benchmark::State& state) {
  WallTime t;
  std::string error;
  for (auto _ : state)
    benchmark::DoNotOptimize(ParseHttpDate("Tue, 15 Nov 1994 08:12:31 GMT", t, error));
}
BENCHMARK(BM_ParseHttpDate);

}  // namespace
}  // namespace minihub
