// DynamicLinkGenerator: share links that carry a few text parameters, and the parameters of the
// link that opened the app.
//
//   DynamicLinkGenerator::Instance->GenerateShortLink({"10", "20"});  // -> OnShortUrlGenerated
//   DynamicLinkGenerator::OnGetParameters.Subscribe(listener);         // on the link thread
//
// The deep link is kLinkBase followed by the parameters joined with "_" (base + "_null" for
// none); the link service wraps it with this app's domain prefix, app identifiers and preview.
// A parameter that holds "_" (or is empty) would not read back as itself, so a link with one is
// refused with an error line and nothing is built.
//
// Threads: the component starts listening for incoming links when analytics is ready (on that
// worker); incoming links are read on the link service's own thread, and OnGetParameters is
// raised there, so listeners that touch scene objects hand the work to the frame thread
// (Engine::Post). Short-link completions arrive on the frame thread. Reading a link is bounded:
// a link longer than kMaxReceivedLength is ignored with a warning.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/fields.h"
#include "platform/engine/random.h"
#include "platform/engine/ref.h"
#include "platform/sdk/links/dynamic_link_service.h"

namespace minihub {

using GetParametersEvent = Event<std::vector<std::string>>;

class DynamicLinkGenerator : public Component {
 public:
  static constexpr const char* kInvalidDomainUriPrefix = "THIS_IS_AN_INVALID_DOMAIN";
  static const std::string kDomainUriPrefixInvalidError;
  // The app's own address that every deep link starts with.
  static constexpr const char* kLinkBase = "https://minihub.example/share/?";
  static constexpr const char* kDefaultIconUrl = "https://minihub.example/share/icon.png";
  static constexpr size_t kMaxReceivedLength = 8 * 1024;

  static inline Ref<DynamicLinkGenerator> Instance;
  static inline Event<> OnShortUrlGenerated;
  static inline GetParametersEvent OnGetParameters;

  bool debug = false;
  std::string kDomainUriPrefix = kInvalidDomainUriPrefix;
  std::string iconUrl = kDefaultIconUrl;
  std::string ruDescription;
  std::string engDescription;
  std::string androidBundle;
  std::string iosBundle;
  std::string iosStoreID;

  std::atomic<bool> vantelInitialized{false};
  std::string currentUrl;
  std::vector<std::string> paramList;

  // The last incoming link handled (for the whole run) and the parameters read from it; both
  // are written on the link thread.
  static std::string lastRecievedUrl();
  std::vector<std::string> inputParameters() const;

  void GenerateShortLink(std::vector<std::string> params);
  std::shared_ptr<ShortLinkResult> CreateAndDisplayShortLinkAsync();
  std::shared_ptr<ShortLinkResult> CreateAndDisplayShortLinkAsync(
      const DynamicLinkOptions& options);
  // Empty when a parameter cannot be carried (logged).
  std::optional<std::string> CreateLongLink();
  std::optional<DynamicLinkComponents> CreateDynamicLinkComponents(
      const std::vector<std::string>& param);
  std::string GetLocalizedDescription() const;
  void ParseParameters(const std::string& recievedString);
  void DebugLog(const std::string& s) const;
  void InitializeVantel();
  void Share();
  void Share(const std::string& newUrl);

  void GenShortUrlTest();
  void GenerateLongLinkTest();
  void OpenUrlTest();

  // The deep link for a list of parameters, or empty (with an error line) when one cannot be
  // carried.
  static std::optional<std::string> DeepLink(const std::vector<std::string>& params);
  // The parameters of a link text, as the reading rule gives them (before the ninth is added).
  static std::vector<std::string> SplitParameters(std::string_view query);

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

  static void DescribeFields(FieldTable<DynamicLinkGenerator>& t) {
    t.Field("debug", &DynamicLinkGenerator::debug)
        .Field("kDomainUriPrefix", &DynamicLinkGenerator::kDomainUriPrefix)
        .Field("iconUrl", &DynamicLinkGenerator::iconUrl)
        .Field("ruDescription", &DynamicLinkGenerator::ruDescription)
        .Field("engDescription", &DynamicLinkGenerator::engDescription)
        .Field("androidBundle", &DynamicLinkGenerator::androidBundle)
        .Field("iosBundle", &DynamicLinkGenerator::iosBundle)
        .Field("iosStoreID", &DynamicLinkGenerator::iosStoreID);
  }

 private:
  void OnDynamicLink(ReceivedDynamicLink link);
  Task ShareTask();

  // What the worker and link threads need, taken on the frame thread.
  DynamicLinkService* service_ = nullptr;
  mutable std::mutex mutex_;  // inputParameters_ and random_
  std::vector<std::string> inputParameters_;
  Random random_;
};

}  // namespace minihub
