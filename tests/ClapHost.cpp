/*
 * A small CLAP host for tests: it loads a plug-in library with dlopen, caches its entry per path
 * and drives one plug-in instance through the CLAP function tables. Parameter changes go in as
 * event lists built over vectors. Events the plug-in sends back land in sentEvents through
 * pushEvent. State travels through a string-backed stream whose bytes per call a test can cap. The
 * host-side extension callbacks record flush, resize and timer requests in flushRequests,
 * resizeRequests and timers. render() wraps activate, block-by-block process and deactivate.
 */
#include "ClapHost.h"

#include <chrono>
#include <dlfcn.h>
#include <stdexcept>
#include <thread>

namespace
{
const clap_plugin_entry_t& entryOf(const std::string& path)
{
    // Loaded once and kept: a library is initialised once per process.
    static std::map<std::string, const clap_plugin_entry_t*> entries;
    if (auto found = entries.find(path); found != entries.end())
        return *found->second;
    // RTLD_NOW resolves every symbol at load, so a library with a missing dependency fails here
    // with dlerror's message rather than mid-test.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw std::runtime_error(std::string("dlopen: ") + dlerror());
    auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(library, "clap_entry"));
    // A failed init gets the same message as a missing symbol, and nothing is recorded, so the
    // next call for that path tries again.
    if (entry == nullptr || !entry->init(path.c_str()))
        throw std::runtime_error("no clap_entry in " + path);
    return *entries.emplace(path, entry).first->second;
}

const clap_plugin_factory_t& factoryOf(const std::string& path)
{
    // Only the entry is cached; the factory is asked for anew on each call.
    auto* factory = static_cast<const clap_plugin_factory_t*>(
        entryOf(path).get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr)
        throw std::runtime_error("no plug-in factory in " + path);
    return *factory;
}

// An input event list over a vector of parameter events.
struct InputEvents
{
    std::vector<clap_event_param_value_t> events;
    // list carries this as its context, and size and get reach events through it. An InputEvents
    // must therefore stay where it was built while the plug-in reads the list.
    clap_input_events_t list{this, &size, &get};

    explicit InputEvents(std::vector<clap_event_param_value_t> events_) : events(std::move(events_))
    {
    }

    explicit InputEvents(const std::vector<std::pair<clap_id, double>>& values)
    {
        // Each pair becomes a value event at frame 0 that applies to the whole parameter, built by
        // parameterEvent.
        for (const auto& [id, value] : values)
            events.push_back(ClapPlugin::parameterEvent(id, value));
    }

    static uint32_t size(const clap_input_events_t* list)
    {
        return static_cast<uint32_t>(static_cast<InputEvents*>(list->ctx)->events.size());
    }
    static const clap_event_header_t* get(const clap_input_events_t* list, uint32_t index)
    {
        // Hands out the header, the first member of each event, so the plug-in can read the full
        // event through it.
        return &static_cast<InputEvents*>(list->ctx)->events[index].header;
    }
};

// Backs both stream directions with one string. mostPerCall caps how many bytes a single call
// moves, so a test can check that the plug-in loops over short transfers: saving 10 bytes with a
// cap of 4 takes writes of 4, 4 and 2.
struct StringStream
{
    std::string bytes;
    size_t mostPerCall = SIZE_MAX;
    size_t readPlace = 0;

    static int64_t write(const clap_ostream_t* stream, const void* buffer, uint64_t size)
    {
        auto& self = *static_cast<StringStream*>(stream->ctx);
        const auto n = std::min<uint64_t>(size, self.mostPerCall);
        self.bytes.append(static_cast<const char*>(buffer), n);
        return static_cast<int64_t>(n);
    }
    static int64_t read(const clap_istream_t* stream, void* buffer, uint64_t size)
    {
        auto& self = *static_cast<StringStream*>(stream->ctx);
        // Returns 0 once readPlace reaches the end, which the plug-in takes as end of stream.
        const auto n =
            std::min<uint64_t>({size, self.mostPerCall, self.bytes.size() - self.readPlace});
        std::memcpy(buffer, self.bytes.data() + self.readPlace, n);
        self.readPlace += n;
        return static_cast<int64_t>(n);
    }
};
} // namespace

const clap_plugin_descriptor_t* ClapPlugin::descriptor(const std::string& path)
{
    const auto& factory = factoryOf(path);
    // Only a factory holding exactly one plug-in yields a descriptor; zero or several give
    // nullptr.
    return factory.get_plugin_count(&factory) == 1 ? factory.get_plugin_descriptor(&factory, 0)
                                                   : nullptr;
}

ClapPlugin::ClapPlugin(const std::string& path, const char* pluginId)
{
    host.clap_version = CLAP_VERSION;
    // host_data points at this object and the plug-in keeps &host, so a ClapPlugin must stay at
    // one address for the plug-in's whole life.
    host.host_data = this;
    host.name = "VantrelFx test host";
    host.vendor = "QORVA";
    host.url = "";
    host.version = "1";
    host.get_extension = hostExtension;
    // Restart, process and callback requests are accepted and ignored. This host processes or
    // calls back only when a test asks it to.
    host.request_restart = [](const clap_host_t*) {};
    host.request_process = [](const clap_host_t*) {};
    host.request_callback = [](const clap_host_t*) {};

    // host must be filled in before create_plugin, because the plug-in may query host extensions
    // from init.
    const auto& factory = factoryOf(path);
    plugin = factory.create_plugin(&factory, &host, pluginId);
    // A throw here leaves no object behind, so the destructor's destroy call only ever sees a
    // plug-in that initialised.
    if (plugin == nullptr || !plugin->init(plugin))
        throw std::runtime_error(std::string("cannot create ") + pluginId);
}

ClapPlugin::~ClapPlugin()
{
    plugin->destroy(plugin);
}

const void* ClapPlugin::hostExtension(const clap_host_t*, const char* id)
{
    // These tables are statics shared by every instance. Their lambdas capture nothing, as C
    // function pointers require, and reach per-instance state only through the host pointer passed
    // in. Rescan and clear notices are dropped, and request_flush is only counted; a test can
    // answer it with flush().
    static const clap_host_params_t params{
        [](const clap_host_t*, clap_param_rescan_flags) {},
        [](const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [](const clap_host_t* h) { ++of(h).flushRequests; }};
    // request_resize is recorded and granted. Show and hide requests are granted without acting,
    // and the hint-change and closed notices are dropped.
    static const clap_host_gui_t gui{[](const clap_host_t*) {},
                                     [](const clap_host_t* h, uint32_t width, uint32_t height)
                                     {
                                         of(h).resizeRequests.emplace_back(width, height);
                                         return true;
                                     },
                                     [](const clap_host_t*) { return true; },
                                     [](const clap_host_t*) { return true; },
                                     [](const clap_host_t*, bool) {}};
    // Ids come from nextTimer in order. The period is stored, but runTimers ignores it, and
    // unregistering succeeds only for an id still registered.
    static const clap_host_timer_support_t timerSupport{
        [](const clap_host_t* h, uint32_t period, clap_id* timer)
        {
            auto& self = of(h);
            *timer = self.nextTimer++;
            self.timers[*timer] = period;
            return true;
        },
        [](const clap_host_t* h, clap_id timer) { return of(h).timers.erase(timer) == 1; }};
    // Every thread is reported as both the main and the audio thread, so the plug-in's thread
    // checks pass whichever thread a test calls from.
    static const clap_host_thread_check_t threadCheck{[](const clap_host_t*) { return true; },
                                                      [](const clap_host_t*) { return true; }};
    static const clap_host_state_t state{[](const clap_host_t*) {}};
    static const clap_host_latency_t latency{[](const clap_host_t*) {}};

    static const std::map<std::string, const void*> offered{{CLAP_EXT_PARAMS, &params},
                                                            {CLAP_EXT_GUI, &gui},
                                                            {CLAP_EXT_TIMER_SUPPORT, &timerSupport},
                                                            {CLAP_EXT_THREAD_CHECK, &threadCheck},
                                                            {CLAP_EXT_STATE, &state},
                                                            {CLAP_EXT_LATENCY, &latency}};
    // Any other extension id gives nullptr, which tells the plug-in that the host lacks it.
    if (const auto found = offered.find(id); found != offered.end())
        return found->second;
    return nullptr;
}

bool ClapPlugin::pushEvent(const clap_output_events_t* list, const clap_event_header_t* event)
{
    auto& self = *static_cast<ClapPlugin*>(list->ctx);
    // Value and gesture events are kept in arrival order, with gestures stored at value 0. Other
    // event types are dropped, yet every push reports success.
    if (event->type == CLAP_EVENT_PARAM_VALUE)
    {
        const auto* value = reinterpret_cast<const clap_event_param_value_t*>(event);
        self.sentEvents.push_back({event->type, value->param_id, value->value});
    }
    else if (event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
             event->type == CLAP_EVENT_PARAM_GESTURE_END)
    {
        const auto* gesture = reinterpret_cast<const clap_event_param_gesture_t*>(event);
        self.sentEvents.push_back({event->type, gesture->param_id, 0.0});
    }
    return true;
}

uint32_t ClapPlugin::parameterCount() const
{
    return extension<clap_plugin_params_t>(CLAP_EXT_PARAMS)->count(plugin);
}

clap_param_info_t ClapPlugin::parameterInfo(uint32_t index) const
{
    clap_param_info_t info{};
    if (!extension<clap_plugin_params_t>(CLAP_EXT_PARAMS)->get_info(plugin, index, &info))
        throw std::runtime_error("no parameter " + std::to_string(index));
    return info;
}

double ClapPlugin::value(clap_id id) const
{
    // -1 comes back if get_value leaves result unwritten.
    double result = -1.0;
    extension<clap_plugin_params_t>(CLAP_EXT_PARAMS)->get_value(plugin, id, &result);
    return result;
}

std::string ClapPlugin::text(clap_id id, double value) const
{
    // The buffer is zero-filled, so a plug-in that writes nothing yields an empty string.
    char text[256] = {};
    extension<clap_plugin_params_t>(CLAP_EXT_PARAMS)
        ->value_to_text(plugin, id, value, text, sizeof(text));
    return text;
}

std::optional<double> ClapPlugin::valueOfText(clap_id id, const char* text) const
{
    double value = 0.0;
    if (!extension<clap_plugin_params_t>(CLAP_EXT_PARAMS)->text_to_value(plugin, id, text, &value))
        return std::nullopt;
    return value;
}

uint32_t ClapPlugin::tailAt(double rate)
{
    const auto* tail = extension<clap_plugin_tail_t>(CLAP_EXT_TAIL);
    // Activates with blocks of 1 to 512 frames only long enough to ask for the tail, so call this
    // while the plug-in is inactive. A failed activation reports the same error as a missing
    // extension.
    if (tail == nullptr || !plugin->activate(plugin, rate, 1, 512))
        throw std::runtime_error("no tail extension");
    const uint32_t samples = tail->get(plugin);
    plugin->deactivate(plugin);
    return samples;
}

void ClapPlugin::setValues(const std::vector<std::pair<clap_id, double>>& values)
{
    // Sends the values through the params flush, the path for changes outside process. Events the
    // plug-in emits in reply go to sentEvents.
    InputEvents in(values);
    const clap_output_events_t out{this, pushEvent};
    extension<clap_plugin_params_t>(CLAP_EXT_PARAMS)->flush(plugin, &in.list, &out);
}

void ClapPlugin::flush()
{
    // An empty flush lets the plug-in push out changes it has queued, which answers a
    // request_flush.
    setValues({});
}

std::string ClapPlugin::save(size_t bytesPerCall) const
{
    // bytesPerCall caps each write, so the plug-in's handling of short writes gets exercised.
    StringStream stream{{}, bytesPerCall};
    const clap_ostream_t out{&stream, StringStream::write};
    if (!extension<clap_plugin_state_t>(CLAP_EXT_STATE)->save(plugin, &out))
        throw std::runtime_error("state save failed");
    return stream.bytes;
}

bool ClapPlugin::load(const std::string& state, size_t bytesPerCall)
{
    // readPlace starts at 0 on each fresh stream, so every load reads the state from its first
    // byte.
    StringStream stream{state, bytesPerCall};
    const clap_istream_t in{&stream, StringStream::read};
    return extension<clap_plugin_state_t>(CLAP_EXT_STATE)->load(plugin, &in);
}

clap_event_param_value_t ClapPlugin::parameterEvent(clap_id id, double value, uint16_t space,
                                                    void* cookie)
{
    clap_event_param_value_t event{};
    // Time 0 puts the event at the block's first frame. Setting note id, port, channel and key to
    // -1 matches any of them, so the change applies to the whole parameter rather than one voice.
    event.header = {sizeof(event), 0, space, CLAP_EVENT_PARAM_VALUE, 0};
    event.param_id = id;
    event.cookie = cookie;
    event.note_id = event.port_index = event.channel = event.key = -1;
    event.value = value;
    return event;
}

bool ClapPlugin::activate(double rate, uint32_t largestBlock)
{
    // start_processing runs only after a successful activate.
    return plugin->activate(plugin, rate, 1, largestBlock) && plugin->start_processing(plugin);
}

void ClapPlugin::deactivate()
{
    // Processing stops before deactivation, the order CLAP requires.
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
}

void ClapPlugin::reset()
{
    plugin->reset(plugin);
}

clap_process_status ClapPlugin::process(juce::AudioBuffer<float>& audio, int start, int frames,
                                        const Block& block)
{
    // A copy of the input for a host that does not process in place.
    juce::AudioBuffer<float> input(block.inPlace ? 0 : audio.getNumChannels(),
                                   block.inPlace ? 0 : frames);
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        input.copyFrom(channel, 0, audio, channel, start, frames);
    // Input channel k reads audio channel k modulo 2, so a four-channel input sees left, right,
    // left, right. audio therefore needs at least two channels.
    std::vector<float*> inputs(block.inputChannels);
    for (uint32_t channel = 0; channel < block.inputChannels; ++channel)
        inputs[channel] = block.inPlace
                              ? audio.getWritePointer(static_cast<int>(channel % 2), start)
                              : input.getWritePointer(static_cast<int>(channel % 2));
    // Output is always stereo and written back into audio at start, so a block's result replaces
    // its input.
    float* outputs[2] = {audio.getWritePointer(0, start), audio.getWritePointer(1, start)};
    clap_audio_buffer_t inBuffer{inputs.data(), nullptr, block.inputChannels, 0, 0};
    clap_audio_buffer_t outBuffer{outputs, nullptr, 2, 0, 0};
    InputEvents in(block.events);
    const clap_output_events_t out{this, pushEvent};

    clap_process_t process{};
    // steady_time counts samples from the start of audio, taken from the block's offset.
    process.steady_time = start;
    process.frames_count = static_cast<uint32_t>(frames);
    // With no transport, the plug-in sees no tempo or position for this block.
    process.transport = block.transport ? &*block.transport : nullptr;
    process.audio_inputs = &inBuffer;
    process.audio_outputs = &outBuffer;
    process.audio_inputs_count = process.audio_outputs_count = 1;
    process.in_events = &in.list;
    process.out_events = &out;
    return plugin->process(plugin, &process);
}

void ClapPlugin::render(juce::AudioBuffer<float>& audio, double rate, int blockSize,
                        const std::vector<std::pair<clap_id, double>>& values)
{
    // DPF warns of a largest block under 2, so a host of single samples says 2.
    if (!activate(rate, static_cast<uint32_t>(std::max(blockSize, 2))))
        throw std::runtime_error("cannot activate");

    // The final block takes the remainder: 48000 samples in blocks of 512 run 93 full blocks and
    // one of 384.
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        Block block;
        // Values go in only with the first block, at frame 0, so they take effect before any
        // audio.
        if (start == 0)
            block.events = InputEvents(values).events;
        const int frames = std::min(blockSize, audio.getNumSamples() - start);
        // Only CLAP_PROCESS_ERROR stops the render; every other status carries on.
        if (process(audio, start, frames, block) == CLAP_PROCESS_ERROR)
            throw std::runtime_error("process failed");
    }
    deactivate();
}

bool ClapPlugin::createEditor(unsigned long parentWindow)
{
    const auto* gui = extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    // Each step runs only if the one before it succeeded: the support check, create, set_parent
    // and show, embedded in the X11 window id given as parent.
    if (gui == nullptr || !gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, false) ||
        !gui->create(plugin, CLAP_WINDOW_API_X11, false))
        return false;
    clap_window_t window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parentWindow;
    return gui->set_parent(plugin, &window) && gui->show(plugin);
}

bool ClapPlugin::createFloatingEditor(const char* title)
{
    const auto* gui = extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
    // The plug-in opens its own top-level window here, so there is no parent; only a title is
    // suggested.
    if (gui == nullptr || !gui->is_api_supported(plugin, CLAP_WINDOW_API_X11, true) ||
        !gui->create(plugin, CLAP_WINDOW_API_X11, true))
        return false;
    gui->suggest_title(plugin, title);
    return gui->show(plugin);
}

void ClapPlugin::destroyEditor()
{
    // Call this only after one of the create calls succeeded.
    extension<clap_plugin_gui_t>(CLAP_EXT_GUI)->destroy(plugin);
}

std::pair<uint32_t, uint32_t> ClapPlugin::editorSize() const
{
    uint32_t width = 0, height = 0;
    // Reads 0 x 0 if get_size fails without writing.
    extension<clap_plugin_gui_t>(CLAP_EXT_GUI)->get_size(plugin, &width, &height);
    return {width, height};
}

bool ClapPlugin::editorCanResize() const
{
    return extension<clap_plugin_gui_t>(CLAP_EXT_GUI)->can_resize(plugin);
}

std::optional<clap_gui_resize_hints_t> ClapPlugin::editorResizeHints() const
{
    clap_gui_resize_hints_t hints{};
    // nullopt when the plug-in gives no hints.
    if (!extension<clap_plugin_gui_t>(CLAP_EXT_GUI)->get_resize_hints(plugin, &hints))
        return std::nullopt;
    return hints;
}

void ClapPlugin::runTimers(int milliseconds)
{
    const auto* timerSupport = extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
    // Fires every registered timer, whatever its period, then sleeps 10 ms, until the time is up;
    // 100 ms gives about ten rounds. on_timer runs on the calling thread.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        // Iterating over a copy lets a callback register or unregister timers without disturbing
        // the loop.
        for (const auto& [id, period] : std::map<clap_id, uint32_t>(timers))
            timerSupport->on_timer(plugin, id);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
