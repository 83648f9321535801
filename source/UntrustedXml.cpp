/*
 * Turns outside XML text into a juce::XmlElement tree with expat, refusing anything past the
 * limits in UntrustedXml.h. parse holds the length to largestDocumentBytes and makes a parser that
 * reads UTF-8. It hands that parser to a TreeBuilder, whose handlers build the tree as events
 * arrive, then feeds the whole text in one final call. parseFile and fromBinary only find the text
 * and pass it to parse, while withBoundedExponent and readNumber work on single numbers.
 */
#include "UntrustedXml.h"
#include "OutsideFile.h"

#include <expat.h>

#include <cstring>
#include <string>
#include <vector>

namespace untrustedXml
{
namespace
{
// No check here: expat has already checked every byte as UTF-8, and parse holds each piece to
// largestDocumentBytes, so the cast to int keeps the length.
juce::String fromUtf8(const char* text, size_t length)
{
    return juce::String::fromUTF8(text, static_cast<int>(length));
}

// Builds the tree from expat's events, counting every limit as it goes. The
// element being filled is the last of `open`; text is gathered whole before
// it becomes a node, as expat hands it over in pieces.
class TreeBuilder
{
public:
    explicit TreeBuilder(XML_Parser parser_) : parser(parser_)
    {
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, onStart, onEnd);
        XML_SetCharacterDataHandler(parser, onText);
        XML_SetStartDoctypeDeclHandler(parser, onDoctype);
    }

    // Null when a limit or a DOCTYPE refused the document, when an element is still open, or when
    // no element came at all.
    std::unique_ptr<juce::XmlElement> take()
    {
        return refused || !open.empty() ? nullptr : std::move(root);
    }

private:
    static TreeBuilder& of(void* user) { return *static_cast<TreeBuilder*>(user); }

    static void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        of(user).start(name, attributes);
    }
    static void XMLCALL onEnd(void* user, const XML_Char*) { of(user).end(); }
    static void XMLCALL onText(void* user, const XML_Char* text, int length)
    {
        of(user).text.append(text, static_cast<size_t>(length));
    }
    // Any DOCTYPE stops the parser for good, so XML_Parse reports failure and parse returns null.
    static void XMLCALL onDoctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*,
                                  int)
    {
        of(user).refuse();
    }

    void refuse()
    {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }

    // Events after a refusal are ignored. With 32 elements open the next one is refused. The count
    // rises before the check, so the 4097th start refuses, as does a second top-level element.
    void start(const XML_Char* name, const XML_Char** attributes)
    {
        if (refused)
            return;
        addGatheredText();
        if (static_cast<int>(open.size()) >= deepestNesting || ++elements > mostElements ||
            (open.empty() && root != nullptr))
            return refuse();

        auto element = std::make_unique<juce::XmlElement>(fromUtf8(name, std::strlen(name)));
        // Expat passes name and value pairs ending in a null name. The 65th attribute refuses, and
        // the half-built element is dropped with its unique_ptr.
        for (int count = 0; attributes[0] != nullptr; attributes += 2)
        {
            if (++count > mostAttributes)
                return refuse();
            element->setAttribute(
                juce::Identifier(fromUtf8(attributes[0], std::strlen(attributes[0]))),
                fromUtf8(attributes[1], std::strlen(attributes[1])));
        }

        // The raw pointer is taken before ownership moves into root or the parent; open holds only
        // such borrowed pointers.
        auto* added = element.get();
        if (open.empty())
            root = std::move(element);
        else
            open.back()->addChildElement(element.release());
        open.push_back(added);
    }

    void end()
    {
        if (refused)
            return;
        // Text after the last child is flushed into this element before it closes.
        addGatheredText();
        open.pop_back();
    }

    // Whitespace between elements is layout, not content, as JUCE's own
    // reader treats it.
    void addGatheredText()
    {
        const bool layout = text.find_first_not_of(" \t\r\n") == std::string::npos;
        if (!layout && !open.empty())
            open.back()->addChildElement(
                juce::XmlElement::createTextElement(fromUtf8(text.data(), text.size())));
        text.clear();
    }

    XML_Parser parser;
    std::unique_ptr<juce::XmlElement> root;
    std::vector<juce::XmlElement*> open;
    std::string text;
    int elements = 0;
    bool refused = false;
};

struct ParserDeleter
{
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
} // namespace

std::unique_ptr<juce::XmlElement> parse(const char* text, size_t length)
{
    // Checked first, so the later cast of length to int cannot overflow: 1 << 20 is 1048576 bytes.
    if (length > static_cast<size_t>(largestDocumentBytes))
        return nullptr;

    // "UTF-8" overrides whatever encoding the document declares: ours are
    // all UTF-8, and expat checks every byte of it.
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate("UTF-8"));
    if (parser == nullptr)
        return nullptr;
    TreeBuilder builder(parser.get());
    // A refusal or any malformed byte gives a status other than OK.
    if (XML_Parse(parser.get(), text, static_cast<int>(length), XML_TRUE) != XML_STATUS_OK)
        return nullptr;
    return builder.take();
}

std::unique_ptr<juce::XmlElement> parse(const juce::MemoryBlock& text)
{
    return parse(static_cast<const char*>(text.getData()), text.getSize());
}

std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file)
{
    const auto text = outsideFile::read(file, largestDocumentBytes);
    return text ? parse(*text) : nullptr;
}

// Only the exponent's digits after any sign and leading zeros are counted and replaced:
// "1e00012345" has five and becomes "1e0009999". Every e or E in the text is treated this way.
juce::String withBoundedExponent(const juce::String& number)
{
    std::string text = number.toStdString();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != 'e' && text[i] != 'E')
            continue;
        size_t start = i + 1;
        if (start < text.size() && (text[start] == '+' || text[start] == '-'))
            ++start;
        while (start < text.size() && text[start] == '0')
            ++start;
        size_t end = start;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (end - start > 4)
            text.replace(start, end - start, "9999");
    }
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

double readNumber(const juce::String& number)
{
    return withBoundedExponent(number).getDoubleValue();
}

std::unique_ptr<juce::XmlElement> fromBinary(const void* data, size_t sizeInBytes)
{
    // The eight-byte header must be followed by at least one byte of text.
    if (data == nullptr || sizeInBytes <= 8 || std::memcmp(data, "VC2!", 4) != 0)
        return nullptr;
    const auto* bytes = static_cast<const char*>(data);
    // With a 20-byte block and a stated length of 100, at most the 12 bytes after the header are
    // read.
    const auto storedLength = juce::ByteOrder::littleEndianInt(bytes + 4);
    // JUCE's own reader stops at the stated length or the block's end, and at
    // the terminating zero it writes after the text.
    const auto length = ::strnlen(bytes + 8, std::min<size_t>(storedLength, sizeInBytes - 8));
    return parse(bytes + 8, length);
}
} // namespace untrustedXml
