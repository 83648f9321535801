#include "AllocationCounter.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <thread>

// From the first block on, whatever its size (longer than announced, longer
// than a piece) and however many channels it carries beyond the two the
// effect uses.
TEST(RealTime, ProcessBlockNeverAllocates)
{
    for (const int channels : {1, 2, 4})
    {
        TestProcessor e(48000.0, channels);
        e.set("glitch", 1).set("cloudAmt", 1).set("preset", 3);
        e.prepare(); // announces blocks of 512
        juce::MidiBuffer midi;
        juce::Random random(11);
        juce::AudioBuffer<float> buffer(channels, 10000);

        for (int block = 0; block < 400; ++block)
        {
            // Voicing changes rebuild the tone filters on the audio thread.
            e.probe.setRaw("preset", static_cast<float>(block % 16));
            e.probe.setRaw("freeze", static_cast<float>(block / 50 % 2));
            e.probe.setRaw("tempoSync", static_cast<float>(block / 30 % 2));
            buffer.makeCopyOf(noise(channels, 10000, block), true);

            juce::AudioBuffer<float> smaller(buffer.getArrayOfWritePointers(), channels, 0,
                                             block == 0 ? 10000 : 1 + random.nextInt(10000));
            AllocationCounter counter;
            e.processor.processBlock(smaller, midi);
            ASSERT_EQ(counter.count(), 0u) << channels << " channels, block " << block;
        }
    }
}

// Automation reaching the parameters on the audio thread, while the editor's
// undo history listens to them, allocates nothing and records nothing.
TEST(RealTime, AutomationOnTheAudioThreadAllocatesNothing)
{
    TestProcessor e;
    e.prepare();
    auto* mix = e.processor.parameters.getParameter("mix");
    mix->beginChangeGesture();
    mix->setValueNotifyingHost(0.3f);
    mix->endChangeGesture();
    ASSERT_EQ(e.processor.undoHistory.undoSize(), 1u);

    std::thread audio(
        [&e]
        {
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> buffer(2, 512);
            e.processor.processBlock(buffer, midi);
            for (int block = 0; block < 100; ++block)
            {
                AllocationCounter counter;
                for (auto* parameter : e.processor.getParameters())
                    parameter->setValueNotifyingHost(static_cast<float>(block % 10) / 10.0f);
                e.processor.processBlock(buffer, midi);
                ASSERT_EQ(counter.count(), 0u) << block;
            }
        });
    audio.join();
    EXPECT_EQ(e.processor.undoHistory.undoSize(), 1u);
}
