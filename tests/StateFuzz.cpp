// Feeds mutated state blocks to setStateInformation, each followed by a short
// block of audio, and checks that every parameter stays finite and in range
// and the output finite. Seeded: input i of a run depends only on the seed and
// i, so a failure is reproduced with --first i --runs 1.
//
//   VantrelFxStateFuzz [--runs N] [--seed S] [--first I]

#include "PluginProcessor.h"
#include "StateFrames.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <iostream>

namespace
{
// Pulls the XML text out of a state block by skipping the eight header bytes and the one trailing
// byte, so it takes size - 9 characters; a block of eight bytes or fewer yields an empty string,
// which the splice and single-value cases then work on as is.
juce::String textOf(const juce::MemoryBlock& block)
{
    return block.getSize() > 8
               ? juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8,
                                        static_cast<int>(block.getSize()) - 9)
               : juce::String();
}

// Attribute values dropped in exactly as written: out-of-range exponents, signed zero, hex, NaN
// and infinity spellings, empty and padded text, trailing junk and plain numbers.
const char* const nastyValues[] = {
    "1e400", "-1e400",   "-0",          "0x10",   "nan",
    "-nan",  "inf",      "-inf",        "1e-400", "-1e30",
    "1e30",  "",         " 5",          "5abc",   "99999999999999999999999",
    "-1",    "0.5.5",    "+3",          ".5",     "5.",
    "0",     "1",        "15",          "16",     "2.5",
    "NaN",   "Infinity", "\xef\xbc\x91"};

// Builds one hostile state block per call from random, which main reseeds before each input; ids
// and valid must be filled first, since anyId and next draw from them with nextInt of their size.
struct Mutator
{
    juce::Random random;
    juce::StringArray ids;
    std::vector<juce::MemoryBlock> valid;

    juce::String anyValue()
    {
        // Four sources with equal odds: the fixed list, a double whose binary exponent runs from
        // -1050 to 1049 and so reaches past both ends of the double range, a signed integer below
        // 100000 in magnitude, or a float in [-1, 2) that straddles the normalised range.
        switch (random.nextInt(4))
        {
        case 0:
            return nastyValues[random.nextInt(static_cast<int>(std::size(nastyValues)))];
        case 1:
            return juce::String(std::ldexp(random.nextDouble() - 0.5, random.nextInt(2100) - 1050));
        case 2:
            return juce::String(random.nextInt() % 100000);
        default:
            return juce::String(random.nextFloat() * 3.0f - 1.0f);
        }
    }

    juce::String anyId()
    {
        // One id in eight is "no" followed by a digit from 0 to 8 instead of one drawn from ids.
        return random.nextInt(8) == 0 ? juce::String("no") + juce::String(random.nextInt(9))
                                      : ids[random.nextInt(ids.size())];
    }

    // The value is pasted in without escaping, so the attribute holds exactly the text anyValue
    // returned.
    juce::String param() { return "<PARAM id=\"" + anyId() + "\" value=\"" + anyValue() + "\"/>"; }

    juce::MemoryBlock next()
    {
        // Each call starts from a copy of one valid state; cases ending in break return that copy
        // damaged in place, the others return newly framed text.
        juce::MemoryBlock block(
            valid[static_cast<size_t>(random.nextInt(static_cast<int>(valid.size())))]);
        auto* bytes = static_cast<uint8_t*>(block.getData());
        const int size = static_cast<int>(block.getSize());

        switch (random.nextInt(10))
        {
        case 0: // truncated
            // Any length from 0 to the full size, so both an empty block and an untouched one can
            // come out.
            block.setSize(static_cast<size_t>(random.nextInt(size + 1)));
            break;
        case 1: // bit flips, anywhere including the header
            // One to eight flips of one random bit in one random byte each; the same bit may be
            // hit twice and flip back.
            for (int n = 1 + random.nextInt(8); --n >= 0;)
                bytes[random.nextInt(size)] ^= static_cast<uint8_t>(1 << random.nextInt(8));
            break;
        case 2: // two valid documents spliced at random points
        {
            const auto a = textOf(block);
            const auto b =
                textOf(valid[static_cast<size_t>(random.nextInt(static_cast<int>(valid.size())))]);
            // Either cut can fall at an end, so the result ranges from all of b to all of a.
            return rawFrame(a.substring(0, random.nextInt(a.length() + 1)) +
                            b.substring(random.nextInt(b.length() + 1)));
        }
        case 3: // values that are no ordinary numbers
        {
            juce::String xml("<PARAMETERS>");
            for (int n = random.nextInt(30); --n >= 0;)
                xml << param();
            return rawFrame(xml + "</PARAMETERS>");
        }
        case 4: // deeply nested
        {
            const int depth = 1 + random.nextInt(3000);
            juce::String xml("<PARAMETERS>");
            xml << juce::String::repeatedString("<PARAM id=\"mix\" value=\"0.5\">", depth)
                << juce::String::repeatedString("</PARAM>", depth) << "</PARAMETERS>";
            return rawFrame(xml);
        }
        case 5: // wide: many entries, many attributes
        {
            juce::String xml("<PARAMETERS");
            for (int n = random.nextInt(200); --n >= 0;)
                xml << " a" << n << "=\"" << anyValue() << "\"";
            xml << ">";
            for (int n = random.nextInt(3000); --n >= 0;)
                xml << param();
            return rawFrame(xml + "</PARAMETERS>");
        }
        case 6: // a length field that lies
        {
            // Overwrites bytes 4 to 7, the length field, with any 32-bit value in host byte order
            // while the text stays intact.
            const auto length = static_cast<uint32_t>(random.nextInt());
            std::memcpy(bytes + 4, &length, 4);
            break;
        }
        case 7: // bytes of noise behind a good header
            for (int i = 8; i < size; ++i)
                bytes[i] = static_cast<uint8_t>(random.nextInt(256));
            break;
        case 8: // a valid document with one value replaced
        {
            auto text = textOf(block);
            // Searching from a random offset lets any later value be the one replaced; when none
            // follows, at is -1 and the text goes back unchanged. The + 7 skips the seven
            // characters of value=".
            const int at = text.indexOf(random.nextInt(text.length()), "value=\"");
            if (at >= 0)
            {
                const int end = text.indexOfChar(at + 7, '"');
                text = text.substring(0, at + 7) + anyValue() + text.substring(end);
            }
            return rawFrame(text);
        }
        default: // entries without values, or with other tags and roots
        {
            juce::String xml(random.nextBool() ? "<PARAMETERS>" : "<PARAMETERS x=\"1\">");
            for (int n = random.nextInt(30); --n >= 0;)
                xml << (random.nextBool() ? "<PARAM id=\"" + anyId() + "\"/>" : "<OTHER/>");
            return rawFrame(xml + "</PARAMETERS>");
        }
        }
        return block;
    }
};

// Every parameter finite and inside its range, as a host and the engine read it.
juce::String outOfRange(DelayReverbProcessor& processor)
{
    // Returns the first offending id with its raw value, or an empty string when all pass. The
    // comparisons are negated so that a NaN, which fails every comparison, is reported too.
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
        const float normalised = p->getValue();
        const float raw = processor.parameters.getRawParameterValue(ranged->paramID)->load();
        const auto& range = ranged->getNormalisableRange();
        if (!(normalised >= 0.0f && normalised <= 1.0f) ||
            !(raw >= range.start && raw <= range.end))
            return ranged->paramID + " = " + juce::String(raw);
    }
    return {};
}

long long argument(int argc, char* argv[], const char* name, long long fallback)
{
    // A flag counts only when a value follows it, so a flag given as the last argument falls back.
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String(argv[i]) == name)
            return juce::String(argv[i + 1]).getLargeIntValue();
    return fallback;
}
} // namespace

int main(int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto runs = argument(argc, argv, "--runs", 20000);
    const auto seed = argument(argc, argv, "--seed", 1);
    const auto first = argument(argc, argv, "--first", 0);

    DelayReverbProcessor processor;
    processor.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> buffer(2, 64);
    juce::MidiBuffer midi;

    Mutator mutator;
    for (auto* p : processor.getParameters())
        mutator.ids.add(dynamic_cast<juce::RangedAudioParameter*>(p)->paramID);
    // The eight valid states come from values, a generator apart from the mutator's, so they
    // depend on the seed alone and not on first or runs.
    juce::Random values(seed);
    for (int n = 0; n < 8; ++n)
    {
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost(values.nextFloat());
        processor.getStateInformation(mutator.valid.emplace_back());
    }

    const auto start = std::chrono::steady_clock::now();
    for (auto i = first; i < first + runs; ++i)
    {
        // Reseeding before each input makes block i and its audio depend on seed and i alone; with
        // the factor 1000003, seeds 1 and 2 share no input seed unless runs exceeds 1000003.
        mutator.random.setSeed(seed * 1000003 + i);
        const auto block = mutator.next();
        processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));

        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < buffer.getNumSamples(); ++s)
                buffer.setSample(ch, s, mutator.random.nextFloat() - 0.5f);
        processor.processBlock(buffer, midi);

        // Parameters are checked first; the sample scan then stops at the first non-finite sample
        // on either channel.
        auto fault = outOfRange(processor);
        for (int s = 0; fault.isEmpty() && s < buffer.getNumSamples(); ++s)
            if (!std::isfinite(buffer.getSample(0, s)) || !std::isfinite(buffer.getSample(1, s)))
                fault = "output not finite";
        if (fault.isNotEmpty())
        {
            std::cerr << "state fuzz: input " << i << ": " << fault << " (reproduce: --seed "
                      << seed << " --first " << i << " --runs 1)" << std::endl;
            // The first fault ends the run with status 1 and prints the arguments that replay that
            // one input.
            return 1;
        }
    }

    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::cout << "state fuzz: " << runs << " inputs from seed " << seed << " in " << took.count()
              << " s, every parameter in range and every output finite" << std::endl;
    return 0;
}
