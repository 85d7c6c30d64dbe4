/*
 * Builds a PNG in memory and writes it out in one go. WritePng puts a filter byte before each row,
 * wraps the rows in a zlib stream through Stored, and frames header, pixels and end mark with
 * Chunk, which appends length and checksum through Big32 and Crc.
 */
#include "png.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace {

uint32_t Crc(const std::string &bytes) {
    static uint32_t table[256];
    // The table is filled on the first call; entry 1 is nonzero once built, so it serves as the
    // mark.
    if (!table[1])
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void Big32(std::string &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void Chunk(std::string &out, const char *type, const std::string &data) {
    Big32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers type and data but not the length; type must hold at least four
    // characters.
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    Big32(out, Crc(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string Stored(const std::string &raw) {
    std::string z = "\x78\x01";
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // 65535 is the most a block's 16-bit length can hold: 70000 bytes give blocks of 65535 and
    // 4465, only the second flagged final. Empty input still gets one final block.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        // The length is repeated with its bits inverted, low byte first, as deflate requires.
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, at, n);
        if (raw.empty()) break;
    }
    Big32(z, (b << 16) | a);
    return z;
}

} // namespace

bool WritePng(const std::filesystem::path &path, int width, int height, const std::vector<unsigned char> &rgb) {
    // The exact size keeps the row copies below inside rgb; widening first avoids int overflow in
    // the product.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) return false;
    std::string header;
    Big32(header, static_cast<uint32_t>(width));
    Big32(header, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes, which would otherwise end the string.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    std::string raw;
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0'); // no filter on the row
        raw.append(reinterpret_cast<const char *>(rgb.data()) + y * stride, stride);
    }
    std::string file = "\x89PNG\r\n\x1a\n";
    Chunk(file, "IHDR", header);
    Chunk(file, "IDAT", Stored(raw));
    Chunk(file, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    out << file;
    return static_cast<bool>(out);
}
