// VantrelFxLibraryMathRender OUT VALUE x 26
// The engine built with the C library's sines and tanh in place of the fast
// forms, as a program apart so that the shipped engine carries no switch for
// it. Renders two seconds of the tests' noise and four of silence at 48 kHz in
// blocks of 512, with the 26 parameter values given (in the order of the
// parameter table) and the tests' seed, and writes the output as raw floats,
// the left channel then the right. LibraryMathTests compares it with the
// shipped engine's output.
#include "TestSignals.h"
#include "engine/Engine.h"

#include <iostream>

int main(int argc, char* argv[])
{
    constexpr int numValues = 26;
    if (argc != 2 + numValues)
    {
        std::cerr << "usage: VantrelFxLibraryMathRender OUT VALUE x 26" << std::endl;
        return 2;
    }
    float v[numValues];
    for (int i = 0; i < numValues; ++i)
        v[i] = juce::String(argv[2 + i]).getFloatValue();
    const auto values = engine::valuesInTableOrder(v);

    auto audio = noise(2, 48000 * 2, 12, 0.8f);
    audio.setSize(2, 48000 * 6, true, true);

    engine::Engine effect;
    effect.setRandomSeed(1234);
    effect.prepare(48000.0, values);
    for (int start = 0; start < audio.getNumSamples(); start += 512)
    {
        juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), 2, start,
                                       std::min(512, audio.getNumSamples() - start));
        effect.process(block, values, {});
    }

    juce::FileOutputStream out{juce::File(juce::String(argv[1]))};
    if (!out.openedOk() || !out.setPosition(0) || !out.truncate().wasOk())
        return 1;
    for (int channel = 0; channel < 2; ++channel)
        out.write(audio.getReadPointer(channel),
                  sizeof(float) * static_cast<size_t>(audio.getNumSamples()));
    return out.getStatus().wasOk() ? 0 : 1;
}
