// AlphaTween: moves a widget's alpha between two values over game time.
//
//   tween.ResetToBeginning();   // alpha at `from`, stopped
//   tween.PlayForward();        // towards `to` over `duration` seconds of scaled game time
//   tween.Toggle();             // towards the end opposite to the one it last played to
//   tween.Finish();             // straight to the end it is playing towards
//
// The widget is `target`, or the first widget on the tween's own object when that is not set.
// The tween moves in its frame step, so it stands still while its object is inactive and at
// time scale 0; a duration of 0 (or less) reaches the end at once. A tween that never played
// leaves the widget's alpha alone.
#pragma once

#include "platform/engine/ref.h"
#include "platform/ui/widget.h"

namespace minihub {

class AlphaTween : public Component {
 public:
  float from = 1;
  float to = 0;
  float duration = 1;
  Ref<Widget> target;

  // 0 at `from`, 1 at `to`.
  float factor() const { return factor_; }
  // The alpha at the current factor.
  float value() const { return from + (to - from) * factor_; }
  bool isPlaying() const { return playing_; }
  // Whether it last played (or is playing) towards `to`.
  bool forward() const { return forward_; }

  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  void Toggle() { Play(!forward_); }
  // Back to `from` and stopped; the direction it last played in is kept.
  void ResetToBeginning();
  // Ends at once at the end it is playing (or last played) towards.
  void Finish();

  void OnFrame() override;

  static void DescribeFields(FieldTable<AlphaTween>& t) {
    t.Field("from", &AlphaTween::from)
        .Field("to", &AlphaTween::to)
        .Field("duration", &AlphaTween::duration)
        .Field("target", &AlphaTween::target);
  }

 private:
  void Apply();
  Widget* TargetWidget() const;

  float factor_ = 0;
  bool playing_ = false;
  bool forward_ = false;  // a fresh tween rests at its beginning, so a toggle plays forward
};

}  // namespace minihub
