/*
 * Parses in two passes. SplitStrings walks the raw text, checks the C syntax around the quoted
 * strings and collects them with their line numbers. ReadXpm then takes them by position: the
 * values string, the colour entries, the pixel rows. Both stop at the first problem and report it
 * with its line.
 */
#include "tools/assetgen/xpm.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The line is kept so that the second pass, which no longer sees the file text, can still say
// where a bad string stands.
struct QuotedString {
    std::string text;
    int line = 0;
};

// Counting '\r' as white space lets files with CRLF line ends pass, as long as it stands outside
// the strings.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Splits the file into its quoted strings, checking that nothing but the C
// declaration, commas, white space and comments lies between them.
bool SplitStrings(const std::string& path, const std::string& text,
                  std::vector<QuotedString>& strings, std::string& error) {
    // It returns false so that a check can set the message and leave in one statement.
    auto fail = [&](int line, const std::string& what) {
        error = path + ":" + std::to_string(line) + ": " + what;
        return false;
    };
    size_t i = 0;
    int line = 1;
    std::string between;  // everything outside strings and comments, spaces squeezed
    bool sawMarker = false;
    bool closed = false;
    while (i < text.size()) {
        const char c = text[i];
        // Counts only the line ends reached one character at a time. The comment branch jumps
        // ahead and counts its own, and strings may not contain any.
        if (c == '\n') {
            ++line;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string::npos) {
                return fail(line, "unterminated comment");
            }
            const std::string comment = text.substr(i, end + 2 - i);
            // Only the first comment must be the marker, with exactly this spacing; later ones may
            // say anything.
            if (!sawMarker) {
                if (comment != "/* XPM */") {
                    return fail(line, "an XPM3 file starts with the comment /* XPM */");
                }
                sawMarker = true;
            }
            for (char k : comment) {
                line += k == '\n';
            }
            i = end + 2;
            continue;
        }
        // Before the marker only white space may appear.
        if (!sawMarker && !IsSpace(c)) {
            return fail(line, "an XPM3 file starts with the comment /* XPM */");
        }
        if (c == '"') {
            if (closed) {
                return fail(line, "text after the closing brace");
            }
            // The next quote ends the string, which holds because backslashes, and so escaped
            // quotes, are refused below.
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos) {
                return fail(line, "unterminated string");
            }
            const std::string s = text.substr(i + 1, end - i - 1);
            if (s.find('\n') != std::string::npos) {
                return fail(line, "string runs over the end of the line");
            }
            if (s.find('\\') != std::string::npos) {
                return fail(line, "backslash in a string (escapes are not accepted)");
            }
            // What came before the first string must be the declaration; what comes before a later
            // one must be a comma.
            if (strings.empty()) {
                // The declaration: static [const] char *name[] = {
                std::istringstream decl(between);
                std::string word;
                std::string squeezed;
                // Rejoins the words with one space after each, so "static   char *a[] =\n{"
                // becomes "static char *a[] = { " and line breaks do not matter.
                while (decl >> word) {
                    squeezed += word;
                    squeezed += ' ';
                }
                // The "static " test comes first, so an empty text fails before back() and size()
                // - 2 are evaluated. Since every word is followed by a space, the last real
                // character is at size() - 2 and must be the brace.
                const bool ok = squeezed.rfind("static ", 0) == 0 &&
                                squeezed.find("char") != std::string::npos &&
                                squeezed.find('[') != std::string::npos &&
                                squeezed.find('{') != std::string::npos &&
                                squeezed.back() == ' ' &&
                                squeezed[squeezed.size() - 2] == '{';
                if (!ok) {
                    return fail(line, "expected the declaration 'static char *name[] = {'");
                }
            } else {
                std::string sep;
                for (char k : between) {
                    if (!IsSpace(k)) {
                        sep += k;
                    }
                }
                // A missing comma leaves sep empty and fails here; in C the two strings would
                // silently join into one.
                if (sep != ",") {
                    return fail(line, "expected a single comma between strings, found '" + sep + "'");
                }
            }
            strings.push_back({s, line});
            between.clear();
            // Moves past the closing quote, which would otherwise be taken as the start of another
            // string.
            i = end + 1;
            continue;
        }
        if (c == '}') {
            // The brace needs at least one string before it and may appear only once.
            if (strings.empty() || closed) {
                return fail(line, "unexpected '}'");
            }
            std::string sep;
            for (char k : between) {
                if (!IsSpace(k)) {
                    sep += k;
                }
            }
            // One comma after the last string is allowed, as in a C initialiser.
            if (!sep.empty() && sep != ",") {
                return fail(line, "unexpected '" + sep + "' before the closing brace");
            }
            closed = true;
            between.clear();
            ++i;
            continue;
        }
        // Other text gathers here until a quote, the closing brace or the end of the file, where
        // it is checked.
        between += c;
        ++i;
    }
    // Reached without the marker only when the file is empty or all white space.
    if (!sawMarker) {
        return fail(1, "an XPM3 file starts with the comment /* XPM */");
    }
    if (!closed) {
        return fail(line, "missing the closing '};'");
    }
    // between was cleared at the brace, so it now holds just what followed it.
    std::string tail;
    for (char k : between) {
        if (!IsSpace(k)) {
            tail += k;
        }
    }
    if (tail != ";") {
        return fail(line, "expected ';' after the closing brace");
    }
    return true;
}

// Accepts '#' and exactly six hex digits in either case, so "#1a2B3c" gives 0x1A2B3C. A bad digit
// returns false with value partly built.
bool ParseHex(const std::string& s, uint32_t& value) {
    if (s.size() != 7 || s[0] != '#') {
        return false;
    }
    value = 0;
    for (size_t k = 1; k < s.size(); ++k) {
        // tolower is undefined for negative values other than EOF, so the char is made unsigned
        // first.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[k])));
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = 10 + c - 'a';
        } else {
            return false;
        }
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}

}  // namespace

bool ReadXpm(const std::string& path, XpmImage& image, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::vector<QuotedString> strings;
    if (!SplitStrings(path, buffer.str(), strings, error)) {
        return false;
    }
    auto fail = [&](int line, const std::string& what) {
        error = path + ":" + std::to_string(line) + ": " + what;
        return false;
    };
    if (strings.empty()) {
        return fail(1, "no values string");
    }
    int width = 0;
    int height = 0;
    int colours = 0;
    int perPixel = 0;
    {
        std::istringstream values(strings[0].text);
        std::string extra;
        // Reading a fifth word must fail. This also refuses the optional hotspot coordinates that
        // XPM permits after the four numbers.
        if (!(values >> width >> height >> colours >> perPixel) || (values >> extra)) {
            return fail(strings[0].line,
                        "the values string must be exactly \"<width> <height> <colours> "
                        "<chars per pixel>\"");
        }
    }
    if (width <= 0 || height <= 0 || colours <= 0) {
        return fail(strings[0].line, "width, height and colour count must be positive");
    }
    if (perPixel != 1 && perPixel != 2) {
        return fail(strings[0].line, "only one or two characters per pixel are accepted");
    }
    // One values string, the colours and the rows: a 24 x 32 image with 5 colours needs 1 + 5 + 32
    // = 38 strings. Once this matches, the indexing of strings below stays in range.
    const size_t expected = 1 + static_cast<size_t>(colours) + static_cast<size_t>(height);
    if (strings.size() != expected) {
        return fail(strings.back().line, "expected " + std::to_string(colours) +
                                             " colour strings and " + std::to_string(height) +
                                             " pixel rows, found " +
                                             std::to_string(strings.size() - 1) + " strings in all");
    }
    std::map<std::string, uint32_t> palette;
    for (int k = 0; k < colours; ++k) {
        const QuotedString& entry = strings[1 + static_cast<size_t>(k)];
        // Without this check the second substr below would throw on a string shorter than the key.
        if (entry.text.size() < static_cast<size_t>(perPixel)) {
            return fail(entry.line, "colour string too short");
        }
        // The key is cut by position and not read as a word, because a space is a valid pixel
        // character: "  c #FFFFFF" with one character per pixel defines the key " ".
        const std::string key = entry.text.substr(0, static_cast<size_t>(perPixel));
        std::istringstream rest(entry.text.substr(static_cast<size_t>(perPixel)));
        std::string type;
        std::string colour;
        std::string extra;
        uint32_t rgb = 0;
        // Exactly two words must follow the key. ParseHex comes last and fills rgb, so the palette
        // only receives a colour that parsed in full.
        if (!(rest >> type >> colour) || (rest >> extra) || type != "c" || !ParseHex(colour, rgb)) {
            // Some tools write names (black, gray53); only hex is accepted so that
            // every colour in a file is exact and visible.
            return fail(entry.line, "colour entries must read \"<chars> c #RRGGBB\", found \"" +
                                        entry.text + "\" (write named colours as hex)");
        }
        // emplace does not overwrite an existing key; it reports false, which exposes the
        // duplicate.
        if (!palette.emplace(key, rgb).second) {
            return fail(entry.line, "the characters '" + key + "' are defined twice");
        }
    }
    // The image is untouched until the header and palette have been accepted. A bad row after this
    // point leaves it with its new size and only part of its pixels.
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const QuotedString& row = strings[1 + static_cast<size_t>(colours) + static_cast<size_t>(y)];
        // The length is in characters, not pixels: 96 pixels at two characters each need 192.
        if (row.text.size() != static_cast<size_t>(width * perPixel)) {
            return fail(row.line, "pixel row " + std::to_string(y) + " has " +
                                      std::to_string(row.text.size()) + " characters, expected " +
                                      std::to_string(width * perPixel));
        }
        for (int x = 0; x < width; ++x) {
            // With two characters per pixel, pixel 5 is read from characters 10 and 11.
            const std::string key = row.text.substr(static_cast<size_t>(x * perPixel),
                                                    static_cast<size_t>(perPixel));
            // find leaves the palette alone, whereas operator[] would add an unknown key as colour
            // 0 and hide the mistake.
            const auto found = palette.find(key);
            if (found == palette.end()) {
                return fail(row.line, "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                          "): '" + key + "' is not in the palette");
            }
            image.pixels[static_cast<size_t>(y * width + x)] = found->second;
        }
    }
    return true;
}
