// Reads the module's class factory directly through the VST3 SDK interfaces,
// the way any VST3 host first meets the plug-in.
#include "Checks.h"

// The SDK's own headers shadow a member in one constructor; that is theirs.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wshadow")
#include <juce_audio_processors/format_types/VST3_SDK/pluginterfaces/base/ipluginbase.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <dlfcn.h>

using namespace Steinberg;

namespace
{
// Reads the 16-byte class ID as four big-endian 32-bit words, each printed as eight upper-case hex
// digits and joined by spaces; for example the bytes 01 02 03 04 give the first word "01020304".
juce::String classIdWords(const TUID id)
{
    juce::StringArray words;
    for (int word = 0; word < 4; ++word)
    {
        uint32 value = 0;
        for (int byte = 0; byte < 4; ++byte)
            value = (value << 8) | static_cast<uint8>(id[word * 4 + byte]);
        words.add(juce::String::toHexString(static_cast<juce::int64>(value))
                      .paddedLeft('0', 8)
                      .toUpperCase());
    }
    return words.joinIntoString(" ");
}

struct ExpectedClass
{
    const char* category;
    const char* classId;
    const char* subCategories;
};

// Listed in factory order: class i is compared with entry i.
const ExpectedClass expectedClasses[] = {
    {"Audio Module Class", "ABCDEF01 9182FAEB 51727661 446C7276", "Fx"},
    {"Component Controller Class", "ABCDEF01 1234ABCD 51727661 446C7276", "Fx"},
    {"Plugin Compatibility Class", "ABCDEF01 C0DEF00D 51727661 446C7276", ""},
};

void checkClasses(Checks& checks, IPluginFactory& factory)
{
    IPluginFactory2* factory2 = nullptr;
    // Without IPluginFactory2 no PClassInfo2 can be read, so the per-class checks are skipped.
    if (!checks.expect(factory.queryInterface(IPluginFactory2_iid,
                                              reinterpret_cast<void**>(&factory2)) == kResultOk,
                       "factory offers IPluginFactory2"))
        return;

    checks.expectEqual(factory.countClasses(), 3, "class count");
    // The bound keeps the index inside expectedClasses even when the factory reports more than
    // three classes.
    for (int32 index = 0; index < std::min<int32>(factory.countClasses(), 3); ++index)
    {
        PClassInfo2 info{};
        factory2->getClassInfo2(index, &info);
        const auto& expected = expectedClasses[index];
        checks.section("  class " + juce::String(index));
        checks.expectEqual(juce::String(info.category), juce::String(expected.category),
                           "category");
        checks.expectEqual(classIdWords(info.cid), juce::String(expected.classId), "class ID");
        checks.expectEqual(juce::String(info.subCategories), juce::String(expected.subCategories),
                           "subcategories");
        checks.expectEqual(juce::String(info.name), juce::String("VantrelFx"), "name");
        checks.expectEqual(juce::String(info.vendor), juce::String("QORVA"), "vendor");
        checks.expectEqual(juce::String(info.version), juce::String(VANTRELFX_VST3_VERSION),
                           "version");
        checks.expectEqual(juce::String(info.sdkVersion), juce::String("VST 3.7.12"),
                           "SDK version");
        // Only the class flags and cardinality are compared as numbers; every other field is
        // compared as text.
        checks.expectEqual(static_cast<int>(info.classFlags), 0, "class flags");
        checks.expectEqual(static_cast<int>(info.cardinality), 0x7FFFFFFF, "cardinality");
    }
    // This gives back the reference that queryInterface added.
    factory2->release();
}
juce::File findModuleBinary(const juce::File& bundle)
{
    // On Linux the module binary sits in the bundle's Contents/x86_64-linux folder and shares the
    // bundle's name, so VantrelFx.vst3 gives Contents/x86_64-linux/VantrelFx.so.
    return bundle.getChildFile("Contents/x86_64-linux")
        .getChildFile(bundle.getFileNameWithoutExtension() + ".so");
}
} // namespace

void checkFactory(Checks& checks, const juce::File& bundle)
{
    checks.section("Module factory");
    const auto binary = findModuleBinary(bundle);
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here instead of at some
    // later call.
    void* handle = dlopen(binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (!checks.expect(handle != nullptr, "module loads: " + binary.getFullPathName()))
        return;

    using EntryFunction = bool (*)(void*);
    using ExitFunction = bool (*)();
    using FactoryFunction = IPluginFactory* (*)();
    const auto moduleEntry = reinterpret_cast<EntryFunction>(dlsym(handle, "ModuleEntry"));
    const auto moduleExit = reinterpret_cast<ExitFunction>(dlsym(handle, "ModuleExit"));
    const auto getFactory = reinterpret_cast<FactoryFunction>(dlsym(handle, "GetPluginFactory"));

    checks.expect(moduleEntry != nullptr && moduleExit != nullptr && getFactory != nullptr,
                  "exports ModuleEntry, ModuleExit and GetPluginFactory");

    // The factory is asked for only after ModuleEntry succeeds, and ModuleExit runs only in that
    // case, pairing each entry with one exit.
    if (moduleEntry != nullptr && getFactory != nullptr && moduleEntry(handle))
    {
        if (auto* factory = getFactory())
        {
            PFactoryInfo info{};
            factory->getFactoryInfo(&info);
            checks.expectEqual(juce::String(info.vendor), juce::String("QORVA"), "factory vendor");
            // The factory's URL and e-mail are expected to be empty.
            checks.expectEqual(juce::String(info.url), juce::String(), "factory URL");
            checks.expectEqual(juce::String(info.email), juce::String(), "factory e-mail");
            checks.expectEqual(static_cast<int>(info.flags), 16,
                               "factory flags (Unicode class names)");
            checkClasses(checks, *factory);
            // The factory is released before ModuleExit and dlclose, while the module's code is
            // still loaded.
            factory->release();
        }
        if (moduleExit != nullptr)
            moduleExit();
    }
    dlclose(handle);
}
