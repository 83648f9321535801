#pragma once

#include "engine/EngineMath.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine
{
// The last four seconds of plain input, recorded also while frozen. Two
// stages read it: the grain cloud replays it, and the glitch step's stutter
// repeats slices of it (its members are named for the cloud).
struct InputHistory
{
    std::array<std::vector<float>, 2> cloudBuffer;
    int32_t cloudLength = 0;
    int32_t cloudWritePos = 0;
    SilentRun silence[2]; // of each channel's recordings

    // Allocates; not on the audio thread.
    void prepare(int32_t length)
    {
        cloudLength = length;
        for (auto& channel : cloudBuffer)
            channel.assign(static_cast<size_t>(length), 0.0f);
        cloudWritePos = 0;
        silence[0].samples = silence[1].samples = length;
    }

    // After a block's recordings: silent when the input was nothing but +0.0.
    void noteInput(bool silent, int32_t numSamples, bool stereo)
    {
        for (int channel = 0; channel < (stereo ? 2 : 1); ++channel)
            silence[channel].note(silent, numSamples, cloudLength);
    }

    bool holdsSilence(bool stereo) const
    {
        return silence[0].covers(cloudLength) && (!stereo || silence[1].covers(cloudLength));
    }

    void record(StereoSample in, bool stereo)
    {
        cloudBuffer[0][static_cast<size_t>(cloudWritePos)] = in.left;
        if (stereo)
            cloudBuffer[1][static_cast<size_t>(cloudWritePos)] = in.right;
    }

    void advance()
    {
        if (++cloudWritePos == cloudLength)
            cloudWritePos = 0;
    }

    float read(size_t channel, float position) const
    {
        return readInterpolated(cloudBuffer[channel], cloudLength, position);
    }
};
} // namespace engine
