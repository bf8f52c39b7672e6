// The records of analytics events: the event being built, the text form of a typed parameter,
// the designer-editable string parameter, and the catalogue of event kinds.
//
//   AnalitycsEvent event("Level_Up_3");
//   event.AddParameter(AnalyticsParameter("level", int64_t{3}));
//   Analytics::Instance->AddLog(event);
//
//   // From texts (scene data): "42" as Long becomes an integer parameter; "4x2" throws.
//   AnalitycsEvent parsed("score", {AnalitycsParameter("points", "42")});
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/fields.h"
#include "platform/sdk/analytics/analytics_sdk.h"

namespace minihub {

enum class ParameterValueType : int32_t { String = 0, Long = 1, Double = 2 };

template <>
struct EnumNames<ParameterValueType> {
  static constexpr std::pair<ParameterValueType, const char*> values[] = {
      {ParameterValueType::String, "String"},
      {ParameterValueType::Long, "Long"},
      {ParameterValueType::Double, "Double"}};
};

// The event kinds the app declares; event names themselves are free text.
enum class AnalitycsEventType : int32_t {
  TotalScore = 0,
  GameModeClick = 1,
  ChestRewardEarned = 2,
  Bonus_Coin = 3,
  Bonus_Crystal = 4,
  RouletteFree = 5,
  RouletteVideo = 6,
  Buy = 7,
  SlimeBuy = 8,
  OsuGame = 9,
  HelixGame = 10,
  SlimeHitGame = 11,
  RateStar = 12,
  SlimeRoadGame = 13,
  GameHG = 14,
  PaintPopGame = 15,
  SRGame = 16,
  GameAmaze = 17,
  ColorFlippers = 18,
  Custom = 19,
};

template <>
struct EnumNames<AnalitycsEventType> {
  static constexpr std::pair<AnalitycsEventType, const char*> values[] = {
      {AnalitycsEventType::TotalScore, "TotalScore"},
      {AnalitycsEventType::GameModeClick, "GameModeClick"},
      {AnalitycsEventType::ChestRewardEarned, "ChestRewardEarned"},
      {AnalitycsEventType::Bonus_Coin, "Bonus_Coin"},
      {AnalitycsEventType::Bonus_Crystal, "Bonus_Crystal"},
      {AnalitycsEventType::RouletteFree, "RouletteFree"},
      {AnalitycsEventType::RouletteVideo, "RouletteVideo"},
      {AnalitycsEventType::Buy, "Buy"},
      {AnalitycsEventType::SlimeBuy, "SlimeBuy"},
      {AnalitycsEventType::OsuGame, "OsuGame"},
      {AnalitycsEventType::HelixGame, "HelixGame"},
      {AnalitycsEventType::SlimeHitGame, "SlimeHitGame"},
      {AnalitycsEventType::RateStar, "RateStar"},
      {AnalitycsEventType::SlimeRoadGame, "SlimeRoadGame"},
      {AnalitycsEventType::GameHG, "GameHG"},
      {AnalitycsEventType::PaintPopGame, "PaintPopGame"},
      {AnalitycsEventType::SRGame, "SRGame"},
      {AnalitycsEventType::GameAmaze, "GameAmaze"},
      {AnalitycsEventType::ColorFlippers, "ColorFlippers"},
      {AnalitycsEventType::Custom, "Custom"}};
};

// A parameter value text that does not parse as its declared type.
class NumberFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text form of one parameter; its type says how the value text is read.
struct AnalitycsParameter {
  ParameterValueType valueType = ParameterValueType::String;
  std::string name;
  std::string value;

  AnalitycsParameter() = default;
  AnalitycsParameter(std::string name, std::string value)
      : name(std::move(name)), value(std::move(value)) {}

  static void DescribeFields(FieldTable<AnalitycsParameter>& t) {
    t.Field("valueType", &AnalitycsParameter::valueType)
        .Field("name", &AnalitycsParameter::name)
        .Field("value", &AnalitycsParameter::value);
  }
};

// A string parameter as a designer writes it next to an event name.
struct AnalyticsEventer_Parameter {
  std::string parameterName;
  std::string parameterValue;

  AnalyticsEventer_Parameter() = default;
  AnalyticsEventer_Parameter(std::string name, std::string value)
      : parameterName(std::move(name)), parameterValue(std::move(value)) {}

  // "Name = a    ,    Value = b", the form of the debug dump.
  std::string ToString() const;

  static void DescribeFields(FieldTable<AnalyticsEventer_Parameter>& t) {
    t.Field("parameterName", &AnalyticsEventer_Parameter::parameterName)
        .Field("parameterValue", &AnalyticsEventer_Parameter::parameterValue);
  }
};

// One event on its way to the SDK: a name and its parameters in order.
class AnalitycsEvent {
 public:
  std::string eventName;

  explicit AnalitycsEvent(std::string name) : eventName(std::move(name)) {}
  // Copies the parameters in order, leaving out empty ones.
  AnalitycsEvent(std::string name, const std::vector<AnalyticsParameter>& parameters);
  // Reads each text by its type; a Long or Double text that does not parse throws
  // NumberFormatError (an empty text reads as 0).
  AnalitycsEvent(std::string name, const std::vector<AnalitycsParameter>& parameters);

  void AddParameter(const AnalyticsParameter& parameter) { parameters_.push_back(parameter); }
  // Appends every entry, empty ones included.
  void AddParameter(const std::vector<AnalyticsParameter>& parameters);
  // A copy of the current parameters.
  std::vector<AnalyticsParameter> GetParameters() const { return parameters_; }
  size_t parameterCount() const { return parameters_.size(); }

 private:
  std::vector<AnalyticsParameter> parameters_;
};

}  // namespace minihub
