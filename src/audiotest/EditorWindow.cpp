/*
 * Hosts a plug-in editor in a native-titled desktop window that owns it and reports its close
 * button through onClosed instead of closing itself.
 */
#include "audiotest/EditorWindow.h"

#include "look/Palette.h"

EditorWindow::EditorWindow(const juce::String& title, std::unique_ptr<juce::AudioProcessorEditor> editor)
    : juce::DocumentWindow(title, juce::Colour(Palette::background),
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar(true);
    // Read before release, which empties the unique pointer.
    const auto resizable = editor->isResizable();
    setContentOwned(editor.release(), true);
    setResizable(resizable, false);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

EditorWindow::~EditorWindow()
{
    clearContentComponent();
}

void EditorWindow::closeButtonPressed()
{
    if (onClosed)
        onClosed();
}
