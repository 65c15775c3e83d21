#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** A JSON object built field by field; `set` returns the builder so fields line up one per line. Any thread;
    one builder belongs to one caller. */
class JsonObject
{
public:
    JsonObject& set(const char* name, const juce::var& value)
    {
        object->setProperty(name, value);
        return *this;
    }

    operator juce::var() const { return juce::var(object.get()); }

private:
    juce::DynamicObject::Ptr object = new juce::DynamicObject();
};

/** A JSON array of `items`, each converted by `convert`. */
template <typename Items, typename Convert>
juce::var jsonArrayOf(const Items& items, Convert convert)
{
    juce::Array<juce::var> array;

    for (const auto& item : items)
        array.add(convert(item));

    return array;
}

/** A JSON array of the texts. */
inline juce::var jsonStrings(const juce::StringArray& texts)
{
    return jsonArrayOf(texts, [](const juce::String& text) { return juce::var(text); });
}

/** A JSON array of `count` values, the i-th made by `convert(i)`. */
template <typename Convert>
juce::var jsonArrayOfCount(size_t count, Convert convert)
{
    juce::Array<juce::var> array;

    for (size_t i = 0; i < count; ++i)
        array.add(convert(i));

    return array;
}
