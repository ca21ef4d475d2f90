/*
 * Builds a complete PNG in memory without compressing anything. StoredPng gathers the header, the
 * palette and the rows, PutChunk frames each part with its length and checksum, and StoredZlib
 * first wraps the rows in the stream that the image data chunk must hold. The chunks are appended
 * in the order the format requires.
 */
#include "inspect/stored_png.hpp"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace hk {

namespace {

constexpr std::uint8_t BitDepth = 8;
constexpr std::uint8_t ColourTypeIndexed = 3;
constexpr std::uint8_t NoFilter = 0;
// A stored deflate block holds at most this many bytes.
constexpr std::size_t StoredBlockLimit = 65535;

std::array<std::uint32_t, 256> CrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Bits are taken lowest first, hence the right shift and the mirrored polynomial; eight steps
    // cover one byte.
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Appends one chunk: length, type, data and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
  static const std::array<std::uint32_t, 256> crcTable = CrcTable();
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  std::uint32_t crc = 0xFFFFFFFFu;
  // Starts at the type, past the four length bytes, which the checksum does not cover.
  for (std::size_t i = start; i < out.size(); ++i)
    crc = crcTable[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
  PutBig32(out, crc ^ 0xFFFFFFFFu);
}

// A zlib stream of stored blocks around `raw`.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> out = {0x78, 0x01};  // deflate, 32 K window, no preset dictionary
  std::size_t pos = 0;
  // Runs at least once, so empty input still gets its one final block. A 640 x 480 screen gives
  // 307680 bytes: four full blocks and a last one of 45540.
  do {
    const std::size_t n = std::min(StoredBlockLimit, raw.size() - pos);
    const bool last = pos + n == raw.size();
    out.push_back(last ? 1 : 0);
    // The block's length and its complement go low byte first, unlike the big-endian numbers
    // elsewhere in the file.
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(~n));
    out.push_back(static_cast<std::uint8_t>(~n >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
               raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  } while (pos < raw.size());
  std::uint32_t a = 1, b = 0;  // Adler-32 of the raw bytes
  for (std::uint8_t byte : raw) {
    // Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half of the
    // checksum.
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  PutBig32(out, (b << 16) | a);
  return out;
}

}  // namespace

std::vector<std::uint8_t> StoredPng(const Screen& screen) {
  std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<std::uint8_t> header;
  PutBig32(header, ScreenWidth);
  PutBig32(header, ScreenHeight);
  header.insert(header.end(), {BitDepth, ColourTypeIndexed, 0, 0, 0});
  PutChunk(file, "IHDR", header);

  std::vector<std::uint8_t> palette;
  for (const Rgb& c : StandardPalette) palette.insert(palette.end(), {c.r, c.g, c.b});
  PutChunk(file, "PLTE", palette);

  std::vector<std::uint8_t> rows;
  rows.reserve(static_cast<std::size_t>(ScreenWidth + 1) * ScreenHeight);
  for (int y = 0; y < ScreenHeight; ++y) {
    // Every row needs its own filter byte in front, which is why the reserve counts ScreenWidth +
    // 1 bytes a row.
    rows.push_back(NoFilter);
    const std::uint8_t* row = screen.pixels() + y * ScreenWidth;
    rows.insert(rows.end(), row, row + ScreenWidth);
  }
  PutChunk(file, "IDAT", StoredZlib(rows));
  PutChunk(file, "IEND", {});

  return file;
}

}  // namespace hk
