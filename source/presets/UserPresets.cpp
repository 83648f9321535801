/*
 * Saves, lists, renames, deletes and loads preset XML files in one folder. Names become file names
 * through fileNameFor and fileFor, which keep the file directly inside the folder; readPreset
 * accepts a file only when it parses and its root has the state tag. Loading keeps PARAM entries
 * with known ids and passes them to the processor as a state blob, the path a host's saved state
 * takes.
 */
#include "presets/UserPresets.h"
#include "ParameterIds.h"

#include "UntrustedXml.h"
#include "UserFolders.h"

namespace
{
juce::File defaultFolder()
{
    return userFolders::data().getChildFile("QORVA/VantrelFx/Presets");
}

// Long names are cut on a character boundary to fit a file name (255 bytes
// on the usual file systems), leaving room for the extension.
constexpr int longestFileNameBytes = 200;

juce::String fileNameFor(const juce::String& name)
{
    juce::String safe;
    // Path separators and control characters (below 32, and 127) become underscores, so "a/b"
    // yields "a_b".
    for (auto c : name.trim())
        safe << (c == '/' || c == '\\' || c < 32 || c == 127 ? juce::juce_wchar('_') : c);
    // No hidden files, no "." or "..", no "~user" home directory.
    safe = safe.trimCharactersAtStart(". ~").trimEnd();
    // One character per pass; 200 bytes plus ".xml" stays under the 255-byte limit.
    while (safe.getNumBytesAsUTF8() > static_cast<size_t>(longestFileNameBytes))
        safe = safe.dropLastCharacters(1);
    return safe;
}

std::unique_ptr<juce::XmlElement> readPreset(const juce::File& file)
{
    auto xml = untrustedXml::parseFile(file);
    // A well-formed file with another root tag counts as no preset.
    return xml != nullptr && xml->hasTagName(ids::stateTag) ? std::move(xml) : nullptr;
}
} // namespace

UserPresets::UserPresets() : UserPresets(defaultFolder()) {}

UserPresets::UserPresets(const juce::File& folder_) : folder(folder_) {}

juce::Array<UserPresets::Preset> UserPresets::list() const
{
    juce::Array<Preset> presets;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.xml"))
        if (const auto xml = readPreset(file))
            presets.add(
                {xml->getStringAttribute("name", file.getFileNameWithoutExtension()), file});

    std::sort(presets.begin(), presets.end(),
              [](const Preset& a, const Preset& b) { return a.name.compareNatural(b.name) < 0; });
    return presets;
}

std::optional<juce::File> UserPresets::fileFor(const juce::String& name) const
{
    const auto fileName = fileNameFor(name);
    // Empty when nothing usable survives, e.g. "  ..  " trims to "..", which is then stripped
    // away.
    if (fileName.isEmpty())
        return std::nullopt;
    const auto file = folder.getChildFile(fileName + ".xml");
    // Belt and braces: whatever the name, the file is a child of the folder.
    if (file.getParentDirectory() != folder)
        return std::nullopt;
    return file;
}

juce::String UserPresets::save(const juce::String& name,
                               juce::AudioProcessorValueTreeState& parameters) const
{
    const auto file = fileFor(name);
    if (!file)
        return "a preset needs a name";

    juce::XmlElement xml(ids::stateTag);
    xml.setAttribute("name", name.trim());
    xml.setAttribute("plugin", "VantrelFx");
    xml.setAttribute("version", VANTRELFX_RELEASE);
    const auto state = parameters.copyState();
    // Only PARAM children are copied, each reduced to its id and value.
    for (const auto& child : state)
        if (child.hasType("PARAM"))
            if (auto* param = xml.createNewChildElement("PARAM"))
            {
                param->setAttribute("id", child.getProperty("id").toString());
                param->setAttribute("value", child.getProperty("value").toString());
            }

    // The folder is made on the first save; the call also succeeds when it already exists.
    if (!folder.createDirectory())
        return "cannot create " + folder.getFullPathName();
    if (!xml.writeTo(*file))
        return "cannot write " + file->getFullPathName();
    return {};
}

juce::String UserPresets::rename(const Preset& preset, const juce::String& newName) const
{
    const auto target = fileFor(newName);
    if (!target)
        return "a preset needs a name";
    auto xml = readPreset(preset.file);
    if (xml == nullptr)
        return preset.file.getFileName() + " is not a preset any more";
    // A name mapping to the preset's own file is allowed, so it can be rewritten in place; any
    // other existing file blocks the rename.
    if (*target != preset.file && target->exists())
        return "a preset called " + target->getFileNameWithoutExtension() + " already exists";

    xml->setAttribute("name", newName.trim());
    // Written beside the target as a hidden .tmp file and then moved over it, so a failed write
    // leaves the target as it was.
    const auto temporary = target->getSiblingFile("." + target->getFileName() + ".tmp");
    if (!xml->writeTo(temporary) || !temporary.moveFileTo(*target))
    {
        temporary.deleteFile();
        return "cannot write " + target->getFullPathName();
    }
    // The old file goes only after the new one is in place.
    if (*target != preset.file)
        preset.file.deleteFile();
    return {};
}

juce::String UserPresets::remove(const Preset& preset) const
{
    return preset.file.deleteFile() ? juce::String()
                                    : "cannot delete " + preset.file.getFullPathName();
}

juce::String UserPresets::load(const juce::File& file, juce::AudioProcessor& processor,
                               juce::AudioProcessorValueTreeState& parameters)
{
    if (!file.existsAsFile())
        return file.getFileName() + " is gone";
    const auto xml = readPreset(file);
    if (xml == nullptr)
        return file.getFileName() + " is not a VantrelFx preset";
    load(*xml, processor, parameters);
    return {};
}

void UserPresets::load(const juce::XmlElement& preset, juce::AudioProcessor& processor,
                       juce::AudioProcessorValueTreeState& parameters)
{
    // Only the entries for this version's parameters, so that nothing foreign
    // reaches the state the host saves.
    juce::XmlElement state(parameters.state.getType().toString());
    // Each accepted PARAM element is copied whole, with any other attributes it carries.
    for (const auto* param : preset.getChildWithTagNameIterator("PARAM"))
        if (parameters.getParameter(param->getStringAttribute("id")) != nullptr &&
            param->hasAttribute("value"))
            state.addChildElement(new juce::XmlElement(*param));

    juce::MemoryBlock block;
    // The blob is in the processor's binary state format, so setStateInformation reads it like a
    // host-saved state.
    juce::AudioProcessor::copyXmlToBinary(state, block);
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}
