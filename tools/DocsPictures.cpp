// VantrelFxDocsPictures <folder> [--check]
// Draws the manual's pictures from the real engine, in the editor's palette and
// font: each voicing's response to a click (left and right level over four
// seconds, echo times marked, and the tail's spectrum), the rhythm gate's four
// patterns over one bar, and Glitch at 0, 0.5 and 1 on a drum loop. Every draw
// is seeded, so the pictures come out the same each time. With --check it
// draws them in memory and compares them with those in the folder instead,
// exiting with 1 when any is missing or differs (stale).
#include "Palette.h"
#include "ParameterAccess.h"
#include "PluginProcessor.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <map>

namespace
{
constexpr double rate = 48000.0;
constexpr juce::int64 seed = 2026;

using Settings = std::vector<std::pair<const char*, float>>;

// The processor at its defaults but for the given settings, run in blocks of 512.
juce::AudioBuffer<float> process(const juce::AudioBuffer<float>& input, const Settings& settings)
{
    // A fresh processor for each call, so no state from an earlier picture carries into the next.
    // The settings are applied before the seed and prepareToPlay, and every other parameter stays
    // at its default.
    DelayReverbProcessor processor;
    for (const auto& [id, value] : settings)
        setPlainValue(processor, id, value);
    processor.setRandomSeed(seed);
    processor.prepareToPlay(rate, 512);
    // The copy is processed in place and the caller's input is left as it was, which lets
    // glitchPicture feed the same loop to three rows.
    juce::AudioBuffer<float> output(input);
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += 512)
    {
        // This block refers to two channels of output's own memory from start, so processBlock
        // writes straight into output. Only the last block can be short: a 2 s bar is 96000
        // samples, 187 full blocks and then one of 256.
        juce::AudioBuffer<float> block(output.getArrayOfWritePointers(), 2, start,
                                       std::min(512, output.getNumSamples() - start));
        // The MIDI buffer stays empty and is reused for every block.
        processor.processBlock(block, midi);
    }
    return output;
}

// A line through points given one after another.
struct LineGraph
{
    juce::Path path;
    bool started = false;

    // The first point opens the sub-path and each later one extends it. A graph with no points
    // leaves an empty path, which strokes to nothing.
    void add(juce::Point<float> point)
    {
        if (started)
            path.lineTo(point);
        else
            path.startNewSubPath(point);
        started = true;
    }
};

float decibels(float level)
{
    // Levels are floored at 1e-9 so that silence gives -180 dB rather than minus infinity. yOf
    // then clamps that to the bottom of the plot.
    return 20.0f * std::log10(std::max(level, 1e-9f));
}

// A dark panel with a thin frame, like the editor's boxes.
void drawPanel(juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour(ui::boxColour);
    g.fillRect(area);
    g.setColour(ui::boxOutline);
    g.drawRect(area, 1.0f);
}

// The last argument of drawText shortens text that is too long with an ellipsis, so it never
// spills past its area.
void drawCaption(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                 juce::Colour colour, float size = 13.0f,
                 juce::Justification justification = juce::Justification::centredLeft)
{
    g.setColour(colour);
    g.setFont(ui::mono(size, true));
    g.drawText(text, area, justification, true);
}

juce::Image newPicture(int width, int height)
{
    // The image is RGB with no alpha, and it is filled with the editor background before it is
    // returned. The Graphics is destroyed at the end of this function, so the fill is complete
    // when the caller draws on top.
    juce::Image image(juce::Image::RGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(ui::backgroundColour);
    return image;
}

// Left and right level (RMS over 20 ms) over the first four seconds after a
// click, in dB, with the voicing's echo times marked.
void drawResponse(juce::Graphics& g, juce::Rectangle<float> area,
                  const juce::AudioBuffer<float>& response, float delayMs)
{
    drawPanel(g, area);
    // The 34 px side margin leaves room for the 30 px dB labels. The 22 px top and bottom leave
    // room for the caption and the seconds labels.
    auto plot = area.reduced(34.0f, 22.0f).withTrimmedBottom(4.0f);
    const float top = 0.0f, bottom = -90.0f;
    // Maps 0 dB to the plot's top and -90 dB to its bottom, clamping anything outside that range.
    // For example, -30 dB lands one third of the way down.
    const auto yOf = [&](float db) {
        return plot.getY() +
               (top - juce::jlimit(bottom, top, db)) / (top - bottom) * plot.getHeight();
    };
    const auto xOf = [&](double seconds)
    { return plot.getX() + static_cast<float>(seconds / 4.0) * plot.getWidth(); };

    g.setFont(ui::mono(10.0f, false));
    // Draws gridlines and labels at 0, -30, -60 and -90 dB. The >= test includes the bottom line.
    for (float db = 0.0f; db >= bottom; db -= 30.0f)
    {
        g.setColour(ui::boxOutline.withAlpha(0.7f));
        g.drawHorizontalLine(juce::roundToInt(yOf(db)), plot.getX(), plot.getRight());
        g.setColour(ui::textColour.withAlpha(0.6f));
        g.drawText(juce::String(juce::roundToInt(db)),
                   juce::Rectangle<float>(area.getX(), yOf(db) - 6.0f, 30.0f, 12.0f),
                   juce::Justification::centredRight);
    }
    // These labels reuse the dimmed text colour set in the dB loop above.
    for (int second = 0; second <= 4; ++second)
        g.drawText(
            juce::String(second) + " s",
            juce::Rectangle<float>(xOf(second) - 15.0f, plot.getBottom() + 2.0f, 30.0f, 12.0f),
            juce::Justification::centred);

    g.setColour(ui::accentColour.withAlpha(0.55f));
    // Marks each multiple of the echo time below 4 s with a dashed line, 3 px drawn and 3 px
    // skipped. At 375 ms that gives ten markers, from 0.375 s to 3.75 s.
    for (double t = delayMs / 1000.0; t < 4.0; t += delayMs / 1000.0)
        for (float y = plot.getY(); y < plot.getBottom(); y += 6.0f)
            g.drawVerticalLine(juce::roundToInt(xOf(t)), y, std::min(y + 3.0f, plot.getBottom()));

    // Each 960-sample window hops by 480 samples and is plotted at its centre. The last window
    // starts at 191040, so all reads stay inside the 4 s response.
    const int frame = static_cast<int>(rate / 50.0); // 20 ms
    const juce::Colour colours[] = {ui::phosphorColour, ui::stereoColour};
    // The right channel is drawn first so that the left one, where the click was, lies on top.
    for (int ch = 1; ch >= 0; --ch)
    {
        LineGraph graph;
        for (int start = 0; start + frame <= static_cast<int>(4.0 * rate); start += frame / 2)
            graph.add({xOf((start + frame / 2) / rate),
                       yOf(decibels(response.getRMSLevel(ch, start, frame)))});
        g.setColour(colours[ch].withAlpha(ch == 0 ? 0.95f : 0.8f));
        g.strokePath(graph.path, juce::PathStrokeType(1.3f));
    }
    drawCaption(g, "LEVEL AFTER A CLICK ON THE LEFT",
                area.withHeight(20.0f).translated(34.0f, 1.0f), ui::textColour, 11.0f);
    // These legend entries sit at fixed offsets from the panel's right edge, so they form one row:
    // LEFT, RIGHT, ECHO.
    drawCaption(g, "LEFT", area.withHeight(20.0f).withTrimmedLeft(area.getWidth() - 150.0f),
                ui::phosphorColour, 11.0f);
    drawCaption(g, "RIGHT", area.withHeight(20.0f).withTrimmedLeft(area.getWidth() - 105.0f),
                ui::stereoColour, 11.0f);
    drawCaption(g, "ECHO", area.withHeight(20.0f).withTrimmedLeft(area.getWidth() - 55.0f),
                ui::accentColour, 11.0f);
}

// The average spectrum of the whole response, 30 Hz to 20 kHz, relative to its peak.
void drawSpectrum(juce::Graphics& g, juce::Rectangle<float> area,
                  const juce::AudioBuffer<float>& response)
{
    drawPanel(g, area);
    auto plot = area.reduced(14.0f, 22.0f).withTrimmedBottom(4.0f);

    // Uses a 4096-point FFT. At 48 kHz its bins are 48000 / 4096 ≈ 11.7 Hz apart.
    constexpr int order = 12, size = 1 << order;
    juce::dsp::FFT fft(order);
    juce::dsp::WindowingFunction<float> window(size, juce::dsp::WindowingFunction<float>::hann,
                                               false);
    std::vector<double> power(size / 2, 0.0);
    // JUCE's frequency-only transform needs twice the FFT size as working space. Only the first
    // half is filled with samples.
    std::vector<float> data(2 * size);
    // Frames overlap by half and use the mean of both channels. A 4 s response gives 92 frames,
    // and any remainder shorter than a frame is left out.
    for (int start = 0; start + size <= response.getNumSamples(); start += size / 2)
    {
        for (int i = 0; i < size; ++i)
            data[static_cast<size_t>(i)] =
                0.5f * (response.getSample(0, start + i) + response.getSample(1, start + i));
        // Clears the upper half, which the previous transform wrote into, before the next frame is
        // windowed.
        std::fill(data.begin() + size, data.end(), 0.0f);
        window.multiplyWithWindowingTable(data.data(), size);
        fft.performFrequencyOnlyForwardTransform(data.data());
        // Squared magnitudes are summed but never divided by the frame count. Dividing by the peak
        // later cancels that scale.
        for (int bin = 0; bin < size / 2; ++bin)
            power[static_cast<size_t>(bin)] += static_cast<double>(data[static_cast<size_t>(bin)]) *
                                               data[static_cast<size_t>(bin)];
    }

    // A log frequency axis from 30 Hz at the left to 20 kHz at the right. For example, 1 kHz falls
    // at ln(33.3) / ln(666.7) ≈ 0.54 of the width.
    const auto xOf = [&](double hz)
    {
        return plot.getX() +
               static_cast<float>(std::log(hz / 30.0) / std::log(20000.0 / 30.0)) * plot.getWidth();
    };
    // The tiny start keeps a silent response from dividing by zero. Bin 0 (DC) is skipped,
    // matching the band loop, which also starts at bin 1.
    double peak = 1e-30;
    for (int bin = 1; bin < size / 2; ++bin)
        peak = std::max(peak, power[static_cast<size_t>(bin)]);

    g.setFont(ui::mono(10.0f, false));
    for (const double hz : {100.0, 1000.0, 10000.0})
    {
        g.setColour(ui::boxOutline.withAlpha(0.7f));
        g.drawVerticalLine(juce::roundToInt(xOf(hz)), plot.getY(), plot.getBottom());
        g.setColour(ui::textColour.withAlpha(0.6f));
        g.drawText(hz < 1000.0 ? juce::String(juce::roundToInt(hz))
                               : juce::String(juce::roundToInt(hz / 1000.0)) + "k",
                   juce::Rectangle<float>(xOf(hz) - 15.0f, plot.getBottom() + 2.0f, 30.0f, 12.0f),
                   juce::Justification::centred);
    }

    // Sixth-octave bands from 30 Hz, each the mean power of its bins.
    LineGraph graph;
    // Steps up by sixth octaves, which gives 57 bands below 20 kHz. Each band starts at the bin at
    // or below its low edge, so narrow low bands still get a bin. For example, the 30–33.7 Hz band
    // takes bin 2 (23.4 Hz) alone.
    for (double low = 30.0; low < 20000.0; low *= std::pow(2.0, 1.0 / 6.0))
    {
        const double high = low * std::pow(2.0, 1.0 / 6.0);
        double sum = 0.0;
        int bins = 0;
        for (int bin = std::max(1, static_cast<int>(low * size / rate)); bin * rate / size < high;
             ++bin, ++bins)
            sum += power[static_cast<size_t>(bin)];
        if (bins == 0)
            continue;
        // Converts to dB relative to the loudest bin; the 1e-12 floor stops it at -120 dB. The
        // next line maps 0 to -70 dB onto the plot's height and clamps anything lower to the
        // bottom.
        const float db = 10.0f * static_cast<float>(std::log10(sum / bins / peak + 1e-12));
        // Each band is plotted at its geometric centre.
        graph.add({xOf(std::sqrt(low * high)),
                   plot.getY() + juce::jlimit(0.0f, 1.0f, -db / 70.0f) * plot.getHeight()});
    }
    g.setColour(ui::accentColour);
    g.strokePath(graph.path, juce::PathStrokeType(1.2f));
    drawCaption(g, "TAIL SPECTRUM", area.withHeight(20.0f).translated(14.0f, 1.0f), ui::textColour,
                11.0f);
}

juce::Image voicingPicture(int index)
{
    // allPictures passes indices 0 to 15.
    const auto& voicing = DelayReverbProcessor::presets[index];
    juce::AudioBuffer<float> click(2, static_cast<int>(4.0 * rate));
    click.clear();
    // Falls linearly from 0.8 over 48 samples, which is 1 ms at 48 kHz. The right channel stays
    // silent, so any sound there comes from the effect.
    for (int i = 0; i < 48; ++i) // a 1 ms click on the left, to show the bounce
        click.setSample(0, i, 0.8f * (1.0f - static_cast<float>(i) / 48.0f));
    const auto response = process(click, {{"preset", static_cast<float>(index)}});

    auto image = newPicture(900, 300);
    juce::Graphics g(image);
    // A separate default processor, used only to read the voicing names.
    DelayReverbProcessor processor;
    const auto label = juce::String(index) + "  " + voicingNames(processor)[index].toUpperCase();
    drawCaption(g, label, {12.0f, 6.0f, 600.0f, 26.0f}, ui::phosphorColour, 17.0f);
    drawCaption(g, juce::String(juce::roundToInt(voicing.delayMs)) + " ms echo",
                {600.0f, 6.0f, 288.0f, 26.0f}, ui::accentColour, 13.0f,
                juce::Justification::centredRight);
    // The response panel and the spectrum panel share the 900 px width with 12 px margins: 12 +
    // 600 + 12 + 264 + 12.
    drawResponse(g, {12.0f, 38.0f, 600.0f, 250.0f}, response, voicing.delayMs);
    drawSpectrum(g, {624.0f, 38.0f, 264.0f, 250.0f}, response);
    return image;
}

// The gate's gain over one bar at 120 BPM: the wet signal alone (Intensity 0
// leaves it the input), a steady tone in, the gate at full depth.
juce::Image rhythmPicture()
{
    // The order matches the rhythmPattern values 0 to 3 passed below.
    const char* names[] = {"PUMP", "OFFBEAT", "STUTTER", "SYNCOP"};
    auto image = newPicture(900, 420);
    juce::Graphics g(image);
    drawCaption(g, "RHYTHM GATE: GAIN OVER ONE BAR, DEPTH 100 %", {12.0f, 6.0f, 876.0f, 26.0f},
                ui::glitchColour, 17.0f);

    // 96000 samples, which is four beats at 120 BPM.
    const int bar = static_cast<int>(2.0 * rate);
    juce::AudioBuffer<float> steady(2, bar);
    // A constant 0.25 in both channels, so the output follows the gate's gain alone.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(steady.getWritePointer(ch), 0.25f, bar);

    for (int pattern = 0; pattern < 4; ++pattern)
    {
        const auto out = process(steady, {{"intensity", 0},
                                          {"glitch", 0},
                                          {"rhythmDepth", 1},
                                          {"rhythmPattern", static_cast<float>(pattern)}});
        // Divides by the left channel's largest magnitude, so the loudest point of the bar reaches
        // the top of the plot.
        const float peak = out.getMagnitude(0, 0, bar);
        const juce::Rectangle<float> area(12.0f, 38.0f + pattern * 94.0f, 876.0f, 86.0f);
        drawPanel(g, area);
        drawCaption(g, names[pattern], area.withWidth(110.0f).translated(12.0f, 0.0f),
                    ui::glitchColour, 14.0f);
        const auto plot = area.withTrimmedLeft(120.0f).reduced(8.0f, 12.0f);

        // Draws 17 lines that mark 16 sixteenth steps. Every fourth line, on a beat, is drawn at
        // full strength.
        for (int step = 0; step <= 16; ++step)
        {
            g.setColour(ui::boxOutline.withAlpha(step % 4 == 0 ? 1.0f : 0.5f));
            g.drawVerticalLine(juce::roundToInt(plot.getX() + step * plot.getWidth() / 16.0f),
                               plot.getY(), plot.getBottom());
        }
        LineGraph graph;
        // Takes one sample per pixel column. With a 740 px plot, x = 370 reads sample 48000, the
        // start of the third beat.
        for (int x = 0; x < static_cast<int>(plot.getWidth()); ++x)
        {
            const int start = x * bar / static_cast<int>(plot.getWidth());
            const float gain = out.getSample(0, start) / peak;
            graph.add(
                {plot.getX() + static_cast<float>(x), plot.getBottom() - gain * plot.getHeight()});
        }
        g.setColour(ui::phosphorColour);
        g.strokePath(graph.path, juce::PathStrokeType(1.6f));
    }
    return image;
}

// Two seconds of a synthesised drum loop at 120 BPM: kick on every beat,
// snare on two and four, closed hats on the eighths.
juce::AudioBuffer<float> drumLoop()
{
    const int length = static_cast<int>(2.0 * rate);
    juce::AudioBuffer<float> loop(2, length);
    loop.clear();
    juce::Random noise(seed);
    // Adds a mono sound to both channels and stops at the end of the loop.
    const auto add = [&](int at, int duration, auto&& sound)
    {
        for (int i = 0; i < duration && at + i < length; ++i)
        {
            const float value = sound(i / rate);
            loop.addSample(0, at + i, value);
            loop.addSample(1, at + i, value);
        }
    };
    // 24000 samples per beat at 120 BPM.
    const int beat = static_cast<int>(rate / 2.0);
    for (int b = 0; b < 4; ++b)
    {
        // The phase's derivative gives a pitch of 50 + 40·e^(-30t) Hz. The kick starts at 90 Hz
        // and falls toward 50 Hz.
        add(b * beat, beat,
            [](double t)
            {
                return 0.8f * static_cast<float>(
                                  std::exp(-t * 18.0) *
                                  std::sin(2.0 * juce::MathConstants<double>::pi *
                                           (50.0 * t + 40.0 * (1.0 - std::exp(-t * 30.0)) / 30.0)));
            });
        // Beats with index 1 and 3 are the second and fourth beats. The snare on them lasts half a
        // beat, 0.25 s.
        if (b % 2 == 1)
            add(b * beat, beat / 2,
                [&noise](double t) {
                    return 0.5f * static_cast<float>(std::exp(-t * 25.0)) *
                           (noise.nextFloat() * 2.0f - 1.0f);
                });
        // Hats fall on every half beat and last 3000 samples (62.5 ms). Noise is drawn in the
        // order of these calls, so the seed together with this order fixes the loop.
        for (int half = 0; half < 2; ++half)
            add(b * beat + half * beat / 2, beat / 8,
                [&noise](double t) {
                    return 0.2f * static_cast<float>(std::exp(-t * 90.0)) *
                           (noise.nextFloat() * 2.0f - 1.0f);
                });
    }
    return loop;
}

juce::Image glitchPicture()
{
    auto image = newPicture(900, 420);
    juce::Graphics g(image);
    drawCaption(g, "GLITCH ON A DRUM LOOP (LEFT CHANNEL, 2 S)", {12.0f, 6.0f, 876.0f, 26.0f},
                ui::glitchColour, 17.0f);

    const auto loop = drumLoop();
    // The dry loop comes first, then three passes of voicing 1 at a mix of 0.5 that differ only in
    // Glitch.
    const std::pair<const char*, juce::AudioBuffer<float>> rows[] = {
        {"DRY LOOP", loop},
        {"GLITCH 0", process(loop, {{"preset", 1}, {"glitch", 0}, {"mix", 0.5f}})},
        {"GLITCH 0.5", process(loop, {{"preset", 1}, {"glitch", 0.5f}, {"mix", 0.5f}})},
        {"GLITCH 1", process(loop, {{"preset", 1}, {"glitch", 1}, {"mix", 0.5f}})},
    };
    for (size_t r = 0; r < std::size(rows); ++r)
    {
        const auto& [name, audio] = rows[r];
        const juce::Rectangle<float> area(12.0f, 38.0f + r * 94.0f, 876.0f, 86.0f);
        drawPanel(g, area);
        drawCaption(g, name, area.withWidth(110.0f).translated(12.0f, 0.0f),
                    r == 0 ? ui::textColour : ui::glitchColour, 13.0f);
        const auto plot = area.withTrimmedLeft(120.0f).reduced(8.0f, 6.0f);
        const int columns = static_cast<int>(plot.getWidth());
        g.setColour(r == 0 ? ui::textColour.withAlpha(0.7f) : ui::phosphorColour);
        for (int x = 0; x < columns; ++x)
        {
            // Each column covers the samples from start up to end, about 129.7 samples at 740
            // columns. The column is drawn from its maximum to its minimum, clamped to ±1, and the
            // extra pixel keeps silent columns visible as a dot.
            const int start = x * audio.getNumSamples() / columns;
            const int end = (x + 1) * audio.getNumSamples() / columns;
            const auto range = juce::FloatVectorOperations::findMinAndMax(
                audio.getReadPointer(0, start), end - start);
            const float mid = plot.getCentreY(), half = plot.getHeight() / 2.0f;
            g.drawVerticalLine(juce::roundToInt(plot.getX() + x),
                               mid - juce::jlimit(-1.0f, 1.0f, range.getEnd()) * half,
                               mid - juce::jlimit(-1.0f, 1.0f, range.getStart()) * half + 1.0f);
        }
    }
    return image;
}

std::map<juce::String, juce::Image> allPictures()
{
    std::map<juce::String, juce::Image> pictures;
    // The names are zero-padded, voicing-00.png to voicing-15.png. The map then orders every file
    // by name.
    for (int index = 0; index < 16; ++index)
        pictures["voicing-" + juce::String(index).paddedLeft('0', 2) + ".png"] =
            voicingPicture(index);
    pictures["rhythm-patterns.png"] = rhythmPicture();
    pictures["glitch.png"] = glitchPicture();
    return pictures;
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    // loadFrom gives an invalid image when a file is missing or unreadable, so that file counts as
    // stale.
    if (!b.isValid() || a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    // Only a second argument is checked below, so any arguments after it are ignored.
    if (argc < 2)
    {
        std::cerr << "usage: VantrelFxDocsPictures <folder> [--check]" << std::endl;
        return 2;
    }
    // JUCE's GUI support is set up before any image, font or Graphics is used.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    // Only the exact text --check selects checking. Any other second argument writes the pictures.
    const bool check = argc > 2 && juce::String(argv[2]) == "--check";

    int stale = 0;
    // Every picture is drawn in memory first, in both modes.
    for (const auto& [name, picture] : allPictures())
    {
        const auto file = folder.getChildFile(name);
        if (check)
        {
            // Continues after a mismatch so that every stale picture is reported, not only the
            // first.
            if (!samePixels(picture, juce::ImageFileFormat::loadFrom(file)))
            {
                std::cerr << "stale or missing: " << file.getFullPathName() << std::endl;
                ++stale;
            }
            continue;
        }
        folder.createDirectory();
        // Writes to a .tmp file and then moves it, so a failed write does not leave a half-written
        // PNG under the real name.
        const auto temporary = file.getSiblingFile(name + ".tmp");
        temporary.deleteFile();
        {
            juce::FileOutputStream stream(temporary);
            if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(picture, stream))
            {
                std::cerr << "VantrelFxDocsPictures: cannot write " << temporary.getFullPathName()
                          << std::endl;
                return 1;
            }
        }
        temporary.moveFileTo(file);
    }
    if (check)
    {
        std::cout << (stale == 0 ? "the manual's pictures are what the engine draws now"
                                 : juce::String(stale) + " pictures are stale: run scripts/docs")
                  << std::endl;
        // The exit code is 0 when all the pictures match and 1 when any is stale or missing.
        return stale == 0 ? 0 : 1;
    }
    std::cout << "wrote the manual's pictures to " << folder.getFullPathName() << std::endl;
    return 0;
}
