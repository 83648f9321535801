#include "engine/Freeverb.h"

#include <algorithm>

namespace engine
{
namespace
{
// FreeVerb's line lengths at 44.1 kHz, and the right channel's offset.
constexpr short combTunings[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr short allPassTunings[] = {556, 441, 341, 225};
constexpr int stereoSpread = 23;

bool isFrozen(float freezeMode)
{
    return freezeMode >= 0.5f;
}
} // namespace

void Freeverb::Line::setSize(int size)
{
    if (size != this->size())
    {
        index = 0;
        buffer.assign(static_cast<size_t>(size), 0.0f);
    }
    clear();
}

void Freeverb::Line::clear()
{
    last = 0.0f;
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    silentRun.samples = size();
}

Freeverb::Freeverb()
{
    setParameters({});
    setSampleRate(44100.0);
}

void Freeverb::setParameters(const juce::Reverb::Parameters& newParameters)
{
    const float wetScaleFactor = 3.0f;
    const float dryScaleFactor = 2.0f;
    const float wet = newParameters.wetLevel * wetScaleFactor;
    dryGain.setTargetValue(newParameters.dryLevel * dryScaleFactor);
    wetGain1.setTargetValue(0.5f * wet * (1.0f + newParameters.width));
    wetGain2.setTargetValue(0.5f * wet * (1.0f - newParameters.width));
    gain = isFrozen(newParameters.freezeMode) ? 0.0f : 0.015f;
    parameters = newParameters;
    updateDamping();
}

void Freeverb::updateDamping()
{
    const float roomScaleFactor = 0.28f;
    const float roomOffset = 0.7f;
    const float dampScaleFactor = 0.4f;
    const bool frozen = isFrozen(parameters.freezeMode);
    damping.setTargetValue(frozen ? 0.0f : parameters.damping * dampScaleFactor);
    feedback.setTargetValue(frozen ? 1.0f : parameters.roomSize * roomScaleFactor + roomOffset);
}

void Freeverb::setSampleRate(double sampleRate)
{
    const int intSampleRate = static_cast<int>(sampleRate);
    shortestLine = chunkLength;
    // Below 196 Hz juce::Reverb gives its shortest lines no length (and then
    // divides by it); a line of one sample keeps every chunk moving there.
    const auto sized = [&](Line& line, int tuning)
    {
        line.setSize(std::max(1, (intSampleRate * tuning) / 44100));
        shortestLine = std::min(shortestLine, line.size());
    };
    for (int i = 0; i < numCombs; ++i)
    {
        sized(comb[0][static_cast<size_t>(i)], combTunings[i]);
        sized(comb[1][static_cast<size_t>(i)], combTunings[i] + stereoSpread);
    }
    for (int i = 0; i < numAllPasses; ++i)
    {
        sized(allPass[0][static_cast<size_t>(i)], allPassTunings[i]);
        sized(allPass[1][static_cast<size_t>(i)], allPassTunings[i] + stereoSpread);
    }
    shortestLine = std::max(shortestLine, 1);

    const double smoothTime = 0.01;
    damping.reset(sampleRate, smoothTime);
    feedback.reset(sampleRate, smoothTime);
    dryGain.reset(sampleRate, smoothTime);
    wetGain1.reset(sampleRate, smoothTime);
    wetGain2.reset(sampleRate, smoothTime);
}

void Freeverb::reset()
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        for (auto& line : comb[channel])
            line.clear();
        for (auto& line : allPass[channel])
            line.clear();
    }
}

int Freeverb::longestChunk(int numSamples) const noexcept
{
    return std::min(numSamples, shortestLine);
}

namespace
{
// A smoother's next n values, as n calls of getNextValue give them.
void draw(juce::SmoothedValue<float>& smoother, float* values, int n) noexcept
{
    if (!smoother.isSmoothing())
        std::fill(values, values + n, smoother.getTargetValue());
    else
        for (int i = 0; i < n; ++i)
            values[i] = smoother.getNextValue();
}
} // namespace

void Freeverb::drawGlides(Glides& glides, int n, bool stereo) noexcept
{
    draw(damping, glides.damp, n);
    draw(feedback, glides.feedback, n);
    for (int i = 0; i < n; ++i)
        glides.undamped[i] = 1.0f - glides.damp[i];
    draw(dryGain, glides.dry, n);
    draw(wetGain1, glides.wet1, n);
    if (stereo)
        draw(wetGain2, glides.wet2, n);
}

// The eight combs of a channel side by side, each on its own stretch of
// buffer: their filters are eight independent chains the processor overlaps,
// and the sum runs from the first comb to the last, as juce::Reverb's does.
void Freeverb::runCombs(std::array<Line, numCombs>& combs, const float* input, const Glides& glides,
                        float* output, int n) noexcept
{
    float last[numCombs];
    for (int j = 0; j < numCombs; ++j)
        last[j] = combs[static_cast<size_t>(j)].last;

    for (int done = 0; done < n;)
    {
        // The longest run in which no comb reaches the end of its buffer.
        int run = n - done;
        for (const auto& line : combs)
            run = std::min(run, line.size() - line.index);

        float* lines[numCombs];
        for (int j = 0; j < numCombs; ++j)
            lines[j] =
                combs[static_cast<size_t>(j)].buffer.data() + combs[static_cast<size_t>(j)].index;

        for (int i = done; i < done + run; ++i)
        {
            const int at = i - done;
            float sum = 0.0f;
            for (int j = 0; j < numCombs; ++j)
            {
                const float out = lines[j][at];
                last[j] = out * glides.undamped[i] + last[j] * glides.damp[i];
                lines[j][at] = input[i] + last[j] * glides.feedback[i];
                sum += out;
            }
            output[i] = sum;
        }

        // What a chunk stores is read again only in a later chunk, so it is
        // brought below hearing to zero here, in vector lanes, off the
        // combs' chains.
        for (int j = 0; j < numCombs; ++j)
        {
            uint32_t bits = 0;
            for (int at = 0; at < run; ++at)
            {
                lines[j][at] = zeroBelowHearing(lines[j][at]);
                bits |= bitsOf(lines[j][at]);
            }
            combs[static_cast<size_t>(j)].noteStored(bits, run);
        }

        for (auto& line : combs)
            if ((line.index += run) == line.size())
                line.index = 0;
        done += run;
    }

    for (int j = 0; j < numCombs; ++j)
        combs[static_cast<size_t>(j)].last = last[j];
}

// An allpass halves what it keeps on each pass of silence, so FTZ takes its
// tail to zero; it needs no threshold of its own.
//
// The allpasses in series, each over the whole chunk: within a chunk no
// sample depends on another, so the compiler runs each one in vector lanes.
void Freeverb::runAllPasses(std::array<Line, numAllPasses>& allPasses, float* signal,
                            int n) noexcept
{
    for (auto& line : allPasses)
        for (int done = 0; done < n;)
        {
            const int run = std::min(n - done, line.size() - line.index);
            float* __restrict stored = line.buffer.data() + line.index;
            float* __restrict x = signal + done;
            uint32_t bits = 0;
            for (int i = 0; i < run; ++i)
            {
                const float bufferedValue = stored[i];
                stored[i] = x[i] + bufferedValue * 0.5f;
                bits |= bitsOf(stored[i]);
                x[i] = bufferedValue - x[i];
            }
            line.noteStored(bits, run);
            if ((line.index += run) == line.size())
                line.index = 0;
            done += run;
        }
}

void Freeverb::processStereo(float* left, float* right, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const int n = longestChunk(numSamples - done);
        float* l = left + done;
        float* r = right + done;

        float input[chunkLength], outL[chunkLength], outR[chunkLength];
        for (int i = 0; i < n; ++i)
            input[i] = (l[i] + r[i]) * gain;
        Glides glides;
        drawGlides(glides, n, true);
        runCombs(comb[0], input, glides, outL, n);
        runCombs(comb[1], input, glides, outR, n);
        runAllPasses(allPass[0], outL, n);
        runAllPasses(allPass[1], outR, n);
        for (int i = 0; i < n; ++i)
        {
            const float dryLeft = l[i];
            l[i] = outL[i] * glides.wet1[i] + outR[i] * glides.wet2[i] + dryLeft * glides.dry[i];
            r[i] = outR[i] * glides.wet1[i] + outL[i] * glides.wet2[i] + r[i] * glides.dry[i];
        }
        done += n;
    }
}

void Freeverb::processMono(float* samples, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const int n = longestChunk(numSamples - done);
        float* s = samples + done;

        float input[chunkLength], out[chunkLength];
        for (int i = 0; i < n; ++i)
            input[i] = s[i] * gain;
        Glides glides;
        drawGlides(glides, n, false);
        runCombs(comb[0], input, glides, out, n);
        runAllPasses(allPass[0], out, n);
        for (int i = 0; i < n; ++i)
            s[i] = out[i] * glides.wet1[i] + s[i] * glides.dry[i];
        done += n;
    }
}

bool Freeverb::holdsSilence(bool stereo) const noexcept
{
    for (int channel = 0; channel < (stereo ? 2 : 1); ++channel)
    {
        for (const auto& line : comb[channel])
            if (!line.holdsSilence())
                return false;
        for (const auto& line : allPass[channel])
            if (!line.holdsSilence())
                return false;
    }
    return true;
}

// Silence through silent lines stores +0.0 where +0.0 was and gives +0.0
// out: the combs' filters hold +0.0, and every gain is at least +0.0. So
// only the lines' places and the smoothers change, as processing would move
// them (the smoothers drawn as many times, each on its own).
void Freeverb::resume(const RestingClock& clock, int numSamples) noexcept
{
    damping = clock.damping;
    feedback = clock.feedback;
    dryGain = clock.dryGain;
    wetGain1 = clock.wetGain1;
    wetGain2 = clock.wetGain2;

    for (int channel = 0; channel < (clock.stereo ? 2 : 1); ++channel)
    {
        for (auto& line : comb[channel])
            line.moveOn(numSamples);
        for (auto& line : allPass[channel])
            line.moveOn(numSamples);
    }
}
} // namespace engine
