#pragma once

// What the tests' LV2 hosts (the lilv renderer and the LV2 fuzzers) offer
// the plug-in: a URID map, a worker that schedules nothing (the plug-in asks
// for one only to save its state, which these hosts never do), and the saved
// "state" value handed to its restore as a host hands it over; and the
// plug-in's descriptor, loaded from its bundle's DSP library without lilv.
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <string>

namespace lv2Host
{
inline LV2_URID map(LV2_URID_Map_Handle, const char* uri)
{
    static std::map<std::string, LV2_URID> urids;
    return urids.emplace(uri, static_cast<LV2_URID>(urids.size() + 1)).first->second;
}

inline LV2_Worker_Status scheduleWork(LV2_Worker_Schedule_Handle, uint32_t, const void*)
{
    return LV2_WORKER_ERR_UNKNOWN;
}

// The bytes of the saved value, with or without a terminating zero among them.
struct SavedState
{
    const char* bytes;
    size_t size;
};

inline const void* retrieveState(LV2_State_Handle handle, uint32_t key, size_t* size,
                                 uint32_t* type, uint32_t* flags)
{
    if (key != map(nullptr, "urn:distrho:state"))
        return nullptr;
    const auto& saved = *static_cast<const SavedState*>(handle);
    *size = saved.size;
    *type = map(nullptr, LV2_ATOM__String);
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return saved.bytes;
}
inline const LV2_Descriptor& dspDescriptor(const std::string& bundle)
{
    void* library = dlopen((bundle + "/VantrelFxDpf_dsp.so").c_str(), RTLD_NOW);
    const auto entry =
        library != nullptr
            ? reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"))
            : nullptr;
    const auto* descriptor = entry != nullptr ? entry(0) : nullptr;
    if (descriptor == nullptr)
        std::abort();
    return *descriptor;
}
} // namespace lv2Host
