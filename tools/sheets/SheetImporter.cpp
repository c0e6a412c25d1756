/*
 * Turns the worksheets of a workbook into the JSON asset of one table, checking each cell against
 * the type of its column. The header row is read first, because it decides where each column is
 * found; then trailing blank rows are dropped and the data rows converted. Problems are collected
 * with their cell names instead of stopping at the first, so one run reports as many as it can.
 * The asset is filled in only if the result is Ok at the end.
 */
#include "tools/sheets/SheetImporter.h"

#include <cmath>
#include <charconv>
#include <limits>
#include <map>

namespace sheets {
namespace {

using Kind = XlsxCell::Kind;

// A text of length zero counts as blank, but one made of spaces does not, and neither does the
// number 0.
bool IsBlank(const XlsxCell& c) { return c.m_Kind == Kind::Empty || (c.m_Kind == Kind::Text && c.m_Text.empty()); }

bool RowIsBlank(const std::vector<XlsxCell>& row) {
    for (const auto& c : row)
        if (!IsBlank(c)) return false;
    return true;
}

std::string Shown(const XlsxCell& c) {
    switch (c.m_Kind) {
    case Kind::Empty: return "an empty cell";
    case Kind::Number: {
        char buf[32];
        // Writes the shortest digits that read back as the same double, whatever the locale, so
        // 3.0 shows as 3. The buffer has room for any double in this form.
        auto r = std::to_chars(buf, buf + sizeof buf, c.m_Number);
        return "the number " + std::string(buf, r.ptr);
    }
    case Kind::Text: return "the text \"" + c.m_Text + "\"";
    case Kind::Bool: return c.m_Number != 0 ? "TRUE" : "FALSE";
    case Kind::Error: return "the error " + c.m_Text;
    }
    return "?";
}

// One cell as the JSON value of its column, or an error text.
bool CellValue(const XlsxCell& c, SheetColumnType type, eng::Json& out, std::string& why) {
    // A truly empty cell takes the default of its type: 0, 0.0 or "". A text cell of length zero
    // is not Empty, so a number column rejects it. On failure only the reason is set, and the
    // output is left alone.
    switch (type) {
    case SheetColumnType::Int:
        if (c.m_Kind == Kind::Empty) { out = eng::Json(0); return true; }
        // The range is tested before the cast, because casting a double outside the range of int
        // is undefined. 2.5 fails the floor test, as does NaN, while infinity passes it and is
        // stopped by the limits.
        if (c.m_Kind == Kind::Number && std::floor(c.m_Number) == c.m_Number &&
            c.m_Number >= double(std::numeric_limits<int>::min()) &&
            c.m_Number <= double(std::numeric_limits<int>::max())) {
            out = eng::Json(int(c.m_Number));
            return true;
        }
        why = "expected a whole number, found " + Shown(c);
        return false;
    case SheetColumnType::Float:
        if (c.m_Kind == Kind::Empty) { out = eng::Json(0.0); return true; }
        if (c.m_Kind == Kind::Number) { out = eng::Json(c.m_Number); return true; }
        why = "expected a number, found " + Shown(c);
        return false;
    case SheetColumnType::String:
        if (c.m_Kind == Kind::Empty) { out = eng::Json(""); return true; }
        if (c.m_Kind == Kind::Text) {
            if (!eng::IsValidUtf8(c.m_Text)) {
                why = "the text is not valid UTF-8";
                return false;
            }
            out = eng::Json(c.m_Text);
            return true;
        }
        if (c.m_Kind == Kind::Number) {
            // Ids typed as numbers ("1" in an Id column) read as their text.
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, c.m_Number);
            out = eng::Json(std::string(buf, r.ptr));
            return true;
        }
        why = "expected text, found " + Shown(c);
        return false;
    }
    return false;
}

} // namespace

std::string TableNameOf(const std::string& path) {
    // Without a slash the search gives npos, and adding 1 wraps to 0, so the whole name is kept.
    // "data/FoodSetListData.xlsx" gives "FoodSetListData".
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    for (const char* ext : {".xlsx", ".json"})
        if (name.ends_with(ext)) name.resize(name.size() - std::string_view(ext).size());
    return name;
}

ImportResult ImportWorkbook(const XlsxWorkbook& workbook, const SheetTable& table, const std::string& label) {
    ImportResult res;
    if (workbook.m_Sheets.empty()) {
        res.m_Errors.push_back(label + ": the workbook has no worksheets");
        return res;
    }
    eng::Json sheets = eng::Json::MakeArray();
    for (const XlsxSheet& sheet : workbook.m_Sheets) {
        const std::string at = label + ": sheet '" + sheet.m_Name + "'";
        // An empty cell name marks an error that concerns the whole sheet, such as a missing
        // column.
        auto error = [&](const std::string& cell, const std::string& what) {
            res.m_Errors.push_back(at + (cell.empty() ? "" : ", cell " + cell) + ": " + what);
        };
        if (sheet.m_Rows.empty()) {
            error("A1", "no header row (the first row names the columns)");
            // Skips only this sheet; the remaining ones are still checked.
            continue;
        }
        // Header row: column index of each table column.
        std::map<std::string, std::size_t> columnAt;
        // Marks the columns whose header was accepted. A rejected header stays unmarked, so the
        // values below it are reported too.
        std::vector<bool> named(sheet.m_Rows[0].size(), false);
        for (std::size_t c = 0; c < sheet.m_Rows[0].size(); ++c) {
            const XlsxCell& h = sheet.m_Rows[0][c];
            if (IsBlank(h)) continue;
            if (h.m_Kind != Kind::Text) {
                error(CellName(0, c), "a header must be a column name, found " + Shown(h));
                continue;
            }
            if (!table.FindColumn(h.m_Text)) {
                error(CellName(0, c), "unknown column \"" + h.m_Text + "\" for table " + table.m_Name);
                continue;
            }
            // The first column of a name wins, and its position is kept for the message.
            if (columnAt.count(h.m_Text)) {
                error(CellName(0, c), "column \"" + h.m_Text + "\" appears twice (first at " +
                                          CellName(0, columnAt[h.m_Text]) + ")");
                continue;
            }
            columnAt[h.m_Text] = c;
            named[c] = true;
        }
        for (const auto& col : table.m_Columns)
            if (!columnAt.count(col.m_Name)) error("", "missing column \"" + col.m_Name + "\" in the header row 1");

        // One past the last row to read. A header, three data rows and two blank ones give 4,
        // unless the table keeps blank rows. Blank rows between filled ones stay and become
        // entries of default values, so later rows keep their positions.
        std::size_t rowEnd = sheet.m_Rows.size();
        if (!table.m_KeepBlankRows)
            while (rowEnd > 1 && RowIsBlank(sheet.m_Rows[rowEnd - 1])) --rowEnd;
        const std::size_t dataRows = rowEnd - 1;
        if (dataRows < table.m_MinRows) {
            // Rows are counted from 0 in CellName, so this names the first row after the end: with
            // rowEnd at 4, cell A5.
            error(CellName(rowEnd, 0), "the worksheet ends at row " + std::to_string(rowEnd) + "; table " +
                                           table.m_Name + " reads " + std::to_string(table.m_MinRows) +
                                           " data rows (rows 2 to " + std::to_string(table.m_MinRows + 1) + ")");
        }

        eng::Json list = eng::Json::MakeArray();
        for (std::size_t r = 1; r < rowEnd; ++r) {
            const auto& cells = sheet.m_Rows[r];
            // A row can be wider than the header, so the index is checked against the size of
            // named before it is used.
            for (std::size_t c = 0; c < cells.size(); ++c)
                if ((c >= named.size() || !named[c]) && !IsBlank(cells[c]))
                    error(CellName(r, c), "holds " + Shown(cells[c]) + " under no column name");
            eng::Json param = eng::Json::MakeObject();
            for (const auto& col : table.m_Columns) {
                auto it = columnAt.find(col.m_Name);
                // The missing column was already reported once for the sheet, so it is not
                // repeated for every row.
                if (it == columnAt.end()) continue;
                const XlsxCell& cell = sheet.At(r, it->second);
                eng::Json v;
                std::string why;
                if (!CellValue(cell, col.m_Type, v, why)) {
                    error(CellName(r, it->second), "column " + col.m_Name + ": " + why);
                    continue;
                }
                param.Set(col.m_Name, std::move(v));
            }
            for (const auto& code : table.m_CodeColumns) {
                const eng::Json* v = param.Find(code);
                // The value is absent when its column is missing or its cell failed to convert,
                // and then an error already exists. An empty code is accepted silently. An unknown
                // one is only a warning, so the text still goes into the asset.
                if (!v || !table.m_IsCode || v->AsString().empty() || table.m_IsCode(v->AsString())) continue;
                res.m_Warnings.push_back(at + ", cell " + CellName(r, columnAt[code]) + ": \"" + v->AsString() +
                                         "\" is no code of table " + table.m_Name + "; it places nothing");
            }
            // Rows that had errors are pushed as well, possibly incomplete; the check after the
            // loop keeps them out of the result.
            list.Push(std::move(param));
        }
        eng::Json s = eng::Json::MakeObject();
        s.Set("name", sheet.m_Name);
        s.Set("list", std::move(list));
        sheets.Push(std::move(s));
    }
    if (res.Ok()) {
        res.m_Asset = eng::Json::MakeObject();
        res.m_Asset.Set("sheets", std::move(sheets));
    }
    return res;
}

} // namespace sheets
