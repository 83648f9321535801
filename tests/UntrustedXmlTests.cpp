// Every door through which XML from outside comes in: a host's saved state,
// the preset folder (listed each time the editor's menu opens, and loaded),
// and the settings file. A document that is not well-formed UTF-8 XML
// within the reader's limits is turned away at each without a crash and
// changes nothing. (The renderer's --state is in the renderer's tests.)
#include "EngineProbe.h"
#include "StandaloneSettings.h"
#include "UntrustedText.h"
#include "UntrustedXml.h"
#include "presets/FactorySounds.h"
#include "presets/UserPresets.h"
#include "ui/ZoomSetting.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// A preset document that would set Mix to 0.25, wrapped in something hostile.
struct HostileDocument
{
    const char* name;
    std::string text;
};

const std::vector<HostileDocument>& hostileDocuments()
{
    const std::string mix = "<PARAM id=\"mix\" value=\"0.25\"/>";
    static const std::vector<HostileDocument> documents = {
        {"60000 levels deep", "<PARAMETERS>" + mix + repeated("<PARAM>", 60000) +
                                  repeated("</PARAM>", 60000) + "</PARAMETERS>"},
        // A quote inside a comment or processing instruction in the start tag
        // walked a lexical pre-check around its depth count.
        {"comment in the start tag", "<PARAMETERS <!-- \" -->>" + mix + repeated("<a>", 300000)},
        {"instruction in the start tag", "<PARAMETERS <?x ' ?>>" + mix + repeated("<a>", 300000)},
        {"with a DTD",
         "<!DOCTYPE PARAMETERS [<!ENTITY a \"aaaaaaaa\">]><PARAMETERS>" + mix + "</PARAMETERS>"},
        {"entities in a DTD", "<!DOCTYPE p [<!ENTITY a \"" + repeated("x", 1000) +
                                  "\"><!ENTITY b \"" + repeated("&a;", 1000) +
                                  "\">]><PARAMETERS><PARAM id=\"mix\" value=\"0.25\" n=\"&b;\"/>" +
                                  "</PARAMETERS>"},
        {"invalid UTF-8", "<PARAMETERS>" + mix + "<PARAM id=\"\xc0 \" value=\"1\"/></PARAMETERS>"},
        {"NUL inside", "<PARAMETERS>" + mix + std::string(1, '\0') + "</PARAMETERS>"},
        {"larger than 1 MiB", "<PARAMETERS>" + mix + std::string(1 << 20, ' ') + "</PARAMETERS>"},
        {"5000 elements", "<PARAMETERS>" + mix + repeated("<a/>", 5000) + "</PARAMETERS>"},
        {"100 attributes", "<PARAMETERS>" + mix + "<a " +
                               []
                               {
                                   std::string attributes;
                                   for (int i = 0; i < 100; ++i)
                                       attributes += "a" + std::to_string(i) + "=\"\" ";
                                   return attributes;
                               }() +
                               "/></PARAMETERS>"},
        {"two roots", "<PARAMETERS>" + mix + "</PARAMETERS><PARAMETERS/>"},
        {"unclosed", "<PARAMETERS>" + mix},
    };
    return documents;
}

juce::MemoryBlock frameAround(const std::string& text)
{
    juce::MemoryBlock block;
    const auto length = static_cast<uint32_t>(text.size());
    block.append("VC2!", 4);
    block.append(&length, 4);
    block.append(text.data(), text.size());
    block.append("", 1);
    return block;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void writeBytes(const juce::File& file, const std::string& text)
{
    ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
}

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
    for (const auto& [name, text] : hostileDocuments())
    {
        DelayReverbProcessor processor;
        const auto block = frameAround(text);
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

    for (const auto& [name, text] : hostileDocuments())
    {
        const auto file = scratch.folder.getChildFile("hostile.xml");
        writeBytes(file, text);

        const auto listed = presets.list();
        ASSERT_EQ(listed.size(), 1) << name;
        EXPECT_EQ(listed[0].name, "Fine") << name;
        EXPECT_NE(UserPresets::load(file, processor, processor.parameters), "") << name;
        EXPECT_FLOAT_EQ(mixOf(processor), 0.75f) << name;
    }
}

// A name in the folder that is not a regular file (a FIFO would block a
// plain open forever, /dev/zero would never end) lists and loads as nothing.
TEST(UntrustedXml, PresetsAndSettingsThatAreNotRegularFilesAreSkipped)
{
    ScratchFolder scratch;
    UserPresets presets(scratch.folder);
    DelayReverbProcessor processor;
    ASSERT_EQ(presets.save("Fine", processor.parameters), "");
    const auto fifo = scratch.folder.getChildFile("fifo.xml");
    const auto zero = scratch.folder.getChildFile("zero.xml");
    ASSERT_EQ(mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(zero, true));

    const auto listed = presets.list();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].name, "Fine");
    for (const auto& file : {fifo, zero})
    {
        EXPECT_NE(UserPresets::load(file, processor, processor.parameters), "");
        EXPECT_EQ(ui::ZoomSetting(file).get(), 1.0f);
    }
}

TEST(UntrustedXml, SettingsFileIsReadSafelyAndStillWritable)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile("QORVA/VantrelFx/settings.xml");
    for (const auto& [name, text] : hostileDocuments())
    {
        file.getParentDirectory().createDirectory();
        const auto written =
            replaced(replaced(text, "PARAMETERS", "PROPERTIES"),
                     "<PARAM id=\"mix\" value=\"0.25\"/>", "<VALUE name=\"zoom\" val=\"1.5\"/>");
        writeBytes(file, written);

        ui::ZoomSetting setting(file);
        EXPECT_EQ(setting.get(), 1.0f) << name;
        juce::MemoryBlock after;
        ASSERT_TRUE(file.loadFileAsData(after));
        EXPECT_EQ(after, juce::MemoryBlock(written.data(), written.size()))
            << name; // reading leaves it alone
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

// Every document of ours reads exactly as JUCE's own reader reads it: the
// factory sounds, a saved state and a saved preset, comments and all.
TEST(UntrustedXml, OurDocumentsReadAsJuceReadsThem)
{
    DelayReverbProcessor processor;
    setPlainValue(processor, "mix", 0.3f);
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    std::vector<juce::String> documents{
        juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()))
            ->toString(),
        "<?xml version=\"1.0\"?>\n<!-- a comment -->\n<PARAMETERS a=\"&lt;&amp;&#x41;\">\n"
        "  <PARAM id=\"mix\" value=\"0.5&#233;\"/><?pi x?>\n</PARAMETERS>"};
    for (const auto& sound : factorySounds::all())
        documents.push_back(juce::String::fromUTF8(sound.document, sound.size));

    for (const auto& text : documents)
    {
        const auto ours = untrustedXml::parse(text.toRawUTF8(), text.getNumBytesAsUTF8());
        const auto juces = juce::parseXML(text);
        ASSERT_NE(ours, nullptr) << text;
        ASSERT_NE(juces, nullptr) << text;
        EXPECT_TRUE(ours->isEquivalentTo(juces.get(), false)) << ours->toString() << "\n"
                                                              << juces->toString();
    }
}

// The Standalone's settings file: hostile documents and files that are not
// regular files leave the settings empty, a value holding XML that the
// reader refuses is dropped (JUCE would parse it again, recursively), and
// what is set is written at once and reads back.
TEST(UntrustedXml, StandaloneSettingsAreReadSafelyAndKept)
{
    ScratchFolder scratch;
    const auto file = scratch.folder.getChildFile("VantrelFx.settings");
    for (const auto& [name, text] : hostileDocuments())
    {
        writeBytes(file, replaced(replaced(text, "PARAMETERS", "PROPERTIES"),
                                  "<PARAM id=\"mix\" value=\"0.25\"/>",
                                  "<VALUE name=\"shouldMuteInput\" val=\"0\"/>"));
        EXPECT_TRUE(StandaloneSettings(file).getAllProperties().size() == 0) << name;
    }
    ASSERT_TRUE(file.deleteFile());
    ASSERT_EQ(mkfifo(file.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ(StandaloneSettings(file).getAllProperties().size(), 0);
    ASSERT_TRUE(file.deleteFile());

    const auto deepValue = juce::XmlElement("a").toString().replace(
        "<a/>", repeated("<a>", 30000) + repeated("</a>", 30000));
    juce::XmlElement saved("PROPERTIES");
    for (const auto& [key, value] :
         {std::pair<juce::String, juce::String>{"shouldMuteInput", "0"}, {"audioSetup", deepValue}})
    {
        auto* entry = saved.createNewChildElement("VALUE");
        entry->setAttribute("name", key);
        entry->setAttribute("val", value);
    }
    auto* setup = saved.createNewChildElement("VALUE");
    setup->setAttribute("name", "windowSetup");
    setup->createNewChildElement("DEVICESETUP")->setAttribute("deviceType", "ALSA");
    ASSERT_TRUE(saved.writeTo(file));

    StandaloneSettings settings(file);
    EXPECT_EQ(settings.getValue("shouldMuteInput"), "0");
    EXPECT_FALSE(settings.containsKey("audioSetup"));
    const auto device = settings.getXmlValue("windowSetup");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getStringAttribute("deviceType"), "ALSA");

    // Numbers JUCE would overflow an int reading are dropped with their value;
    // ordinary numbers, negative ones and long digit runs in names are kept.
    const auto numbersFile = scratch.folder.getChildFile("numbers.settings");
    const auto readBack = [&numbersFile](const juce::String& value)
    {
        juce::XmlElement numbers("PROPERTIES");
        auto* entry = numbers.createNewChildElement("VALUE");
        entry->setAttribute("name", "windowX");
        entry->setAttribute("val", value);
        EXPECT_TRUE(numbers.writeTo(numbersFile));
        return StandaloneSettings(numbersFile).getValue("windowX", "(dropped)");
    };
    for (const auto& overlong :
         {juce::String("99999999999"), juce::String("<A rate=\"1e99999\"/>"),
          juce::String("<A><B size=\"-1234567890123\"/></A>"), juce::String(" 2.5e+123456")})
        EXPECT_EQ(readBack(overlong), "(dropped)") << overlong;
    for (const auto& ordinary :
         {juce::String("-12345"), juce::String("48000.0"), juce::String("1.5e-3"),
          juce::String("<A name=\"USB 000012345678901\" rate=\"-44100\"/>"),
          juce::String("VkMyIQ1234567890123")})
        EXPECT_EQ(readBack(ordinary), ordinary);

    settings.setValue("windowX", 12);
    EXPECT_EQ(StandaloneSettings(file).getIntValue("windowX"), 12);
    EXPECT_EQ(StandaloneSettings(file).getValue("shouldMuteInput"), "0");
}

// Text from a host or a command line becomes a string only when it is
// well-formed UTF-8; JUCE's own check takes some of these malformed ones.
// Numbers in documents are read as JUCE reads them, but an exponent too long
// for JUCE's int is bounded first (JUCE's reader overflows on it).
TEST(UntrustedXml, NumbersReadAsJuceReadsThemWithoutOverflow)
{
    for (const char* text : {"0.25", "1e3", "-2.5E-2", "  7abc", "nan", "", "1e-400", "0x10"})
    {
        const double ours = untrustedXml::readNumber(text),
                     juces = juce::String(text).getDoubleValue();
        EXPECT_TRUE(ours == juces || (std::isnan(ours) && std::isnan(juces))) << text;
    }
    EXPECT_EQ(untrustedXml::readNumber("99999999999999991e3099999990.5"), HUGE_VAL);
    EXPECT_EQ(untrustedXml::readNumber("5e-000000000000000000001"), 0.5);
    EXPECT_EQ(untrustedXml::readNumber("1e-99999999999"), 0.0);
    EXPECT_EQ(untrustedXml::readNumber("-1e+99999999999"), -HUGE_VAL);
}

TEST(UntrustedText, OnlyWellFormedUtf8BecomesAString)
{
    const std::pair<std::string, bool> cases[] = {
        {"plain", true},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", true},
        {"\xc0 ", false},            // lead byte of an overlong form
        {"\xc3\x41", false},         // lead byte, then no continuation
        {"\xe0\x80\x80", false},     // overlong
        {"\xed\xa0\x80", false},     // surrogate
        {"\xf4\x90\x80\x80", false}, // past U+10FFFF
        {"\xe2\x82", false},         // cut short
        {"\x80", false},             // stray continuation
        {"\xff", false},
        {std::string("a\0b", 3), true}, // a zero byte is text too, within the length
    };
    for (const auto& [bytes, wellFormed] : cases)
    {
        const auto text = untrustedText::fromUtf8(bytes.data(), bytes.size());
        EXPECT_EQ(text.has_value(), wellFormed)
            << juce::String::toHexString(bytes.data(), static_cast<int>(bytes.size()));
    }
    EXPECT_EQ(untrustedText::fromUtf8("caf\xc3\xa9", 5),
              juce::String(juce::CharPointer_UTF8("caf\xc3\xa9")));
}
