#pragma once
// JSON text exchanged with web services. Member order and 64-bit integers are
// kept exactly (ordered_json); numbers beyond 64 bits become doubles.
#include <QString>
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

// Parses text that came from outside. Raises Exception with a readable
// message on invalid or too deeply nested text.
nlohmann::ordered_json ParseJsonText(std::string_view text);
// As ParseJsonText, and raises when the value is not a JSON object.
nlohmann::ordered_json ParseJsonObject(std::string_view text);
// Compact JSON text in UTF-8; invalid UTF-8 in strings is replaced, never raised.
std::string JsonToText(const nlohmann::ordered_json& value);
// The text of a member: a string's value, or the JSON text of a number or
// boolean. Empty when the element is not an object, the member name is empty,
// or the member is missing, null, an object or an array.
QString JsonMemberText(const nlohmann::ordered_json& element, const std::string& member);
