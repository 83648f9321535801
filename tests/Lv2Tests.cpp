#include "TestHelpers.h"
#include "FormatRender.h"
#include "EditorHelpers.h"
#include "Lv2HostSupport.h"
#include "TestWindow.h"
#include "presets/FactorySounds.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/presets/presets.h>
#include <lv2/ui/ui.h>

#include <map>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// The LV2 bundle over the input, run by the tests' lilv host.
juce::AudioBuffer<float> lv2Render(const juce::AudioBuffer<float>& input, const Settings& settings,
                                   bool longBlockLength = false, int blockLength = block)
{
    juce::StringArray command{VANTRELFX_LV2_RENDER,
                              VANTRELFX_LV2_BUNDLE,
                              "IN",
                              "OUT",
                              juce::String(input.getNumSamples()),
                              juce::String(rate)};
    if (longBlockLength)
        command.insert(1, "--long");
    command.insert(1, "--block");
    command.insert(2, juce::String(blockLength));
    for (const auto& [id, value] : settings)
        command.add(juce::String(id) + "=" + juce::String(value, 9));
    return runRawAudioProgram(command, &input, 2, input.getNumSamples());
}
} // namespace

// The LV2 that DPF wraps around the engine, loaded and run by a real LV2 host
// (lilv) at 512-sample blocks, gives what the engine gives with the same
// values, bit for bit. The settings keep the random draws out of the sound
// (no cloud, no stutter or gate holes), since the two runs draw from
// different seeds.
TEST(Lv2, RendersWhatTheEngineRenders)
{
    struct Case
    {
        const char* name;
        Settings settings;
    };
    const Case cases[] = {
        {"defaults", {{"glitch", 0}, {"cloudAmt", 0}}},
        {"bright pitched loop reversed and spread",
         {{"preset", 13}, {"glitch", 0}, {"cloudAmt", 0}, {"revAmt", 1}, {"spread", 1}}},
        {"crushed, gated to a pattern, panning",
         {{"preset", 6},
          {"glitch", 1},
          {"stutterAmt", 0},
          {"gateAmt", 0},
          {"cloudAmt", 0},
          {"rhythmDepth", 1},
          {"rhythmPattern", 2},
          {"autoPan", 1},
          {"width", 1.6f}}},
        {"synced and frozen",
         {{"glitch", 0}, {"cloudAmt", 0}, {"tempoSync", 1}, {"division", 1}, {"freeze", 1}}},
    };
    auto input = noise(2, 48000 * 2, 21, 0.8f);
    input.setSize(2, 48000 * 3, true, true);

    for (const auto& c : cases)
    {
        const auto expected = engineRender(input, c.settings);
        const auto hosted = lv2Render(input, c.settings);
        EXPECT_TRUE(sameSamples(hosted, expected, 2)) << c.name;
    }
}

// Whatever the block size the host runs it at, the LV2 gives what the engine
// gives at 512. The reverb's drift (it moves once a block) and the rhythm gate
// (with no transport, its beat runs on a block at a time) stay out, as in the
// CLAP's test.
TEST(Lv2, RendersTheSameAtAnyBlockSize)
{
    const Settings settings{{"preset", 13},  {"glitch", 1},   {"stutterAmt", 0}, {"gateAmt", 0},
                            {"cloudAmt", 0}, {"driftAmt", 0}, {"revAmt", 1},     {"spread", 1},
                            {"bounce", 1},   {"autoPan", 1}};
    auto input = noise(2, 48000, 23, 0.8f);
    input.setSize(2, 48000 * 2, true, true);

    const auto expected = engineRender(input, settings);

    for (const int blockLength : {1, 37, 4096})
        EXPECT_TRUE(sameSamples(lv2Render(input, settings, false, blockLength), expected, 2))
            << "blocks of " << blockLength;
}

// Hosts tell the largest block as a 32-bit integer or (Audacity as Debian 12
// ships it) a 64-bit one; the plug-in instantiates and runs with either.
TEST(Lv2, TakesTheLargestBlockAsA32Or64BitInteger)
{
    const auto input = noise(2, 4800, 22, 0.5f);
    const Settings settings{{"glitch", 0}, {"cloudAmt", 0}};
    EXPECT_TRUE(sameSamples(lv2Render(input, settings, true), lv2Render(input, settings), 2));
}

// A host may leave any float in a control port. The plug-in holds it to the
// port's range, and takes the default for one that is not a number, as the
// VST3 does with its parameters.
TEST(Lv2, ControlPortsOutOfRangeAreHeldToIt)
{
    const auto input = noise(2, 9600, 24, 0.5f);
    const Settings hostile{{"glitch", 0},
                           {"cloudAmt", 0},
                           {"width", 7.0f},
                           {"mix", -3.0f},
                           {"preset", 40},
                           {"division", -2},
                           {"intensity", std::numeric_limits<float>::quiet_NaN()}};
    const Settings held{{"glitch", 0}, {"cloudAmt", 0}, {"width", 2.0f},
                        {"mix", 0.0f}, {"preset", 15},  {"division", 0}};
    EXPECT_TRUE(sameSamples(lv2Render(input, hostile), engineRender(input, held), 2));
}

// The host owns the control ports and shows their values, so after it
// restores a saved state the plug-in plays what the ports hold, even where
// the state says otherwise (a session saved by a host holds the same values
// in both). The state is handed over with its terminating zero or without it
// (as some hosts do), and one larger than the plug-in's message port to its
// editor holds prints nothing from the audio thread.
TEST(Lv2, PlaysWhatTheHostsPortsHoldAfterARestore)
{
    const Settings shown{{"glitch", 0}, {"cloudAmt", 0}, {"mix", 1.0f}, {"preset", 2}};
    juce::XmlElement document("PARAMETERS");
    document.setAttribute("name", juce::String::repeatedString("long name ", 4000));
    for (const auto& [id, value] : Settings{{"mix", 0.25f}, {"preset", 6}, {"freeze", 1}})
    {
        auto* param = document.createNewChildElement("PARAM");
        param->setAttribute("id", id);
        param->setAttribute("value", value);
    }
    const juce::TemporaryFile saved;
    ASSERT_TRUE(saved.getFile().replaceWithText(
        document.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())));

    const auto input = noise(2, 48000, 25, 0.8f);
    const auto expected = engineRender(input, shown);
    for (const bool terminated : {true, false})
    {
        juce::StringArray command{VANTRELFX_LV2_RENDER,
                                  "--state",
                                  saved.getFile().getFullPathName(),
                                  VANTRELFX_LV2_BUNDLE,
                                  "IN",
                                  "OUT",
                                  juce::String(input.getNumSamples()),
                                  juce::String(rate)};
        if (!terminated)
            command.insert(3, "--unterminated");
        for (const auto& [id, value] : shown)
            command.add(juce::String(id) + "=" + juce::String(value, 9));
        juce::String said;
        const auto hosted = runRawAudioProgram(command, &input, 2, input.getNumSamples(), &said);
        EXPECT_TRUE(sameSamples(hosted, expected, 2))
            << (terminated ? "terminated" : "unterminated");
        EXPECT_EQ(said, "") << (terminated ? "terminated" : "unterminated");
    }
}

namespace
{
// The LV2 bundle as an LV2 host reads it: lilv, over this bundle alone.
struct Lv2World
{
    Lv2World()
    {
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, VANTRELFX_LV2_BUNDLE "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = node("urn:qorva:vantrelfx:dpf");
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
    }
    ~Lv2World() { lilv_world_free(world); }

    LilvNode* node(const char* uri) const { return lilv_new_uri(world, uri); }

    LilvWorld* world = lilv_world_new();
    const LilvPlugin* plugin = nullptr;
};

std::string asString(const LilvNode* node)
{
    return node != nullptr ? lilv_node_as_string(node) : "";
}
} // namespace

// What the hosts show for each control: a switch for Tempo Sync and Freeze,
// the editor's words for every value of the other whole-number controls (and
// nothing else may be chosen), a plain range for an amount; and the licence.
TEST(Lv2, DescribesItsValuesInTheEditorsWords)
{
    const Lv2World lv2;
    ASSERT_NE(lv2.plugin, nullptr);
    LilvNode* toggled = lv2.node(LV2_CORE__toggled);
    LilvNode* enumeration = lv2.node(LV2_CORE__enumeration);
    for (const auto& entry : ids::table)
    {
        LilvNode* symbol = lilv_new_string(lv2.world, entry.id);
        const LilvPort* port = lilv_plugin_get_port_by_symbol(lv2.plugin, symbol);
        lilv_node_free(symbol);
        ASSERT_NE(port, nullptr) << entry.id;

        std::map<float, std::string> words;
        std::vector<std::string> labels;
        LilvScalePoints* points = lilv_port_get_scale_points(lv2.plugin, port);
        LILV_FOREACH(scale_points, i, points)
        {
            const LilvScalePoint* point = lilv_scale_points_get(points, i);
            labels.push_back(lilv_node_as_string(lilv_scale_point_get_label(point)));
            // Trimmed: a word may carry a space that keeps Ardour from
            // merging it with a longer one ("1/8" and "1/8.").
            words[lilv_node_as_float(lilv_scale_point_get_value(point))] =
                juce::String(labels.back()).trim().toStdString();
        }
        lilv_scale_points_free(points);
        // Ardour's natural order takes a label ending in a digit and one
        // going on from it past that digit with anything else for one label.
        for (const auto& shorter : labels)
            for (const auto& longer : labels)
                EXPECT_FALSE(longer.size() > shorter.size() && !shorter.empty() &&
                             std::isdigit(static_cast<unsigned char>(shorter.back())) &&
                             longer.compare(0, shorter.size(), shorter) == 0 &&
                             !std::isdigit(static_cast<unsigned char>(longer[shorter.size()])))
                    << entry.id << ": Ardour lists \"" << shorter << "\" and \"" << longer
                    << "\" as one";
        const bool isSwitch =
            entry.id == std::string(ids::tempoSync) || entry.id == std::string(ids::freeze);
        EXPECT_EQ(lilv_port_has_property(lv2.plugin, port, toggled), isSwitch) << entry.id;
        std::map<float, std::string> expected;
        for (size_t value = 0; value < entry.words.count && !isSwitch; ++value)
            expected[static_cast<float>(value)] = entry.words[value];
        EXPECT_EQ(words, expected) << entry.id;
        EXPECT_EQ(lilv_port_has_property(lv2.plugin, port, enumeration), !expected.empty())
            << entry.id;
    }
    lilv_node_free(toggled);
    lilv_node_free(enumeration);

    LilvNode* licence = lv2.node("http://usefulinc.com/ns/doap#license");
    LilvNodes* licences =
        lilv_world_find_nodes(lv2.world, lilv_plugin_get_uri(lv2.plugin), licence, nullptr);
    ASSERT_EQ(lilv_nodes_size(licences), 1u);
    EXPECT_EQ(asString(lilv_nodes_get(licences, lilv_nodes_begin(licences))),
              "http://spdx.org/licenses/AGPL-3.0-or-later.html");
    lilv_nodes_free(licences);
    lilv_node_free(licence);
}

// Every factory sound is an LV2 preset, listed under its category and name
// (as the editor's menu lists it), that sets each of the 26 ports to exactly
// the value its document holds.
TEST(Lv2, FactorySoundsArePresetsSettingExactlyTheirValues)
{
    const Lv2World lv2;
    ASSERT_NE(lv2.plugin, nullptr);
    LilvNode* presetClass = lv2.node(LV2_PRESETS__Preset);
    LilvNode* label = lv2.node(LILV_NS_RDFS "label");
    LilvNodes* presets = lilv_plugin_get_related(lv2.plugin, presetClass);

    std::map<std::string, std::map<std::string, float>> listed;
    LILV_FOREACH(nodes, i, presets)
    {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        ASSERT_GE(lilv_world_load_resource(lv2.world, preset), 0);
        LilvNodes* labels = lilv_world_find_nodes(lv2.world, preset, label, nullptr);
        ASSERT_EQ(lilv_nodes_size(labels), 1u) << asString(preset);
        const auto name = asString(lilv_nodes_get(labels, lilv_nodes_begin(labels)));
        lilv_nodes_free(labels);

        LV2_URID_Map map{nullptr, lv2Host::map};
        LilvState* state = lilv_state_new_from_world(lv2.world, &map, preset);
        ASSERT_NE(state, nullptr) << name;
        std::map<std::string, float> values;
        lilv_state_emit_port_values(
            state,
            [](const char* symbol, void* data, const void* value, uint32_t size, uint32_t type)
            {
                if (type == lv2Host::map(nullptr, LV2_ATOM__Float) && size == sizeof(float))
                    (*static_cast<std::map<std::string, float>*>(data))[symbol] =
                        *static_cast<const float*>(value);
            },
            &values);
        lilv_state_free(state);
        listed[name] = values;
    }
    lilv_nodes_free(presets);
    lilv_node_free(label);
    lilv_node_free(presetClass);

    ASSERT_EQ(listed.size(), factorySounds::all().size());
    for (const auto& sound : factorySounds::all())
    {
        const auto name = (sound.category + " - " + sound.name).toStdString();
        ASSERT_EQ(listed.count(name), 1u) << name;
        const auto document = juce::parseXML(juce::String::fromUTF8(sound.document, sound.size));
        ASSERT_NE(document, nullptr) << name;
        std::map<std::string, float> expected;
        for (const auto* param : document->getChildWithTagNameIterator("PARAM"))
            expected[param->getStringAttribute("id").toStdString()] =
                param->getStringAttribute("value").getFloatValue();
        EXPECT_EQ(expected.size(), std::size(ids::table)) << name;
        EXPECT_EQ(listed[name], expected) << name;
    }
}

namespace
{
// The LV2 editor as an LV2 host embeds it: the UI library instantiated in a
// window of the host's (ui:parent), with the host's ui:resize, which records
// each size the editor asks for, and its idle interface run as a host's
// event loop runs it.
class Lv2Editor
{
public:
    explicit Lv2Editor(unsigned long parentWindow)
    {
        library = dlopen(VANTRELFX_LV2_BUNDLE "/VantrelFxDpf_ui.so", RTLD_NOW);
        const auto entry =
            library != nullptr
                ? reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"))
                : nullptr;
        descriptor = entry != nullptr ? entry(0) : nullptr;
        if (descriptor == nullptr)
            return;

        const LV2_Feature mapFeature{LV2_URID__map, &map};
        const LV2_Feature optionsFeature{LV2_OPTIONS__options,
                                         const_cast<LV2_Options_Option*>(options)};
        const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
        const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parentWindow)};
        const LV2_Feature resizeFeature{LV2_UI__resize, &resize};
        const LV2_Feature* features[] = {&mapFeature,    &optionsFeature, &idleFeature,
                                         &parentFeature, &resizeFeature,  nullptr};
        LV2UI_Widget widget = nullptr;
        handle = descriptor->instantiate(
            descriptor, "urn:qorva:vantrelfx:dpf", VANTRELFX_LV2_BUNDLE "/",
            [](LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}, this, &widget,
            features);
        idle = static_cast<const LV2UI_Idle_Interface*>(
            descriptor->extension_data(LV2_UI__idleInterface));
    }

    ~Lv2Editor()
    {
        if (handle != nullptr)
            descriptor->cleanup(handle);
    }

    bool opened() const { return handle != nullptr && idle != nullptr; }

    void runIdle(int milliseconds)
    {
        const auto end =
            juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
        while (juce::Time::getMillisecondCounter() < end)
        {
            idle->idle(handle);
            juce::Thread::sleep(10);
        }
    }

    std::vector<std::pair<int, int>> resizeRequests;

private:
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2_URID_Map map{nullptr, lv2Host::map};
    const float sampleRate = 48000.0f;
    const LV2_Options_Option options[2] = {
        {LV2_OPTIONS_INSTANCE, 0, lv2Host::map(nullptr, LV2_PARAMETERS__sampleRate), sizeof(float),
         lv2Host::map(nullptr, LV2_ATOM__Float), &sampleRate},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    LV2UI_Resize resize{this, [](LV2UI_Feature_Handle editor, int width, int height)
                        {
                            static_cast<Lv2Editor*>(editor)->resizeRequests.emplace_back(width,
                                                                                         height);
                            return 0;
                        }};
};
} // namespace

// A zoom chosen from the editor's menu asks the host to resize the window the
// editor is embedded in (Ardour otherwise cuts a grown editor off).
TEST(Lv2Editor, AZoomChosenInTheMenuResizesTheHostsWindow)
{
    if (!TestWindow::displayAvailable())
        GTEST_SKIP() << "no display";

    const ScratchHome home; // the chosen zoom is kept in a scratch settings file
    TestWindow window(1240, 640);
    Lv2Editor editor(window.id());
    ASSERT_TRUE(editor.opened());
    const auto wait = [&] { editor.runIdle(150); };
    ASSERT_TRUE(window.waitForChild(wait));

    // The keys wait a generous second for the menu.
    window.chooseFirstZoomStep(wait, [&] { editor.runIdle(1000); });
    TestWindow::waitUntil([&] { return !editor.resizeRequests.empty(); }, wait);

    ASSERT_FALSE(editor.resizeRequests.empty());
    EXPECT_EQ(editor.resizeRequests.back(), std::make_pair(930, 480));
}
