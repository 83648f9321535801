// VantrelFxDemoSources <folder>
// Writes the three sources the manual's audio demos run through the effect,
// synthesised here so that no one else's recording is in them: a drum loop,
// a plucked phrase and a pad, four seconds each at 48 kHz in stereo 32-bit
// float WAV. Every draw is seeded, so the files come out the same each time.
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace
{
constexpr double rate = 48000.0;
constexpr double seconds = 4.0;
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double beat = 0.5; // 120 BPM

int frames()
{
    return static_cast<int>(seconds * rate);
}

// Adds a sound starting at a time, panned (-1 left to 1 right).
void add(juce::AudioBuffer<float>& out, double start, double pan,
         const std::function<double(double)>& sound, double length)
{
    const int first = static_cast<int>(start * rate);
    const double left = std::cos((pan + 1.0) * juce::MathConstants<double>::halfPi * 0.5);
    const double right = std::sin((pan + 1.0) * juce::MathConstants<double>::halfPi * 0.5);
    for (int i = 0; i < static_cast<int>(length * rate) && first + i < out.getNumSamples(); ++i)
    {
        const double value = sound(i / rate);
        out.addSample(0, first + i, static_cast<float>(value * left));
        out.addSample(1, first + i, static_cast<float>(value * right));
    }
}

// Kick on the beats, snare on two and four, closed hats on the eighths.
juce::AudioBuffer<float> drums()
{
    juce::AudioBuffer<float> out(2, frames());
    out.clear();
    juce::Random random(7);
    for (int step = 0; step < static_cast<int>(seconds / beat * 2.0); ++step)
    {
        const double time = step * beat / 2.0;
        if (step % 2 == 0)
            add(
                out, time, 0.0,
                [](double t)
                {
                    const double phase = twoPi * (50.0 * t + 60.0 * (1.0 - std::exp(-t * 30.0)));
                    return 0.55 * std::sin(phase) * std::exp(-t * 9.0);
                },
                0.4);
        if (step % 4 == 2)
            add(
                out, time, 0.1,
                [&random](double t)
                {
                    return (0.28 * (random.nextDouble() * 2.0 - 1.0) +
                            0.2 * std::sin(twoPi * 190.0 * t)) *
                           std::exp(-t * 18.0);
                },
                0.25);
        add(
            out, time, -0.3,
            [&random](double t)
            { return 0.1 * (random.nextDouble() * 2.0 - 1.0) * std::exp(-t * 60.0); },
            0.06);
    }
    return out;
}

// A phrase of plucked notes: a few decaying harmonics each.
juce::AudioBuffer<float> pluck()
{
    juce::AudioBuffer<float> out(2, frames());
    out.clear();
    const double notes[] = {57, 60, 64, 67, 69, 67, 64, 62};
    for (int n = 0; n < 8; ++n)
    {
        const double hz = 440.0 * std::pow(2.0, (notes[n] - 69.0) / 12.0);
        add(
            out, n * beat * 0.75, n % 2 == 0 ? -0.2 : 0.2,
            [hz](double t)
            {
                double value = 0.0;
                for (int h = 1; h <= 5; ++h)
                    value += std::sin(twoPi * hz * h * t) * std::exp(-t * (3.0 + 4.0 * h)) / h;
                return 0.35 * value * std::min(1.0, t * 400.0);
            },
            1.2);
    }
    return out;
}

// Two chords of slightly detuned saw-like voices, swelling in and out.
juce::AudioBuffer<float> pad()
{
    juce::AudioBuffer<float> out(2, frames());
    out.clear();
    const double chords[2][3] = {{48, 55, 64}, {53, 57, 65}};
    for (int c = 0; c < 2; ++c)
        for (const double note : chords[c])
            for (const double detune : {-0.08, 0.08})
            {
                const double hz = 440.0 * std::pow(2.0, (note + detune - 69.0) / 12.0);
                add(
                    out, c * 2.0, detune < 0.0 ? -0.5 : 0.5,
                    [hz](double t)
                    {
                        double value = 0.0;
                        for (int h = 1; h <= 6; ++h)
                            value += std::sin(twoPi * hz * h * t) / h;
                        const double swell = std::sin(juce::MathConstants<double>::pi * t / 2.0);
                        return 0.05 * value * swell * swell;
                    },
                    2.0);
            }
    return out;
}

bool write(const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk())
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(stream.release(), rate, 2, 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: VantrelFxDemoSources <folder>" << std::endl;
        return 2;
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    folder.createDirectory();
    for (const auto& [name, audio] : {std::pair{"drums.wav", drums()},
                                      std::pair{"pluck.wav", pluck()}, std::pair{"pad.wav", pad()}})
        if (!write(folder.getChildFile(name), audio))
        {
            std::cerr << "VantrelFxDemoSources: cannot write "
                      << folder.getChildFile(name).getFullPathName() << std::endl;
            return 1;
        }
    return 0;
}
