#include "engine/EchoVoice.h"

#include <algorithm>

namespace
{
using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;
} // namespace

// Runs on the audio thread, so the new coefficients are written into the
// coefficient object each filter already owns instead of allocating new ones.
// At low sample rates a bright voicing's corner can lie above Nyquist, where
// the filter designs are unstable; such a corner is heard at 45 % of the rate.
void DelayReverbProcessor::updateToneFilters(const PresetInfo& preset)
{
    const auto rate = static_cast<float>(currentSampleRate);
    const float corner = std::min(preset.toneHz, 0.45f * rate);
    const auto coefficients = preset.dark
                                  ? ArrayCoefficients::makeLowPass(rate, corner, 0.707f)
                                  : ArrayCoefficients::makeHighShelf(rate, corner, 0.707f, 2.0f);

    for (auto& filter : toneFilters)
        *filter.coefficients = coefficients;
}
