// Turns files into a C++ source that defines an array of {data, size}
// records, one per file in the order given:
//   tindara_embedfile --out <file.cpp> --include <header> --array <name>
//                     [--root <dir>] [--samples-apart <file.bin>] <file>...
// The array must be declared in the header as an std::array of records whose
// first two members are a byte pointer and a 32-bit size. --root only shortens
// the file names listed in the generated comment.
//
// --samples-apart (RIFF WAVE files only) compiles in each file's header, up
// to the first byte of its "data" chunk, and leaves the samples as zeros in
// writable memory, the files one after the other from the first record's
// data on; the files themselves, in that order, go to <file.bin>, for the
// program's host to write over that memory when it has fetched them. Each
// byte of <file.bin> is the difference (mod 256) from the byte before it, so
// that the recordings compress better (by a seventh, gzipped); the host adds
// them up again.
#include <cstdint>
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
                 "[--samples-apart <file.bin>] <file>...\n",
                 self);
    return 2;
}

uint32_t Little32(const std::vector<unsigned char>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Bytes before the samples of a RIFF WAVE file: up to the payload of its
// "data" chunk, or 0 when it has none.
size_t WavHeaderBytes(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
        return 0;
    }
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + static_cast<long>(at),
                             bytes.begin() + static_cast<long>(at) + 4);
        const uint32_t size = Little32(bytes, at + 4);
        if (id == "data") {
            return at + 8;
        }
        at += 8 + size + (size & 1);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, header, array, root, apart;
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
        if (arg == "--out" || arg == "--include" || arg == "--array" || arg == "--root" ||
            arg == "--samples-apart") {
            std::string* into = arg == "--out"       ? &out
                                : arg == "--include" ? &header
                                : arg == "--array"   ? &array
                                : arg == "--root"    ? &root
                                                     : &apart;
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
    std::vector<std::vector<unsigned char>> files;
    for (size_t f = 0; f < inputs.size(); ++f) {
        std::vector<unsigned char> bytes;
        if (!ReadAll(inputs[f], &bytes) || bytes.empty()) {
            std::fprintf(stderr, "%s: cannot read %s (or it is empty)\n", argv[0],
                         inputs[f].c_str());
            return 1;
        }
        sizes.push_back(bytes.size());
        files.push_back(std::move(bytes));
    }
    auto hexBytes = [](const std::vector<unsigned char>& bytes, size_t count, const char* indent) {
        std::string hex;
        char one[8];
        for (size_t i = 0; i < count; ++i) {
            hex += i % 16 == 0 ? std::string("\n") + indent : std::string(" ");
            std::snprintf(one, sizeof one, "0x%02X,", bytes[i]);
            hex += one;
        }
        return hex;
    };
    if (apart.empty()) {
        for (size_t f = 0; f < files.size(); ++f) {
            text += "alignas(4) const uint8_t kFile" + std::to_string(f) + "[" +
                    std::to_string(sizes[f]) + "] = {" + hexBytes(files[f], sizes[f], "    ") +
                    "\n};\n\n";
        }
    } else {
        // One record, so that the files lie one after the other; only the
        // headers are given, the rest is zero (and costs the program nothing).
        text += "struct Files {\n";
        for (size_t f = 0; f < files.size(); ++f) {
            text +=
                "    uint8_t file" + std::to_string(f) + "[" + std::to_string(sizes[f]) + "];\n";
        }
        text += "};\n\n";
        text += "// The headers; the samples are written over the zeros by the host.\n";
        text += "alignas(4) Files files = {\n";
        for (size_t f = 0; f < files.size(); ++f) {
            const size_t keep = WavHeaderBytes(files[f]);
            if (keep == 0) {
                std::fprintf(stderr, "%s: %s is no RIFF WAVE file with a data chunk\n", argv[0],
                             inputs[f].c_str());
                return 1;
            }
            text += "    {" + hexBytes(files[f], keep, "        ") + "\n    },\n";
        }
        text += "};\n\n";
    }
    text += "}  // namespace\n\n";
    text += "static_assert(std::tuple_size_v<std::remove_const_t<decltype(" + array +
            ")>> == " + std::to_string(inputs.size()) + ", \"one file per entry\");\n\n";
    text += "decltype(" + array + ") " + array + " = {{\n";
    for (size_t f = 0; f < inputs.size(); ++f) {
        const std::string data =
            apart.empty() ? "kFile" + std::to_string(f) : "files.file" + std::to_string(f);
        text += "    {" + data + ", " + std::to_string(sizes[f]) + "},\n";
    }
    text += "}};\n";

    if (!apart.empty()) {
        std::filesystem::create_directories(std::filesystem::path(apart).parent_path());
        std::ofstream samples(apart, std::ios::binary | std::ios::trunc);
        unsigned char last = 0;
        for (const std::vector<unsigned char>& bytes : files) {
            std::vector<unsigned char> deltas(bytes.size());
            for (size_t i = 0; i < bytes.size(); ++i) {
                deltas[i] = static_cast<unsigned char>(bytes[i] - last);
                last = bytes[i];
            }
            samples.write(reinterpret_cast<const char*>(deltas.data()),
                          static_cast<std::streamsize>(deltas.size()));
        }
        samples.close();
        if (!samples) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], apart.c_str());
            return 1;
        }
    }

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
