/*
 * Builds events from SDK parameters or from designer texts. The text constructor chooses a parser
 * by valueType and runs it through ParseValue; an exception from there leaves the constructor, so
 * no partly filled event comes into being.
 */
#include "services/analytics_types.h"

#include "platform/engine/text.h"

namespace minihub {
namespace {

// The parse function returns a value that tests false when the text is not a T. "42" as Long gives
// the integer 42, while "4x2" for "points" throws with the message: Parameter "points": "4x2" is
// not a Long value.
template <class T, class Parse>
T ParseValue(const AnalitycsParameter& parameter, const char* typeName, Parse parse) {
  // A missing text reads as zero; anything else must be a whole number of the type.
  if (parameter.value.empty()) return T{};
  auto value = parse(parameter.value);
  if (!value)
    throw NumberFormatError("Parameter \"" + parameter.name + "\": \"" + parameter.value +
                            "\" is not a " + typeName + " value");
  return *value;
}

}  // namespace

std::string AnalyticsEventer_Parameter::ToString() const {
  return "Name = " + parameterName + "    ,    Value = " + parameterValue;
}

AnalitycsEvent::AnalitycsEvent(std::string name, const std::vector<AnalyticsParameter>& parameters)
    : eventName(std::move(name)) {
  for (const AnalyticsParameter& parameter : parameters)
    if (!parameter.empty()) parameters_.push_back(parameter);
}

AnalitycsEvent::AnalitycsEvent(std::string name, const std::vector<AnalitycsParameter>& parameters)
    : eventName(std::move(name)) {
  for (const AnalitycsParameter& parameter : parameters) {
    switch (parameter.valueType) {
      case ParameterValueType::Long:
        parameters_.emplace_back(parameter.name,
                                 ParseValue<int64_t>(parameter, "Long", ParseInt64));
        break;
      case ParameterValueType::Double:
        parameters_.emplace_back(parameter.name,
                                 ParseValue<double>(parameter, "Double", ParseDouble));
        break;
      // String lands here, and so does a number outside the enum: the text is passed on unread.
      default:
        parameters_.emplace_back(parameter.name, parameter.value);
        break;
    }
  }
}

void AnalitycsEvent::AddParameter(const std::vector<AnalyticsParameter>& parameters) {
  parameters_.insert(parameters_.end(), parameters.begin(), parameters.end());
}

}  // namespace minihub
