#pragma once

#include "engine/EngineMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace engine
{
// juce::Reverb (FreeVerb's eight combs and four allpasses a channel, with
// JUCE's tunings and smoothing) at a fraction of its cost, and with a tail
// that ends. juce::Reverb moves each of its 24 lines on by a modulo every
// sample; here each line runs a chunk of samples at a time over a contiguous
// stretch of its buffer. The chunks change nothing because:
// - a chunk is never longer than the shortest line, so no line position is
//   read or written twice within one, and every value a line reads in a
//   chunk is the one a sample-by-sample run would read;
// - every value is formed by the same float operations in the same order
//   (the combs summed from the first to the last, the allpasses in series,
//   the smoothers drawn once a sample in the same sequence).
// One difference from juce::Reverb, on purpose: against denormals it adds
// and takes away 0.1, which rounds every small value onto a grid of 7.5e-9
// where the tail circles for ever at about -120 dBFS. Here what a comb stores
// is set to zero below -180 dBFS (FTZ keeps denormals away), so a tail dies
// to true silence, which lets the engine rest; the output stays within
// 100 dB under its peak of juce::Reverb's. DriftingReverbTests holds the chunks to a plain
// sample-by-sample run bit for bit, and that bound, across rates, block
// sizes, chunk edges, freeze, mono and every setting moving.
class Freeverb
{
public:
    Freeverb();

    // As juce::Reverb's; setSampleRate allocates, the rest never does.
    void setParameters(const juce::Reverb::Parameters& newParameters);
    void setSampleRate(double sampleRate);
    void reset();

    void processStereo(float* left, float* right, int numSamples) noexcept;
    void processMono(float* samples, int numSamples) noexcept;

    // Whether every line the channels use holds only +0.0, so that silence
    // in gives silence out and changes nothing but where the lines stand.
    bool holdsSilence(bool stereo) const noexcept;

    // What processing silence does to a reverb that holds silence, without
    // touching the lines: the smoothers glide, in a copy stepped sample by
    // sample beside the other stages', and the lines move on.
    struct RestingClock
    {
        juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
        bool stereo;

        // Drawn as processing draws them (an arrived smoother stays put).
        void step() noexcept
        {
            damping.getNextValue();
            feedback.getNextValue();
            dryGain.getNextValue();
            wetGain1.getNextValue();
            if (stereo)
                wetGain2.getNextValue();
        }
    };
    RestingClock restingClock(bool stereo) const noexcept
    {
        return {damping, feedback, dryGain, wetGain1, wetGain2, stereo};
    }
    void resume(const RestingClock& clock, int numSamples) noexcept;

private:
    static constexpr int numCombs = 8, numAllPasses = 4, numChannels = 2;
    // The longest chunk: a block of 512 in four, and little stack.
    static constexpr int chunkLength = 128;

    // A delay line's buffer and where it is; a comb also keeps its filter.
    struct Line
    {
        std::vector<float> buffer;
        int index = 0;
        float last = 0.0f;
        SilentRun silentRun;

        void setSize(int size);
        void clear();
        int size() const { return static_cast<int>(buffer.size()); }
        // A stretch of n has just been stored, bitsStored the OR of its bits.
        void noteStored(uint32_t bitsStored, int n) { silentRun.note(bitsStored == 0, n, size()); }
        bool holdsSilence() const { return silentRun.covers(size()) && isPositiveZero(last); }
        void moveOn(int n) { index = (index + n) % size(); }
    };

    // One chunk's smoothed values, drawn as juce::Reverb draws them.
    struct Glides
    {
        float damp[chunkLength], undamped[chunkLength], feedback[chunkLength];
        float dry[chunkLength], wet1[chunkLength], wet2[chunkLength];
    };

    void drawGlides(Glides& glides, int n, bool stereo) noexcept;
    static void runCombs(std::array<Line, numCombs>& combs, const float* input,
                         const Glides& glides, float* output, int n) noexcept;
    static void runAllPasses(std::array<Line, numAllPasses>& allPasses, float* signal,
                             int n) noexcept;
    int longestChunk(int numSamples) const noexcept;

    void updateDamping();

    juce::Reverb::Parameters parameters;
    float gain = 0.0f;
    int shortestLine = 1;
    std::array<Line, numCombs> comb[numChannels];
    std::array<Line, numAllPasses> allPass[numChannels];
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
};
} // namespace engine
