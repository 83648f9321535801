#include "PluginProcessor.h"
#include "PluginEditor.h"

DelayReverbProcessor::DelayReverbProcessor()
    : AudioProcessor(BusesProperties()
                         .withInput("Input", juce::AudioChannelSet::stereo(), true)
                         .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, ids::stateTag, createParameterLayout()), abCompare(*this),
      undoHistory(*this)
{
}

DelayReverbProcessor::~DelayReverbProcessor() = default;

void DelayReverbProcessor::setRandomSeed(juce::int64 seed)
{
    random.setSeed(seed);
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
