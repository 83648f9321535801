#pragma once

// A small CLAP host for the tests: loads a .clap with dlopen, creates its one
// plug-in and drives it as a host would, on one thread that is both the main
// and the audio thread. It offers the plug-in the params, gui, timer-support,
// thread-check, state, latency and log extensions, and records what the
// plug-in tells it: flush requests, resize requests, and the parameter and
// gesture events it sends out.
#include <clap/entry.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/tail.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class ClapPlugin
{
public:
    // Loads the library (once per path) and creates the plug-in by its ID.
    ClapPlugin(const std::string& path, const char* pluginId);
    ~ClapPlugin();
    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

    static const clap_plugin_descriptor_t* descriptor(const std::string& path);

    // Parameters
    uint32_t parameterCount() const;
    clap_param_info_t parameterInfo(uint32_t index) const;
    double value(clap_id id) const;
    std::string text(clap_id id, double value) const;
    std::optional<double> valueOfText(clap_id id, const char* text) const;

    // The tail it reports, in samples, once activated at this rate.
    uint32_t tailAt(double rate);
    // Sets values as a host does while not processing: through params.flush.
    void setValues(const std::vector<std::pair<clap_id, double>>& values);
    // A flush with nothing to say, as a host makes one when asked to.
    void flush();

    // State, through streams that take or give at most bytesPerCall a call
    // (CLAP allows any number from 1).
    std::string save(size_t bytesPerCall = SIZE_MAX) const;
    bool load(const std::string& state, size_t bytesPerCall = SIZE_MAX);

    // Audio: the buffer run through the plug-in in blocks, between activate
    // and deactivate, with the given values set before the first block.
    void render(juce::AudioBuffer<float>& audio, double rate, int blockSize,
                const std::vector<std::pair<clap_id, double>>& values = {});

    // One process call as a host may make it, for checks past render():
    // any events, a transport or none, any channel counts, in place or not.
    struct Block
    {
        std::vector<clap_event_param_value_t> events;
        std::optional<clap_event_transport_t> transport;
        uint32_t inputChannels = 2;
        bool inPlace = false;
    };
    static clap_event_param_value_t parameterEvent(clap_id id, double value,
                                                   uint16_t space = CLAP_CORE_EVENT_SPACE_ID,
                                                   void* cookie = nullptr);
    bool activate(double rate, uint32_t largestBlock);
    void deactivate();
    void reset();
    // Runs frames of audio from start through the plug-in, in place.
    clap_process_status process(juce::AudioBuffer<float>& audio, int start, int frames,
                                const Block& block);

    // The editor, embedded in an X11 window of the caller's, or floating in
    // a window of its own with the title the host suggests.
    bool createEditor(unsigned long parentWindow);
    bool createFloatingEditor(const char* title);
    void destroyEditor();
    std::pair<uint32_t, uint32_t> editorSize() const;
    // Whether the user may resize the editor, and its resize hints if it gives them.
    bool editorCanResize() const;
    std::optional<clap_gui_resize_hints_t> editorResizeHints() const;
    // Runs the plug-in's timers as a host's event loop would, for a while.
    void runTimers(int milliseconds);
    size_t timerCount() const { return timers.size(); }

    // What the plug-in told the host.
    struct Event
    {
        uint16_t type;
        clap_id param;
        double value;
    };
    std::vector<Event> sentEvents;
    int flushRequests = 0;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;

private:
    const clap_plugin_t* plugin = nullptr;
    clap_host_t host{};
    std::map<clap_id, uint32_t> timers; // id -> period in ms
    clap_id nextTimer = 1;

    template <typename Extension> const Extension* extension(const char* id) const
    {
        return static_cast<const Extension*>(plugin->get_extension(plugin, id));
    }

    static const void* hostExtension(const clap_host_t*, const char* id);
    static ClapPlugin& of(const clap_host_t* h) { return *static_cast<ClapPlugin*>(h->host_data); }
    static bool pushEvent(const clap_output_events_t* list, const clap_event_header_t* event);
};
