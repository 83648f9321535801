// Every door through which XML from outside comes in: a host's saved state,
// the preset folder (listed each time the editor's menu opens, and loaded),
// and the settings file. A document nested deeper than JUCE's reader can
// recurse, or one with a DTD, is turned away at each without a crash and
// changes nothing. (The renderer's --state is in the renderer's tests.)
#include "EngineProbe.h"
#include "StateFrames.h"
#include "presets/UserPresets.h"
#include "ui/ZoomSetting.h"

#include <gtest/gtest.h>

namespace
{
// A preset document that would set Mix to 0.25, wrapped in something hostile.
const std::pair<const char*, juce::String>& hostileDocument(int which)
{
    static const std::pair<const char*, juce::String> documents[] = {
        {"100000 levels deep", "<PARAMETERS><PARAM id=\"mix\" value=\"0.25\"/>" +
                                   juce::String::repeatedString("<PARAM>", 100000) +
                                   juce::String::repeatedString("</PARAM>", 100000) +
                                   "</PARAMETERS>"},
        {"with a DTD", "<!DOCTYPE PARAMETERS [<!ENTITY a \"aaaaaaaa\">]>"
                       "<PARAMETERS><PARAM id=\"mix\" value=\"0.25\"/></PARAMETERS>"},
    };
    return documents[which];
}
constexpr int hostileDocuments = 2;

float mixOf(DelayReverbProcessor& processor)
{
    return processor.parameters.getRawParameterValue("mix")->load();
}

struct ScratchFolder
{
    juce::TemporaryFile name;
    juce::File folder = name.getFile();
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }
};
} // namespace

TEST(UntrustedXml, SavedStateTurnsHostileDocumentsAway)
{
    for (int k = 0; k < hostileDocuments; ++k)
    {
        const auto& [name, text] = hostileDocument(k);
        DelayReverbProcessor processor;
        const auto block = rawFrame(text);
        processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
        EXPECT_EQ(mixOf(processor), 1.0f) << name;
    }
}

TEST(UntrustedXml, PresetFolderListsAndLoadsOnlyWhatItCanRead)
{
    ScratchFolder scratch;
    UserPresets presets(scratch.folder);
    DelayReverbProcessor processor;
    setPlainValue(processor, "mix", 0.5f);
    ASSERT_EQ(presets.save("Fine", processor.parameters), "");
    setPlainValue(processor, "mix", 0.75f);

    for (int k = 0; k < hostileDocuments; ++k)
    {
        const auto& [name, text] = hostileDocument(k);
        const auto file = scratch.folder.getChildFile("hostile.xml");
        ASSERT_TRUE(file.replaceWithText(text));

        const auto listed = presets.list();
        ASSERT_EQ(listed.size(), 1) << name;
        EXPECT_EQ(listed[0].name, "Fine") << name;
        EXPECT_NE(UserPresets::load(file, processor, processor.parameters), "") << name;
        EXPECT_FLOAT_EQ(mixOf(processor), 0.75f) << name;
    }
}

TEST(UntrustedXml, SettingsFileIsReadSafelyAndStillWritable)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile("QORVA/VantrelFx/settings.xml");
    for (int k = 0; k < hostileDocuments; ++k)
    {
        const auto& [name, text] = hostileDocument(k);
        file.getParentDirectory().createDirectory();
        const auto written = text.replace("PARAMETERS", "PROPERTIES")
                                 .replace("<PARAM id=\"mix\" value=\"0.25\"/>",
                                          "<VALUE name=\"zoom\" val=\"1.5\"/>");
        ASSERT_TRUE(file.replaceWithText(written));

        ui::ZoomSetting setting(file);
        EXPECT_EQ(setting.get(), 1.0f) << name;
        EXPECT_EQ(file.loadFileAsString(), written) << name; // reading leaves it alone
        setting.set(2.0f);
        EXPECT_EQ(ui::ZoomSetting(file).get(), 2.0f) << name;
    }
}

// The settings written before this reader existed (by juce::PropertiesFile)
// still read back.
TEST(UntrustedXml, EarlierSettingsFilesStillRead)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile("settings.xml");
    ASSERT_TRUE(file.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
                                     "<PROPERTIES>\n  <VALUE name=\"zoom\" val=\"1.25\"/>\n"
                                     "</PROPERTIES>\n"));
    EXPECT_EQ(ui::ZoomSetting(file).get(), 1.25f);
}
