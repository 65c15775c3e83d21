#pragma once
#include <juce_core/juce_core.h>

#include <cmath>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

/** The fields of a record file (report.json, summary.json) named once, in the record's own `describe`:

        template <typename Io, typename Self> static void describe(Io& io, Self& s)
        {
            io.field("samples", s.samples);     // always there; reported when missing
            io.optional("detail", s.detail);    // a std::optional, absent when empty
        }

    JsonFieldWriter turns a record into a juce::var and JsonFieldReader a juce::var back into the record, so
   the writer and every reader agree by construction. A field the record does not know is kept with its
   object's path in JsonExtras and written back where it was; a known field that is missing or of another type
   is listed, and its value (if any) kept like an unknown one. Any thread; one reader or writer per caller. */

/** The fields a reader did not know, by the path of their object ("" the root, "latency.measured",
    "checks.3"). */
struct JsonExtras
{
    std::map<juce::String, juce::NamedValueSet> byPath;
};

namespace JsonFieldsDetail
{
template <typename T>
struct IsVector : std::false_type
{
};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type
{
};

template <typename T>
struct IsOptional : std::false_type
{
};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type
{
};

inline juce::String childPath(const juce::String& path, const juce::String& name)
{
    return path.isEmpty() ? name : path + "." + name;
}

inline bool isNumber(const juce::var& v)
{
    return v.isInt() || v.isInt64() || v.isDouble();
}
} // namespace JsonFieldsDetail

/** Unknown figures (negative) are null; three decimals are enough for every figure written this way. */
inline juce::var figureVar(double value)
{
    return value < 0.0 ? juce::var() : juce::var(std::round(value * 1000.0) / 1000.0);
}

class JsonFieldWriter
{
public:
    explicit JsonFieldWriter(const JsonExtras& unknown, juce::String objectPath = {})
        : extras(unknown), path(std::move(objectPath))
    {
    }

    template <typename T>
    void field(const char* name, const T& value)
    {
        target->setProperty(name, toVar(value, JsonFieldsDetail::childPath(path, name)));
    }

    template <typename T>
    void optional(const char* name, const std::optional<T>& value)
    {
        if (value.has_value())
            field(name, *value);
    }

    /** A figure that is unknown when negative: null then, else rounded to three decimals. */
    void figure(const char* name, double value) { target->setProperty(name, figureVar(value)); }

    void figure(const char* name, int value)
    {
        target->setProperty(name, value < 0 ? juce::var() : juce::var(value));
    }

    /** An enumeration written as its name in `names`. */
    template <typename E, size_t N>
    void choice(const char* name, E value, const char* const (&names)[N])
    {
        target->setProperty(name, names[(size_t)value]);
    }

    /** A nested object whose fields `describe(io)` names, for records that keep them flat. */
    template <typename Describe>
    void object(const char* name, Describe describe)
    {
        JsonFieldWriter nested(extras, JsonFieldsDetail::childPath(path, name));
        describe(nested);
        target->setProperty(name, nested.result());
    }

    /** The object written, with the unknown fields kept for its path. */
    juce::var result() const
    {
        const auto kept = extras.byPath.find(path);
        if (kept != extras.byPath.end())
            for (const auto& property : kept->second)
                target->setProperty(property.name, property.value);
        return juce::var(target.get());
    }

private:
    template <typename T>
    juce::var toVar(const T& value, const juce::String& valuePath) const
    {
        if constexpr (JsonFieldsDetail::IsOptional<T>::value)
            return value.has_value() ? toVar(*value, valuePath) : juce::var();
        else if constexpr (JsonFieldsDetail::IsVector<T>::value)
        {
            juce::Array<juce::var> array;
            for (size_t i = 0; i < value.size(); ++i)
                array.add(toVar((typename T::value_type)value[i], valuePath + "." + juce::String((int)i)));
            return array;
        }
        else if constexpr (std::is_same_v<T, juce::StringArray>)
        {
            juce::Array<juce::var> array;
            for (const auto& text : value)
                array.add(text);
            return array;
        }
        else if constexpr (std::is_same_v<T, juce::String> || std::is_same_v<T, bool> ||
                           std::is_same_v<T, int> || std::is_same_v<T, juce::int64> ||
                           std::is_same_v<T, double> || std::is_same_v<T, juce::var>)
            return juce::var(value);
        else
        {
            JsonFieldWriter nested(extras, valuePath);
            T::describe(nested, value);
            return nested.result();
        }
    }

    const JsonExtras& extras;
    juce::String path;
    juce::DynamicObject::Ptr target = new juce::DynamicObject();
};

class JsonFieldReader
{
public:
    /** Reads the fields of `source`; what it does not know goes into `unknown`, what is missing into
        `missing`. */
    JsonFieldReader(const juce::var& source, juce::String objectPath, JsonExtras& unknown,
                    juce::StringArray& missing)
        : json(source), path(std::move(objectPath)), extras(unknown), missingFields(missing)
    {
    }

    JsonFieldReader(const JsonFieldReader&) = delete;

    /** Keeps the fields no `describe` asked for. */
    ~JsonFieldReader()
    {
        if (auto* object = json.getDynamicObject())
            for (const auto& property : object->getProperties())
                if (!read.contains(property.name.toString()))
                    extras.byPath[path].set(property.name, property.value);
    }

    template <typename T>
    void field(const char* name, T& value)
    {
        const auto fieldPath = JsonFieldsDetail::childPath(path, name);
        if (!json.hasProperty(name))
        {
            missingFields.add(fieldPath);
            read.add(name);
            return;
        }
        if (fromVar(json[name], value, fieldPath))
            read.add(name);
        else
            missingFields.add(fieldPath + " (not readable)");
    }

    template <typename T>
    void optional(const char* name, std::optional<T>& value)
    {
        if (json.hasProperty(name))
            field(name, value);
    }

    void figure(const char* name, double& value)
    {
        std::optional<double> figure;
        field(name, figure);
        value = figure.value_or(-1.0);
    }

    void figure(const char* name, int& value)
    {
        std::optional<int> figure;
        field(name, figure);
        value = figure.value_or(-1);
    }

    template <typename E, size_t N>
    void choice(const char* name, E& value, const char* const (&names)[N])
    {
        juce::String text;
        field(name, text);
        for (size_t i = 0; i < N; ++i)
            if (text == names[i])
                value = (E)i;
    }

    template <typename Describe>
    void object(const char* name, Describe describe)
    {
        const auto fieldPath = JsonFieldsDetail::childPath(path, name);
        if (json[name].getDynamicObject() == nullptr)
        {
            // A value of another type stays among the unknown fields.
            missingFields.add(fieldPath);
            return;
        }
        read.add(name);
        JsonFieldReader nested(json[name], fieldPath, extras, missingFields);
        describe(nested);
    }

private:
    template <typename T>
    bool fromVar(const juce::var& v, T& value, const juce::String& valuePath)
    {
        using namespace JsonFieldsDetail;
        if constexpr (IsOptional<T>::value)
        {
            if (v.isVoid() || v.isUndefined())
            {
                value.reset();
                return true;
            }
            typename T::value_type inner{};
            if (!fromVar(v, inner, valuePath))
                return false;
            value = std::move(inner);
            return true;
        }
        else if constexpr (IsVector<T>::value)
        {
            const auto* array = v.getArray();
            if (array == nullptr)
                return false;
            value.clear();
            for (int i = 0; i < array->size(); ++i)
            {
                typename T::value_type item{};
                if (!fromVar(array->getReference(i), item, valuePath + "." + juce::String(i)))
                    return false;
                value.push_back(std::move(item));
            }
            return true;
        }
        else if constexpr (std::is_same_v<T, juce::StringArray>)
        {
            const auto* array = v.getArray();
            if (array == nullptr)
                return false;
            value.clear();
            for (const auto& item : *array)
                value.add(item.toString());
            return true;
        }
        else if constexpr (std::is_same_v<T, juce::String>)
        {
            value = v.toString();
            return v.isString();
        }
        else if constexpr (std::is_same_v<T, bool>)
        {
            value = (bool)v;
            return v.isBool();
        }
        else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, juce::int64> ||
                           std::is_same_v<T, double>)
        {
            value = (T)v;
            return isNumber(v);
        }
        else if constexpr (std::is_same_v<T, juce::var>)
        {
            value = v;
            return true;
        }
        else
        {
            if (v.getDynamicObject() == nullptr)
                return false;
            JsonFieldReader nested(v, valuePath, extras, missingFields);
            T::describe(nested, value);
            return true;
        }
    }

    const juce::var& json;
    juce::String path;
    JsonExtras& extras;
    juce::StringArray& missingFields;
    juce::StringArray read;
};

/** A record with `describe`, `unknownFields` (JsonExtras) and `missingFields` as a JSON object. */
template <typename Record>
juce::var recordToJson(const Record& record)
{
    JsonFieldWriter writer(record.unknownFields);
    Record::describe(writer, record);
    return writer.result();
}

/** Reads a record from a JSON object; false when `json` is not an object. What is missing is listed in the
    record's `missingFields`, what it does not know kept in its `unknownFields`. */
template <typename Record>
bool recordFromJson(const juce::var& json, Record& record)
{
    if (json.getDynamicObject() == nullptr)
        return false;
    JsonFieldReader reader(json, {}, record.unknownFields, record.missingFields);
    Record::describe(reader, record);
    return true;
}
