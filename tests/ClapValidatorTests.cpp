// The checks the CLAP field's validator makes of a plug-in instance, made
// by the tests' own CLAP host against the CLAP that DPF builds: one table,
// one row a check. Each row that a host's misuse once crashed or fooled
// (short stream reads and writes, a zero time signature, undeclared ids,
// events in another space, too many channels, an absurd largest block) is
// among them.
#include "ClapHost.h"
#include "ParameterIds.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>

namespace
{
constexpr const char* pluginId = "com.qorva.vantrelfx";
constexpr double rate = 48000.0;
// Mix's CLAP id is its index in the table; mix holds 1.0 when nothing has touched it, so checks
// that expect an event or a state to be ignored compare against 1.0.
const auto mixId = static_cast<clap_id>(ids::indexOf(ids::mix));
// Declared ids run from 0 to numParameters - 1, so numParameters itself is the first id the
// plug-in never declared.
constexpr uint32_t numParameters = static_cast<uint32_t>(std::size(ids::table));

// Settings under which two instances sound alike bit for bit: nothing that
// draws from the random source (stutter, gate holes, cloud, drift), which
// each instance seeds differently.
std::vector<std::pair<clap_id, double>> deterministic()
{
    // Three controls are set to 0 and revAmt to 1. Callers apply these through setValues before
    // activation, so they hold from the first sample.
    std::vector<std::pair<clap_id, double>> values;
    for (const auto* id : {ids::glitch, ids::cloudAmt, ids::driftAmt})
        values.emplace_back(static_cast<clap_id>(ids::indexOf(id)), 0.0);
    values.emplace_back(static_cast<clap_id>(ids::indexOf(ids::revAmt)), 1.0);
    return values;
}

// Finite and below +24 dBFS everywhere.
::testing::AssertionResult sane(const juce::AudioBuffer<float>& audio)
{
    // The 16.0 bound is +24 dBFS, since 20·log10(16) ≈ 24.08. The first offending sample is
    // reported with its channel and index.
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (const float sample = audio.getSample(channel, i);
                !std::isfinite(sample) || std::abs(sample) > 16.0f)
                return ::testing::AssertionFailure()
                       << "sample " << i << " of channel " << channel << " is " << sample;
    return ::testing::AssertionSuccess();
}

// Runs audio through an activated plug-in in blocks of the given sizes (the
// list repeats), each block built by makeBlock.
void run(ClapPlugin& plugin, juce::AudioBuffer<float>& audio, const std::vector<int>& sizes,
         const std::function<ClapPlugin::Block(int start)>& makeBlock = {})
{
    // next cycles through sizes by modulo, and the last block is cut to what remains. For example,
    // 1000 samples with sizes {512} run as 512 and then 488.
    size_t next = 0;
    for (int start = 0; start < audio.getNumSamples();)
    {
        const int frames = std::min(sizes[next++ % sizes.size()], audio.getNumSamples() - start);
        // With no makeBlock, each block is a default Block: no events, no transport, two input
        // channels, out of place.
        const auto block = makeBlock ? makeBlock(start) : ClapPlugin::Block{};
        // A fatal failure here returns from run only, so the calling check goes on with whatever
        // audio was processed.
        ASSERT_NE(plugin.process(audio, start, frames, block), CLAP_PROCESS_ERROR) << start;
        start += frames;
    }
}

// Each call builds a fresh instance, so two renders of the same input start from the same state
// and can be compared sample for sample.
juce::AudioBuffer<float> rendered(const juce::AudioBuffer<float>& input,
                                  const std::vector<int>& sizes, bool inPlace = false)
{
    ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
    plugin.setValues(deterministic());
    auto audio = input;
    // 4096 as the largest block covers every size RandomBlockSizesSoundAsFixedOnes can draw, which
    // runs up to 4096.
    EXPECT_TRUE(plugin.activate(rate, 4096));
    run(plugin, audio, sizes, [inPlace](int) { return ClapPlugin::Block{{}, {}, 2, inPlace}; });
    plugin.deactivate();
    return audio;
}

// Sends the events in one 256-frame block and reads mix afterwards, after deactivation. The braces
// build a Block holding only these events, with the Block defaults for everything else.
double mixAfter(const std::vector<clap_event_param_value_t>& events)
{
    ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
    auto audio = noise(2, 256, 70);
    EXPECT_TRUE(plugin.activate(rate, 256));
    EXPECT_NE(plugin.process(audio, 0, 256, {events}), CLAP_PROCESS_ERROR);
    plugin.deactivate();
    return plugin.value(mixId);
}

clap_event_transport_t transport(uint32_t flags, double tempo, int64_t beats, uint16_t numerator,
                                 uint16_t denominator)
{
    // The header gives the struct's size, time 0, the core space, the transport type and no flags.
    clap_event_transport_t t{};
    t.header = {sizeof(t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    t.flags = flags;
    t.tempo = tempo;
    t.song_pos_beats = beats;
    t.tsig_num = numerator;
    t.tsig_denom = denominator;
    return t;
}

// name becomes the gtest name of the row through the generator at INSTANTIATE_TEST_SUITE_P. It
// must therefore be unique and made only of characters gtest accepts in a test name.
struct Check
{
    const char* name;
    std::function<void()> run;
};

const Check checks[] = {
    {"DescriptorIsConsistent",
     []
     {
         const auto* d = ClapPlugin::descriptor(VANTRELFX_CLAP);
         ASSERT_NE(d, nullptr);
         EXPECT_TRUE(clap_version_is_compatible(d->clap_version));
         EXPECT_STREQ(d->id, pluginId);
         for (const char* text : {d->name, d->vendor, d->version})
             EXPECT_TRUE(text != nullptr && std::strlen(text) > 0);
         std::vector<std::string> features;
         // features is a null-terminated array; the loop also stops at once if the array pointer
         // itself is null.
         for (const char* const* f = d->features; f != nullptr && *f != nullptr; ++f)
             features.emplace_back(*f);
         EXPECT_NE(std::find(features.begin(), features.end(), CLAP_PLUGIN_FEATURE_AUDIO_EFFECT),
                   features.end());
     }},
    {"InPlaceAndOutOfPlaceSoundTheSame",
     []
     {
         const auto input = noise(2, 24000, 71);
         const auto apart = rendered(input, {512});
         EXPECT_TRUE(sane(apart));
         // The out-of-place render is checked for sanity first; the in-place one must then match
         // it sample for sample.
         EXPECT_TRUE(sameSamples(rendered(input, {512}, true), apart, 2));
     }},
    {"RandomBlockSizesSoundAsFixedOnes",
     []
     {
         const auto input = noise(2, 48000, 72);
         juce::Random random(73);
         std::vector<int> sizes;
         // nextInt(4096) gives 0 to 4095, so sizes run from 1 to 4096. Their mean is about 2048,
         // so only the first couple of dozen are needed to cover 48000 samples.
         for (int i = 0; i < 200; ++i)
             sizes.push_back(1 + random.nextInt(4096));
         EXPECT_TRUE(sameSamples(rendered(input, sizes), rendered(input, {512}), 2));
     }},
    {"DenormalInputStaysFinite",
     []
     {
         ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
         juce::AudioBuffer<float> audio(2, 48000);
         for (int channel = 0; channel < 2; ++channel)
             for (int i = 0; i < audio.getNumSamples(); ++i)
                 audio.setSample(channel, i, (i % 2 == 0 ? 1.0f : -1.0f) * FLT_MIN / 3.0f);
         ASSERT_TRUE(plugin.activate(rate, 512));
         run(plugin, audio, {512});
         plugin.deactivate();
         EXPECT_TRUE(sane(audio));
     }},
    {"EverySampleRateSounds",
     []
     {
         ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
         // One instance is deactivated and activated again at each rate. Each run is r / 5
         // samples, a fifth of a second, and an RMS above 0.01 shows the plug-in still gives sound
         // at that rate.
         for (const double r : {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0})
         {
             auto audio = noise(2, static_cast<int>(r / 5), 74);
             ASSERT_TRUE(plugin.activate(r, 1024)) << r;
             run(plugin, audio, {1024});
             plugin.deactivate();
             EXPECT_TRUE(sane(audio)) << r;
             EXPECT_GT(audio.getRMSLevel(0, 0, audio.getNumSamples()), 0.01f) << r;
         }
     }},
    {"ReactivatedAndResetItCarriesOn",
     []
     {
         const auto input = noise(2, 24000, 75);
         ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
         plugin.setValues(deterministic());
         auto first = input, second = input;
         ASSERT_TRUE(plugin.activate(rate, 512));
         run(plugin, first, {512});
         // reset comes while the plug-in is still active, between two runs of the same input. The
         // second run only has to stay sane, because reset need not match a fresh start.
         plugin.reset();
         run(plugin, second, {512});
         plugin.deactivate();
         EXPECT_TRUE(sane(second));
         // Reactivation starts afresh: the same input sounds as the first time.
         auto again = input;
         ASSERT_TRUE(plugin.activate(rate, 512));
         run(plugin, again, {512});
         plugin.deactivate();
         EXPECT_TRUE(sameSamples(again, first, 2));
     }},
    {"ParameterEventsWithAndWithoutCookies",
     []
     {
         // The cookie is only an address handed over with the event; the value must arrive whether
         // or not an event carries one.
         int cookie = 0;
         EXPECT_EQ(mixAfter({ClapPlugin::parameterEvent(mixId, 0.25)}), 0.25);
         EXPECT_EQ(mixAfter({ClapPlugin::parameterEvent(mixId, 0.375, CLAP_CORE_EVENT_SPACE_ID,
                                                        &cookie)}),
                   0.375);
     }},
    {"EventsInAnotherSpaceAreIgnored",
     [] { EXPECT_EQ(mixAfter({ClapPlugin::parameterEvent(mixId, 0.5, 0xb33f)}), 1.0); }},
    {"UndeclaredParameterIdsAreIgnored",
     []
     {
         // Each id is tried three ways: as an event in a block, through a flush, and through the
         // value and text queries. Every path must refuse it and leave mix as it was.
         for (const clap_id id : {numParameters, 100000u, 0xffffffffu})
         {
             EXPECT_EQ(mixAfter({ClapPlugin::parameterEvent(id, 0.5)}), 1.0) << id;
             ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
             plugin.setValues({{id, 0.5}});
             EXPECT_EQ(plugin.value(mixId), 1.0) << id;
             EXPECT_EQ(plugin.value(id), -1.0) << id; // get_value answered false
             EXPECT_EQ(plugin.text(id, 0.5), "") << id;
             EXPECT_FALSE(plugin.valueOfText(id, "0.5")) << id;
         }
     }},
    {"ParametersFuzzedWithinAndAtTheirBounds",
     []
     {
         ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
         juce::Random random(76);
         auto audio = noise(2, 48000, 77);
         ASSERT_TRUE(plugin.activate(rate, 256));
         run(plugin, audio, {256},
             [&](int)
             {
                 ClapPlugin::Block block;
                 // Every block carries an event for every parameter, picking the minimum, the
                 // maximum or a uniform draw between them, so values change all the time while
                 // audio runs.
                 for (clap_id id = 0; id < numParameters; ++id)
                 {
                     const auto info = plugin.parameterInfo(id);
                     const int pick = random.nextInt(3);
                     const double value =
                         pick == 0   ? info.min_value
                         : pick == 1 ? info.max_value
                                     : info.min_value +
                                           random.nextDouble() * (info.max_value - info.min_value);
                     block.events.push_back(ClapPlugin::parameterEvent(id, value));
                 }
                 return block;
             });
         plugin.deactivate();
         EXPECT_TRUE(sane(audio));
     }},
    {"DefaultsAreTheDeclaredOnes",
     []
     {
         ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
         for (clap_id id = 0; id < numParameters; ++id)
             EXPECT_EQ(plugin.value(id), plugin.parameterInfo(id).default_value) << id;
     }},
    {"ValuesAndTextsConvertBothWays",
     []
     {
         ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
         for (clap_id id = 0; id < numParameters; ++id)
         {
             const auto info = plugin.parameterInfo(id);
             for (const double fraction : {0.0, 0.3, 1.0})
             {
                 // Stepped parameters are rounded before the round trip. For example, 0.3 of a 0
                 // to 5 range is 1.5, which std::round takes to 2.
                 double value = info.min_value + fraction * (info.max_value - info.min_value);
                 if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0)
                     value = std::round(value);
                 const auto text = plugin.text(id, value);
                 ASSERT_FALSE(text.empty()) << id << " " << value;
                 const auto back = plugin.valueOfText(id, text.c_str());
                 ASSERT_TRUE(back) << id << " '" << text << "'";
                 EXPECT_NEAR(*back, value, 1e-3) << id << " '" << text << "'";
             }
             // Non-finite values must give no text at all, and typed text that is not a plain
             // finite number must be refused.
             for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
                 EXPECT_EQ(plugin.text(id, bad), "") << id << " " << bad;
             for (const char* bad : {"nan", "abc", "", "0.5x", "inf"})
                 EXPECT_FALSE(plugin.valueOfText(id, bad)) << id << " '" << bad << "'";
             // Finite text far out of range must clamp to the declared bounds rather than be
             // refused.
             EXPECT_EQ(plugin.valueOfText(id, "1e30"), info.max_value) << id;
             EXPECT_EQ(plugin.valueOfText(id, "-1e30"), info.min_value) << id;
         }
     }},
    {"InvalidStatesAreRefused",
     []
     {
         juce::Random random(78);
         std::string noiseBytes;
         for (int i = 0; i < 4000; ++i)
             noiseBytes += static_cast<char>(random.nextInt(256));
         // The three states are empty, 4000 random bytes, and the begin marker with nothing after
         // it. Each must fail to load and leave mix at 1.0.
         for (const auto& state : {std::string(), noiseBytes, std::string("__dpf_state_begin__")})
         {
             ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
             EXPECT_FALSE(plugin.load(state)) << state.size() << " bytes";
             EXPECT_EQ(plugin.value(mixId), 1.0);
         }
     }},
    {"StateIsReproducibleThroughAnyStream",
     []
     {
         ClapPlugin original(VANTRELFX_CLAP, pluginId);
         original.setValues({{mixId, 0.25}, {static_cast<clap_id>(ids::indexOf(ids::preset)), 6}});
         const auto saved = original.save();
         // Chunk sizes of 1, 5, 7, 510 and unlimited bytes per call must not change the saved
         // bytes. Loading in those chunks must restore the value and save back to the same bytes.
         for (const size_t perCall : {size_t{1}, size_t{5}, size_t{7}, size_t{510}, SIZE_MAX})
         {
             EXPECT_EQ(original.save(perCall), saved) << perCall << " bytes a write";
             ClapPlugin copy(VANTRELFX_CLAP, pluginId);
             EXPECT_TRUE(copy.load(saved, perCall)) << perCall << " bytes a read";
             EXPECT_EQ(copy.value(mixId), 0.25) << perCall << " bytes a read";
             EXPECT_EQ(copy.save(), saved) << perCall << " bytes a read";
         }
     }},
    {"TransportAbsentOrFuzzed",
     []
     {
         ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
         // Tempo sync is on and rhythm pattern 2 is chosen before activation.
         plugin.setValues({{static_cast<clap_id>(ids::indexOf(ids::tempoSync)), 1.0},
                           {static_cast<clap_id>(ids::indexOf(ids::rhythmPattern)), 2.0}});
         const uint32_t all = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
                              CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING;
         // The cases are: no transport, a zero numerator, a zero denominator, NaN and infinite
         // tempos, a negative tempo, extreme beat positions, and a transport with no flags at all.
         // They run in that order on one activation, each with freshly made noise from the same
         // seed.
         const std::optional<clap_event_transport_t> transports[] = {
             std::nullopt,
             transport(all, 120.0, 0, 0, 4), // 0 beats a bar
             transport(all, 120.0, int64_t{7} << 31, 4, 0),
             transport(all, std::nan(""), INT64_MAX, 3, 8),
             transport(all, HUGE_VAL, INT64_MIN, 65535, 65535),
             transport(all, -1.0, -(int64_t{1} << 40), 7, 8),
             transport(all, 1e300, int64_t{1} << 62, 1, 1),
             transport(0, 0.0, 0, 0, 0),
         };
         ASSERT_TRUE(plugin.activate(rate, 512));
         for (const auto& t : transports)
         {
             auto audio = noise(2, 4096, 79);
             run(plugin, audio, {512}, [&t](int) { return ClapPlugin::Block{{}, t}; });
             EXPECT_TRUE(sane(audio));
         }
         plugin.deactivate();
     }},
    {"MoreChannelsThanDeclaredAreRefused",
     []
     {
         ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
         auto audio = noise(2, 512, 80);
         ASSERT_TRUE(plugin.activate(rate, 512));
         // A block declaring 64 input channels must be refused with an error. The next, ordinary
         // block shows the instance keeps working after that refusal.
         EXPECT_EQ(plugin.process(audio, 0, 512, {{}, {}, 64}), CLAP_PROCESS_ERROR);
         EXPECT_NE(plugin.process(audio, 0, 512, {}), CLAP_PROCESS_ERROR);
         plugin.deactivate();
     }},
    {"TheLargestBlockCLAPAllowsCostsNoMemory",
     []
     {
         // The engine runs long blocks in pieces: an instance announced the
         // largest block sounds as one announced an ordinary one.
         const auto input = noise(2, 20000, 81);
         ClapPlugin plugin(VANTRELFX_CLAP, pluginId);
         plugin.setValues(deterministic());
         auto audio = input;
         // 0x7fffffff is the largest block a host can announce. The single 20000-frame block must
         // match a fresh instance run in 512-frame blocks.
         ASSERT_TRUE(plugin.activate(rate, 0x7fffffffu));
         run(plugin, audio, {20000});
         plugin.deactivate();
         EXPECT_TRUE(sameSamples(audio, rendered(input, {512}), 2));
     }},
};

class ClapValidator : public ::testing::TestWithParam<Check>
{
};
} // namespace

TEST_P(ClapValidator, Passes)
{
    // The row's run function is the whole body of the test; fatal failures inside it end only that
    // row.
    GetParam().run();
}

INSTANTIATE_TEST_SUITE_P(Checks, ClapValidator, ::testing::ValuesIn(checks),
                         [](const auto& info) { return std::string(info.param.name); });
