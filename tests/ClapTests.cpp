// The CLAP that DPF builds, driven by the tests' own CLAP host: what it says
// of itself and its parameters, its sound at any block size against the
// engine's, its state across instances and against the VST3's, and its editor
// in a window, with an edit reaching a host that is not processing.
#include "ClapHost.h"
#include "EditorHelpers.h"
#include "FormatRender.h"
#include "ParameterAccess.h"
#include "TestHelpers.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* pluginId = "com.qorva.vantrelfx";
constexpr double rate = 48000.0;

std::vector<std::pair<clap_id, double>> byId(const Settings& settings)
{
    std::vector<std::pair<clap_id, double>> values;
    for (const auto& [id, value] : settings)
        values.emplace_back(static_cast<clap_id>(ids::indexOf(id)), value);
    return values;
}

// The parameter document inside a DPF state stream, and a stream holding
// only a document: the "state" key between DPF's markers, NUL-separated.
const std::string stateBegin = std::string("__dpf_state_begin__") + '\0' + "state" + '\0';

std::string documentIn(const std::string& stream)
{
    const auto start = stream.find(stateBegin);
    if (start == std::string::npos)
        return {};
    const auto from = start + stateBegin.size();
    return stream.substr(from, stream.find('\0', from) - from);
}

std::string streamHolding(const std::string& document)
{
    return stateBegin + document + '\0' + "__dpf_state_end__" + '\0' + '\xfe' + '\0';
}

// A document in the VST3's saved-state frame ("VC2!", the text's length as
// 32-bit little-endian, the text and its terminating zero), whatever it holds.
std::string vst3Frame(const std::string& document)
{
    const auto length = static_cast<uint32_t>(document.size() + 1);
    std::string frame = "VC2!";
    for (int shift = 0; shift < 32; shift += 8)
        frame += static_cast<char>((length >> shift) & 0xff);
    return frame + document + '\0';
}

float processorValue(DelayReverbProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue(id)->load();
}
} // namespace

TEST(Clap, DescribesItselfAndItsParametersAsTheTableDoes)
{
    const auto* descriptor = ClapPlugin::descriptor(VANTRELFX_CLAP);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->id, pluginId);
    EXPECT_STREQ(descriptor->name, "VantrelFx");
    EXPECT_STREQ(descriptor->version, VANTRELFX_RELEASE);
    EXPECT_STREQ(descriptor->features[0], "audio-effect");

    ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
    ASSERT_EQ(plugin.parameterCount(), std::size(ids::table));
    for (uint32_t i = 0; i < plugin.parameterCount(); ++i)
    {
        const auto info = plugin.parameterInfo(i);
        const auto& entry = ids::table[i];
        SCOPED_TRACE(entry.id);
        EXPECT_EQ(info.id, i);
        EXPECT_STREQ(info.name, entry.name);
        EXPECT_EQ(info.min_value, 0.0);
        EXPECT_FLOAT_EQ(static_cast<float>(info.max_value), entry.maximum);
        EXPECT_FLOAT_EQ(static_cast<float>(info.default_value), entry.defaultValue);
        EXPECT_FLOAT_EQ(static_cast<float>(plugin.value(i)), entry.defaultValue);
        EXPECT_TRUE(info.flags & CLAP_PARAM_IS_AUTOMATABLE);
        EXPECT_EQ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, entry.kind != ids::Kind::amount);
    }

    // The tail the VST3 reports, in samples at the rate it runs at.
    for (const double tailRate : {44100.0, 48000.0, 96000.0})
        EXPECT_EQ(plugin.tailAt(tailRate),
                  static_cast<uint32_t>(
                      std::lround(DelayReverbProcessor().getTailLengthSeconds() * tailRate)));

    const auto preset = static_cast<clap_id>(ids::indexOf(ids::preset));
    for (size_t choice = 0; choice < std::size(ids::presetChoices); ++choice)
    {
        EXPECT_EQ(plugin.text(preset, static_cast<double>(choice)), ids::presetChoices[choice]);
        EXPECT_EQ(plugin.valueOfText(preset, ids::presetChoices[choice]),
                  static_cast<double>(choice));
    }
}

// A host's own controls show a value as the editor's knob words it, and
// take what the user types there as the knob's text box takes it.
TEST(Clap, WordsItsValuesAsTheEditorDoes)
{
    ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
    const auto id = [](const char* name) { return static_cast<clap_id>(ids::indexOf(name)); };

    const std::tuple<const char*, double, const char*> shown[] = {
        {ids::mix, 0.75, "75%"},
        {ids::mix, 0.0, "0%"},
        {ids::width, 1.75, "175%"},
        {ids::width, 9.0, "200%"},
        {ids::division, 2.0, "1/8"},
        {ids::division, 1.0, "1/8."},
        {ids::division, 5.0, "1 BAR"},
        {ids::rhythmPattern, 0.0, "PUMP"},
        {ids::rhythmPattern, 3.0, "SYNCOP"},
        {ids::tempoSync, 0.0, "OFF"},
        {ids::tempoSync, 0.5, "ON"},
        {ids::freeze, 1.0, "ON"},
        {ids::preset, 3.0, "Prism Flood (Bright)"},
    };
    for (const auto& [name, value, text] : shown)
        EXPECT_EQ(plugin.text(id(name), value), text) << name << " " << value;

    const std::tuple<const char*, const char*, std::optional<double>> typed[] = {
        {ids::mix, "75%", 0.75},
        {ids::mix, " 75 % ", 0.75},
        {ids::mix, "60", 0.6},
        {ids::mix, "250%", 1.0},
        {ids::width, "150", 1.5},
        {ids::division, "1/8.", 1.0},
        {ids::division, "1 bar", 5.0},
        {ids::rhythmPattern, "syncop", 3.0},
        {ids::tempoSync, "on", 1.0},
        {ids::freeze, "OFF", 0.0},
        {ids::mix, "loud", std::nullopt},
        {ids::mix, "1e999", std::nullopt},
        {ids::division, "1/32", std::nullopt},
    };
    // The value as the plug-in holds it, a float.
    const auto held = [](std::optional<double> value)
    { return value ? std::optional<float>(static_cast<float>(*value)) : std::nullopt; };
    for (const auto& [name, text, value] : typed)
        EXPECT_EQ(held(plugin.valueOfText(id(name), text)), held(value)) << name << " " << text;
}

// Whatever the block size the host runs it at, the CLAP gives what the
// engine gives, bit for bit. The settings keep the random draws out of the
// sound (no cloud, no stutter or gate holes), as the two draw from different
// seeds. Nor are the reverb's drift (it moves once a block) and the rhythm
// gate in them: with no transport from the host the gate's beat runs on by
// itself a block at a time, and sums of different block lengths round
// differently (BlockSizeTests runs the gate on a host's beat).
TEST(Clap, RendersWhatTheEngineRendersAtAnyBlockSize)
{
    const std::pair<const char*, Settings> cases[] = {
        {"bright pitched loop reversed and spread",
         {{"preset", 13},
          {"glitch", 0},
          {"cloudAmt", 0},
          {"driftAmt", 0},
          {"revAmt", 1},
          {"spread", 1}}},
        {"crushed, bounced, panning, frozen",
         {{"preset", 6},
          {"glitch", 1},
          {"stutterAmt", 0},
          {"gateAmt", 0},
          {"cloudAmt", 0},
          {"driftAmt", 0},
          {"bounce", 1},
          {"autoPan", 1},
          {"freeze", 1}}},
    };
    auto input = noise(2, 48000, 31, 0.8f);
    input.setSize(2, 48000 * 2, true, true);

    for (const auto& [name, settings] : cases)
    {
        const auto expected = engineRender(input, settings);
        for (const int blockSize : {1, 37, 512, 4096})
        {
            ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
            plugin.setValues(byId(settings));
            auto hosted = input;
            plugin.render(hosted, rate, blockSize);
            EXPECT_TRUE(sameSamples(hosted, expected, 2)) << name << ", blocks of " << blockSize;
        }
    }
}

// Values set by the host's first block, not before activation, take effect
// at once: the first samples are the engine's with those values, not a glide
// from the defaults. The plug-in restarts only the output stage's glides
// there, on the ground that the other stages start at their first block's
// values anyway; every smoothed control moves here to hold it to that.
TEST(Clap, ValuesOfTheFirstBlockHoldFromItsFirstSample)
{
    const Settings settings{{"glitch", 0},      {"cloudAmt", 0},       {"mix", 0.3f},
                            {"width", 0.2f},    {"feedbackAmt", 0.4f}, {"echoAmt", 0.5f},
                            {"pitchAmt", 0.2f}, {"reverbAmt", 0.3f},   {"revAmt", 0.6f},
                            {"spread", 1.0f},   {"bounce", 0.3f},      {"autoPan", 1.0f},
                            {"stereo", 0.4f},   {"rhythmDepth", 0.5f}, {"intensity", 0.5f},
                            {"driftAmt", 0.0f}, {"freeze", 1.0f}};
    const auto input = noise(2, 4800, 32, 0.5f);
    ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
    auto hosted = input;
    plugin.render(hosted, rate, 512, byId(settings));
    EXPECT_TRUE(sameSamples(hosted, engineRender(input, settings), 2));
}

TEST(Clap, StateRestoresEveryValueAndMovesToAndFromTheVst3)
{
    const Settings settings{{"preset", 9},    {"mix", 0.25f},       {"feedbackAmt", 0.6f},
                            {"freeze", 1},    {"rhythmPattern", 3}, {"division", 5},
                            {"width", 1.75f}, {"tempoSync", 1}};
    ClapPlugin saved(VANTRELFX_CLAP, pluginId);
    saved.setValues(byId(settings));
    const auto state = saved.save();

    ClapPlugin restored(VANTRELFX_CLAP, pluginId);
    ASSERT_TRUE(restored.load(state));
    for (uint32_t i = 0; i < std::size(ids::table); ++i)
        EXPECT_EQ(restored.value(i), saved.value(i)) << ids::table[i].id;

    // The CLAP's document into the VST3.
    DelayReverbProcessor processor;
    const auto document = documentIn(state);
    ASSERT_FALSE(document.empty());
    const auto xml = juce::parseXML(juce::String(document));
    ASSERT_NE(xml, nullptr);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*xml, block);
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    for (const auto& [id, value] : settings)
        EXPECT_FLOAT_EQ(processorValue(processor, id), value) << id;

    // The VST3's document, changed there, into a fresh CLAP.
    setPlainValue(processor, "reverbAmt", 0.125f);
    setPlainValue(processor, "bounce", 1.0f);
    processor.getStateInformation(block);
    const auto vst3Document =
        juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()))
            ->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    ClapPlugin fromVst3(VANTRELFX_CLAP, pluginId);
    ASSERT_TRUE(fromVst3.load(streamHolding(vst3Document.toStdString())));
    for (uint32_t i = 0; i < std::size(ids::table); ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(fromVst3.value(i)),
                        processorValue(processor, ids::table[i].id))
            << ids::table[i].id;
}

// The editor in an X11 window of the host's, with the host's timers as its
// event loop. A knob dragged with the mouse while the host is not processing
// (a bypassed or stopped effect) asks the host for a flush, and the flush
// carries the gesture and the values.
TEST(ClapEditor, OpensInTheHostsWindowAndItsEditsReachAHostThatIsNotProcessing)
{
    if (!TestWindow::displayAvailable())
        GTEST_SKIP() << "no display";

    ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
    TestWindow window(1240, 640);
    ASSERT_TRUE(plugin.createEditor(window.id()));
    EXPECT_EQ(plugin.editorSize(), std::make_pair(1240u, 640u));
    EXPECT_GT(plugin.timerCount(), 0u);
    ASSERT_TRUE(window.waitForChild([&] { plugin.runTimers(50); }));
    plugin.runTimers(500);

    // Spread's knob, on the stereo page, dragged upwards from 0.
    const auto spread = static_cast<clap_id>(ids::indexOf(ids::spread));
    ASSERT_EQ(plugin.value(spread), 0.0);
    window.drag(888, 247, 888, 150, [&] { plugin.runTimers(40); });
    EXPECT_GT(plugin.flushRequests, 0);
    plugin.flush();

    const auto& events = plugin.sentEvents;
    const auto sent = [&](uint16_t type)
    {
        return std::count_if(events.begin(), events.end(),
                             [&](const auto& e) { return e.type == type && e.param == spread; });
    };
    EXPECT_EQ(sent(CLAP_EVENT_PARAM_GESTURE_BEGIN), 1);
    EXPECT_EQ(sent(CLAP_EVENT_PARAM_GESTURE_END), 1);
    ASSERT_GT(sent(CLAP_EVENT_PARAM_VALUE), 0);
    const auto last = std::find_if(
        events.rbegin(), events.rend(),
        [&](const auto& e) { return e.type == CLAP_EVENT_PARAM_VALUE && e.param == spread; });
    EXPECT_GT(last->value, 0.1);
    EXPECT_EQ(plugin.value(spread), last->value);

    // A value the host sets shows in the editor; closing it and opening it
    // again is clean.
    plugin.setValues({{spread, 0.0}});
    plugin.runTimers(200);
    plugin.destroyEditor();
    EXPECT_EQ(plugin.timerCount(), 0u);
    ASSERT_TRUE(plugin.createEditor(window.id()));
    plugin.runTimers(300);
    plugin.destroyEditor();
}

// Two instances with their editors open share one JUCE message loop; closing
// the first leaves the second's editor running and still heard by its host.
TEST(ClapEditor, TwoEditorsOpenTogetherAndCloseApart)
{
    if (!TestWindow::displayAvailable())
        GTEST_SKIP() << "no display";

    ClapPlugin first(VANTRELFX_CLAP, pluginId), second(VANTRELFX_CLAP, pluginId);
    TestWindow firstWindow(1240, 640), secondWindow(1240, 640);
    ASSERT_TRUE(first.createEditor(firstWindow.id()));
    ASSERT_TRUE(second.createEditor(secondWindow.id()));
    const auto bothTimers = [&](int milliseconds)
    {
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 20)
        {
            first.runTimers(10);
            second.runTimers(10);
        }
    };
    ASSERT_TRUE(firstWindow.waitForChild([&] { bothTimers(50); }));
    ASSERT_TRUE(secondWindow.waitForChild([&] { bothTimers(50); }));
    bothTimers(500);
    first.destroyEditor();
    second.runTimers(300);

    const auto spread = static_cast<clap_id>(ids::indexOf(ids::spread));
    secondWindow.drag(888, 247, 888, 150, [&] { second.runTimers(40); });
    second.flush();
    EXPECT_GT(second.value(spread), 0.1);
    EXPECT_EQ(first.value(spread), 0.0);
    second.destroyEditor();
}

// A host with no window to embed the editor in gets it floating in a window
// of its own, under the title the host suggests, and its edits reach the host.
TEST(ClapEditor, FloatsInAWindowOfItsOwnWhereTheHostHasNone)
{
    if (!TestWindow::displayAvailable())
        GTEST_SKIP() << "no display";

    ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
    ASSERT_TRUE(plugin.createFloatingEditor("VantrelFx on Bus 3"));
    TestWindow window("VantrelFx on Bus 3", [&] { plugin.runTimers(50); });
    plugin.runTimers(500);

    const auto spread = static_cast<clap_id>(ids::indexOf(ids::spread));
    window.drag(888, 247, 888, 150, [&] { plugin.runTimers(40); });
    plugin.flush();
    EXPECT_GT(plugin.value(spread), 0.1);
    plugin.destroyEditor();
}

// A host or a saved session may hand any float to a parameter: far out of
// range, infinite or not a number. The sound stays finite and bounded.
TEST(Clap, AnyValueAHostSendsKeepsTheOutputFinite)
{
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             1.0e30f,
                             -1.0e30f,
                             3.5f};
    const auto input = noise(2, 9600, 33, 0.8f);
    for (uint32_t index = 0; index < std::size(ids::table); ++index)
        for (const float value : hostile)
        {
            ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
            auto hosted = input;
            plugin.render(hosted, rate, 512, {{index, static_cast<double>(value)}});
            float peak = 0.0f;
            bool finite = true;
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < hosted.getNumSamples(); ++i)
                {
                    const float sample = hosted.getSample(channel, i);
                    finite = finite && std::isfinite(sample);
                    peak = std::max(peak, std::abs(sample));
                }
            EXPECT_TRUE(finite && peak < 16.0f)
                << ids::table[index].id << " = " << value << ": peak " << peak;
        }
}

// A saved document the CLAP is handed is read as the VST3 reads it: values
// out of range are held to it, ones that are not finite numbers and unknown
// IDs are dropped, and documents that are not ours change nothing. DPF's own
// list of parameter values in the stream is held the same way.
TEST(Clap, HostileStatesAreReadAsTheVst3ReadsThem)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    const std::string documents[] = {
        R"(<PARAMETERS><PARAM id="mix" value="nan"/><PARAM id="width" value="1e30"/>)"
        R"(<PARAM id="preset" value="99"/><PARAM id="division" value="-4"/>)"
        R"(<PARAM id="nothing" value="0.5"/><PARAM id="intensity" value="inf"/>)"
        R"(<PARAM id="reverbAmt" value="0.25"/></PARAMETERS>)",
        R"(<!DOCTYPE PARAMETERS [<!ENTITY x "0.5">]><PARAMETERS><PARAM id="mix" value="&x;"/></PARAMETERS>)",
        "<PARAMETERS>" + deep,
        R"(<OTHER><PARAM id="mix" value="0.5"/></OTHER>)",
        "not a document",
    };
    for (const auto& document : documents)
    {
        DelayReverbProcessor processor;
        const auto frame = vst3Frame(document);
        processor.setStateInformation(frame.data(), static_cast<int>(frame.size()));
        ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
        plugin.load(streamHolding(document));
        for (uint32_t i = 0; i < std::size(ids::table); ++i)
            EXPECT_FLOAT_EQ(static_cast<float>(plugin.value(i)),
                            processorValue(processor, ids::table[i].id))
                << ids::table[i].id << " after " << document.substr(0, 60);
    }

    const auto parameterList = std::string("__dpf_parameters_begin__") + '\0' + "mix" + '\0' +
                               "nan" + '\0' + "width" + '\0' + "1e30" + '\0' + "preset" + '\0' +
                               "-7" + '\0' + "__dpf_parameters_end__" + '\0' + '\xfe' + '\0';
    ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
    plugin.load(parameterList);
    EXPECT_EQ(plugin.value(ids::indexOf(ids::mix)), 1.0);
    EXPECT_EQ(plugin.value(ids::indexOf(ids::width)), 2.0);
    EXPECT_EQ(plugin.value(ids::indexOf(ids::preset)), 0.0);
}

// Whole-number parameters handed a fraction (a saved document, a host's
// automation) take the whole number the VST3's parameters take, so a state
// sounds the same in every format (freeze at 0.5 is frozen in both).
TEST(Clap, FractionsOfWholeNumbersRoundAsInTheVst3)
{
    for (const auto& parameter : ids::table)
    {
        if (parameter.kind == ids::Kind::amount)
            continue;
        for (float value = 0.0f; value <= parameter.maximum + 1.0f; value += 0.25f)
        {
            const auto document = std::string("<PARAMETERS><PARAM id=\"") + parameter.id +
                                  "\" value=\"" + std::to_string(value) + "\"/></PARAMETERS>";
            DelayReverbProcessor processor;
            const auto frame = vst3Frame(document);
            processor.setStateInformation(frame.data(), static_cast<int>(frame.size()));
            ClapPlugin fromState(VANTRELFX_CLAP, pluginId);
            fromState.load(streamHolding(document));
            ClapPlugin fromHost(VANTRELFX_CLAP, pluginId);
            const auto id = static_cast<clap_id>(ids::indexOf(parameter.id));
            fromHost.setValues({{id, value}});
            const float expected = processorValue(processor, parameter.id);
            EXPECT_EQ(fromState.value(id), expected) << parameter.id << " = " << value;
            EXPECT_EQ(fromHost.value(id), expected) << parameter.id << " = " << value;
        }
    }
}

// The editor opens at the zoom the user kept (the same settings file as the
// VST3's editor), and tells the host its size and that it is not resized by
// dragging (the zoom changes it in steps).
TEST(ClapEditor, OpensAtTheKeptZoomAndTellsTheHostItsSize)
{
    if (!TestWindow::displayAvailable())
        GTEST_SKIP() << "no display";

    const ScratchHome home;
    ui::ZoomSetting().set(0.75f);
    ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
    TestWindow window(1240, 640);
    ASSERT_TRUE(plugin.createEditor(window.id()));
    EXPECT_EQ(plugin.editorSize(), std::make_pair(930u, 480u));
    EXPECT_FALSE(plugin.editorCanResize());
    const auto hints = plugin.editorResizeHints();
    ASSERT_TRUE(hints.has_value());
    EXPECT_FALSE(hints->can_resize_horizontally);
    EXPECT_FALSE(hints->can_resize_vertically);
    plugin.runTimers(300);
    plugin.destroyEditor();
}

// A zoom chosen from the editor's menu asks the host to resize its window.
TEST(ClapEditor, AZoomChosenInTheMenuResizesTheHostsWindow)
{
    if (!TestWindow::displayAvailable())
        GTEST_SKIP() << "no display";

    const ScratchHome home; // the chosen zoom is kept in a scratch settings file
    ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
    TestWindow window(1240, 640);
    ASSERT_TRUE(plugin.createEditor(window.id()));
    const auto wait = [&] { plugin.runTimers(150); };
    ASSERT_TRUE(window.waitForChild(wait));

    // The keys wait a generous second for the menu.
    window.chooseFirstZoomStep(wait, [&] { plugin.runTimers(1000); });
    TestWindow::waitUntil([&] { return !plugin.resizeRequests.empty(); }, wait);

    ASSERT_FALSE(plugin.resizeRequests.empty());
    EXPECT_EQ(plugin.resizeRequests.back(), std::make_pair(930u, 480u));
    EXPECT_EQ(plugin.editorSize(), std::make_pair(930u, 480u));
    plugin.destroyEditor();
}
