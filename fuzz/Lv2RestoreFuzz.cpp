// The LV2's state restore, as a host hands over a saved "state" value: any
// bytes of any length, terminated or not, loaded from the LV2 bundle's DSP
// library as a host loads it.
#include "Lv2HostSupport.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>

#include <cstdlib>

namespace
{
using lv2Host::map;

// The bundle's DSP library is looked up once and kept for the whole run, so later inputs reuse the
// same descriptor instead of loading it again.
const LV2_Descriptor& descriptor()
{
    static const auto& found = lv2Host::dspDescriptor(VANTRELFX_LV2_BUNDLE);
    return found;
}
} // namespace

// The attribute turns off the sanitizer's function-type check for calls made in this function,
// which here go through pointers taken from the loaded library.
extern "C" __attribute__((no_sanitize("function"))) int LLVMFuzzerTestOneInput(const uint8_t* data,
                                                                               size_t size)
{
    static LV2_URID_Map mapper{nullptr, map};
    static const int32_t block = 512;
    static const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, map(nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
         map(nullptr, LV2_ATOM__Int), &block},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    static const LV2_Feature mapFeature{LV2_URID__map, &mapper};
    static const LV2_Feature optionsFeature{LV2_OPTIONS__options,
                                            const_cast<LV2_Options_Option*>(options)};
    // A worker is offered so that instantiation finds every feature it may ask for, but its work
    // is never run here.
    static LV2_Worker_Schedule worker{nullptr, lv2Host::scheduleWork};
    static const LV2_Feature workerFeature{LV2_WORKER__schedule, &worker};
    static const LV2_Feature* features[] = {&mapFeature, &workerFeature, &optionsFeature, nullptr};

    const auto& plugin = descriptor();
    LV2_Handle instance = plugin.instantiate(&plugin, 48000.0, VANTRELFX_LV2_BUNDLE, features);
    // An instance that fails to come up aborts, so the fuzzer reports it as a crash instead of
    // silently skipping the input.
    if (instance == nullptr)
        std::abort();
    const auto* state =
        static_cast<const LV2_State_Interface*>(plugin.extension_data(LV2_STATE__interface));
    // The input travels with its byte count, not as a C string, so the restore sees exactly these
    // bytes whether or not they end in a zero.
    lv2Host::SavedState saved{reinterpret_cast<const char*>(data), size};
    state->restore(instance, lv2Host::retrieveState, &saved, 0, features);
    // Each input gets a fresh instance and ends with cleanup, without activate or run, so only the
    // restore path is exercised.
    plugin.cleanup(instance);
    return 0;
}
