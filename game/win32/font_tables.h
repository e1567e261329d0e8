#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The OpenType tables of the font selected in a device context, read as the font file has
// them.

// One table; a table the font lacks is empty, and fields read past its end read 0.
struct FontTable {
    std::vector<unsigned char> bytes;
    bool empty() const { return bytes.empty(); }
    std::uint16_t u16(std::size_t at) const;
    std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) const { return std::uint32_t{u16(at)} << 16 | u16(at + 2); }
};

FontTable fontTable(HDC dc, const char (&tag)[5]);

// How far the font's design moves on from each glyph, in its own units: the advance its
// horizontal metrics give, and what its pair kerning (the 'kern' feature of its glyph
// positioning, for Latin text) adds between two glyphs.
class GlyphSpacing {
public:
    explicit GlyphSpacing(HDC dc);
    // False where the font has no horizontal metrics to read; it is not kerned where it
    // has no glyph positioning.
    bool known() const { return unitsPerEm_ > 0 && longMetrics_ > 0; }
    int unitsPerEm() const { return unitsPerEm_; }
    int advance(WORD glyph) const;
    int kerning(WORD left, WORD right) const;

private:
    FontTable metrics_;
    FontTable positioning_;
    int unitsPerEm_ = 0;
    std::size_t longMetrics_ = 0;
    // The pair adjustment subtables of each kerning lookup, in the order they apply.
    std::vector<std::vector<std::size_t>> kerningLookups_;
};
