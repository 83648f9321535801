/*
 * Reads and moves a parameter list by position; the indices in targets refer to places in that
 * same list.
 */
#include "editing/ParameterMoves.h"

namespace parameterMoves
{
std::vector<float> currentValues(const Parameters& parameters)
{
    std::vector<float> values;
    values.reserve(parameters.size());
    for (const auto* parameter : parameters)
        values.push_back(parameter->getValue());
    return values;
}

void moveTogether(const Parameters& parameters,
                  const std::vector<std::pair<size_t, float>>& targets)
{
    for (const auto& target : targets)
        parameters[target.first]->beginChangeGesture();
    // No value is set until every gesture has opened, and no gesture closes until every value is
    // set.
    for (const auto& [place, value] : targets)
        parameters[place]->setValueNotifyingHost(value);
    for (const auto& target : targets)
        parameters[target.first]->endChangeGesture();
}
} // namespace parameterMoves
