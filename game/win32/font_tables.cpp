/*
 * Reads the advances and pair kerning of the font selected in a device context straight from its
 * table bytes. The GlyphSpacing constructor copies the tables and walks the glyph positioning
 * once, from script to features to lookups to subtables, keeping the subtables' offsets; kerning()
 * then searches just those, and the device context is no longer needed. Offsets are turned into
 * positions from the start of the table as soon as they are read. Results are in the font's design
 * units, to be scaled by unitsPerEm().
 */
#include "font_tables.h"

#include <algorithm>
#include <optional>

namespace {

// GetFontData wants the first letter in the lowest byte, so "GPOS" becomes 0x534F5047. The array
// of 5 is four letters and the closing zero.
constexpr DWORD tableTag(const char (&name)[5])
{
    return static_cast<DWORD>(name[0]) | static_cast<DWORD>(name[1]) << 8 |
           static_cast<DWORD>(name[2]) << 16 | static_cast<DWORD>(name[3]) << 24;
}

// Checks the length itself, since it compares the bytes directly and not through u16, which guards
// its own reads.
bool hasTag(const FontTable& table, std::size_t at, const char (&tag)[5])
{
    return at + 4 <= table.bytes.size() && std::equal(tag, tag + 4, table.bytes.begin() + at);
}

// Glyph positioning lookups of the pair adjustment type, and the extension that may hold one.
constexpr std::uint16_t kPairAdjustment = 2;
constexpr std::uint16_t kExtension = 9;

// The feature indexes of the script's default language: Latin, or the font's default
// script.
std::vector<std::uint16_t> latinFeatures(const FontTable& gpos)
{
    const std::size_t scripts = gpos.u16(4);
    std::size_t script = 0;
    for (std::size_t record = 0; record < gpos.u16(scripts); ++record) {
        const std::size_t at = scripts + 2 + 6 * record;
        // Latin replaces a default script found earlier, while a default script found after Latin
        // is passed over, as script is no longer 0.
        if (hasTag(gpos, at, "latn") || (script == 0 && hasTag(gpos, at, "DFLT")))
            script = scripts + gpos.u16(at + 4);
    }
    // A default language offset of 0 means the script has none; with no features the font counts
    // as unkerned.
    if (script == 0 || gpos.u16(script) == 0) return {};
    const std::size_t language = script + gpos.u16(script);
    std::vector<std::uint16_t> features;
    for (std::size_t index = 0; index < gpos.u16(language + 4); ++index)
        features.push_back(gpos.u16(language + 6 + 2 * index));
    return features;
}

// The lookups of the script's 'kern' features, in the order they apply.
std::vector<std::uint16_t> kerningLookupIndexes(const FontTable& gpos)
{
    const std::size_t features = gpos.u16(6);
    std::vector<std::uint16_t> lookups;
    for (std::uint16_t feature : latinFeatures(gpos)) {
        const std::size_t at = features + 2 + 6 * std::size_t{feature};
        if (feature >= gpos.u16(features) || !hasTag(gpos, at, "kern")) continue;
        const std::size_t table = features + gpos.u16(at + 4);
        for (std::size_t index = 0; index < gpos.u16(table + 2); ++index)
            lookups.push_back(gpos.u16(table + 4 + 2 * index));
    }
    // Lookups apply in the order of the font's lookup list, not in the order features name them.
    // One named by two features must stay single, or kerning() would add its adjustment twice.
    std::sort(lookups.begin(), lookups.end());
    lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
    return lookups;
}

// The pair adjustment subtables of one lookup, past any extension.
std::vector<std::size_t> pairSubtables(const FontTable& gpos, std::uint16_t lookupIndex)
{
    const std::size_t list = gpos.u16(8);
    if (lookupIndex >= gpos.u16(list)) return {};
    const std::size_t lookup = list + gpos.u16(list + 2 + 2 * std::size_t{lookupIndex});
    const std::uint16_t type = gpos.u16(lookup);
    std::vector<std::size_t> subtables;
    for (std::size_t index = 0; index < gpos.u16(lookup + 4); ++index) {
        std::size_t subtable = lookup + gpos.u16(lookup + 6 + 2 * index);
        if (type == kExtension && gpos.u16(subtable + 2) == kPairAdjustment) {
            // An extension's 32-bit offset counts from the extension subtable itself, not from the
            // lookup.
            subtable += gpos.u32(subtable + 4);
        } else if (type != kPairAdjustment) {
            continue;
        }
        subtables.push_back(subtable);
    }
    return subtables;
}

// The glyph's place in a coverage table, if it is there.
std::optional<std::size_t> coverageIndex(const FontTable& gpos, std::size_t coverage, WORD glyph)
{
    const std::uint16_t format = gpos.u16(coverage);
    const std::size_t count = gpos.u16(coverage + 2);
    for (std::size_t index = 0; index < count; ++index) {
        if (format == 1 && gpos.u16(coverage + 4 + 2 * index) == glyph) return index;
        const std::size_t range = coverage + 4 + 6 * index;
        // A range holds its first glyph, last glyph and the first one's index: for 40 to 50
        // starting at index 7, glyph 43 gives 7 + 3 = 10.
        if (format == 2 && gpos.u16(range) <= glyph && glyph <= gpos.u16(range + 2))
            return gpos.u16(range + 4) + (glyph - gpos.u16(range));
    }
    return std::nullopt;
}

// Finds the class from an array starting at a first glyph (format 1) or from ranges (format 2). A
// glyph listed in neither has class 0, which is a real class with its own row and column in the
// pair matrix.
std::size_t glyphClass(const FontTable& gpos, std::size_t classes, WORD glyph)
{
    const std::uint16_t format = gpos.u16(classes);
    if (format == 1) {
        const std::uint16_t first = gpos.u16(classes + 2);
        if (glyph >= first && glyph - first < gpos.u16(classes + 4))
            return gpos.u16(classes + 6 + 2 * std::size_t(glyph - first));
    } else if (format == 2) {
        for (std::size_t index = 0; index < gpos.u16(classes + 2); ++index) {
            const std::size_t range = classes + 4 + 6 * index;
            if (gpos.u16(range) <= glyph && glyph <= gpos.u16(range + 2))
                return gpos.u16(range + 4);
        }
    }
    return 0;
}

int bitCount(std::uint16_t bits)
{
    int count = 0;
    // Each step clears the lowest set bit: 0x0005, 0x0004, 0 counts 2.
    for (; bits != 0; bits &= static_cast<std::uint16_t>(bits - 1))
        ++count;
    return count;
}

// The horizontal advance a value record adds, after its placements if it has them.
int advanceIn(const FontTable& gpos, std::size_t record, std::uint16_t format)
{
    constexpr std::uint16_t kXAdvance = 0x0004;
    if (!(format & kXAdvance)) return 0;
    // The two low bits stand for the x and y placements, two bytes each when present: format
    // 0x0005 has one of them, so the advance is at record + 2.
    return gpos.s16(record + 2 * static_cast<std::size_t>(bitCount(format & 0x0003)));
}

// What one pair adjustment subtable adds to the left glyph's advance, if the pair is its.
std::optional<int> pairAdjustment(const FontTable& gpos, std::size_t subtable, WORD left,
                                  WORD right)
{
    const std::optional<std::size_t> covered =
        coverageIndex(gpos, subtable + gpos.u16(subtable + 2), left);
    if (!covered) return std::nullopt;
    const std::uint16_t firstFormat = gpos.u16(subtable + 4);
    // Each format bit takes two bytes, and both glyphs' values count, even though only the left
    // one's advance is used; a wrong size would misplace the records after the first.
    const std::size_t pairSize =
        2 * std::size_t(bitCount(firstFormat & 0x00FF) + bitCount(gpos.u16(subtable + 6) & 0x00FF));
    if (gpos.u16(subtable) == 1) {
        if (*covered >= gpos.u16(subtable + 8)) return std::nullopt;
        const std::size_t set = subtable + gpos.u16(subtable + 10 + 2 * *covered);
        for (std::size_t pair = 0; pair < gpos.u16(set); ++pair) {
            const std::size_t record = set + 2 + pair * (2 + pairSize);
            if (gpos.u16(record) == right) return advanceIn(gpos, record + 2, firstFormat);
        }
        // No value, unlike an adjustment of 0, lets kerning() go on to the lookup's next subtable.
        return std::nullopt;
    }
    if (gpos.u16(subtable) == 2) {
        const std::size_t leftClass = glyphClass(gpos, subtable + gpos.u16(subtable + 8), left);
        const std::size_t rightClass = glyphClass(gpos, subtable + gpos.u16(subtable + 10), right);
        const std::size_t rightClasses = gpos.u16(subtable + 14);
        if (leftClass >= gpos.u16(subtable + 12) || rightClass >= rightClasses) return std::nullopt;
        // The matrix runs row by row of left classes: with 5 right classes, left 2, right 3 and
        // 2-byte pairs, the record is at 16 + (2 * 5 + 3) * 2 = 42 from the subtable.
        const std::size_t record =
            subtable + 16 + (leftClass * rightClasses + rightClass) * pairSize;
        return advanceIn(gpos, record, firstFormat);
    }
    return std::nullopt;
}

} // namespace

// Font files store the high byte first: 0x01 0x2C reads 300. Past the end, 0 also serves as an
// empty count, which ends the loops over a missing or short table.
std::uint16_t FontTable::u16(std::size_t at) const
{
    if (at + 2 > bytes.size()) return 0;
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

FontTable fontTable(HDC dc, const char (&tag)[5])
{
    const DWORD size = GetFontData(dc, tableTag(tag), 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0) return {};
    FontTable table{std::vector<unsigned char>(size)};
    if (GetFontData(dc, tableTag(tag), 0, table.bytes.data(), size) != size) return {};
    return table;
}

GlyphSpacing::GlyphSpacing(HDC dc)
    : metrics_(fontTable(dc, "hmtx")), positioning_(fontTable(dc, "GPOS"))
{
    const FontTable head = fontTable(dc, "head");
    const FontTable header = fontTable(dc, "hhea");
    unitsPerEm_ = head.u16(18);
    // A long metric is four bytes, an advance and a side bearing. The smaller count keeps
    // advance() within the bytes there are, whatever the header says.
    longMetrics_ = std::min<std::size_t>(header.u16(34), metrics_.bytes.size() / 4);
    if (positioning_.empty()) return;
    for (std::uint16_t lookup : kerningLookupIndexes(positioning_))
        kerningLookups_.push_back(pairSubtables(positioning_, lookup));
}

// Needs known() to be true, as the clamp subtracts 1 from an unsigned count. With 3 long metrics,
// glyph 10 reads the advance at byte 8.
int GlyphSpacing::advance(WORD glyph) const
{
    // Glyphs past the last long metric share its advance.
    return metrics_.u16(4 * std::min<std::size_t>(glyph, longMetrics_ - 1));
}

int GlyphSpacing::kerning(WORD left, WORD right) const
{
    int kerning = 0;
    for (const std::vector<std::size_t>& lookup : kerningLookups_) {
        // The first subtable that has the pair is the one that applies.
        for (std::size_t subtable : lookup) {
            if (const std::optional<int> adjustment =
                    pairAdjustment(positioning_, subtable, left, right)) {
                kerning += *adjustment;
                break;
            }
        }
    }
    return kerning;
}
