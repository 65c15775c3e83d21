#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The desktop window that shows the plug-in's own editor while the plug-in plays in the engine. It owns the
    editor: deleting the window deletes the editor, so its owner deletes it before the plug-in instance goes.
    Message thread only. */
class EditorWindow : public juce::DocumentWindow
{
public:
    /** A visible window, centred on the screen, titled `title`, holding `editor` (owned). It resizes itself
        with the editor and is resizable exactly when the editor is, without a corner resizer. */
    EditorWindow(const juce::String& title, std::unique_ptr<juce::AudioProcessorEditor> editor);
    ~EditorWindow() override;

    /** Called by the close button. The owner must not delete the window from inside this call; it posts the
        deletion instead. */
    std::function<void()> onClosed;

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EditorWindow)
};
