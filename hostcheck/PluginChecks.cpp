// Loads the bundle through JUCE's VST3 hosting and checks what a host sees:
// description, bus layouts, parameters, programs, tail, MIDI, state and audio.
#include "Checks.h"
#include "ExpectedParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
using juce::AudioChannelSet;

// Returns an empty pointer when the bundle yields no plug-in type or when creation fails.
// Otherwise it creates the first type found at 48000 Hz with 512-sample blocks.
std::unique_ptr<juce::AudioPluginInstance> loadInstance(const juce::File& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, bundle.getFullPathName());
    if (types.isEmpty())
        return {};

    juce::String error;
    // The error text is not looked at; failure shows only as the empty pointer.
    return format.createInstanceFromDescription(*types[0], 48000.0, 512, error);
}

// Builds a layout with one input bus and one output bus.
juce::AudioProcessor::BusesLayout layoutOf(const AudioChannelSet& in, const AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(in);
    layout.outputBuses.add(out);
    return layout;
}

void checkDescription(Checks& checks, juce::AudioPluginInstance& plugin)
{
    checks.section("Description");
    const auto description = plugin.getPluginDescription();
    checks.expectEqual(description.name, juce::String("VantrelFx"), "name");
    checks.expectEqual(description.manufacturerName, juce::String("QORVA"), "manufacturer");
    checks.expectEqual(description.version, juce::String(VANTRELFX_VST3_VERSION), "version");
    checks.expectEqual(description.category, juce::String("Fx"), "category");
    checks.expectEqual(description.isInstrument, false, "is an instrument");
    checks.expectEqual(plugin.hasEditor(), true, "has an editor");
}

void checkLayouts(Checks& checks, juce::AudioPluginInstance& plugin)
{
    checks.section("Bus layouts");
    struct Case
    {
        const char* name;
        AudioChannelSet in, out;
        bool accepted;
    };
    // Matching channel counts must be accepted and mixed ones refused.
    const Case cases[] = {
        {"mono -> mono", AudioChannelSet::mono(), AudioChannelSet::mono(), true},
        {"stereo -> stereo", AudioChannelSet::stereo(), AudioChannelSet::stereo(), true},
        {"mono -> stereo", AudioChannelSet::mono(), AudioChannelSet::stereo(), false},
        {"stereo -> mono", AudioChannelSet::stereo(), AudioChannelSet::mono(), false},
    };
    for (const auto& c : cases)
        checks.expectEqual(plugin.checkBusesLayoutSupported(layoutOf(c.in, c.out)), c.accepted,
                           juce::String(c.name) + " accepted");

    // VST3 lets a host switch any bus off; JUCE's wrapper then feeds silence
    // in its place, so the processor's own refusal is not visible here.
    const bool disabledInput = plugin.checkBusesLayoutSupported(
        layoutOf(AudioChannelSet::disabled(), AudioChannelSet::stereo()));
    // Reported only as information; it adds nothing to the tally.
    checks.info(juce::String("disabled input -> stereo: ") +
                (disabledInput ? "host may deactivate the bus" : "refused"));
}

// The plug-in's own parameters, without the bypass that the VST3 wrapper adds.
juce::Array<juce::HostedAudioProcessorParameter*> ownParameters(juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::HostedAudioProcessorParameter*> result;
    // The bypass parameter is left out, and so is any parameter that is not a hosted one, which
    // keeps the list in the plug-in's own order.
    for (auto* parameter : plugin.getParameters())
        if (parameter != plugin.getBypassParameter())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(parameter))
                result.add(hosted);
    return result;
}

juce::String describe(juce::HostedAudioProcessorParameter& p)
{
    // Gives the ID, name, text at the two ends, default text and step count, all on one line for
    // the log.
    return p.getParameterID() + " \"" + p.getName(64) + "\" " + p.getText(0.0f, 64) + " .. " +
           p.getText(1.0f, 64) + ", default " + p.getText(p.getDefaultValue(), 64) + ", steps " +
           juce::String(p.getNumSteps());
}

void checkParameters(Checks& checks, juce::AudioPluginInstance& plugin)
{
    checks.section("Parameters");
    const auto parameters = ownParameters(plugin);
    checks.expectEqual(parameters.size(), 26, "parameter count");

    // The bound keeps the index inside expectedParameters when the count is wrong, so the count
    // check above fails but the loop still runs.
    for (int index = 0; index < juce::jmin(parameters.size(), 26); ++index)
    {
        auto& p = *parameters[index];
        const auto& expected = expectedParameters[index];
        checks.info(juce::String(index + 1) + ". " + describe(p));

        // Which parameter is the selector and which is the toggle is fixed by position: the first
        // and the last.
        const bool choice = index == 0;
        const bool toggle = index == 25;
        const auto textToValue = [&](float normalised)
        { return p.getText(normalised, 64).getFloatValue(); };
        // A VST3 host knows a parameter by a number: JUCE's hash of its string ID.
        const auto vst3Id = juce::String(juce::String(expected.id).hashCode() & 0x7fffffff);
        bool ok = p.getParameterID() == vst3Id && p.getName(64) == expected.name;
        if (choice)
            ok = ok && p.getText(0.0f, 64) == "Angel Choir (Bright)" &&
                 p.getText(1.0f, 64) == "Ruins (Dark)" && p.getNumSteps() == 16 &&
                 juce::exactlyEqual(p.getDefaultValue(), 0.0f);
        else if (toggle)
            ok = ok && p.getNumSteps() == 2 && juce::exactlyEqual(p.getDefaultValue(), 0.0f) &&
                 p.getText(0.0f, 64) == "Off" && p.getText(1.0f, 64) == "On";
        else
        {
            const float range = expected.maximum - expected.minimum;
            // Aims between two steps. For a range of 0 to 10 with interval 0.5 this gives (0.37 ×
            // 20 + 0.5) × 0.5 / 10 = 0.395, that is 3.95. A plug-in that snaps reads 3.5 or 4.0, a
            // whole number of intervals; text reading 3.95 makes 7.9 intervals and fails.
            const float betweenSteps =
                (0.37f * range / expected.interval + 0.5f) * expected.interval / range;
            const float snapped = textToValue(betweenSteps);
            const float stepsTaken = snapped / expected.interval;
            // The ends and the default are read back through the parameter's text, so they pass
            // only if that text carries enough digits to land within 1e-6.
            ok = ok && std::abs(textToValue(0.0f) - expected.minimum) < 1e-6f &&
                 std::abs(textToValue(1.0f) - expected.maximum) < 1e-6f &&
                 std::abs(textToValue(p.getDefaultValue()) - expected.defaultValue) < 1e-6f &&
                 std::abs(stepsTaken - std::round(stepsTaken)) < 1e-3f;
        }
        checks.expect(ok, juce::String("parameter ") + expected.id +
                              " matches its ID, name, range, step and default");
    }
}

void checkHostAnswers(Checks& checks, juce::AudioPluginInstance& plugin)
{
    checks.section("Programs, tail and MIDI");
    // JUCE's VST3 hosting shows a single program as none; Steinberg's
    // validator reads the program list itself and checks its name.
    checks.expect(plugin.getNumPrograms() <= 1,
                  "no more than one program: " + juce::String(plugin.getNumPrograms()));
    // The tail is checked at two sample rates and must be 4 seconds at both, so it must not depend
    // on the rate.
    plugin.prepareToPlay(44100.0, 512);
    checks.expectEqual(plugin.getTailLengthSeconds(), 4.0, "tail seconds at 44100 Hz");
    plugin.releaseResources();
    plugin.prepareToPlay(96000.0, 512);
    checks.expectEqual(plugin.getTailLengthSeconds(), 4.0, "tail seconds at 96000 Hz");
    plugin.releaseResources();
    checks.expectEqual(plugin.acceptsMidi(), false, "accepts MIDI");
    checks.expectEqual(plugin.producesMidi(), false, "produces MIDI");
}

void checkState(Checks& checks, juce::AudioPluginInstance& first, const juce::File& bundle)
{
    checks.section("Saved state");
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    juce::Random random(20261212);
    const auto firstParameters = ownParameters(first);
    for (auto* p : firstParameters)
        p->setValueNotifyingHost(random.nextFloat());

    // Parameter edits reach a VST3 processor with the next audio block.
    first.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // A block of silence is run so the random edits reach the processor before the state is saved.
    first.processBlock(buffer, midi);
    first.releaseResources();

    juce::MemoryBlock state;
    first.getStateInformation(state);
    checks.info("state block of " + juce::String(state.getSize()) + " bytes");

    auto second = loadInstance(bundle);
    if (!checks.expect(second != nullptr, "a second instance loads"))
        return;
    // The second instance comes from the same bundle and takes only the saved bytes.
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));

    const auto secondParameters = ownParameters(*second);
    int restored = 0;
    // Parameters are paired by position, so both instances must list them in the same order.
    for (int i = 0; i < juce::jmin(firstParameters.size(), secondParameters.size()); ++i)
    {
        // The plug-in snaps values to their steps, so compare them as it words them.
        const auto saved = firstParameters[i]->getCurrentValueAsText();
        const auto loaded = secondParameters[i]->getCurrentValueAsText();
        if (saved == loaded)
            ++restored;
        else
            checks.info(firstParameters[i]->getName(64) + ": saved " + saved + ", restored " +
                        loaded);
    }
    // All 26 must match; each mismatch was printed above.
    checks.expectEqual(restored, 26, "values restored into a second instance");
}

void checkAudio(Checks& checks, juce::AudioPluginInstance& plugin, const AudioChannelSet& channels)
{
    const auto name = channels.getDescription();
    checks.section("Audio, " + name);
    // A refused layout ends this check, because the buffer below is sized from these channels.
    if (!checks.expect(plugin.setBusesLayout(layoutOf(channels, channels)),
                       name + " layout applied"))
        return;

    // Back to the defaults; the edits reach the processor with the first block.
    for (auto* p : ownParameters(plugin))
        p->setValueNotifyingHost(p->getDefaultValue());

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    plugin.prepareToPlay(sampleRate, blockSize);

    const int numChannels = channels.size();
    juce::AudioBuffer<float> buffer(numChannels, blockSize);
    juce::MidiBuffer midi;
    double difference = 0.0, peak = 0.0;
    bool finite = true;
    // 400 blocks of 512 samples is 204800 samples, about 4.3 s at 48 kHz. The sine fills only the
    // first 24000 samples, half a second, so the rest runs through the effect's tail on silence.
    for (int block = 0; block < 400; ++block)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto n = block * blockSize + i;
                // Each channel's sine runs at a different rate, 0.06 radians per sample times the
                // channel number, so the channels are distinguishable.
                buffer.setSample(ch, i, n < 24000 ? 0.5f * std::sin(0.06f * n * (ch + 1)) : 0.0f);
            }
        // processBlock works in place, so the input is copied first for the comparison below.
        juce::AudioBuffer<float> input(buffer);
        plugin.processBlock(buffer, midi);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const float out = buffer.getSample(ch, i);
                finite = finite && std::isfinite(out);
                difference = std::max(difference,
                                      static_cast<double>(std::abs(out - input.getSample(ch, i))));
                peak = std::max(peak, static_cast<double>(std::abs(out)));
            }
    }
    plugin.releaseResources();
    checks.info("peak " + juce::String(peak, 3) + ", largest change from the input " +
                juce::String(difference, 3));
    checks.expect(finite, "output stays finite");
    // Any sample more than 0.01 away from its input counts as the effect being heard.
    checks.expect(difference > 0.01, "the effect is heard (output differs from the input)");
}
} // namespace

void checkPlugin(Checks& checks, const juce::File& bundle)
{
    // A single instance goes through every check in turn. checkState leaves its parameters
    // randomised, so checkAudio resets them to the defaults first, and the mono run reuses the
    // instance after the stereo one.
    auto plugin = loadInstance(bundle);
    if (!checks.expect(plugin != nullptr, "JUCE's VST3 host loads the bundle"))
        return;

    checkDescription(checks, *plugin);
    checkLayouts(checks, *plugin);
    checkParameters(checks, *plugin);
    checkHostAnswers(checks, *plugin);
    checkState(checks, *plugin, bundle);
    checkAudio(checks, *plugin, AudioChannelSet::stereo());
    checkAudio(checks, *plugin, AudioChannelSet::mono());
}

void checkEditor(Checks& checks, const juce::File& bundle)
{
    checks.section("Editor");
    auto plugin = loadInstance(bundle);
    if (!checks.expect(plugin != nullptr, "JUCE's VST3 host loads the bundle"))
        return;

    // Three rounds of opening and closing the editor on the same instance check that it comes back
    // at the same size each time.
    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
        if (!checks.expect(editor != nullptr, "editor created, round " + juce::String(round + 1)))
            return;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100); // lets the view settle
        checks.expectEqual(editor->getWidth(), 1240, "editor width");
        checks.expectEqual(editor->getHeight(), 640, "editor height");
        editor.reset();
        // Resetting the pointer must also clear the processor's record of its active editor.
        checks.expect(plugin->getActiveEditor() == nullptr, "editor destroyed");
    }
}
