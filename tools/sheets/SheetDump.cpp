/*
 * Prints a sheet asset as aligned text, in two passes over each worksheet. The first pass turns
 * the cells into a grid of texts and counts which codes the table accepts; the second finds the
 * widest text of each column and pads the others to it. Measuring and padding both use
 * DisplayWidth, so columns line up even where bytes, characters and terminal columns differ.
 */
#include "tools/sheets/SheetDump.h"

#include <algorithm>
#include <vector>

namespace sheets {
namespace {

// Columns a text takes in a terminal: East Asian wide characters take two.
std::size_t DisplayWidth(const std::string& s) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = c;
        // The lead byte gives the length of the UTF-8 sequence. The bytes E3 81 82 are read as
        // three, give 0x3042 and count as two columns. A sequence cut off at the end of the text
        // is decoded from the bytes that are there.
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (n > 1) {
            cp = c & (0x7F >> n);
            for (std::size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                          (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                          (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                          (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
        w += wide ? 2 : 1;
        i += n;
    }
    return w;
}

std::string CellText(const eng::Json& v) {
    if (v.IsString()) {
        const std::string& s = v.AsString();
        // A line break is quoted as well, because a raw one would split the table row.
        if (!s.empty() && (s.front() == ' ' || s.back() == ' ' || s.find('\n') != std::string::npos)) {
            std::string q;
            eng::WriteJsonString(q, s);
            return q;
        }
        return s;
    }
    return v.IsNull() ? std::string() : v.Dump();
}

} // namespace

std::string DumpSheetAsset(const eng::Json& asset, const SheetTable& table) {
    std::string out;
    const eng::Json& sheets = asset["sheets"];
    out += "table " + table.m_Name + " (" + table.OutputPath() + "), " + std::to_string(sheets.Size()) +
           " worksheets\n";
    for (std::size_t s = 0; s < sheets.Size(); ++s) {
        const eng::Json& sheet = sheets[s];
        const eng::Json& list = sheet["list"];
        // Text of every cell, with the header as the first line.
        std::vector<std::vector<std::string>> grid;
        // Row numbers are positions in the list, counted from 0. In an asset made by
        // ImportWorkbook, row 0 is therefore row 2 of the worksheet.
        grid.push_back({"row"});
        for (const auto& c : table.m_Columns) grid[0].push_back(c.m_Name);
        std::size_t placed = 0, unplaced = 0;
        for (std::size_t r = 0; r < list.Size(); ++r) {
            std::vector<std::string> line{std::to_string(r)};
            for (const auto& c : table.m_Columns) {
                std::string text = CellText(list[r][c.m_Name]);
                const bool isCode = std::find(table.m_CodeColumns.begin(), table.m_CodeColumns.end(), c.m_Name) !=
                                    table.m_CodeColumns.end();
                if (isCode && table.m_IsCode && !text.empty()) {
                    // Tests the stored string, not the display text, which may have been quoted by
                    // CellText.
                    if (table.m_IsCode(list[r][c.m_Name].AsString())) ++placed;
                    else { text = "!" + text; ++unplaced; }
                }
                line.push_back(std::move(text));
            }
            grid.push_back(std::move(line));
        }
        // Every line has one cell for the row number and one per table column, so the header's
        // size fits them all.
        std::vector<std::size_t> width(grid[0].size(), 0);
        for (const auto& line : grid)
            for (std::size_t c = 0; c < line.size(); ++c) width[c] = std::max(width[c], DisplayWidth(line[c]));
        out += "\n== sheet " + std::to_string(s) + " '" + sheet["name"].AsString(std::string()) + "', " +
               std::to_string(list.Size()) + " rows";
        if (table.m_IsCode)
            out += ", " + std::to_string(placed) + " cells placed" +
                   (unplaced ? ", " + std::to_string(unplaced) + " marked ! place nothing" : std::string());
        out += "\n";
        for (const auto& line : grid) {
            std::string text;
            for (std::size_t c = 0; c < line.size(); ++c) {
                text += line[c];
                // The width is the column's maximum, so the unsigned subtraction cannot wrap. In a
                // column 5 wide, a text of width 2 gets 4 spaces before the bar.
                if (c + 1 < line.size()) text += std::string(width[c] - DisplayWidth(line[c]) + 1, ' ') + "| ";
            }
            while (!text.empty() && text.back() == ' ') text.pop_back();
            out += text + "\n";
        }
    }
    return out;
}

} // namespace sheets
