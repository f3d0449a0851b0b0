/*
 * Reads and writes JSON through nlohmann and turns the library's parse errors into Exception.
 * ParseJsonObject adds its check on top of ParseJsonText, and JsonMemberText formats numbers and
 * booleans through JsonToText, so a change to either base function reaches both.
 */
#include "app/JsonText.h"

#include "platform/Exceptions.h"

#include <nlohmann/json.hpp>

namespace {

// Deeper nesting is refused: writing a value out again recurses once per level.
constexpr int MaxJsonDepth = 512;

// nlohmann's messages start with "[json.exception.parse_error.101] ".
QString JsonErrorText(const nlohmann::ordered_json::exception& e)
{
    // A view into the exception's own buffer, valid only while e lives; the returned QString is a
    // copy. A message without the bracketed prefix passes unchanged.
    std::string_view text = e.what();
    if (!text.empty() && text.front() == '[') {
        const size_t end = text.find("] ");
        if (end != std::string_view::npos)
            text.remove_prefix(end + 2);
    }
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

nlohmann::ordered_json ParseJsonText(std::string_view text)
{
    using json = nlohmann::ordered_json;
    // The outermost value starts at depth 0, so 512 nested levels pass and the opening of the
    // 513th raises, before the rest of the text is parsed.
    const json::parser_callback_t limitDepth = [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= MaxJsonDepth)
            throw Exception(QStringLiteral("Invalid JSON: nested deeper than %1 levels").arg(MaxJsonDepth));
        return true;
    };
    try {
        return json::parse(text.begin(), text.end(), limitDepth);
    } catch (const json::exception& e) {
        throw Exception(QStringLiteral("Invalid JSON: ") + JsonErrorText(e));
    }
}

nlohmann::ordered_json ParseJsonObject(std::string_view text)
{
    nlohmann::ordered_json value = ParseJsonText(text);
    if (!value.is_object())
        throw Exception(QStringLiteral("Invalid JSON answer: an object was expected, not %1")
                            .arg(QString::fromLatin1(value.type_name())));
    return value;
}

std::string JsonToText(const nlohmann::ordered_json& value)
{
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

QString JsonMemberText(const nlohmann::ordered_json& element, const std::string& member)
{
    if (!element.is_object() || member.empty())
        return {};
    const auto it = element.find(member);
    if (it == element.end())
        return {};
    // A string comes back without its quotes; 12 gives "12" and true gives "true".
    if (it->is_string())
        return QString::fromStdString(it->get_ref<const std::string&>());
    if (it->is_number() || it->is_boolean())
        return QString::fromStdString(JsonToText(*it));
    return {};
}
