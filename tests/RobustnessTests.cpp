#include "TestHelpers.h"

#include <gtest/gtest.h>

// Ten minutes of audio with every parameter jumping every block, at block
// sizes from 1 to 4096: the output must stay finite and free of subnormals.
TEST(Robustness, TenMinutesOfRandomAutomationStayFinite)
{
    Engine e(48000.0);
    e.prepare();
    juce::Random random(2026);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer(2, 4096);
    auto& parameters = e.processor.getParameters();

    const int total = e.samples(600.0);
    double phase = 0.0;
    for (int done = 0; done < total;)
    {
        const int n = std::min(total - done, 1 + random.nextInt(4096));
        for (auto* p : parameters)
            p->setValueNotifyingHost(random.nextFloat());

        juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), 2, 0, n);
        const float level = random.nextInt(4) == 0 ? 0.0f : 4.0f * random.nextFloat();
        for (int i = 0; i < n; ++i)
        {
            phase += 0.031;
            block.setSample(0, i, level * static_cast<float>(std::sin(phase)));
            block.setSample(1, i, level * (random.nextFloat() - 0.5f));
        }

        e.processor.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float x = block.getSample(ch, i);
                ASSERT_TRUE(std::isfinite(x)) << "sample " << done + i;
                ASSERT_NE(std::fpclassify(x), FP_SUBNORMAL) << "sample " << done + i;
            }
        done += n;
    }
}
