#include "UntrustedXml.h"

#include <cstring>
#include <string_view>

namespace untrustedXml
{
// Follows the XML text far enough to see how deep its elements nest: over
// comments, CDATA and processing instructions, and over quoted attribute
// values that may hold a '>'. A DTD is never ours and counts as refused.
bool isRefused(const char* data, size_t length)
{
    const std::string_view text(data, length);
    int depth = 0;
    size_t i = 0;
    const auto at = [&](std::string_view token)
    { return text.compare(i, token.size(), token) == 0; };
    const auto skipPast = [&](std::string_view end)
    {
        const auto found = text.find(end, i);
        i = found == std::string_view::npos ? text.size() : found + end.size();
    };

    while ((i = text.find('<', i)) != std::string_view::npos)
    {
        if (at("<!--"))
            skipPast("-->");
        else if (at("<![CDATA["))
            skipPast("]]>");
        else if (at("<?"))
            skipPast("?>");
        else if (at("<!"))
            return true;
        else if (at("</"))
        {
            --depth;
            skipPast(">");
        }
        else
        {
            if (++depth > deepestNesting)
                return true;
            char quote = 0;
            for (++i; i < text.size(); ++i)
            {
                const char c = text[i];
                if (quote != 0)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                {
                    if (text[i - 1] == '/')
                        --depth;
                    break;
                }
            }
        }
    }
    return false;
}

std::unique_ptr<juce::XmlElement> parse(const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    if (isRefused(utf8, std::strlen(utf8)))
        return nullptr;
    return juce::parseXML(text);
}

std::unique_ptr<juce::XmlElement> parseFile(const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > largestFileBytes)
        return nullptr;
    return parse(file.loadFileAsString());
}

} // namespace untrustedXml
