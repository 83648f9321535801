#include "PluginProcessor.h"
#include "PluginEditor.h"

#include <cmath>

DelayReverbProcessor::DelayReverbProcessor()
    : EditableProcessor(BusesProperties()
                            .withInput("Input", juce::AudioChannelSet::stereo(), true)
                            .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    for (size_t i = 0; i < std::size(ids::table); ++i)
    {
        const auto* parameter = parameters.getParameter(ids::table[i].id);
        rawValues[i] = parameters.getRawParameterValue(ids::table[i].id);
        defaultValues[i] = parameter->convertFrom0to1(parameter->getDefaultValue());
    }
}

DelayReverbProcessor::~DelayReverbProcessor() = default;

void DelayReverbProcessor::setRandomSeed(juce::int64 seed)
{
    effectEngine.setRandomSeed(seed);
}

void DelayReverbProcessor::prepareToPlay(double sampleRate, int)
{
    effectEngine.prepare(sampleRate, readParameters());
}

void DelayReverbProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    effectEngine.process(buffer, readParameters(), readHostReport());
}

// JUCE's parameters hold a host's values to their ranges, but a NaN passes
// through them: a value that is not finite gets the parameter's default for
// the block. The values reach the engine's fields as the DPF plug-in's do.
engine::ParameterValues DelayReverbProcessor::readParameters() const
{
    float values[std::size(ids::table)];
    for (size_t i = 0; i < std::size(ids::table); ++i)
    {
        const float raw = rawValues[i]->load();
        values[i] = std::isfinite(raw) ? raw : defaultValues[i];
    }
    return engine::valuesInTableOrder(values);
}

engine::HostReport DelayReverbProcessor::readHostReport() const
{
    engine::HostReport report;
    if (auto* host = getPlayHead())
        if (const auto position = host->getPosition())
        {
            if (const auto bpm = position->getBpm())
                report.bpm = *bpm;
            if (const auto ppq = position->getPpqPosition())
                report.ppq = *ppq;
        }
    return report;
}

const juce::String DelayReverbProcessor::getName() const
{
    return "VantrelFx";
}

void DelayReverbProcessor::releaseResources() {}

// The echo and cloud histories are four seconds long.
double DelayReverbProcessor::getTailLengthSeconds() const
{
    return engine::historySeconds;
}

bool DelayReverbProcessor::acceptsMidi() const
{
    return false;
}
bool DelayReverbProcessor::producesMidi() const
{
    return false;
}
bool DelayReverbProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* DelayReverbProcessor::createEditor()
{
    return new DelayReverbEditor(*this);
}

bool DelayReverbProcessor::hasEditor() const
{
    return true;
}

// The voicings live in the "Preset" parameter; the host sees one program. It
// carries a name because hosts and Steinberg's validator reject an unnamed one.
int DelayReverbProcessor::getNumPrograms()
{
    return 1;
}
int DelayReverbProcessor::getCurrentProgram()
{
    return 0;
}
void DelayReverbProcessor::setCurrentProgram(int) {}
const juce::String DelayReverbProcessor::getProgramName(int)
{
    return "Default";
}
void DelayReverbProcessor::changeProgramName(int, const juce::String&) {}

bool DelayReverbProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto outputSet = layouts.getMainOutputChannelSet();
    const auto inputSet = layouts.getMainInputChannelSet();

    if (outputSet != juce::AudioChannelSet::mono() && outputSet != juce::AudioChannelSet::stereo())
        return false;

    return inputSet == outputSet;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new DelayReverbProcessor();
}
