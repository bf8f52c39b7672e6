// AttributionManager: connects the install-attribution SDK with this app's key when its scene
// starts and each time the app comes back from the background (only with useOnAndroid).
//
// The key is a setting that is never shown: the state dump prints "(set)" or "(empty)" for it
// and nothing logs it.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"

namespace minihub {

// A setting's text that is read from the scene but never written out.
struct SecretText {
  std::string value;
  bool empty() const { return value.empty(); }
};

template <>
struct FieldCodec<SecretText> {
  static void Read(const Json& j, SecretText& out, FieldContext& c) {
    if (!j.is_string()) c.Fail("expected a text, found " + JsonTypeName(j));
    out.value = j.get<std::string>();
  }
  static Json Write(const SecretText& v) { return v.empty() ? "(empty)" : "(set)"; }
};

class AttributionManager : public Component {
 public:
  static inline Ref<AttributionManager> Instance;

  bool dntDestroyOnLoad = false;
  SecretText apiKey;
  bool useOnAndroid = false;

  void VelkinConnect();

  void OnCreated() override;
  void OnSceneStart() override;
  void OnAppPause(bool paused) override;

  static void DescribeFields(FieldTable<AttributionManager>& t) {
    t.Field("dntDestroyOnLoad", &AttributionManager::dntDestroyOnLoad)
        .Field("apiKey", &AttributionManager::apiKey)
        .Field("useOnAndroid", &AttributionManager::useOnAndroid);
  }
};

}  // namespace minihub
