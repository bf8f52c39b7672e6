/*
 * Drives the link generator through a simulated engine, link service and analytics SDK. Build
 * subscribes the fixture to the generator's static events and creates a scene, and each test then
 * calls the generator directly or sends links through the service. Incoming links are raised on
 * the service's delivery thread, so a test waits for delivery before it compares, and the recorded
 * events are guarded by a mutex. Short links end in a later frame, so those tests run frames
 * before they look at the result. Restart replaces the engine and clears the static events, so
 * Build has to follow it.
 */
#include "services/dynamic_link_generator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"
#include "platform/sdk/links/simulated_dynamic_link_service.h"
#include "platform/testing/engine_fixture.h"
#include "platform/ui/label.h"
#include "services/analytics.h"
#include "services/link_parameters_label.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Params = std::vector<std::string>;

// Ends in the "?" before the parameters, as the encoded links below show ("share%2F%3F" and then
// the parameters), so tests append text such as "a_b" directly.
const std::string kBase = DynamicLinkGenerator::kLinkBase;

// The fixture's members outlive a Restart: raised and shortUrls keep growing over several Build
// calls in one test, and made points into the old scene until the next Build.
class DynamicLinkGeneratorTest : public EngineTest {
 protected:
  // Serves as the accessor too: repeated calls reach the service of the current engine, so what
  // one call configures is seen by the next.
  SimulatedDynamicLinkService& service() { return SimulatedDynamicLinkService::Install(engine()); }

  // Analytics, the generator, and a label that shows incoming parameters; analytics ready.
  DynamicLinkGenerator& Build(const std::string& prefix = "https://minihub.links.example",
                              bool settle = true) {
    // Subscribed per process: a restart clears the static events.
    static const char key = 0;
    // The address of a static char is the delegate's key, and each of the two listeners has its
    // own.
    DynamicLinkGenerator::OnGetParameters.Subscribe(
        Delegate<void(Params)>::Bind(&key, [this](Params p) {
          // Runs on whichever thread raised the event, often the link service's, while the test
          // thread may be in Raised().
          std::lock_guard lock(mutex);
          raised.push_back(std::move(p));
          raisedOn.push_back(std::this_thread::get_id());
        }));
    static const char shortKey = 0;
    DynamicLinkGenerator::OnShortUrlGenerated.Subscribe(
        Delegate<void()>::Bind(&shortKey, [this] { shortUrls++; }));
    BuildScene([&](Scene& s) {
      s.CreateObject("Analytics").AddComponent<Analytics>();
      made =
          &s.CreateObject("Links").AddComponent<DynamicLinkGenerator>([&](DynamicLinkGenerator& g) {
            // The parsing tests look for lines which the generator logs for debugging.
            g.debug = true;
            g.kDomainUriPrefix = prefix;
            g.androidBundle = "app.minihub";
            g.iosBundle = "app.minihub.ios";
            g.iosStoreID = "123456";
            g.engDescription = "Play with me";
            g.ruDescription = "Играй со мной";
          });
      SceneObject& shown = s.CreateObject("Shown");
      shown.AddComponent<Label>();
      shown.AddComponent<LinkParametersLabel>();
    });
    // The frame and the wait for the workers let the analytics check finish, after which the
    // generator listens for links. With settle false a test gets the generator before that point.
    // The log is cleared last, so tests see none of the start-up messages.
    Frames(1);
    if (settle) engine().workers().WaitIdle();
    log.Clear();
    return *made;
  }

  // Returns a copy made under the lock, so a test can compare it while further links are still
  // being delivered.
  std::vector<Params> Raised() {
    std::lock_guard lock(mutex);
    return raised;
  }

  // The generator of the latest Build; valid until the next Restart or until its object is
  // destroyed.
  DynamicLinkGenerator* made = nullptr;
  std::mutex mutex;
  std::vector<Params> raised;
  // Runs parallel to raised, one thread id for each event, and is guarded by the same mutex.
  std::vector<std::thread::id> raisedOn;
  int shortUrls = 0;
};

// Round trip: DeepLink joins the parameters with "_" after the base, and ParseParameters splits
// the same text back into the same list.
TEST_F(DynamicLinkGeneratorTest, BuiltLinksReadBackAsTheirParameters) {
  DynamicLinkGenerator& links = Build();
  std::optional<std::string> deep = DynamicLinkGenerator::DeepLink({"10", "20", "30", "40"});
  ASSERT_TRUE(deep);
  EXPECT_EQ(*deep, kBase + "10_20_30_40");
  links.ParseParameters(*deep);
  EXPECT_THAT(Raised(), ElementsAre(Params{"10", "20", "30", "40"}));

  // No parameters: the "null" mark, read back as nothing raised.
  EXPECT_EQ(DynamicLinkGenerator::DeepLink({}), kBase + "_null");
  links.ParseParameters(kBase + "_null");
  // Still the one event of the first link, so the "null" link added none.
  EXPECT_EQ(Raised().size(), 1u);
  EXPECT_TRUE(log.Contains("Recieved string with no params!"));
}

TEST_F(DynamicLinkGeneratorTest, ReadingOutsideTextNeverFailsAndRaisesOnlyRealParameters) {
  DynamicLinkGenerator& links = Build();
  // The length is given because a plain literal would end at the zero byte: x, ?, a, \0, b, _ and
  // c make 7 bytes.
  std::string nul("x?a\0b_c", 7);
  // Neither 0xff nor 0xfe occurs in UTF-8, and 0xc3 begins a sequence that is cut off here. The
  // split works on bytes and must pass them through unchanged.
  std::string badUtf8 = "x?\xff\xfe_\xc3";
  struct Case {
    std::string text;
    // Without a value, no event may be raised for the text.
    std::optional<Params> raised;
    const char* debugLine;
  };
  // Empty pieces are dropped, so "a__b_" gives a and b, and separators alone give no event. Seven
  // and nine parameters stand here without eight, which has a test of its own because a number is
  // added to it.
  const Case cases[] = {
      {"x?a__b_", Params{"a", "b"}, nullptr},
      {"x?", std::nullopt, "Recieved string is empty!"},
      {"", std::nullopt, "Recieved string is empty!"},
      {"x?___", std::nullopt, nullptr},
      {"no_mark", Params{"no", "mark"}, nullptr},  // no "?": the whole text
      {"a?b?c_d", Params{"b?c", "d"}, nullptr},    // after the first "?" only
      {nul, Params{std::string("a\0b", 3), "c"}, nullptr},
      {badUtf8, Params{"\xff\xfe", "\xc3"}, nullptr},
      {"x?1_2_3_4_5_6_7", Params{"1", "2", "3", "4", "5", "6", "7"}, nullptr},
      {"x?1_2_3_4_5_6_7_8_9", Params{"1", "2", "3", "4", "5", "6", "7", "8", "9"}, nullptr},
      {"x?" + std::string(1 << 20, '_'), std::nullopt, nullptr},  // 1 MB: ignored with a warning
  };
  for (const Case& c : cases) {
    // Cut short because one of the texts is a megabyte long.
    SCOPED_TRACE(c.text.substr(0, 40));
    log.Clear();
    // Events pile up over the cases, so each case is judged by how much the count grows.
    size_t before = Raised().size();
    links.ParseParameters(c.text);
    std::vector<Params> now = Raised();
    if (c.raised) {
      ASSERT_EQ(now.size(), before + 1);
      EXPECT_EQ(now.back(), *c.raised);
    } else {
      EXPECT_EQ(now.size(), before);
    }
    if (c.debugLine) {
      EXPECT_TRUE(log.Contains(c.debugLine));
    }
  }
  // The log was cleared at the start of each case, so these are the warnings of the last one: 2
  // bytes of "x?" plus 1048576 separators make 1048578.
  EXPECT_THAT(log.Texts(LogLevel::Warning),
              ElementsAre("Incoming link of 1048578 bytes ignored (longer than 8192)"));
}

// A list of exactly eight gets a ninth entry: a decimal number of at most eight digits without
// leading zeros.
TEST_F(DynamicLinkGeneratorTest, EightParametersArriveAsNineWithARandomNumber) {
  DynamicLinkGenerator& links = Build();
  // Repeated because the added number is random, and one run could miss a badly formed one.
  for (int run = 0; run < 20; run++) links.ParseParameters("x?1_2_3_4_5_6_7_8");
  for (const Params& p : Raised()) {
    ASSERT_EQ(p.size(), 9u);
    const std::string& extra = p[8];
    EXPECT_LE(extra.size(), 8u);
    EXPECT_TRUE(extra == "0" || extra[0] != '0') << extra;
    EXPECT_EQ(extra.find_first_not_of("0123456789"), std::string::npos) << extra;
  }
  EXPECT_EQ(links.inputParameters().size(), 9u);
}

// "null", a "_" inside a parameter and an empty parameter would each be lost or split on reading,
// so all three ways of building a link must refuse them.
TEST_F(DynamicLinkGeneratorTest, AParameterThatWouldNotReadBackBuildsNothing) {
  DynamicLinkGenerator& links = Build();
  for (const Params& params : {Params{"null", "5"}, Params{"10", "a_b"}, Params{"10", "", "20"}}) {
    log.Clear();
    // CreateLongLink and GenerateLongLinkTest take their parameters from paramList, while
    // GenerateShortLink is handed them.
    links.paramList = params;
    EXPECT_FALSE(links.CreateLongLink());
    links.GenerateShortLink(params);
    links.GenerateLongLinkTest();
    Frames(3);
    // One error for each of the three calls.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 3u);
  }
  // The log holds the last list only, {"10", "", "20"}; parameters are counted from 1, so the
  // empty one is number 2.
  EXPECT_TRUE(log.Contains("Link parameter 2 is empty; no link is built"));
  links.paramList = {"null"};
  log.Clear();
  links.CreateLongLink();
  EXPECT_TRUE(log.Contains(
      "Link parameter 1 is \"null\", which reads back as no parameters; no link is built"));
  links.paramList = {"10", std::string(100000, 'x') + "_"};
  log.Clear();
  links.CreateLongLink();
  ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  EXPECT_LT(log.Texts(LogLevel::Error)[0].size(), 200u);  // quoted in part
  links.paramList = {"a_b"};
  log.Clear();
  links.CreateLongLink();
  EXPECT_THAT(log.Texts(LogLevel::Error),
              ElementsAre("Link parameter \"a_b\" holds the separator \"_\"; no link is built"));
  // Covers all the lists above: no refused link reached the service or changed currentUrl.
  EXPECT_TRUE(service().ShortLinkRequests().empty());
  EXPECT_EQ(links.currentUrl, "");
  EXPECT_EQ(shortUrls, 0);
}

TEST_F(DynamicLinkGeneratorTest, LinkComponentsCarryTheAppAndItsPreview) {
  for (const char* language : {"English", "Russian"}) {
    SCOPED_TRACE(language);
    Restart();
    // Set after Restart, which brings a new engine, and before Build, so the generator is created
    // with these values in place.
    engine().app().systemLanguage = language;
    engine().app().productName = "Mini Hub";
    DynamicLinkGenerator& links = Build();
    // An empty icon address selects the default icon checked below.
    links.iconUrl = "";
    std::optional<DynamicLinkComponents> c = links.CreateDynamicLinkComponents({"7"});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->link, kBase + "7");
    EXPECT_EQ(c->domainUriPrefix, "https://minihub.links.example");
    EXPECT_EQ(c->androidParameters.packageName, "app.minihub");
    EXPECT_EQ(c->iosParameters.bundleId, "app.minihub.ios");
    EXPECT_EQ(c->iosParameters.appStoreId, "123456");
    EXPECT_EQ(c->socialMetaTagParameters.title, "Mini Hub");
    EXPECT_EQ(c->socialMetaTagParameters.imageUrl, DynamicLinkGenerator::kDefaultIconUrl);
    EXPECT_EQ(c->socialMetaTagParameters.description,
              std::string(language) == "Russian" ? "Играй со мной" : "Play with me");
    // A Russian device without a Russian text gets the English one.
    links.ruDescription = "";
    EXPECT_EQ(links.GetLocalizedDescription(), "Play with me");
  }
  // Uses the generator of the last pass, the Russian one whose Russian text was just emptied;
  // hence the English description. Its paramList is empty, so the link carries "_null".
  EXPECT_EQ(made->CreateLongLink().value(),
            "https://minihub.links.example/?link=https%3A%2F%2Fminihub.example%2Fshare%2F%3F_null"
            "&android=app.minihub&ios=app.minihub.ios&store=123456&title=Mini%20Hub"
            "&description=Play%20with%20me&image=https%3A%2F%2Fminihub.example%2Fshare%2Ficon.png");
}

// The long link is logged inside the call, but the service's answer is handled in a later frame.
// Only a finished request stores the address, raises the event and prints the service's warnings.
TEST_F(DynamicLinkGeneratorTest, ShortLinkEndsOnAFrameAsTheServiceAnswers) {
  struct Case {
    ShortLinkResult::State outcome;
    const char* line;
    bool stored;
  };
  const Case cases[] = {
      {ShortLinkResult::State::Done, "Generated short link https://minihub.links.example/s1", true},
      {ShortLinkResult::State::Failed,
       "Short link creation failed Short link request refused by the link service", false},
      {ShortLinkResult::State::Cancelled, "Short link creation canceled", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Restart();
    // Restart leaves the fixture's own counter alone, so each case resets it.
    shortUrls = 0;
    DynamicLinkGenerator& links = Build();
    // The outcome and the warnings have to be set before the request is made.
    service().SetNextShortLink(c.outcome);
    service().SetWarnings({"path too long"});
    links.GenShortUrlTest();
    EXPECT_EQ(links.paramList, (Params{"10", "20", "30", "40"}));
    EXPECT_TRUE(
        log.Contains("Generated long link https://minihub.links.example/?link="
                     "https%3A%2F%2Fminihub.example%2Fshare%2F%3F10_20_30_40"
                     "&android=app.minihub&ios=app.minihub.ios&store=123456"
                     "&title=minihub&description=Play%20with%20me"
                     "&image=https%3A%2F%2Fminihub.example%2Fshare%2Ficon.png"));
    EXPECT_FALSE(log.Contains(c.line));  // not inside the call
    Frames(2);
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(links.currentUrl, c.stored ? "https://minihub.links.example/s1" : "");
    EXPECT_EQ(shortUrls, c.stored ? 1 : 0);
    EXPECT_EQ(log.Contains("  path too long"), c.stored);
  }
}

// With the placeholder prefix the returned result has already failed before a frame runs, and the
// service is not asked at all.
TEST_F(DynamicLinkGeneratorTest, PlaceholderDomainFailsAtOnceWithoutAsking) {
  DynamicLinkGenerator& links = Build(DynamicLinkGenerator::kInvalidDomainUriPrefix);
  std::shared_ptr<ShortLinkResult> result = links.CreateAndDisplayShortLinkAsync();
  EXPECT_TRUE(result->IsFaulted());
  EXPECT_EQ(result->error(), DynamicLinkGenerator::kDomainUriPrefixInvalidError);
  EXPECT_TRUE(log.Contains(DynamicLinkGenerator::kDomainUriPrefixInvalidError));
  Frames(3);
  EXPECT_TRUE(service().ShortLinkRequests().empty());
  EXPECT_EQ(shortUrls, 0);
}

TEST_F(DynamicLinkGeneratorTest, LongLinkTestAndOpeningIt) {
  DynamicLinkGenerator& links = Build();
  // currentUrl is still empty here, so there is nothing to open.
  links.OpenUrlTest();
  EXPECT_THAT(engine().app().openedUrls, IsEmpty());
  links.paramList = {"5"};
  links.GenerateLongLinkTest();
  EXPECT_EQ(links.currentUrl, links.CreateLongLink().value());
  EXPECT_TRUE(log.Contains("Long dynamic link " + links.currentUrl));
  links.OpenUrlTest();
  EXPECT_THAT(engine().app().openedUrls, ElementsAre(links.currentUrl));
}

TEST_F(DynamicLinkGeneratorTest, IncomingLinksAreReadOnTheLinkServiceThread) {
  DynamicLinkGenerator& links = Build();
  // Links are heard only once this is set, so without it the deliveries below would prove nothing.
  ASSERT_TRUE(links.vantelInitialized);
  service().Receive(kBase + "a_b");
  service().Receive(kBase + "a_b");  // the same link again: read once
  service().Receive(kBase + "c");
  // Delivery runs on another thread; comparing before it ends would be a race.
  service().WaitDelivered();
  EXPECT_THAT(Raised(), ElementsAre(Params{"a", "b"}, Params{"c"}));
  {
    std::lock_guard lock(mutex);
    for (std::thread::id id : raisedOn) EXPECT_EQ(id, service().deliveryThread());
  }
  EXPECT_EQ(DynamicLinkGenerator::lastRecievedUrl(), kBase + "c");
  EXPECT_EQ(links.inputParameters(), Params{"c"});

  // The label's listener hands the parameters to the frame thread.
  EXPECT_FALSE(log.Contains("Link parameters: a, b (raised off the frame thread)"));
  Frames(1);
  // A superset is enough, since other information lines may be logged as well.
  EXPECT_THAT(log.Texts(LogLevel::Info),
              ::testing::IsSupersetOf({"Link parameters: a, b (raised off the frame thread)",
                                       "Link parameters: c (raised off the frame thread)"}));
  // Both links were handed over in order, so the label ends up with the later one.
  EXPECT_EQ(engine().scenes().FindObject("Shown")->GetComponent<Label>()->text, "c");
}

TEST_F(DynamicLinkGeneratorTest, LinksBeforeAnalyticsIsReadyAreNotHeardThread) {
  // The checks must be held before Build creates the analytics component.
  SimulatedAnalyticsSdk::Install(engine()).HoldChecks();
  DynamicLinkGenerator& links = Build("https://minihub.links.example", /*settle=*/false);
  service().Receive(kBase + "early");
  service().WaitDelivered();
  EXPECT_FALSE(links.vantelInitialized);
  SimulatedAnalyticsSdk::Install(engine()).ReleaseChecks();
  engine().workers().WaitIdle();
  EXPECT_TRUE(links.vantelInitialized);
  service().Receive(kBase + "late");
  service().WaitDelivered();
  // "early" was delivered before the generator listened and is not made up for later.
  EXPECT_THAT(Raised(), ElementsAre(Params{"late"}));

  // Destroyed, the generator stops listening.
  Destroy(links.object());
  Frames(1);
  service().Receive(kBase + "gone");
  service().WaitDelivered();
  EXPECT_EQ(Raised().size(), 1u);
}

}  // namespace
}  // namespace minihub

namespace minihub {
namespace {

// Two threads read links at once, so the parameters and the last address need their own locking
// inside the generator.
TEST_F(DynamicLinkGeneratorTest, ConcurrentLinksAndFrameThreadReadsShareTheState) {
  DynamicLinkGenerator& links = Build();
  // Each text differs, because a repeated link would be skipped and upset the count.
  for (int i = 0; i < 200; i++) service().Receive(kBase + std::to_string(i) + "_x");
  // Meanwhile the frame thread reads a link itself and looks at what was read.
  for (int i = 0; i < 200; i++) {
    links.ParseParameters(kBase + "frame_" + std::to_string(i));
    // The delivery thread may have replaced the list in between, but with another list that is not
    // empty.
    EXPECT_FALSE(links.inputParameters().empty());
    DynamicLinkGenerator::lastRecievedUrl();
  }
  service().WaitDelivered();
  // 200 links from the service plus 200 read by the frame thread.
  EXPECT_EQ(Raised().size(), 400u);
  Frames(1);
}

TEST_F(DynamicLinkGeneratorTest, LinksStillQueuedWhenTheProcessEndsAreDroppedSafelyThread) {
  // The returned reference is dropped, since Restart destroys that generator.
  Build();
  for (int i = 0; i < 100; i++) service().Receive(kBase + std::to_string(i));
  Restart();  // the old engine, its scene and its link service go while links are in flight
  DynamicLinkGenerator& links = Build();
  service().Receive(kBase + "after");
  service().WaitDelivered();
  // Looks at the new generator alone; how many of the 100 links were raised before the restart
  // varies from run to run.
  EXPECT_EQ(links.inputParameters(), Params{"after"});
}

}  // namespace
}  // namespace minihub
