#include "tools/soundgen/riff.h"

namespace soundgen {

namespace {

using Bytes = std::vector<uint8_t>;

void PutU16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(Bytes& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

// A chunk: tag, size of the body as it stands, the body, and a pad byte when
// the size is odd. The pad holds 0x80 (silence in unsigned 8-bit) so that a
// reader that plays it anyway makes no click.
void PutChunk(Bytes& out, const char* tag, const Bytes& body) {
    PutTag(out, tag);
    PutU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) {
        out.push_back(0x80);
    }
}

Bytes Text(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

Bytes FormatBody(const WaveLayout& layout) {
    Bytes b;
    PutU16(b, 1);  // PCM
    PutU16(b, layout.channels);
    PutU32(b, layout.rate);
    PutU32(b, layout.rate * layout.channels);  // bytes per second at 8 bits
    PutU16(b, layout.channels);                 // block align
    PutU16(b, 8);
    if (layout.formatBytes == 18) {
        PutU16(b, 0);  // cbSize: no extension
    }
    return b;
}

Bytes InfoBody(const WaveLayout& layout) {
    Bytes b;
    PutTag(b, "INFO");
    PutChunk(b, "INAM", Text(layout.name));
    PutChunk(b, "ISFT", Text("Tindara soundgen"));
    if (!layout.comment.empty()) {
        PutChunk(b, "ICMT", Text(layout.comment));
    }
    return b;
}

Bytes SamplerBody(const WaveLayout& layout) {
    Bytes b;
    PutU32(b, 0);  // manufacturer
    PutU32(b, 0);  // product
    PutU32(b, static_cast<uint32_t>(1000000000.0 / layout.rate + 0.5));  // ns per sample
    PutU32(b, layout.unityNote);
    PutU32(b, 0);  // pitch fraction
    PutU32(b, 0);  // SMPTE format
    PutU32(b, 0);  // SMPTE offset
    PutU32(b, 0);  // loops: none, the game repeats sounds itself
    PutU32(b, 0);  // sampler data bytes
    return b;
}

Bytes DisplayBody(const WaveLayout& layout) {
    Bytes b;
    PutU32(b, 1);  // CF_TEXT
    const Bytes text = Text(layout.name);
    b.insert(b.end(), text.begin(), text.end());
    return b;
}

}  // namespace

std::vector<uint8_t> BuildWave(const WaveLayout& layout, const std::vector<uint8_t>& sampleBytes,
                               uint32_t fileBytes, std::string* error) {
    // A first pass with an empty filler tells how much room is left for it.
    auto assemble = [&](size_t junkBody) {
        Bytes body;
        PutTag(body, "WAVE");
        for (Chunk c : layout.order) {
            switch (c) {
                case Chunk::Format: PutChunk(body, "fmt ", FormatBody(layout)); break;
                case Chunk::Data: PutChunk(body, "data", sampleBytes); break;
                case Chunk::Info: PutChunk(body, "LIST", InfoBody(layout)); break;
                case Chunk::Sampler: PutChunk(body, "smpl", SamplerBody(layout)); break;
                case Chunk::Fact: {
                    Bytes fact;
                    PutU32(fact, static_cast<uint32_t>(sampleBytes.size() / layout.channels));
                    PutChunk(body, "fact", fact);
                    break;
                }
                case Chunk::Display: PutChunk(body, "DISP", DisplayBody(layout)); break;
                case Chunk::Junk: PutChunk(body, "JUNK", Bytes(junkBody, 0)); break;
            }
        }
        Bytes file;
        PutTag(file, "RIFF");
        PutU32(file, static_cast<uint32_t>(body.size()));
        file.insert(file.end(), body.begin(), body.end());
        return file;
    };
    bool hasJunk = false;
    for (Chunk c : layout.order) {
        hasJunk = hasJunk || c == Chunk::Junk;
    }
    Bytes file = assemble(0);
    if (hasJunk) {
        const long room = static_cast<long>(fileBytes) - static_cast<long>(file.size());
        if (room < 0 || room % 2 != 0) {
            *error = "no even room left for the filler chunk";
            return {};
        }
        file = assemble(static_cast<size_t>(room));
    }
    if (file.size() != fileBytes) {
        *error = "chunks add up to " + std::to_string(file.size()) + " bytes, not " +
                 std::to_string(fileBytes);
        return {};
    }
    return file;
}

}  // namespace soundgen
