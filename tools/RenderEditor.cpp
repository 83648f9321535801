// VantrelFxRenderEditor <out.png> [--zoom Z] [--menu] [id=value ...]
// Opens the editor on a fresh processor, sets any parameters given in their own
// units, and saves a snapshot of the window: at 100 % unless --zoom says
// otherwise (the user's own zoom setting is not consulted), and with --menu
// the context menu drawn open over it, as the editor's look-and-feel draws it.
#include "ParameterAccess.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
// The menu's items drawn by the look-and-feel into a panel, the first item
// highlighted as under the mouse.
juce::Image drawMenu(const juce::PopupMenu& menu, juce::LookAndFeel& lookAndFeel, float scale)
{
    struct Row
    {
        juce::PopupMenu::Item item;
        int height = 0;
    };
    std::vector<Row> rows;
    int width = 0, height = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        Row row{it.getItem()};
        int idealWidth = 0;
        lookAndFeel.getIdealPopupMenuItemSize(row.item.text, row.item.isSeparator, -1, idealWidth,
                                              row.height);
        width = std::max(width, idealWidth);
        height += row.height;
        rows.push_back(row);
    }
    const int border = lookAndFeel.getPopupMenuBorderSize();
    width += 2 * border + 24;
    height += 2 * border;

    juce::Image image(juce::Image::ARGB, juce::roundToInt(width * scale),
                      juce::roundToInt(height * scale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    lookAndFeel.drawPopupMenuBackground(g, width, height);
    int y = border;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& item = rows[i].item;
        lookAndFeel.drawPopupMenuItem(g, {border, y, width - 2 * border, rows[i].height},
                                      item.isSeparator, item.isEnabled, i == 0, item.isTicked,
                                      item.subMenu != nullptr, item.text, {}, nullptr, nullptr);
        y += rows[i].height;
    }
    return image;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "usage: VantrelFxRenderEditor <out.png> [--zoom Z] [--menu] [id=value ...]"
                  << std::endl;
        return 2;
    }

    // The picture shows the plug-in as it comes, not this user's presets and zoom.
    const auto nowhere = juce::File::getSpecialLocation(juce::File::tempDirectory)
                             .getNonexistentChildFile("vantrelfx-render-editor", "");
    setenv("XDG_DATA_HOME", nowhere.getFullPathName().toRawUTF8(), 1);
    setenv("XDG_CONFIG_HOME", nowhere.getFullPathName().toRawUTF8(), 1);

    const juce::ScopedJuceInitialiser_GUI juce;
    DelayReverbProcessor processor;
    float zoom = 1.0f;
    bool withMenu = false;
    for (int i = 2; i < argc; ++i)
    {
        const juce::String setting(argv[i]);
        if (setting == "--menu")
        {
            withMenu = true;
            continue;
        }
        if (setting == "--zoom" && i + 1 < argc)
        {
            zoom = juce::String(argv[++i]).getFloatValue();
            continue;
        }
        const auto id = setting.upToFirstOccurrenceOf("=", false, false);
        if (processor.parameters.getParameter(id) == nullptr)
        {
            std::cerr << "VantrelFxRenderEditor: unknown parameter in " << setting << std::endl;
            return 2;
        }
        setPlainValue(processor, id,
                      setting.fromFirstOccurrenceOf("=", false, false).getFloatValue());
    }

    DelayReverbEditor editor(processor);
    editor.setZoom(zoom);
    // An opaque editor's snapshot comes without an alpha channel; the pictures
    // keep the format they have always had, so that they compare byte for byte.
    auto image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f)
                     .convertedToFormat(juce::Image::ARGB);
    if (withMenu)
    {
        const auto menu = drawMenu(editor.createContextMenu(), editor.getLookAndFeel(), zoom);
        juce::Graphics g(image);
        g.drawImageAt(menu, juce::roundToInt(140 * zoom), juce::roundToInt(48 * zoom));
    }

    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(image, stream))
    {
        std::cerr << "VantrelFxRenderEditor: could not write " << file.getFullPathName()
                  << std::endl;
        return 1;
    }
    std::cout << "wrote " << file.getFullPathName() << std::endl;
    return 0;
}
