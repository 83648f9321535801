/*
 * Drives the processor over an input file block by block and hands each processed block to a
 * writer callback, then keeps feeding silence for the effect's tail. A HostClock stands in for the
 * host's transport and advances with the position. Each --at change is applied at its exact sample
 * by ending a block there. The tail is either fixed in length or open-ended: quiet stretches are
 * held back until it is clear whether sound follows, and the output ends after half a second below
 * -90 dBFS or at the longest tail.
 */
#include "Render.h"

#include "ParameterAccess.h"
#include "PluginProcessor.h"

#include <cmath>

namespace render
{
namespace
{
// -90 dBFS: below it the tail counts as silent.
constexpr float silenceThreshold = 3.1622776e-5f;

// Index of the last sample of the block above the threshold on any channel, or -1.
int lastAudible(const juce::AudioBuffer<float>& block, int numSamples)
{
    int last = -1;
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        const float* samples = block.getReadPointer(ch);
        // Scans each channel backwards and stops at the last index already found, so later
        // channels search only the part after it.
        for (int i = numSamples; --i > last;)
            if (std::abs(samples[i]) > silenceThreshold)
            {
                last = i;
                break;
            }
    }
    return last;
}

juce::AudioBuffer<float> view(juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    // Refers to the same channel memory from start onward without copying, so processing the view
    // changes the underlying buffer.
    return {buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, numSamples};
}
} // namespace

// The host's transport: playing at a steady tempo from the given beat.
struct Render::HostClock : juce::AudioPlayHead
{
    double bpm = 120.0, firstBeat = 0.0, sampleRate = 48000.0;
    juce::int64 position = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(bpm);
        // Beats advance at bpm/60 per second: at 120 bpm and 48 kHz, sample 48000 is two beats
        // past firstBeat.
        info.setPpqPosition(firstBeat + static_cast<double>(position) / sampleRate * bpm / 60.0);
        info.setTimeInSamples(position);
        info.setIsPlaying(true);
        return info;
    }
};

Render::Render(DelayReverbProcessor& processor_, juce::AudioFormatReader& input_,
               const RenderOptions& options_)
    : processor(processor_), input(input_), options(options_),
      channels(static_cast<int>(input_.numChannels)), sampleRate(input_.sampleRate)
{
}

RenderResult Render::run(const std::function<void(juce::AudioBuffer<float>&, int)>& write,
                         const std::atomic<bool>& interrupt, const Progress& progress)
{
    HostClock clock;
    clock.bpm = options.tempo;
    clock.firstBeat = options.ppq;
    clock.sampleRate = sampleRate;
    processor.setPlayHead(&clock);

    RenderResult result;
    result.inputSamples = input.lengthInSamples;
    const auto samplesOf = [this](double seconds)
    { return static_cast<juce::int64>(std::llround(seconds * sampleRate)); };
    const auto halfSecond = samplesOf(0.5);

    auto automation = options.automation;
    for (auto& change : automation)
        change.sample = samplesOf(change.seconds);
    size_t nextChange = 0;

    const int blockSize = options.blockSize;
    juce::AudioBuffer<float> block(channels, blockSize);
    // Room for half a second plus one block: pending is flushed once it reaches half a second, and
    // a single block can add at most blockSize before that check.
    juce::AudioBuffer<float> pending(channels, static_cast<int>(halfSecond) + blockSize);
    int pendingLength = 0;        // quiet tail held back until it is known to be the end
    juce::int64 quietWritten = 0; // quiet samples at the end of what is written
    juce::int64 tailLength = 0;   // fixed once the input has run out
    bool tailIsFixed = options.tailSeconds.has_value();
    juce::MidiBuffer midi;

    const auto emit = [&](juce::AudioBuffer<float>& buffer, int numSamples)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* samples = buffer.getReadPointer(ch);
            for (int i = 0; i < numSamples; ++i)
            {
                // Non-finite samples are counted and left out of the peak and sum, but they are
                // still passed to write, and the caller decides what to do with them.
                if (!std::isfinite(samples[i]))
                {
                    ++result.nonFiniteSamples;
                    continue;
                }
                result.peak = std::max(result.peak, std::abs(samples[i]));
                result.sumOfSquares += static_cast<double>(samples[i]) * samples[i];
            }
        }
        // The statistics are taken before write, so they describe the samples before any dither
        // the writer adds.
        write(buffer, numSamples);
        result.outputSamples += numSamples;
    };

    for (juce::int64 position = 0;;)
    {
        if (interrupt.load())
        {
            result.interrupted = true;
            break;
        }

        const bool inTail = position >= result.inputSamples;
        if (inTail && tailLength == 0)
        {
            // A frozen echo never dies away: it rings for the longest tail.
            const bool frozen = processor.parameters.getRawParameterValue("freeze")->load() > 0.5f;
            // Freeze makes the tail fixed, so it runs for its full length with no silence
            // detection.
            tailIsFixed = tailIsFixed || frozen;
            tailLength = samplesOf(options.tailSeconds.value_or(longestTailSeconds));
            // Without a fixed tail, no tail is rendered at all if the input already ended in half
            // a second of quiet.
            if (!tailIsFixed && quietWritten >= halfSecond)
                break;
        }

        while (nextChange < automation.size() && automation[nextChange].sample <= position)
        {
            const auto& change = automation[nextChange++];
            setPlainValue(processor, change.id, change.value);
        }

        auto n = static_cast<juce::int64>(blockSize);
        // A block ends at the next change. For example, block size 512, position 512 and a change
        // at 1000 give 488 samples, so the change takes effect at the start of the next block.
        if (nextChange < automation.size())
            n = std::min(n, automation[nextChange].sample - position);
        n = std::min(n, inTail ? result.inputSamples + tailLength - position
                               : result.inputSamples - position);
        if (n <= 0)
            break;

        const int count = static_cast<int>(n);
        auto current = view(block, 0, count);
        if (inTail)
            current.clear();
        else
            input.read(&current, 0, count, position, true, channels > 1);

        clock.position = position;
        processor.processBlock(current, midi);
        position += n;
        // An open-ended tail has no known length, so the expected total is the input alone.
        progress(position, result.inputSamples + (tailIsFixed ? tailLength : 0));

        const int loud = lastAudible(current, count);
        if (!inTail || tailIsFixed)
        {
            emit(current, count);
            // Tracks the quiet samples at the end of the output so far: a sound at index 100 in a
            // 512-sample block leaves 411, and a silent block adds all its samples.
            quietWritten = loud >= 0 ? count - 1 - loud : quietWritten + count;
            continue;
        }

        // The open-ended tail: quiet samples wait in pending until either more
        // sound follows (they are written) or half a second of quiet has
        // passed (the file ends there).
        if (loud >= 0)
        {
            auto held = view(pending, 0, pendingLength);
            emit(held, pendingLength);
            auto sounding = view(block, 0, loud + 1);
            emit(sounding, loud + 1);
            quietWritten = 0;
            pendingLength = 0;
        }
        for (int ch = 0; ch < channels; ++ch)
            pending.copyFrom(ch, pendingLength, block, ch, loud + 1, count - loud - 1);
        pendingLength += count - loud - 1;

        const bool ended = position - result.inputSamples >= tailLength;
        if (quietWritten + pendingLength >= halfSecond || ended)
        {
            // Ends with exactly half a second of quiet: at 48 kHz, with 1000 quiet samples already
            // written, 23000 more are kept. At the longest tail, all held samples are written.
            const auto keep = static_cast<int>(
                ended ? pendingLength : std::max<juce::int64>(0, halfSecond - quietWritten));
            auto held = view(pending, 0, keep);
            emit(held, keep);
            break;
        }
    }

    // Detached before returning, so the processor keeps no pointer to this local clock.
    processor.setPlayHead(nullptr);
    return result;
}
} // namespace render
