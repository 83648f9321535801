// The effect through each format's own entry point, side by side with
// juce::Reverb alone: the VST3's processor, the LV2 (its DSP library run by
// lilv, as LV2 hosts run it) and the CLAP (through the tests' CLAP host), all
// in one process on the same noise, timed in turn block by block so that a
// drifting machine weighs on all of them alike. Prints each format's cost per
// frame as a multiple of the reverb's, the median of several rounds.
#include "ClapHost.h"
#include "Lv2HostSupport.h"
#include "ParameterAccess.h"
#include "PluginProcessor.h"
#include "TestSignals.h"

#include <juce_events/juce_events.h>
#include <lilv/lilv.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>

namespace
{
using Clock = std::chrono::steady_clock;
using Settings = std::vector<std::pair<const char*, float>>;

// Nine rounds is an odd count, so median returns the fifth of the sorted values exactly, with no
// averaging of two middle values.
constexpr int rounds = 9;
// Each round is 20 seconds of audio per runner; at 48 kHz with 512-sample blocks, timeRound makes
// that 20 * 48000 / 512 = 1875 blocks, and at 192 kHz it makes 7500.
constexpr double secondsPerRound = 20.0;

// The settings are applied by ID before preparing. The rate and block size are shared by every
// runner in the case, although the reverb alone takes only the rate.
struct Case
{
    const char* name;
    Settings settings;
    double sampleRate = 48000.0;
    int blockSize = 512;
};

// Values are in plain units, as setPlainValue and the CLAP's setValues take them. The same list
// goes to all three formats.
const Settings everyStageLive = {{"preset", 6},     {"intensity", 1},  {"glitch", 1},
                                 {"stutterAmt", 1}, {"gateAmt", 1},    {"crushAmt", 1},
                                 {"cloudAmt", 1},   {"pitchAmt", 1},   {"revAmt", 1},
                                 {"autoPan", 1},    {"rhythmDepth", 1}};

// Fresh runners are built for each case; a case that leaves out the rate or block size runs at 48
// kHz with 512-sample blocks.
const Case cases[] = {
    {"defaults", {}},
    {"every stage live", everyStageLive},
    {"defaults, 32-sample blocks", {}, 48000.0, 32},
    {"defaults at 192 kHz", {}, 192000.0},
    {"long synced echo with reverse",
     {{"tempoSync", 1}, {"division", 5}, {"revAmt", 1}, {"spread", 0.5f}}},
};

// One way of running a block of stereo audio in place.
struct Runner
{
    virtual ~Runner() = default;
    virtual void run(float* left, float* right, int n) = 0;
};

struct ReverbAlone : Runner
{
    // Only the sample rate is set and the reverb's own parameters stay at their defaults. This
    // runner is index 0, the figure every ratio divides by.
    explicit ReverbAlone(double rate) { reverb.setSampleRate(rate); }
    void run(float* left, float* right, int n) override { reverb.processStereo(left, right, n); }
    juce::Reverb reverb;
};

struct Vst3 : Runner
{
    // Settings go in before prepareToPlay, so the processor is prepared with them already in
    // place.
    explicit Vst3(const Case& c)
    {
        for (const auto& [id, value] : c.settings)
            setPlainValue(processor, id, value);
        processor.prepareToPlay(c.sampleRate, c.blockSize);
    }
    void run(float* left, float* right, int n) override
    {
        // The buffer refers to the caller's two channel pointers rather than owning a copy, so
        // processBlock writes straight into left and right.
        float* channels[] = {left, right};
        juce::AudioBuffer<float> view(channels, 2, n);
        processor.processBlock(view, midi);
    }
    DelayReverbProcessor processor;
    juce::MidiBuffer midi;
};

struct Clap : Runner
{
    explicit Clap(const Case& c)
        : plugin(VANTRELFX_CLAP, "com.qorva.vantrelfx"), audio(2, c.blockSize)
    {
        // CLAP parameter IDs are the indices ids::indexOf returns for each ID string; values stay
        // in plain units.
        std::vector<std::pair<clap_id, double>> values;
        for (const auto& [id, value] : c.settings)
            values.emplace_back(static_cast<clap_id>(ids::indexOf(id)), value);
        plugin.setValues(values);
        plugin.activate(c.sampleRate, static_cast<uint32_t>(c.blockSize));
    }
    // Pairs with the activate call in the constructor.
    ~Clap() override { plugin.deactivate(); }
    void run(float* left, float* right, int n) override
    {
        // These copies into and out of the owned buffer fall inside the timed call. The CLAP's
        // figure therefore includes two stereo copies per block that the other formats do not
        // make.
        audio.copyFrom(0, 0, left, n);
        audio.copyFrom(1, 0, right, n);
        ClapPlugin::Block block;
        block.inPlace = true;
        plugin.process(audio, 0, n, block);
        std::copy_n(audio.getReadPointer(0), n, left);
        std::copy_n(audio.getReadPointer(1), n, right);
    }
    ClapPlugin plugin;
    juce::AudioBuffer<float> audio;
};

struct Lv2 : Runner
{
    explicit Lv2(const Case& c) : blockLength(c.blockSize)
    {
        // The bundle is loaded by a file URI ending in a slash. If no plugin with the URI is
        // found, the constructor throws, and main does not catch it.
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, VANTRELFX_LV2_BUNDLE "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world, "urn:qorva:vantrelfx:dpf");
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        if (plugin == nullptr)
            throw std::runtime_error("no LV2 in " VANTRELFX_LV2_BUNDLE);

        // The list is null-terminated. Every feature points into members of this object, so the
        // object has to outlive the instance.
        const LV2_Feature* features[] = {&mapFeature, &workerFeature, &optionsFeature, nullptr};
        instance = lilv_plugin_instantiate(plugin, c.sampleRate, features);
        const uint32_t ports = lilv_plugin_get_num_ports(plugin);
        // The port ranges call writes each port's default into controls, so any port a case leaves
        // unset keeps its declared default. Only the defaults are used.
        std::vector<float> minimum(ports), maximum(ports);
        controls.resize(ports);
        lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), controls.data());
        // Each setting is written by port symbol into the control slot at that port's index,
        // replacing the default.
        for (const auto& [id, value] : c.settings)
        {
            LilvNode* symbol = lilv_new_string(world, id);
            controls[lilv_port_get_index(plugin, lilv_plugin_get_port_by_symbol(plugin, symbol))] =
                value;
            lilv_node_free(symbol);
        }
        // Ports are connected before activation, and only the audio ports are reconnected block by
        // block.
        connect();
        lilv_instance_activate(instance);
    }
    ~Lv2() override
    {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
        lilv_world_free(world);
    }

    // Sorts every port by class. Audio port indices are recorded in index order for run to connect
    // later, and atom ports go to the two event buffers. Every other port is treated as a control
    // and bound to its slot in controls, which has one slot per port.
    void connect()
    {
        LilvNode* audioClass = lilv_new_uri(world, LV2_CORE__AudioPort);
        LilvNode* atomClass = lilv_new_uri(world, LV2_ATOM__AtomPort);
        LilvNode* inputClass = lilv_new_uri(world, LV2_CORE__InputPort);
        for (uint32_t index = 0; index < controls.size(); ++index)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
            // The first audio input and first audio output in index order become the left channel,
            // and the second of each the right.
            const bool input = lilv_port_is_a(plugin, port, inputClass);
            if (lilv_port_is_a(plugin, port, audioClass))
                (input ? audioIns : audioOuts).push_back(index);
            else if (lilv_port_is_a(plugin, port, atomClass))
                lilv_instance_connect_port(instance, index, input ? eventsIn : eventsOut);
            else
                lilv_instance_connect_port(instance, index, &controls[index]);
        }
        // Nodes made here are freed here; port and plugin pointers are not freed.
        lilv_node_free(audioClass);
        lilv_node_free(atomClass);
        lilv_node_free(inputClass);
    }

    // In place: each channel's input port and output port are the same memory.
    void run(float* left, float* right, int n) override
    {
        float* channels[] = {left, right};
        for (size_t ch = 0; ch < 2; ++ch)
        {
            lilv_instance_connect_port(instance, audioIns[ch], channels[ch]);
            lilv_instance_connect_port(instance, audioOuts[ch], channels[ch]);
        }
        // The input sequence is reset before every block to an empty body, so the plugin sees no
        // events. The output atom is given the buffer's capacity, less its header, as a chunk the
        // plugin may fill.
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(eventsIn);
        sequence->atom = {sizeof(LV2_Atom_Sequence_Body), sequenceType};
        sequence->body = {0, 0};
        *reinterpret_cast<LV2_Atom*>(eventsOut) = {sizeof(eventsOut) - sizeof(LV2_Atom), chunkType};
        lilv_instance_run(instance, static_cast<uint32_t>(n));
    }

    // Created before the constructor body loads the bundle into it. The destructor frees it last,
    // after the instance.
    LilvWorld* world = lilv_world_new();
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    // The maximum block length option points at this member, so it has to stay alive as long as
    // the instance.
    int32_t blockLength;
    LV2_URID_Map map{nullptr, lv2Host::map};
    LV2_Worker_Schedule worker{nullptr, lv2Host::scheduleWork};
    // A single option, the maximum block length as an atom Int, followed by the all-zero entry
    // that ends the array.
    const LV2_Options_Option options[2] = {
        {LV2_OPTIONS_INSTANCE, 0, lv2Host::map(nullptr, LV2_BUF_SIZE__maxBlockLength),
         sizeof(int32_t), lv2Host::map(nullptr, LV2_ATOM__Int), &blockLength},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature mapFeature{LV2_URID__map, &map};
    const LV2_Feature workerFeature{LV2_WORKER__schedule, &worker};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options,
                                     const_cast<LV2_Options_Option*>(options)};
    std::vector<float> controls;
    std::vector<uint32_t> audioIns, audioOuts;
    // Looked up once, as a host does, not in the timed blocks.
    const LV2_URID sequenceType = lv2Host::map(nullptr, LV2_ATOM__Sequence);
    const LV2_URID chunkType = lv2Host::map(nullptr, LV2_ATOM__Chunk);
    alignas(8) unsigned char eventsIn[sizeof(LV2_Atom_Sequence)];
    alignas(8) unsigned char eventsOut[8192];
};

// Takes its argument by value, so sorting leaves the caller's vector unchanged. For an even count
// it returns the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One round: every runner takes the same blocks of noise in turn for a while;
// the nanoseconds each spent.
std::vector<double> timeRound(std::vector<std::unique_ptr<Runner>>& runners, const Case& c,
                              const juce::AudioBuffer<float>& input)
{
    // Holds one total per runner, in the runners' order, so index 0 is always the reverb.
    std::vector<double> spent(runners.size(), 0.0);
    juce::AudioBuffer<float> block(2, c.blockSize);
    const auto blocks = static_cast<int>(secondsPerRound * c.sampleRate / c.blockSize);
    // With 48000 input frames and 512-sample blocks this is 93, so block b reads block b mod 93
    // and the last 384 frames are never played. With 32-sample blocks all 1500 blocks are used.
    const int inputBlocks = input.getNumSamples() / c.blockSize;
    for (int b = 0; b < blocks; ++b)
        for (size_t r = 0; r < runners.size(); ++r)
        {
            // Every runner gets a fresh copy of the same input block. Processing is in place, so
            // without the copy each runner would be fed the previous runner's output.
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom(ch, 0, input, ch, (b % inputBlocks) * c.blockSize, c.blockSize);
            // Only the call to run is timed; copying the input falls outside the timed span.
            const auto start = Clock::now();
            runners[r]->run(block.getWritePointer(0), block.getWritePointer(1), c.blockSize);
            spent[r] += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        }
    return spent;
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    std::cout << "cost per frame as a multiple of juce::Reverb alone, median of " << rounds
              << " rounds\n"
              << std::left << std::setw(34) << "case" << std::right << std::setw(12) << "reverb ns"
              << std::setw(8) << "VST3" << std::setw(8) << "LV2" << std::setw(8) << "CLAP"
              << "\n";
    // The runners are pushed in the order reverb, VST3, LV2, CLAP, which matches the header's
    // columns.
    for (const auto& c : cases)
    {
        std::vector<std::unique_ptr<Runner>> runners;
        runners.push_back(std::make_unique<ReverbAlone>(c.sampleRate));
        runners.push_back(std::make_unique<Vst3>(c));
        runners.push_back(std::make_unique<Lv2>(c));
        runners.push_back(std::make_unique<Clap>(c));
        // The same 48000 frames of two-channel noise are used for every case, whatever its sample
        // rate.
        const auto input = noise(2, 48000, 1, 0.5f);
        // The times from this round are thrown away.
        timeRound(runners, c, input); // warm-up: histories full, glitches going

        std::vector<std::vector<double>> ratios(runners.size());
        std::vector<double> reverbNs;
        // Frames per runner per round, which turns the reverb's total into nanoseconds per frame.
        // For example, 20 seconds at 48 kHz is 960000 frames.
        const double frames = secondsPerRound * c.sampleRate;
        for (int round = 0; round < rounds; ++round)
        {
            const auto spent = timeRound(runners, c, input);
            // Each format's figure is its time over the reverb's time in the same round, so a slow
            // round raises both sides. The medians are taken over these per-round ratios, not over
            // raw times.
            reverbNs.push_back(spent[0] / frames);
            for (size_t r = 1; r < runners.size(); ++r)
                ratios[r].push_back(spent[r] / spent[0]);
        }
        std::cout << std::left << std::setw(34) << c.name << std::right << std::fixed
                  << std::setprecision(1) << std::setw(12) << median(reverbNs)
                  << std::setprecision(2);
        // Starts at 1 because index 0, the reverb, was already printed in nanoseconds.
        for (size_t r = 1; r < runners.size(); ++r)
            std::cout << std::setw(8) << median(ratios[r]);
        std::cout << "\n";
    }
    return 0;
}
