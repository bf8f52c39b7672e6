// LinkParametersLabel: shows what the share links did, on a label of its object (optional).
//
// It listens to DynamicLinkGenerator::OnGetParameters, which is raised on the link service's
// thread, and hands the work to the frame thread: there it logs "Link parameters: a, b (raised
// off the frame thread)" and puts the parameters on the label. A new short link is logged as
// "Short link: URL" and shown on `shortUrlLabel` when it is set (short links complete on the frame
// thread).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/portable/threads.h"
#include "platform/ui/label.h"

namespace minihub {

class LinkParametersLabel : public Component {
 public:
  Ref<Label> shortUrlLabel;

  void OnEnabled() override;
  void OnDisabled() override;

  static void DescribeFields(FieldTable<LinkParametersLabel>& t) {
    t.Field("shortUrlLabel", &LinkParametersLabel::shortUrlLabel);
  }

 private:
  void OnParameters(std::vector<std::string> parameters);
  void OnShortUrl();
  void Show(const std::vector<std::string>& parameters, bool onFrameThread);

  Engine* engine_ = nullptr;
  ThreadKey frameThread_ = ThreadKey::Current();
};

}  // namespace minihub
