// The reader of incoming share links, on any text: it must never crash, never keep more than a
// bounded text, and raise only parameters that are non-empty and free of the separator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/dynamic_link_generator.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

size_t lastLength = 0;

void OnParameters(std::vector<std::string> parameters) {
  Check(!parameters.empty());
  Check(parameters.size() <= minihub::DynamicLinkGenerator::kMaxReceivedLength / 2 + 2);
  for (size_t i = 0; i < parameters.size(); i++) {
    const std::string& p = parameters[i];
    Check(!p.empty());
    Check(p.find('_') == std::string::npos);
    Check(p.size() <= lastLength);
  }
  Check(parameters[0] != "null");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto generator = [] {
    auto g = std::make_shared<minihub::DynamicLinkGenerator>();
    g->debug = true;  // the progress lines take each piece too
    static const char key = 0;
    minihub::DynamicLinkGenerator::OnGetParameters.Subscribe(
        minihub::Delegate<void(std::vector<std::string>)>::Bind(&key, &OnParameters));
    return g;
  }();
  std::string text(reinterpret_cast<const char*>(data), size);
  lastLength = size;
  generator->ParseParameters(text);
  Check(generator->inputParameters().size() <= minihub::DynamicLinkGenerator::kMaxReceivedLength);
  return 0;
}
