// The user's presets and the A/B comparison.
#include "TestHelpers.h"
#include "presets/FactorySounds.h"
#include "presets/UserPresets.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// Reads each parameter's current plain value in the order getParameters() returns them. This lets
// two processors, or one processor before and after a load, be compared as whole vectors with
// exact float equality. The dynamic_cast assumes every parameter is a RangedAudioParameter.
std::vector<float> plainValues(DelayReverbProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back(
            processor.parameters
                .getRawParameterValue(dynamic_cast<juce::RangedAudioParameter*>(p)->paramID)
                ->load());
    return values;
}

// Gives each test its own Presets path beneath a temporary file name. The folder itself is not
// created here, so saving must create it.
struct ScratchFolder
{
    juce::TemporaryFile name;
    // Declared after name because members initialise in declaration order, and this path is built
    // from it.
    juce::File folder = name.getFile().getChildFile("Presets");
    // Removes the whole tree under the temporary name, including every preset written during the
    // test.
    ~ScratchFolder() { name.getFile().deleteRecursively(); }
};

// Counts what reaches the host: changes and gestures per parameter.
struct HostView : juce::AudioProcessorListener
{
    // The tests reset these between phases, so each check counts only the traffic of the step
    // under test.
    int changes = 0, gesturesBegun = 0, gesturesEnded = 0;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override
    {
        ++gesturesBegun;
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override
    {
        ++gesturesEnded;
    }
};
} // namespace

TEST(UserPresets, SavedAndLoadedRestoresAllTwentySixValues)
{
    ScratchFolder scratch;
    UserPresets presets(scratch.folder);
    DelayReverbProcessor saved, loaded;
    randomise(saved, 51);
    // An empty string from save means success. Any other string is the message saying what went
    // wrong.
    ASSERT_EQ(presets.save("Night Drive", saved.parameters), "");

    const auto list = presets.list();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, "Night Drive");
    // load is static. It takes the file, the processor and its parameter tree, and also returns an
    // empty string on success.
    EXPECT_EQ(UserPresets::load(list[0].file, loaded, loaded.parameters), "");
    // Vector equality is exact, so every one of the 26 values must come back bit for bit.
    EXPECT_EQ(plainValues(loaded), plainValues(saved));

    // Readable by hand: the saved state's PARAM elements, one per parameter.
    const auto xml = juce::parseXML(list[0].file);
    ASSERT_NE(xml, nullptr);
    // Exactly 26 children means one PARAM per parameter and no other elements at the top level.
    EXPECT_EQ(xml->getNumChildElements(), 26);
    EXPECT_NE(xml->getChildByAttribute("id", "mix"), nullptr);
}

// Another version's file loads what this one knows; a broken or foreign one
// changes nothing and says why; the saved state never picks up foreign entries.
TEST(UserPresets, LoadsWhatItCanAndNothingFromBrokenFiles)
{
    ScratchFolder scratch;
    // The files below are written straight into the folder, so it has to exist first.
    scratch.folder.createDirectory();
    const auto write = [&](const char* name, const juce::String& text)
    {
        const auto file = scratch.folder.getChildFile(name);
        file.replaceWithText(text);
        return file;
    };
    // A newer version's file: one known id (mix), one unknown id (warp) and an unknown element.
    // Only mix should change.
    const auto newer =
        write("newer.xml", "<PARAMETERS version=\"9.0\"><PARAM id=\"mix\" value=\"0.25\"/>"
                           "<PARAM id=\"warp\" value=\"3\"/><EXTRA/></PARAMETERS>");

    DelayReverbProcessor processor;
    randomise(processor, 52);
    auto expected = plainValues(processor);
    EXPECT_EQ(UserPresets::load(newer, processor, processor.parameters), "");
    // Only mix moves. The test relies on mix sitting at index 3 of the parameter order.
    expected[3] = 0.25f;
    EXPECT_EQ(plainValues(processor), expected);
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    // The unknown id must not be copied into the processor's state, so a later save cannot carry
    // it forward.
    EXPECT_FALSE(state.toString().contains("warp"));

    // Truncated XML, a foreign root tag, and a file that does not exist. Each must return a
    // non-empty message.
    for (const auto& file : {write("broken.xml", "<PARAMETERS><PARAM id="),
                             write("other.xml", "<OTHER><PARAM id=\"mix\" value=\"0.9\"/></OTHER>"),
                             scratch.folder.getChildFile("missing.xml")})
    {
        EXPECT_NE(UserPresets::load(file, processor, processor.parameters), "")
            << file.getFileName();
        // expected still holds the values after the good load, so a failed load must leave all 26
        // as they were.
        EXPECT_EQ(plainValues(processor), expected) << file.getFileName();
    }
}

// Whatever a name holds, its file lands inside the folder, and the list shows
// the name as it was typed.
TEST(UserPresets, AnyNameIsSavedSafelyInsideTheFolder)
{
    ScratchFolder scratch;
    UserPresets presets(scratch.folder);
    DelayReverbProcessor processor;
    // The names cover parent-directory steps, an absolute path, both separators, a leading dot and
    // tilde, non-ASCII text, control characters and a 200-character name ("long" repeated 50
    // times).
    const juce::String names[] = {"../../escape",
                                  "/etc/passwd",
                                  "a/b\\c",
                                  ".hidden",
                                  "~root",
                                  juce::String::fromUTF8("Öl & Überfluss – 夜"),
                                  "tab\tand\nnewline",
                                  juce::String::repeatedString("long", 50)};
    for (const auto& name : names)
    {
        ASSERT_EQ(presets.save(name, processor.parameters), "") << name;
        // fileFor maps a typed name to the file it is saved as. It gives nothing when no usable
        // file name remains.
        const auto file = presets.fileFor(name);
        ASSERT_TRUE(file.has_value()) << name;
        EXPECT_EQ(file->getParentDirectory(), scratch.folder) << name;
        EXPECT_TRUE(file->existsAsFile()) << name;
        EXPECT_FALSE(file->getFileName().startsWithChar('.')) << name;
        // 255 bytes of UTF-8 is a common limit on one file name, so the length is measured in
        // bytes, not characters.
        EXPECT_LE(file->getFileName().getNumBytesAsUTF8(), 255u) << name;
    }
    juce::StringArray listed;
    for (const auto& preset : presets.list())
        listed.add(preset.name);
    for (const auto& name : names)
        EXPECT_TRUE(listed.contains(name.trim())) << name;
    // A name that wrote above the Presets folder, such as "../../escape", would show up here as a
    // second entry.
    EXPECT_EQ(
        scratch.name.getFile().findChildFiles(juce::File::findFilesAndDirectories, false).size(),
        1); // only the Presets folder
    // Names left with nothing usable once spaces, dots and a tilde are dealt with produce no file
    // at all.
    for (const char* nothingUsable : {"  ", "..", "...", "~"})
        EXPECT_FALSE(presets.fileFor(nothingUsable).has_value()) << nothingUsable;
}

TEST(UserPresets, RenameAndDelete)
{
    ScratchFolder scratch;
    UserPresets presets(scratch.folder);
    DelayReverbProcessor processor;
    ASSERT_EQ(presets.save("First", processor.parameters), "");
    ASSERT_EQ(presets.save("Second", processor.parameters), "");

    // Renaming onto a name already in use returns a message and leaves both presets in place.
    EXPECT_NE(presets.rename(presets.list()[0], "Second"), ""); // taken
    EXPECT_EQ(presets.rename(presets.list()[0], "Third"), "");
    // After First becomes Third, Second comes first. The test relies on list() ordering by name.
    EXPECT_EQ(presets.list()[0].name, "Second");
    EXPECT_EQ(presets.list()[1].name, "Third");
    // The rename moves the file rather than copying it, so the old name's file is gone.
    EXPECT_FALSE(scratch.folder.getChildFile("First.xml").exists());

    // remove takes an entry from list(). Removing Second must leave Third untouched.
    EXPECT_EQ(presets.remove(presets.list()[0]), "");
    ASSERT_EQ(presets.list().size(), 1);
    EXPECT_EQ(presets.list()[0].name, "Third");
}

// Switching twice returns every value exactly; the host sees the switch as
// parameter changes inside gestures; copies go either way.
TEST(ABCompare, SwitchesBetweenTwoCompleteSets)
{
    DelayReverbProcessor processor;
    randomise(processor, 53);
    const auto a = plainValues(processor);
    HostView host;
    processor.addListener(&host);

    // The first toggle makes B a copy of the live set. The values stay the same, so no change
    // reaches the host.
    processor.abCompare.toggle(); // B starts as a copy of A
    EXPECT_EQ(processor.abCompare.live(), ABCompare::b);
    EXPECT_EQ(plainValues(processor), a);
    EXPECT_EQ(host.changes, 0);

    randomise(processor, 54);
    const auto b = plainValues(processor);
    // Counters are zeroed here so that only the next toggle's notifications are counted.
    host.changes = host.gesturesBegun = host.gesturesEnded = 0;
    processor.abCompare.toggle();
    EXPECT_EQ(plainValues(processor), a);
    // Two random sets differ in most of the 26 parameters, and each change is reported on its own.
    EXPECT_GT(host.changes, 20);
    // Each changed parameter is wrapped in its own begin and end gesture, so all three counts
    // match one to one.
    EXPECT_EQ(host.gesturesBegun, host.changes);
    EXPECT_EQ(host.gesturesEnded, host.changes);
    processor.abCompare.toggle();
    EXPECT_EQ(plainValues(processor), b);
    processor.abCompare.toggle();
    EXPECT_EQ(plainValues(processor), a);

    processor.abCompare.copyAToB(); // A is live: B takes A, nothing audible changes
    EXPECT_EQ(plainValues(processor), a);
    processor.abCompare.toggle();
    // After the copy, switching to B shows the same values, because B now equals A.
    EXPECT_EQ(plainValues(processor), a);

    randomise(processor, 55); // B live and edited
    const auto edited = plainValues(processor);
    // B is live, so copyBToA moves the edited set into A. The toggle back to A then shows it.
    processor.abCompare.copyBToA();
    processor.abCompare.toggle();
    EXPECT_EQ(plainValues(processor), edited);
    // host is destroyed before processor, so it has to be unregistered before the test ends.
    processor.removeListener(&host);
}

// Every factory sound names all 26 parameters, each inside its range, loads
// every one of them (over values set at random beforehand) and makes a
// second of sound that stays finite and is not silence. No two sounds are
// alike, no two share a name, and every category has sounds.
TEST(FactorySounds, EachLoadsAllItsValuesAndSoundsFinite)
{
    // Each entry carries a name, a category and an embedded XML document with its byte size.
    const auto& sounds = factorySounds::all();
    EXPECT_GE(sounds.size(), 30u);
    // Sounds whose id-to-value maps are identical collapse into one element of this set, so a size
    // below the sound count means duplicates.
    std::set<std::map<juce::String, float>> distinct;
    std::set<juce::String> names;
    std::map<juce::String, int> perCategory;
    for (const auto& sound : sounds)
    {
        // The document is read by its explicit byte count.
        const auto xml = juce::parseXML(juce::String::fromUTF8(sound.document, sound.size));
        ASSERT_NE(xml, nullptr) << sound.name;
        std::map<juce::String, float> values;
        // A repeated id overwrites the earlier entry. The 26-entry check below then fails.
        for (const auto* param : xml->getChildWithTagNameIterator("PARAM"))
            values[param->getStringAttribute("id")] =
                static_cast<float>(param->getDoubleAttribute("value"));

        TestProcessor e;
        // Random values go in first, so a parameter the load skipped would keep a value that
        // almost surely differs from the sound's.
        randomise(e.processor, 61);
        factorySounds::load(sound, e.processor, e.processor.parameters);
        int named = 0;
        for (auto* p : e.processor.getParameters())
        {
            const auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(p);
            const auto found = values.find(parameter->paramID);
            // A missing id is recorded as a failure, but the remaining parameters are still
            // checked.
            if (found == values.end())
            {
                ADD_FAILURE() << sound.name << " lacks " << parameter->paramID;
                continue;
            }
            ++named;
            const auto& range = parameter->getNormalisableRange();
            // The bounds are the parameter's own plain-value range, the same units the file
            // stores.
            EXPECT_TRUE(found->second >= range.start && found->second <= range.end)
                << sound.name << ": " << parameter->paramID << " = " << found->second;
            // A tolerance of 1e-6 allows for float rounding when the stored value is converted.
            EXPECT_NEAR(e.processor.parameters.getRawParameterValue(parameter->paramID)->load(),
                        found->second, 1e-6f)
                << sound.name << ": " << parameter->paramID;
        }
        // named counts the processor's parameters found in the file, and values counts the file's
        // entries. Both being 26 means the same set with no extras.
        EXPECT_EQ(named, 26) << sound.name;
        EXPECT_EQ(values.size(), 26u) << sound.name;

        e.prepare();
        // The input is 48000 samples of two-channel noise.
        const auto out = e.run(noise(2, 48000, 62));
        double energy = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                ASSERT_TRUE(std::isfinite(out.getSample(ch, i))) << sound.name;
                energy += out.getSample(ch, i) * out.getSample(ch, i);
            }
        // Squares are summed across both channels. For example, a steady amplitude of 0.01 over
        // 96000 samples gives 9.6, well above the 1.0 needed here.
        EXPECT_GT(energy, 1.0) << sound.name;

        distinct.insert(values);
        // Names are lowercased, so two names that differ only in case count as a clash.
        names.insert(sound.name.toLowerCase());
        EXPECT_TRUE(factorySounds::categories().contains(sound.category)) << sound.name;
        ++perCategory[sound.category];
    }
    EXPECT_EQ(distinct.size(), sounds.size());
    EXPECT_EQ(names.size(), sounds.size());
    for (const auto& category : factorySounds::categories())
        EXPECT_GE(perCategory[category], 3) << category;
}
