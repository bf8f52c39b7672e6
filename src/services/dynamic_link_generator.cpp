/*
 * Turns parameter lists into share links and incoming links back into parameter lists. On the way
 * out, DeepLink joins the parameters, CreateDynamicLinkComponents adds the app's identifiers and
 * preview, and the link service shortens the result, which ends up in currentUrl. On the way in,
 * OnDynamicLink drops repeats and ParseParameters splits the text, stores it and raises
 * OnGetParameters. OnCreated has to run before analytics readiness, because InitializeVantel uses
 * the service pointer taken there. State touched by the link thread sits behind two mutexes, and
 * neither is held while listeners run.
 */
#include "services/dynamic_link_generator.h"

#include <limits>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/singleton.h"
#include "platform/engine/text.h"
#include "platform/session/static_events.h"
#include "platform/ui/clickable.h"
#include "services/analytics.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(DynamicLinkGenerator);
MINIHUB_STATIC_EVENT(DynamicLinkGenerator, OnShortUrlGenerated);
MINIHUB_STATIC_EVENT(DynamicLinkGenerator, OnGetParameters);
// The test operations and the share hook, for scene buttons.
MINIHUB_CLICKABLE(DynamicLinkGenerator, GenShortUrlTest);
MINIHUB_CLICKABLE(DynamicLinkGenerator, GenerateLongLinkTest);
MINIHUB_CLICKABLE(DynamicLinkGenerator, OpenUrlTest);
MINIHUB_CLICKABLE(DynamicLinkGenerator, Share);

namespace {

// Guards lastReceived, which belongs to the process and not to one component, so a component
// created by a later scene still recognises a link that an earlier one handled.
std::mutex lastReceivedMutex;
std::string lastReceived;

}  // namespace

// Clearing lastReceived along with the events makes a link seen before the reset count as new
// afterwards.
MINIHUB_PROCESS_STATICS(DynamicLinkGenerator) {
  DynamicLinkGenerator::Instance = {};
  DynamicLinkGenerator::OnShortUrlGenerated.Clear();
  DynamicLinkGenerator::OnGetParameters.Clear();
  std::lock_guard lock(lastReceivedMutex);
  lastReceived.clear();
}

const std::string DynamicLinkGenerator::kDomainUriPrefixInvalidError =
    "kDomainUriPrefix is not valid, link shortening will fail.\n"
    "To resolve this:\n"
    "* Open the link service's console at https://links.minihub.example/console\n"
    "* Open the Links tab of the console\n"
    "* Copy the domain e.g https://minihub.links.example\n"
    "* Replace the value of kDomainUriPrefix with the copied domain.\n";

std::string DynamicLinkGenerator::lastRecievedUrl() {
  std::lock_guard lock(lastReceivedMutex);
  return lastReceived;
}

// Returns a copy made under the lock, since the link thread may replace the list at any moment.
std::vector<std::string> DynamicLinkGenerator::inputParameters() const {
  std::lock_guard lock(mutex_);
  return inputParameters_;
}

void DynamicLinkGenerator::OnCreated() {
  PublishInstance(*this, Instance, /*surviveSceneLoads=*/false);
  // The service pointer and the seed are taken here, on the frame thread, so that later work on
  // the worker and link threads needs neither the engine nor its random generator.
  service_ = &DynamicLinkService::Of(engine());
  random_.Seed(
      static_cast<uint64_t>(engine().random().Range(0, std::numeric_limits<int32_t>::max())));
}

void DynamicLinkGenerator::OnEnabled() {
  Analytics::OnAnalyticsInit.Subscribe(
      Delegate<void()>::Of<&DynamicLinkGenerator::InitializeVantel>(*this));
}

// Ends only the wait for analytics readiness. A link subscription already made by InitializeVantel
// stays until OnDestroyed, so a disabled component still handles incoming links.
void DynamicLinkGenerator::OnDisabled() {
  Analytics::OnAnalyticsInit.Unsubscribe(
      Delegate<void()>::Of<&DynamicLinkGenerator::InitializeVantel>(*this));
}

void DynamicLinkGenerator::OnDestroyed() {
  if (service_ != nullptr)
    service_->OnDynamicLinkReceived.Unsubscribe(
        Delegate<void(ReceivedDynamicLink)>::Of<&DynamicLinkGenerator::OnDynamicLink>(*this));
}

// The exchange lets only the first call through, so readiness raised again, for example after a
// disable and enable, does not subscribe to the link service twice.
void DynamicLinkGenerator::InitializeVantel() {
  // Analytics readiness runs on a worker: only the subscription and the flag happen here.
  if (vantelInitialized.exchange(true)) return;
  service_->OnDynamicLinkReceived.Subscribe(
      Delegate<void(ReceivedDynamicLink)>::Of<&DynamicLinkGenerator::OnDynamicLink>(*this));
}

void DynamicLinkGenerator::OnDynamicLink(ReceivedDynamicLink link) {
  {
    // The lock covers just the compare and store. It is released before ParseParameters because a
    // listener raised from there may call lastRecievedUrl, which takes the same non-recursive
    // mutex.
    std::lock_guard lock(lastReceivedMutex);
    if (link.url == lastReceived) return;  // the same link delivered again
    lastReceived = link.url;
  }
  ParseParameters(link.url);
}

// Cuts the text at each "_" and drops empty pieces: "10_20" gives "10" and "20", and "_null" gives
// just "null". The loop ends because start moves past each separator, or past the end after the
// last piece.
std::vector<std::string> DynamicLinkGenerator::SplitParameters(std::string_view query) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('_', start);
    if (end == std::string_view::npos) end = query.size();
    if (end > start) pieces.emplace_back(query.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

void DynamicLinkGenerator::ParseParameters(const std::string& recievedString) {
  // This return and the one for an empty query leave inputParameters_ as the previous link set it.
  if (recievedString.size() > kMaxReceivedLength) {
    Log::Warning("Incoming link of " + IntText(int64_t(recievedString.size())) +
                 " bytes ignored (longer than " + IntText(int64_t(kMaxReceivedLength)) + ")");
    return;
  }
  std::string_view query = recievedString;
  // Everything after the first "?" is the query; a text without one is split whole.
  size_t mark = query.find('?');
  if (mark != std::string_view::npos) query = query.substr(mark + 1);
  if (query.empty()) {
    DebugLog("Recieved string is empty!");
    return;
  }
  std::vector<std::string> pieces = SplitParameters(query);
  for (const std::string& piece : pieces) DebugLog(piece);
  {
    // Stored before the checks below, so a link without parameters leaves the single entry "null"
    // in inputParameters_ although OnGetParameters is not raised.
    std::lock_guard lock(mutex_);
    inputParameters_ = pieces;
  }
  if (pieces.empty()) return;
  if (pieces[0] == "null") {
    DebugLog("Recieved string with no params!");
    return;
  }
  // Exactly eight pieces get a random number as a ninth, in both the stored list and the one
  // listeners receive: "1_2_3_4_5_6_7_8" arrives as nine entries. Any other count passes
  // unchanged. The lock also covers random_.
  if (pieces.size() == 8) {
    std::lock_guard lock(mutex_);
    inputParameters_.push_back(IntText(random_.Range(0, 100000000)));
    pieces = inputParameters_;
  }
  if (OnGetParameters.HasSubscribers()) OnGetParameters.Raise(pieces);
}

std::optional<std::string> DynamicLinkGenerator::DeepLink(const std::vector<std::string>& params) {
  // The leading "_" is harmless on reading, as SplitParameters drops the empty piece before it and
  // leaves "null".
  if (params.empty()) return std::string(kLinkBase) + "_null";
  std::string link = kLinkBase;
  // Each check protects the round trip: {"a_b", "c"} would read back as three parameters, and an
  // empty one would vanish and shift those after it. "null" is refused only in first place, so
  // {"10", "null"} is built as "10_null".
  for (size_t i = 0; i < params.size(); i++) {
    const std::string& p = params[i];
    if (p.find('_') != std::string::npos) {
      Log::Error("Link parameter \"" + ShortQuote(p) +
                 "\" holds the separator \"_\"; no link is built");
      return std::nullopt;
    }
    if (p.empty()) {
      Log::Error("Link parameter " + IntText(int64_t(i + 1)) + " is empty; no link is built");
      return std::nullopt;
    }
    // A first "null" reads back as a link without parameters, as an empty list is written.
    // (A change: it used to be built and its parameters lost on the way back.)
    if (i == 0 && p == "null") {
      Log::Error(
          "Link parameter 1 is \"null\", which reads back as no parameters; no link is built");
      return std::nullopt;
    }
    if (i > 0) link += "_";
    link += p;
  }
  return link;
}

std::optional<DynamicLinkComponents> DynamicLinkGenerator::CreateDynamicLinkComponents(
    const std::vector<std::string>& param) {
  std::optional<std::string> deepLink = DeepLink(param);
  if (!deepLink) return std::nullopt;
  DynamicLinkComponents components;
  components.link = *deepLink;
  components.domainUriPrefix = kDomainUriPrefix;
  components.androidParameters.packageName = androidBundle;
  components.iosParameters.bundleId = iosBundle;
  components.iosParameters.appStoreId = iosStoreID;
  components.socialMetaTagParameters.title = engine().app().productName;
  components.socialMetaTagParameters.description = GetLocalizedDescription();
  components.socialMetaTagParameters.imageUrl = iconUrl.empty() ? kDefaultIconUrl : iconUrl;
  return components;
}

std::string DynamicLinkGenerator::GetLocalizedDescription() const {
  if (engine().app().systemLanguage == "Russian" && !ruDescription.empty()) return ruDescription;
  return engDescription;
}

std::optional<std::string> DynamicLinkGenerator::CreateLongLink() {
  std::optional<DynamicLinkComponents> components = CreateDynamicLinkComponents(paramList);
  if (!components) return std::nullopt;
  return components->LongDynamicLink();
}

// The list stays in paramList, so a later CreateLongLink uses the same parameters. The result
// object is dropped here; success shows through currentUrl and OnShortUrlGenerated, failure only
// in the debug log.
void DynamicLinkGenerator::GenerateShortLink(std::vector<std::string> params) {
  paramList = std::move(params);
  CreateAndDisplayShortLinkAsync();
}

std::shared_ptr<ShortLinkResult> DynamicLinkGenerator::CreateAndDisplayShortLinkAsync() {
  return CreateAndDisplayShortLinkAsync(DynamicLinkOptions{});
}

std::shared_ptr<ShortLinkResult> DynamicLinkGenerator::CreateAndDisplayShortLinkAsync(
    const DynamicLinkOptions& options) {
  // Both early exits return an already failed result without calling the service, and
  // OnShortUrlGenerated is not raised for them.
  if (kDomainUriPrefix == kInvalidDomainUriPrefix) {
    DebugLog(kDomainUriPrefixInvalidError);
    return ShortLinkResult::Failed(kDomainUriPrefixInvalidError);
  }
  std::optional<DynamicLinkComponents> components = CreateDynamicLinkComponents(paramList);
  if (!components) return ShortLinkResult::Failed("A link parameter cannot be carried");
  DebugLog("Generated long link " + components->LongDynamicLink());
  std::shared_ptr<ShortLinkResult> result = service_->GetShortLinkAsync(*components, options);
  // The component may be destroyed before the service answers, so the continuation holds a Ref and
  // tests it before use.
  Ref<DynamicLinkGenerator> self = *this;
  result->ContinueOnFrameThread(engine(), [self](const ShortLinkResult& done) {
    if (!self) return;
    switch (done.state()) {
      case ShortLinkResult::State::Cancelled:
        self->DebugLog("Short link creation canceled");
        return;
      case ShortLinkResult::State::Failed:
        self->DebugLog("Short link creation failed " + done.error());
        return;
      case ShortLinkResult::State::Running:
        return;
      case ShortLinkResult::State::Done:
        break;
    }
    ShortDynamicLink link = done.result();
    self->DebugLog("Generated short link " + link.url);
    // Set before the event so that listeners can read the new link from currentUrl.
    self->currentUrl = link.url;
    OnShortUrlGenerated.Raise();
    // Tested again because a listener of the event may have destroyed the component.
    if (self && self->debug && !link.warnings.empty()) {
      self->DebugLog("Warnings:");
      for (const std::string& warning : link.warnings) self->DebugLog("  " + warning);
    }
  });
  return result;
}

void DynamicLinkGenerator::DebugLog(const std::string& s) const {
  if (debug) Log::Info(s);
}

Task DynamicLinkGenerator::ShareTask() {
  // Handing the link to the platform's share sheet goes here; for now a frame and no more.
  co_await NextFrame{};
}

void DynamicLinkGenerator::Share() {
  StartTask(ShareTask());
}

void DynamicLinkGenerator::Share(const std::string& /*newUrl*/) {
  StartTask(ShareTask());
}

void DynamicLinkGenerator::GenShortUrlTest() {
  GenerateShortLink({"10", "20", "30", "40"});
}

// Builds from the current paramList without the service, and replaces currentUrl without raising
// OnShortUrlGenerated. A refused parameter leaves currentUrl as it was.
void DynamicLinkGenerator::GenerateLongLinkTest() {
  std::optional<std::string> link = CreateLongLink();
  if (!link) return;
  currentUrl = *link;
  Log::Info("Long dynamic link " + currentUrl);
}

void DynamicLinkGenerator::OpenUrlTest() {
  if (!currentUrl.empty()) engine().app().OpenURL(currentUrl);
}

}  // namespace minihub
