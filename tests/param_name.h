// Readable names for the rows of GoogleTest's tables, so that CTest lists each
// row the same way in every build (not by the bytes of its parameter) and a
// failing row says which it is.
#pragma once

#include <cctype>
#include <string>

// The letters and digits of text; a minus before a digit reads "minus", any
// other run of characters becomes one '_'. "none" for a text with neither.
inline std::string ParamName(const std::string& text) {
    std::string name;
    bool gap = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool minus = c == '-' && i + 1 < text.size() &&
                           std::isdigit(static_cast<unsigned char>(text[i + 1])) != 0;
        if (std::isalnum(c) == 0 && !minus) {
            gap = !name.empty();
            continue;
        }
        if (gap) {
            name += '_';
            gap = false;
        }
        name += minus ? std::string("minus") : std::string(1, static_cast<char>(c));
    }
    return name.empty() ? "none" : name;
}

// The text of a number, for ParamName.
inline std::string ParamNumber(long long value) { return std::to_string(value); }
