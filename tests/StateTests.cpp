/*
 * Checks how DelayReverbProcessor saves and restores its parameters: a round trip keeps every
 * value, the saved block is JUCE's binary XML frame around a PARAMETERS tree, foreign or broken
 * blocks change nothing, and a partial document changes only what it names. Further cases feed
 * truncated, bit-flipped, non-numeric and deeply nested blocks and check that values stay finite
 * and in range without a crash. rawValues turns each state into plain values in getParameters
 * order, and restore hands a whole block to setStateInformation.
 */
#include "TestHelpers.h"
#include "StateFrames.h"

#include <gtest/gtest.h>

namespace
{
// Plain values in getParameters order, so vector equality compares every parameter at its own
// position.
std::vector<float> rawValues(DelayReverbProcessor& processor)
{
    std::vector<float> values;
    for (auto* p : processor.getParameters())
        values.push_back(
            dynamic_cast<juce::RangedAudioParameter*>(p)->convertFrom0to1(p->getValue()));
    return values;
}

juce::MemoryBlock stateOf(DelayReverbProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

// Only for well-formed text: parseXML's result is dereferenced unchecked, so malformed documents
// go through rawFrame instead.
juce::MemoryBlock frame(const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(xml), block);
    return block;
}

void restore(DelayReverbProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}
} // namespace

TEST(State, RoundTripRestoresAllTwentySixValues)
{
    DelayReverbProcessor saved, loaded, fresh;
    // Comparing with a fresh processor as well shows the round trip cannot pass by leaving every
    // value at its fresh setting.
    randomise(saved, 42);
    restore(loaded, stateOf(saved));
    EXPECT_EQ(rawValues(loaded), rawValues(saved));
    EXPECT_NE(rawValues(loaded), rawValues(fresh));
}

TEST(State, BlockIsJucesBinaryXmlFrameAroundTheParameterTree)
{
    DelayReverbProcessor processor;
    const auto block = stateOf(processor);
    const auto* bytes = static_cast<const uint8_t*>(block.getData());
    ASSERT_GT(block.getSize(), 9u);

    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes), 0x21324356u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), "VC2!");
    // The length counts only the text, without the eight header bytes and the trailing zero, hence
    // size - 9.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);

    const juce::String text(juce::CharPointer_UTF8(reinterpret_cast<const char*>(bytes + 8)));
    EXPECT_FALSE(text.containsChar('\n'));
    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("PARAMETERS"));
    EXPECT_EQ(xml->getNumChildElements(), 26);
    for (auto* param : xml->getChildIterator())
    {
        EXPECT_TRUE(param->hasTagName("PARAM"));
        EXPECT_EQ(param->getNumAttributes(), 2);
        EXPECT_NE(processor.parameters.getParameter(param->getStringAttribute("id")), nullptr);
    }
    EXPECT_EQ(xml->getChildByAttribute("id", "division")->getDoubleAttribute("value"), 2.0);
}

TEST(State, ForeignOrBrokenBlocksChangeNothing)
{
    const auto goodXml =
        juce::String("<PARAMETERS><PARAM id=\"mix\" value=\"0.25\"/></PARAMETERS>");
    // Flipping every bit of the first byte breaks the magic number while the rest of the frame
    // stays well formed.
    auto otherMagic = frame(goodXml);
    static_cast<uint8_t*>(otherMagic.getData())[0] ^= 0xFF;

    // Each block must be rejected whole: no data, a header alone, a wrong magic number, text that
    // is not XML, and a root other than PARAMETERS.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases = {
        {"empty", juce::MemoryBlock()},
        {"eight bytes", juce::MemoryBlock(frame(goodXml).getData(), 8)},
        {"other magic number", otherMagic},
        {"malformed XML", rawFrame("<PARAMETERS><PARAM id=\"mix\" value=")},
        {"other root tag", frame("<OTHER><PARAM id=\"mix\" value=\"0.25\"/></OTHER>")},
    };

    for (const auto& [name, block] : cases)
    {
        DelayReverbProcessor processor;
        // A randomised start shows a rejected block does not reset values to their defaults
        // either.
        randomise(processor, 7);
        const auto before = rawValues(processor);
        restore(processor, block);
        EXPECT_EQ(rawValues(processor), before) << name;
    }
}

TEST(State, PartialDocumentsTouchOnlyWhatTheyName)
{
    DelayReverbProcessor processor;
    randomise(processor, 9);
    auto before = rawValues(processor);

    restore(processor, frame("<PARAMETERS><PARAM id=\"mix\" value=\"0.25\"/></PARAMETERS>"));
    auto after = rawValues(processor);
    // Index 3 is mix in getParameters order; putting it back lets one comparison prove every other
    // value untouched.
    EXPECT_FLOAT_EQ(after[3], 0.25f);
    after[3] = before[3];
    EXPECT_EQ(after, before);

    const auto xml = juce::AudioProcessor::getXmlFromBinary(
        stateOf(processor).getData(), static_cast<int>(stateOf(processor).getSize()));
    ASSERT_NE(xml, nullptr);
    // Even after a partial restore, the saved state lists all 26 parameters.
    EXPECT_EQ(xml->getNumChildElements(), 26);

    // A PARAM that names glitch without a value attribute leaves glitch at 0.3.
    restore(processor, frame("<PARAMETERS><PARAM id=\"glitch\"/></PARAMETERS>"));
    EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("glitch")->load(), 0.3f);
}

TEST(State, TruncatedAndBitFlippedBlocksNeverCrashOrLeaveValuesOutOfRange)
{
    DelayReverbProcessor source;
    randomise(source, 3);
    const auto good = stateOf(source);
    juce::Random random(99);

    for (int trial = 0; trial < 600; ++trial)
    {
        juce::MemoryBlock block(good);
        // Even trials truncate to anywhere from 0 bytes to the full size; odd trials flip one to
        // seven bits, by trial % 7.
        if (trial % 2 == 0)
            block.setSize(
                static_cast<size_t>(random.nextInt(static_cast<int>(good.getSize()) + 1)));
        else
            for (int flips = 0; flips < 1 + trial % 7; ++flips)
            {
                auto* bytes = static_cast<uint8_t*>(block.getData());
                bytes[random.nextInt(static_cast<int>(block.getSize()))] ^=
                    static_cast<uint8_t>(1 << random.nextInt(8));
            }

        // A fresh processor each trial, so one trial's damage cannot carry into the next.
        DelayReverbProcessor processor;
        restore(processor, block);
        for (auto* p : processor.getParameters())
        {
            const float v = p->getValue();
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << "trial " << trial << " " << p->getName(32);
        }
    }
}

TEST(State, NonNumericValuesNeverReachTheEngine)
{
    // Each value goes into both width and preset; 1e39 lies beyond the largest float.
    for (const char* value : {"nan", "-nan", "inf", "-inf", "1e39", "banana", "-7"})
    {
        DelayReverbProcessor processor;
        restore(processor,
                frame(juce::String("<PARAMETERS><PARAM id=\"width\" value=\"") + value +
                      "\"/><PARAM id=\"preset\" value=\"" + value + "\"/></PARAMETERS>"));
        for (const char* id : {"width", "preset"})
        {
            const float raw = processor.parameters.getRawParameterValue(id)->load();
            EXPECT_TRUE(std::isfinite(raw)) << id << " = " << value;
        }
    }
}

// A host reads back exactly the restored values, bools included: 0 or 1, not
// whatever in-between value it had sent before.
TEST(State, RestoredValuesReadBackExactlyAsAHostSeesThem)
{
    DelayReverbProcessor processor;
    juce::Random random(12);
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost(random.nextFloat());
    // 0.46 and later 0.34 are in-between values for the bool freeze; after the restore it must
    // read exactly 0, not what was sent last.
    processor.parameters.getParameter("freeze")->setValueNotifyingHost(0.46f);
    const auto saved = stateOf(processor);
    const auto expected = rawValues(processor);

    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost(random.nextFloat());
    processor.parameters.getParameter("freeze")->setValueNotifyingHost(0.34f);
    restore(processor, saved);

    EXPECT_EQ(rawValues(processor), expected);
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
        const float plain = processor.parameters.getRawParameterValue(ranged->paramID)->load();
        // The host's normalised value must equal the engine's plain value converted back, bit for
        // bit.
        EXPECT_EQ(p->getValue(), ranged->convertTo0to1(plain)) << ranged->paramID;
    }
    EXPECT_EQ(processor.parameters.getParameter("freeze")->getValue(), 0.0f);
}

// JUCE's XML reader recurses per level: a block nested thousands deep would
// overflow the stack. Such blocks, however they hide their depth, are ignored;
// comments and CDATA around an ordinary document are not in the way.
TEST(State, DeeplyNestedBlocksAreIgnoredWithoutCrashing)
{
    const auto nested = [](int depth, const juce::String& inside = {})
    {
        return juce::String::repeatedString("<PARAM id=\"mix\" value=\"0.25\">", depth) + inside +
               juce::String::repeatedString("</PARAM>", depth);
    };
    // Closings placed where they are text rather than tags, inside a comment, CDATA or an
    // attribute value, so the real nesting still runs 100000 deep.
    const auto hiddenClosings = juce::String::repeatedString("</PARAM>", 100000);
    const std::pair<const char*, juce::String> ignored[] = {
        {"100000 levels", "<PARAMETERS>" + nested(100000) + "</PARAMETERS>"},
        {"closings in a comment",
         "<PARAMETERS><!--" + hiddenClosings + "-->" + nested(100000) + "</PARAMETERS>"},
        {"closings in CDATA",
         "<PARAMETERS><![CDATA[" + hiddenClosings + "]]>" + nested(100000) + "</PARAMETERS>"},
        {"closings in a value", "<PARAMETERS><PARAM id=\"x\" value=\"" +
                                    juce::String::repeatedString("&lt;/PARAM>", 100000) + "/>\"/>" +
                                    nested(100000) + "</PARAMETERS>"},
        {"a DTD",
         "<!DOCTYPE PARAMETERS><PARAMETERS><PARAM id=\"mix\" value=\"0.25\"/></PARAMETERS>"},
    };
    for (const auto& [name, xml] : ignored)
    {
        DelayReverbProcessor processor;
        restore(processor, rawFrame(xml));
        // A fresh processor's mix reads 1.0, so 1.0 here means the block changed nothing, the
        // shallow DTD case included.
        EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("mix")->load(), 1.0f) << name;
    }

    DelayReverbProcessor processor;
    // A prolog, a comment holding unclosed tags, CDATA inside a PARAM and 20 nested levels must
    // still load.
    restore(processor, rawFrame("<?xml version=\"1.0\"?><PARAMETERS><!-- <a><b><c> -->"
                                "<PARAM id=\"mix\" value=\"0.25\"><![CDATA[<<<]]></PARAM>" +
                                nested(20) + "</PARAMETERS>"));
    EXPECT_FLOAT_EQ(processor.parameters.getRawParameterValue("mix")->load(), 0.25f);
}
