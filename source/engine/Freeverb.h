#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace engine
{
// juce::Reverb (FreeVerb's eight combs and four allpasses a channel, with
// JUCE's tunings, smoothing and denormal guard), giving its output bit for
// bit, at a fraction of its cost. juce::Reverb moves each of its 24 lines on
// by a modulo every sample; here each line runs a chunk of samples at a time
// over a contiguous stretch of its buffer. The result stays exact because:
// - a chunk is never longer than the shortest line, so no line position is
//   read or written twice within one, and every value a line reads in a
//   chunk is the one juce::Reverb would read in that sample;
// - every value is formed by the same float operations in the same order
//   (the combs summed from the first to the last, the allpasses in series,
//   the smoothers drawn once a sample in the same sequence).
// DriftingReverbTests holds it to juce::Reverb across rates, block sizes,
// chunk edges, freeze, mono and every setting moving.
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

        void setSize(int size);
        void clear();
        int size() const { return static_cast<int>(buffer.size()); }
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
