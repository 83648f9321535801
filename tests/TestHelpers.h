#pragma once

#include "EngineProbe.h"
#include "TestSignals.h"
#include "engine/EngineMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

// A play head that reports whatever tempo and position a test gives it.
struct TestPlayHead : juce::AudioPlayHead
{
    std::optional<double> bpm;
    std::optional<double> ppq;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm)
            info.setBpm(*bpm);
        if (ppq)
            info.setPpqPosition(*ppq);
        return info;
    }
};

// A prepared processor with its parameters set by ID, run block by block. Its
// play head reports nothing until a test gives it a tempo or a position.
struct TestProcessor
{
    TestPlayHead head;
    DelayReverbProcessor processor;
    EngineProbe probe{processor};
    double sampleRate;

    explicit TestProcessor(double rate = 48000.0, int channels = 2) : sampleRate(rate)
    {
        const auto set =
            channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(set);
        layout.outputBuses.add(set);
        processor.setBusesLayout(layout);
        processor.setPlayHead(&head);
        probe.seed(1234);
    }

    TestProcessor& set(const char* id, float plainValue)
    {
        setPlainValue(processor, id, plainValue);
        return *this;
    }

    void prepare() { processor.prepareToPlay(sampleRate, 512); }

    // Runs a whole signal through in blocks; returns the output.
    juce::AudioBuffer<float> run(const juce::AudioBuffer<float>& input, int blockSize = 512)
    {
        juce::AudioBuffer<float> output(input);
        juce::MidiBuffer midi;
        for (int start = 0; start < output.getNumSamples(); start += blockSize)
        {
            const int n = std::min(blockSize, output.getNumSamples() - start);
            juce::AudioBuffer<float> block(output.getArrayOfWritePointers(),
                                           output.getNumChannels(), start, n);
            processor.processBlock(block, midi);
        }
        return output;
    }

    int samples(double seconds) const
    {
        return static_cast<int>(std::lround(seconds * sampleRate));
    }
};

// Every parameter at a random normalised value, as a host would set it.
inline void randomise(DelayReverbProcessor& processor, juce::int64 seed)
{
    juce::Random random(seed);
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost(random.nextFloat());
}

// Runs one of the tests' helper programs, which read and write audio as raw
// floats, each channel whole, one after the other; the input (if any) goes in
// a file whose path replaces "IN" in the command, and the output is read from
// the file whose path replaces "OUT".
inline juce::AudioBuffer<float> runRawAudioProgram(juce::StringArray command,
                                                   const juce::AudioBuffer<float>* input,
                                                   int channels, int frames,
                                                   juce::String* said = nullptr)
{
    const juce::TemporaryFile in, out;
    if (input != nullptr)
    {
        juce::FileOutputStream stream(in.getFile());
        for (int channel = 0; channel < input->getNumChannels(); ++channel)
            stream.write(input->getReadPointer(channel),
                         sizeof(float) * static_cast<size_t>(input->getNumSamples()));
    }
    command.set(command.indexOf("IN"), in.getFile().getFullPathName());
    command.set(command.indexOf("OUT"), out.getFile().getFullPathName());
    juce::ChildProcess program;
    EXPECT_TRUE(program.start(command));
    const auto output = program.readAllProcessOutput();
    EXPECT_EQ(program.getExitCode(), 0u) << command[0] << ": " << output;
    if (said != nullptr)
        *said = output;

    juce::MemoryBlock data;
    out.getFile().loadFileAsData(data);
    juce::AudioBuffer<float> audio(channels, frames);
    audio.clear();
    if (data.getSize() != sizeof(float) * static_cast<size_t>(channels * frames))
    {
        ADD_FAILURE() << command[0] << " wrote " << data.getSize() << " bytes";
        return audio;
    }
    for (int channel = 0; channel < channels; ++channel)
        audio.copyFrom(channel, 0, static_cast<const float*>(data.getData()) + channel * frames,
                       frames);
    return audio;
}

// What each stage is given for a block at the processor's present parameter
// values, the host at 120 BPM from beat 0: for tests that drive one stage alone.
inline engine::BlockControls stageControls(DelayReverbProcessor& processor, double sampleRate,
                                           int channels = 2)
{
    const auto length = static_cast<int32_t>(std::lrint(engine::historySeconds * sampleRate));
    return engine::mapControls(EngineProbe{processor}.parameterValues(), {}, sampleRate, length,
                               channels);
}

// Runs one sample at a time, calling watch after each; returns the output.
template <typename Watch>
juce::AudioBuffer<float> runWatching(TestProcessor& e, const juce::AudioBuffer<float>& input,
                                     Watch&& watch)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> output(input);
    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        juce::AudioBuffer<float> one(output.getArrayOfWritePointers(), output.getNumChannels(), i,
                                     1);
        e.processor.processBlock(one, midi);
        watch(i);
    }
    return output;
}

// The effect reduced to its echo line: no reverb, cloud, glitch, pitch or reverse.
inline void makeDryEcho(TestProcessor& e)
{
    e.set("reverbAmt", 0).set("cloudAmt", 0).set("glitch", 0).set("pitchAmt", 0).set("revAmt", 0);
}

inline juce::AudioBuffer<float> silence(int channels, int samples)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    buffer.clear();
    return buffer;
}

// Every sample of the first channels of two buffers, bit for bit.
inline ::testing::AssertionResult sameSamples(const juce::AudioBuffer<float>& a,
                                              const juce::AudioBuffer<float>& b, int channels)
{
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < std::min(a.getNumSamples(), b.getNumSamples()); ++i)
            if (std::memcmp(a.getReadPointer(ch) + i, b.getReadPointer(ch) + i, sizeof(float)) != 0)
                return ::testing::AssertionFailure()
                       << "channel " << ch << ", sample " << i << ": " << a.getSample(ch, i)
                       << " vs " << b.getSample(ch, i);
    if (a.getNumSamples() != b.getNumSamples())
        return ::testing::AssertionFailure() << "lengths differ";
    return ::testing::AssertionSuccess();
}

inline bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(ch, i)))
                return false;
    return true;
}

inline float rms(const float* data, int start, int count)
{
    double sum = 0.0;
    for (int i = start; i < start + count; ++i)
        sum += static_cast<double>(data[i]) * data[i];
    return static_cast<float>(std::sqrt(sum / std::max(count, 1)));
}

// Index of the largest magnitude in [start, start + count).
inline int peakIndex(const float* data, int start, int count)
{
    int best = start;
    for (int i = start; i < start + count; ++i)
        if (std::abs(data[i]) > std::abs(data[best]))
            best = i;
    return best;
}

// Power of one frequency in a stretch of signal (Goertzel).
inline double toneEnergy(const float* data, int start, int count, double frequency,
                         double sampleRate)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (int i = start; i < start + count; ++i)
    {
        const double s0 = data[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}
