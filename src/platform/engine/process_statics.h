// Per-process static state (static Instances, static events) and its reset.
//
// A new Engine is a new app process: it calls ResetAll, so every class that keeps statics
// registers one reset function, in its .cpp:
//
//   MINIHUB_PROCESS_STATICS(RewardedVideoController) {
//     RewardedVideoController::Instance = {};
//     RewardedVideoController::OnCurrencyChange.Clear();
//   }
#pragma once

namespace minihub {

class ProcessStatics {
 public:
  using Reset = void (*)();
  static bool Register(Reset reset);
  static void ResetAll();
};

#define MINIHUB_PROCESS_STATICS(Tag)                                   \
  static void MinihubResetStatics_##Tag();                             \
  [[maybe_unused]] static const bool minihubStaticsRegistered_##Tag =  \
      ::minihub::ProcessStatics::Register(&MinihubResetStatics_##Tag); \
  static void MinihubResetStatics_##Tag()

}  // namespace minihub
