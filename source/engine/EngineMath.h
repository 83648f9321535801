#pragma once

#include <cmath>
#include <cstdint>

// Small numeric rules shared by the engine's stages.
namespace engine
{
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;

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

inline float sinSquared(float x)
{
    const float s = std::sin(x);
    return s * s;
}
} // namespace engine
