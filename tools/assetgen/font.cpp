/*
 * Loads the whole text, cuts it into rows at each '\n', checks the rows and only then appends
 * their characters to out, so a failed read leaves out as it was. Characters are checked before
 * the length of their row, and the number of rows comes last.
 */
#include "tools/assetgen/font.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "assets/art.h"

bool ReadFontArt(const std::string& path, std::vector<char>& out, std::string& error) {
    // Binary mode keeps a '\r' in the text, so a file with CRLF line ends is refused with
    // character 0x0D.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    // One final line end is allowed; anything after the last row is an error.
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    // The row is pushed before the test for the end, so an empty text still gives one empty row.
    // For "ab\ncd" start goes from 0 to 3, and the last row takes the rest of the text.
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    // Rows beyond FONT_ART_ROWS are not looked at here; the count check after the loop refuses
    // them.
    for (size_t y = 0; y < lines.size() && y < static_cast<size_t>(FONT_ART_ROWS); ++y) {
        const std::string& line = lines[y];
        for (size_t x = 0; x < line.size(); ++x) {
            const char c = line[x];
            if (c != '#' && c != '.' && c != ' ') {
                char shown[16];
                if (c >= 33 && c <= 126) {
                    std::snprintf(shown, sizeof shown, "'%c'", c);
                } else {
                    // The cast stops a negative char from being sign-extended, which would print
                    // 0xE9 as 0xFFFFFFE9.
                    std::snprintf(shown, sizeof shown, "0x%02X", static_cast<unsigned char>(c));
                }
                error = path + ": position (" + std::to_string(x) + ", " + std::to_string(y) +
                        "): character " + shown + "; only '#', '.' and ' ' are allowed";
                return false;
            }
        }
        if (line.size() != static_cast<size_t>(FONT_ART_COLUMNS)) {
            error = path + ": row " + std::to_string(y) + " has " + std::to_string(line.size()) +
                    " characters, expected " + std::to_string(FONT_ART_COLUMNS) +
                    " (keep the trailing spaces)";
            return false;
        }
    }
    if (lines.size() != static_cast<size_t>(FONT_ART_ROWS)) {
        error = path + ": " + std::to_string(lines.size()) + " rows, expected " +
                std::to_string(FONT_ART_ROWS);
        return false;
    }
    for (const std::string& line : lines) {
        out.insert(out.end(), line.begin(), line.end());
    }
    return true;
}
