// Whatever a host writes to the LV2's event input: the input is cut into
// events (a kind byte, a 16-bit little-endian size, that many body bytes), of
// the plug-in's own key-value type, patch:Set objects or any other type, and
// run through one block; work the plug-in schedules is done after the block,
// as a host's worker thread would do it.
#include "Lv2HostSupport.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using lv2Host::map;

std::vector<std::vector<uint8_t>> scheduled;

LV2_Worker_Status schedule(LV2_Worker_Schedule_Handle, uint32_t size, const void* data)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    scheduled.emplace_back(bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

LV2_Worker_Status respond(LV2_Worker_Respond_Handle, uint32_t, const void*)
{
    return LV2_WORKER_SUCCESS;
}

const LV2_Descriptor& descriptor()
{
    static const auto& found = lv2Host::dspDescriptor(VANTRELFX_LV2_BUNDLE);
    return found;
}

// The DPF LV2's ports: stereo audio in and out, events in and out, then the
// 26 controls.
constexpr uint32_t eventsIn = 4, eventsOut = 5, firstControl = 6, numPorts = 32;
constexpr uint32_t frames = 64;

// The input as an atom sequence, each event's body padded to 8 bytes.
void fillSequence(const uint8_t* data, size_t size, std::vector<uint64_t>& buffer)
{
    const LV2_URID types[] = {map(nullptr, "urn:distrho:KeyValueState"),
                              map(nullptr, LV2_ATOM__Object), map(nullptr, LV2_ATOM__String)};
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
    sequence->atom = {sizeof(LV2_Atom_Sequence_Body), map(nullptr, LV2_ATOM__Sequence)};
    sequence->body = {0, 0};
    const size_t capacity = buffer.size() * sizeof(uint64_t);
    for (size_t i = 0; i + 3 <= size;)
    {
        const LV2_URID type = types[data[i] % 3];
        const uint32_t length = std::min<uint32_t>(data[i + 1] | (data[i + 2] << 8),
                                                   static_cast<uint32_t>(size - i - 3));
        const size_t used = sizeof(LV2_Atom) + sequence->atom.size;
        const size_t needed = lv2_atom_pad_size(sizeof(LV2_Atom_Event) + length);
        if (used + needed > capacity)
            break;
        auto* event =
            reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<uint8_t*>(buffer.data()) + used);
        event->time.frames = 0;
        event->body = {length, type};
        std::memcpy(event + 1, data + i + 3, length);
        sequence->atom.size += static_cast<uint32_t>(needed);
        i += 3 + length;
    }
}
} // namespace

// The plug-in is loaded before the first input, so that libFuzzer counts
// its coverage from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    descriptor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LV2_URID_Map mapper{nullptr, map};
    static const int32_t block = static_cast<int32_t>(frames);
    static const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, map(nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
         map(nullptr, LV2_ATOM__Int), &block},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    static LV2_Worker_Schedule worker{nullptr, schedule};
    static const LV2_Feature mapFeature{LV2_URID__map, &mapper};
    static const LV2_Feature workerFeature{LV2_WORKER__schedule, &worker};
    static const LV2_Feature optionsFeature{LV2_OPTIONS__options,
                                            const_cast<LV2_Options_Option*>(options)};
    static const LV2_Feature* features[] = {&mapFeature, &workerFeature, &optionsFeature, nullptr};

    const auto& plugin = descriptor();
    LV2_Handle instance = plugin.instantiate(&plugin, 48000.0, VANTRELFX_LV2_BUNDLE, features);
    if (instance == nullptr)
        std::abort();

    float audio[4][frames] = {};
    float controls[numPorts] = {};
    std::vector<uint64_t> in(8192), out(8192);
    fillSequence(data, size, in);
    reinterpret_cast<LV2_Atom*>(out.data())->size =
        static_cast<uint32_t>(out.size() * sizeof(uint64_t) - sizeof(LV2_Atom));
    for (uint32_t port = 0; port < 4; ++port)
        plugin.connect_port(instance, port, audio[port]);
    plugin.connect_port(instance, eventsIn, in.data());
    plugin.connect_port(instance, eventsOut, out.data());
    for (uint32_t port = firstControl; port < numPorts; ++port)
        plugin.connect_port(instance, port, &controls[port]);

    plugin.activate(instance);
    plugin.run(instance, frames);
    const auto* work =
        static_cast<const LV2_Worker_Interface*>(plugin.extension_data(LV2_WORKER__interface));
    for (const auto& job : scheduled)
        work->work(instance, respond, nullptr, static_cast<uint32_t>(job.size()), job.data());
    scheduled.clear();
    plugin.deactivate(instance);
    plugin.cleanup(instance);
    return 0;
}
