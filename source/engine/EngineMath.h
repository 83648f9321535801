#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// Small numeric rules shared by the engine's stages.
namespace engine
{
// One sample of both channels.
struct StereoSample
{
    float left = 0.0f, right = 0.0f;
};

// The echo line and the input history hold four seconds.
constexpr double historySeconds = 4.0;

// The engine's constants, each the float nearest to its value.
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;
constexpr float halfPi = 1.5707964f;
constexpr float quarterPi = 0.7853982f;
constexpr float sqrtTwo = 1.4142135f;
// The LFOs' rates in radians per second: auto-pan once every 5 s, the drift
// once every 20 s without tempo sync.
constexpr float autoPanRate = 1.2566371f; // 0.4π
constexpr float driftRate = 0.31415927f;  // 0.1π

// What a feedback path keeps below -180 dBFS (36 dB under the last bit of
// 24-bit audio) is set to zero, so that a tail ends in true silence instead
// of circling for ever in the last bits of a float.
constexpr float inaudible = 0x1p-30f;

inline float zeroBelowHearing(float x)
{
    return std::abs(x) < inaudible ? 0.0f : x;
}

inline uint32_t bitsOf(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Whether samples hold nothing but +0.0, the one silence that every stage
// keeps exactly as it is (a -0.0 can turn up in places as a +0.0 would not).
// An OR of the bit patterns, so that it runs in vector lanes.
inline bool holdsOnlyZeros(const float* samples, int n)
{
    uint32_t bits = 0;
    for (int i = 0; i < n; ++i)
        bits |= bitsOf(samples[i]);
    return bits == 0;
}

inline bool isPositiveZero(float x)
{
    return bitsOf(x) == 0;
}

// How long a circular line has been written with nothing but +0.0, counted
// up to its length: once it gets there, the whole line is silent. A stretch
// holding anything else starts the count again.
struct SilentRun
{
    int32_t samples = 0;

    void note(bool silentStretch, int32_t written, int32_t length)
    {
        samples = silentStretch ? std::min(samples + written, length) : 0;
    }
    bool covers(int32_t length) const { return samples >= length; }
};

inline float clamp01(float x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

// Nearest integer with halves to even (the FPU's default rounding).
inline int32_t roundToEven(float x)
{
    return static_cast<int32_t>(std::lrint(x));
}

// A control turned into an index: rounded half to even, then clamped. Values
// outside the range (NaN too) land on its ends.
inline int32_t roundedIndex(float x, int32_t lowest, int32_t highest)
{
    if (!(x >= static_cast<float>(lowest)))
        return lowest;
    if (x > static_cast<float>(highest))
        return highest;
    return roundToEven(x);
}

// juce::Random's generator (a 48-bit linear congruence), giving the same
// draws bit for bit, written out so that it inlines into the sample loop. The
// loop takes the seed of the processor's one random source when it starts and
// hands it back when it ends, so the draws and their order are those of
// juce::Random itself; a test holds the two in step.
struct InlineRandom
{
    int64_t seed;

    int nextInt()
    {
        seed = static_cast<int64_t>(((static_cast<uint64_t>(seed) * 0x5deece66dULL) + 11) &
                                    0xffffffffffffULL);
        return static_cast<int>(seed >> 16);
    }

    int nextInt(int maxValue)
    {
        return static_cast<int>((static_cast<uint64_t>(static_cast<uint32_t>(nextInt())) *
                                 static_cast<uint64_t>(maxValue)) >>
                                32);
    }

    float nextFloat()
    {
        const float result = static_cast<float>(static_cast<uint32_t>(nextInt())) /
                             (static_cast<float>(std::numeric_limits<uint32_t>::max()) + 1.0f);
        return std::min(result, 1.0f - std::numeric_limits<float>::epsilon());
    }
};

// The C library's sines and tanh in place of the fast forms below: only in
// the tests' separate build of the engine, which measures how far the fast
// forms move the output. The shipped engine is built without it.
#ifdef VANTRELFX_LIBRARY_MATH
inline constexpr bool libraryMath = true;
#else
inline constexpr bool libraryMath = false;
#endif

// sin²(πx), the crossfade and grain window, for x in 0..1: a phase that
// wraps below 1. There sin(πx) = cos(π(x − ½)) is a short polynomial in
// (x − ½)² (fitted for the least largest error) that stays within 3e-7 of the
// library's float evaluation at a fraction of its cost. It checks no range:
// its callers' phases never leave 0..1 (a grain retires when its phase
// reaches 1, the shifters' phases wrap below 1). FastMath's tests hold the
// error over the range, and how far it moves the output.
inline float sinSquaredPiOfPhase(float x)
{
    if constexpr (libraryMath)
    {
        const float s = std::sin(pi * x);
        return s * s;
    }
    const float d = x - 0.5f;
    const float u = d * d;
    const float c =
        (((0.21969679f * u - 1.3318802f) * u + 4.0584121f) * u - 4.934793f) * u + 0.99999994f;
    return c * c;
}

// The same for any x: outside 0..1 it falls back to the library.
inline float sinSquaredPi(float x)
{
    if (!(x >= 0.0f && x <= 1.0f))
    {
        const float s = std::sin(pi * x);
        return s * s;
    }
    return sinSquaredPiOfPhase(x);
}

// sin x over [−π/2, π/2]: the Taylor series to x¹¹, whose first omitted
// term stays below 6e-8 there.
inline float sinNearZero(float x)
{
    const float x2 = x * x;
    const float series =
        ((((-2.5052108e-8f * x2 + 2.7557319e-6f) * x2 - 1.9841270e-4f) * x2 + 8.3333333e-3f) * x2 -
         1.6666667e-1f) *
            x2 +
        1.0f;
    return x * series;
}

// sin x over [0, 2π], the range of the LFO phases: sin x = −sin(x − π), and
// sin y over [−π, π] is sin |y| with y's sign, where |y| folds into [0, π/2]
// by sin a = sin(π − a). Absolute values and signs instead of comparisons
// leave no branch, so a loop of them vectorises.
inline float sinOfPhase(float x)
{
    const float y = x - pi;
    const float folded = halfPi - std::abs(halfPi - std::abs(y));
    return -std::copysign(sinNearZero(folded), y);
}

// tanh, the saturation of the recirculating echo: a rational form over the
// range where tanh is not yet ±1 in float, within 4e-7 of the library's. It
// chooses without branches, so a loop of them vectorises.
inline float fastTanh(float x)
{
    constexpr float limit = 7.90531110763549805f;
    const float clamped = x > limit ? limit : (x < -limit ? -limit : x);
    // Estrin's scheme: the partial sums are independent, which shortens
    // the chain of dependent multiplies that a single Horner pass would be.
    const float x2 = clamped * clamped;
    const float x4 = x2 * x2;
    const float x8 = x4 * x4;
    const float p01 = 4.89352455891786e-03f + 6.37261928875436e-04f * x2;
    const float p23 = 1.48572235717979e-05f + 5.12229709037114e-08f * x2;
    const float p45 = -8.60467152213735e-11f + 2.00018790482477e-13f * x2;
    const float p6 = -2.76076847742355e-16f;
    const float p = (p01 + p23 * x4) + (p45 + p6 * x4) * x8;
    const float q = (4.89352518554385e-03f + 2.26843463243900e-03f * x2) +
                    (1.18534705686654e-04f + 1.19825839466702e-06f * x2) * x4;
    // Near zero tanh x is x in float.
    const float rational = clamped * p / q;
    return std::abs(x) < 0.0004f ? x : rational;
}

inline float saturate(float x)
{
    if constexpr (libraryMath)
        return std::tanh(x);
    return fastTanh(x);
}

// Linear read of a circular line. Float rounding can put a position a hair
// below the length onto the length itself; that lands on sample 0, the next
// one around the circle.
inline float readInterpolated(const std::vector<float>& line, int32_t length, float position)
{
    auto index = static_cast<int32_t>(position);
    const float fraction = position - static_cast<float>(index);
    if (index >= length)
        index = 0;
    const auto next = index + 1 < length ? index + 1 : 0;
    return line[static_cast<size_t>(index)] * (1.0f - fraction) +
           line[static_cast<size_t>(next)] * fraction;
}
} // namespace engine
