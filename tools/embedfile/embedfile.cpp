// Turns files into a C++ source that defines an array of {data, size}
// records, one per file in the order given:
//   tindara_embedfile --out <file.cpp> --include <header> --array <name>
//                     [--root <dir>] <file>...
// The array must be declared in the header as an std::array of records whose
// first two members are a byte pointer and a 32-bit size. --root only shortens
// the file names listed in the generated comment.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool ReadAll(const std::string& path, std::vector<unsigned char>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s --out <file.cpp> --include <header> --array <name> [--root <dir>] "
                 "<file>...\n",
                 self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, header, array, root;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string* into) {
            if (i + 1 >= argc) {
                return false;
            }
            *into = argv[++i];
            return true;
        };
        if (arg == "--out" || arg == "--include" || arg == "--array" || arg == "--root") {
            std::string* into = arg == "--out" ? &out
                                : arg == "--include" ? &header
                                : arg == "--array" ? &array
                                                   : &root;
            if (!value(into)) {
                return Usage(argv[0]);
            }
        } else {
            inputs.push_back(arg);
        }
    }
    if (out.empty() || header.empty() || array.empty() || inputs.empty()) {
        return Usage(argv[0]);
    }

    std::string text;
    text += "// Generated at build time by tools/embedfile (tindara_embedfile); do not edit.\n";
    text += "// Edit the files it was made from and rebuild:\n";
    for (const std::string& input : inputs) {
        std::filesystem::path shown = input;
        if (!root.empty()) {
            shown = shown.lexically_relative(root);
        }
        text += "//   " + shown.generic_string() + "\n";
    }
    text += "#include \"" + header + "\"\n\n";
    text += "#include <type_traits>\n\n";
    text += "namespace {\n\n";
    std::vector<size_t> sizes;
    for (size_t f = 0; f < inputs.size(); ++f) {
        std::vector<unsigned char> bytes;
        if (!ReadAll(inputs[f], &bytes) || bytes.empty()) {
            std::fprintf(stderr, "%s: cannot read %s (or it is empty)\n", argv[0],
                         inputs[f].c_str());
            return 1;
        }
        sizes.push_back(bytes.size());
        text += "alignas(4) const uint8_t kFile" + std::to_string(f) + "[" +
                std::to_string(bytes.size()) + "] = {";
        char hex[8];
        for (size_t i = 0; i < bytes.size(); ++i) {
            text += i % 16 == 0 ? "\n    " : " ";
            std::snprintf(hex, sizeof hex, "0x%02X,", bytes[i]);
            text += hex;
        }
        text += "\n};\n\n";
    }
    text += "}  // namespace\n\n";
    text += "static_assert(std::tuple_size_v<std::remove_const_t<decltype(" + array +
            ")>> == " + std::to_string(inputs.size()) + ", \"one file per entry\");\n\n";
    text += "decltype(" + array + ") " + array + " = {{\n";
    for (size_t f = 0; f < inputs.size(); ++f) {
        text += "    {kFile" + std::to_string(f) + ", " + std::to_string(sizes[f]) + "},\n";
    }
    text += "}};\n";

    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], out.c_str());
        return 1;
    }
    return 0;
}
