// VantrelFxLv2Render [--long] [--block N] [--state FILE [--unterminated]]
//                    BUNDLE IN.raw OUT.raw FRAMES RATE [SYMBOL=VALUE ...]
// A small LV2 host on lilv: loads the plug-in from its bundle as a host
// would (telling it the largest block as a 32-bit integer, or with --long as
// a 64-bit one, as some hosts do), sets its control ports (their defaults,
// then the values given), restores the saved "state" value from FILE if
// given (handed over with its terminating zero, or with --unterminated
// without it, as some hosts do), and runs stereo raw float input (the left channel,
// then the right) through it in blocks of N (512 unless given) with no
// transport, writing the output the same way. The tests compare what it
// writes with what the engine makes.
#include "Lv2HostSupport.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{

using lv2Host::map;

// Prints the message under the program's name and hands back the exit code, so callers can `return
// fail(...)`. Argument errors use 2 and run-time failures use 1.
int fail(const std::string& message, int code)
{
    std::cerr << "VantrelFxLv2Render: " << message << std::endl;
    return code;
}
} // namespace

int main(int argc, char* argv[])
{
    bool longBlockLength = false;
    uint32_t blockLength = 512;
    std::optional<std::string> state;
    bool terminated = true;
    // Options are taken from the front while argv[1] starts with "--". Each pass shifts argv by
    // one, and options that take a value shift once more, so afterwards argv[1] is the bundle.
    // --unterminated is accepted only after --state. --block needs a positive integer: atoi gives
    // 0 for text, which falls through to "unknown option".
    for (; argc > 1 && std::string(argv[1]).rfind("--", 0) == 0; --argc, ++argv)
    {
        const std::string option = argv[1];
        if (option == "--long")
            longBlockLength = true;
        else if (option == "--state" && argc > 2)
        {
            std::ifstream file(argv[2], std::ios::binary);
            // Reads the whole file as bytes. If the file cannot be opened, the stream yields
            // nothing and the state is an empty string.
            state = std::string(std::istreambuf_iterator<char>(file), {});
            --argc;
            ++argv;
        }
        else if (option == "--unterminated" && state)
            terminated = false;
        else if (option == "--block" && argc > 2 && std::atoi(argv[2]) > 0)
        {
            blockLength = static_cast<uint32_t>(std::atoi(argv[2]));
            --argc;
            ++argv;
        }
        else
            return fail("unknown option " + option, 2);
    }
    // After the shifts, argv[1] to argv[5] must be the bundle, input, output, frame count and
    // rate, with settings after them.
    if (argc < 6)
        return fail("usage: VantrelFxLv2Render [--long] [--block N] BUNDLE IN.raw OUT.raw "
                    "FRAMES RATE [SYMBOL=VALUE ...]",
                    2);
    const std::string bundle = std::string("file://") + argv[1] + "/";
    // atol and atof give 0 for text that is not a number. With 0 frames no block runs and the
    // output file is written empty.
    const auto frames = static_cast<size_t>(std::atol(argv[4]));
    const double rate = std::atof(argv[5]);

    LilvWorld* world = lilv_world_new();
    LilvNode* bundleNode = lilv_new_uri(world, bundle.c_str());
    lilv_world_load_bundle(world, bundleNode);
    LilvNode* uri = lilv_new_uri(world, "urn:qorva:vantrelfx:dpf");
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    if (plugin == nullptr)
        return fail(std::string("no plug-in in ") + argv[1], 1);

    // The same URID map serves the plug-in, the options below and the event sequences, so both
    // sides agree on every number.
    LV2_URID_Map mapper{nullptr, map};
    LV2_Worker_Schedule worker{nullptr, lv2Host::scheduleWork};
    // The options point at these two values, so they must live for as long as the instance does.
    // The nominal block length is always sent as a 32-bit integer; only the largest block length
    // switches to 64 bits with --long.
    const auto block = static_cast<int32_t>(blockLength);
    const int64_t longBlock = blockLength;
    const LV2_Options_Option options[] = {
        longBlockLength
            ? LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0,
                                 map(nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof(int64_t),
                                 map(nullptr, LV2_ATOM__Long), &longBlock}
            : LV2_Options_Option{LV2_OPTIONS_INSTANCE, 0,
                                 map(nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
                                 map(nullptr, LV2_ATOM__Int), &block},
        {LV2_OPTIONS_INSTANCE, 0, map(nullptr, LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t),
         map(nullptr, LV2_ATOM__Int), &block},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    const LV2_Feature mapFeature{LV2_URID__map, &mapper};
    const LV2_Feature workerFeature{LV2_WORKER__schedule, &worker};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options,
                                     const_cast<LV2_Options_Option*>(options)};
    // A null-terminated list, used at instantiation and passed again to the state restore.
    const LV2_Feature* features[] = {&mapFeature, &workerFeature, &optionsFeature, nullptr};

    LilvInstance* instance = lilv_plugin_instantiate(plugin, rate, features);
    if (instance == nullptr)
        return fail("the plug-in did not instantiate", 1);

    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    // The third array receives each port's default, so controls start at the defaults before the
    // settings below overwrite them. Plug-in ports point into this vector, so it must not be
    // resized after connection.
    std::vector<float> minimum(ports), maximum(ports), controls(ports);
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), controls.data());
    // Each SYMBOL=VALUE setting, e.g. "glitch=0.5", sets the control whose symbol is glitch to
    // 0.5. Without an '=' the whole text is looked up and then rejected.
    for (int i = 6; i < argc; ++i)
    {
        const std::string setting = argv[i];
        const auto equals = setting.find('=');
        LilvNode* symbol = lilv_new_string(world, setting.substr(0, equals).c_str());
        const LilvPort* port = lilv_plugin_get_port_by_symbol(plugin, symbol);
        lilv_node_free(symbol);
        if (port == nullptr || equals == std::string::npos)
            return fail("no control port for " + setting, 2);
        controls[lilv_port_get_index(plugin, port)] = std::stof(setting.substr(equals + 1));
    }

    LilvNode* audioClass = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* atomClass = lilv_new_uri(world, LV2_ATOM__AtomPort);
    LilvNode* inputClass = lilv_new_uri(world, LV2_CORE__InputPort);
    std::vector<std::vector<float>> audio;
    std::vector<float*> inputs, outputs;
    alignas(8) unsigned char eventsIn[sizeof(LV2_Atom_Sequence)];
    alignas(8) unsigned char eventsOut[8192];
    audio.reserve(ports);
    // Audio ports each get a buffer of one block. Atom ports share the two event buffers by
    // direction. Every other port is connected as a control to its slot in controls.
    for (uint32_t index = 0; index < ports; ++index)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        const bool input = lilv_port_is_a(plugin, port, inputClass);
        if (lilv_port_is_a(plugin, port, audioClass))
        {
            audio.emplace_back(blockLength, 0.0f);
            (input ? inputs : outputs).push_back(audio.back().data());
            lilv_instance_connect_port(instance, index, audio.back().data());
        }
        else if (lilv_port_is_a(plugin, port, atomClass))
            lilv_instance_connect_port(instance, index, input ? eventsIn : eventsOut);
        else
            lilv_instance_connect_port(instance, index, &controls[index]);
    }
    // The raw files hold exactly two channels, so anything but two audio inputs and two outputs is
    // refused.
    if (inputs.size() != 2 || outputs.size() != 2)
        return fail("not a stereo plug-in", 1);

    std::vector<float> in(2 * frames), out(2 * frames);
    std::ifstream inFile(argv[2], std::ios::binary);
    inFile.read(reinterpret_cast<char*>(in.data()),
                static_cast<std::streamsize>(in.size() * sizeof(float)));
    // A file shorter than 2 × FRAMES floats fails the read.
    if (!inFile)
        return fail(std::string("cannot read ") + argv[2], 1);

    if (state)
    {
        // c_str guarantees a zero after the content, so adding 1 hands that zero over. For
        // example, a 10-byte file is passed as 11 bytes, or as 10 with --unterminated.
        lv2Host::SavedState saved{state->c_str(), state->size() + (terminated ? 1 : 0)};
        const auto* interface = static_cast<const LV2_State_Interface*>(
            lilv_instance_get_extension_data(instance, LV2_STATE__interface));
        // The state is restored after the ports are connected and before activation.
        if (interface == nullptr ||
            interface->restore(lilv_instance_get_handle(instance), lv2Host::retrieveState, &saved,
                               0, features) != LV2_STATE_SUCCESS)
            return fail("the plug-in did not restore its state", 1);
    }

    lilv_instance_activate(instance);
    // The last block may be shorter: 1200 frames in blocks of 512 run as 512, 512 and 176. n never
    // exceeds the buffers' length.
    for (size_t start = 0; start < frames; start += blockLength)
    {
        const auto n = static_cast<uint32_t>(std::min<size_t>(blockLength, frames - start));
        for (size_t channel = 0; channel < 2; ++channel)
            std::copy_n(in.begin() + static_cast<long>(channel * frames + start), n,
                        inputs[channel]);

        // No events in; room for the plug-in's events out, which are dropped.
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(eventsIn);
        // Both event buffers are rewritten before every run. The input becomes an empty sequence,
        // and the output is given back its full capacity as a chunk, because the plug-in
        // overwrites it on each run.
        sequence->atom = {sizeof(LV2_Atom_Sequence_Body), map(nullptr, LV2_ATOM__Sequence)};
        sequence->body = {0, 0};
        *reinterpret_cast<LV2_Atom*>(eventsOut) = {sizeof(eventsOut) - sizeof(LV2_Atom),
                                                   map(nullptr, LV2_ATOM__Chunk)};

        lilv_instance_run(instance, n);
        for (size_t channel = 0; channel < 2; ++channel)
            std::copy_n(outputs[channel], n,
                        out.begin() + static_cast<long>(channel * frames + start));
    }
    // The instance is deactivated and freed before the world it came from.
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
    lilv_world_free(world);

    // Both channels are written one after the other, in the same layout as the input; the exit
    // code is 0 only if the write succeeded.
    std::ofstream outFile(argv[3], std::ios::binary);
    outFile.write(reinterpret_cast<const char*>(out.data()),
                  static_cast<std::streamsize>(out.size() * sizeof(float)));
    return outFile ? 0 : fail(std::string("cannot write ") + argv[3], 1);
}
