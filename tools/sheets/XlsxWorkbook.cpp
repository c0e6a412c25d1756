/*
 * Reads the cell values of an .xlsx file out of its zip archive. OpenBytes follows the package
 * relationships to the workbook part, maps relationship ids to part names, loads the shared
 * strings and then has ReadSheet fill one XlsxSheet per listed worksheet. That order matters: a
 * cell of type "s" holds just an index into the shared strings, and a worksheet's part is found
 * through the id map. The worksheets add to one running slot count, so the size limit holds for
 * the workbook as a whole. The first failure in OpenBytes ends the reading and leaves the workbook
 * without sheets.
 */
#include "tools/sheets/XlsxWorkbook.h"

#include <charconv>
#include <cstring>
#include <map>
#include <sstream>

#include <tinyxml2.h>
#include <zip.h>

#include "engine/core/FileUtil.h"

namespace sheets {
namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

// Element and attribute names without their namespace prefix, so files that
// write "x:row" read like files that write "row".
const char* LocalName(const char* name) {
    // The result points into the given name and lives as long as it does. A name without a colon
    // comes back whole.
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool Is(const XMLElement* e, const char* local) { return std::strcmp(LocalName(e->Name()), local) == 0; }

// Finds the first direct child with this local name, or null. A null e also gives null, so the
// result of another lookup can be passed in unchecked.
const XMLElement* Child(const XMLElement* e, const char* local) {
    for (const XMLElement* c = e ? e->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
        if (Is(c, local)) return c;
    return nullptr;
}

// Visits direct children in document order, which is what gives the shared strings their indexes
// in OpenBytes.
template <class F> void ForChildren(const XMLElement* e, const char* local, F&& f) {
    for (const XMLElement* c = e ? e->FirstChildElement() : nullptr; c; c = c->NextSiblingElement())
        if (Is(c, local)) f(c);
}

// Here e must not be null. The returned text belongs to the XML document and is gone when the
// document is.
const char* Attr(const XMLElement* e, const char* local) {
    for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
        if (std::strcmp(LocalName(a->Name()), local) == 0) return a->Value();
    return nullptr;
}

// Text strings may escape characters as "_xHHHH_" (Excel writes a carriage
// return as "_x000D_"); "_x005F_" escapes the underscore itself.
std::string UnescapeXString(const std::string& s) {
    if (s.find("_x") == std::string::npos) return s;
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        // An escape is seven characters: "_x", four hex digits, "_". The size test comes first so
        // that s[i + 6] stays in range.
        if (i + 7 <= s.size() && s[i] == '_' && s[i + 1] == 'x' && s[i + 6] == '_') {
            // The value picks the UTF-8 length below: 0x0D stays one byte, 0xE9 becomes C3 A9, and
            // 0x20AC becomes E2 82 AC.
            unsigned v = 0;
            auto r = std::from_chars(s.data() + i + 2, s.data() + i + 6, v, 16);
            // Both tests are needed: from_chars stops at the first character that is not a hex
            // digit and still reports success, so "_x00G0_" would pass as 0. Such text is copied
            // unchanged.
            if (r.ec == std::errc() && r.ptr == s.data() + i + 6) {
                // Encode the code unit as UTF-8 (surrogates do not occur here).
                if (v < 0x80) out += char(v);
                else if (v < 0x800) { out += char(0xC0 | (v >> 6)); out += char(0x80 | (v & 0x3F)); }
                else { out += char(0xE0 | (v >> 12)); out += char(0x80 | ((v >> 6) & 0x3F)); out += char(0x80 | (v & 0x3F)); }
                // Steps over the whole escape, so a decoded underscore cannot begin another one:
                // "_x005F_x000D_" gives the text "_x000D_", not a carriage return.
                i += 7;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

// The text of a string item: a plain <t>, or rich-text runs <r><t>; phonetic
// guides (<rPh>, the furigana Japanese editions add) are not part of the value.
std::string StringItemText(const XMLElement* si) {
    std::string out;
    for (const XMLElement* c = si->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (Is(c, "t")) {
            // GetText gives null for an empty <t/>, and null must not be appended to a
            // std::string.
            if (const char* t = c->GetText()) out += t;
        } else if (Is(c, "r")) {
            if (const XMLElement* t = Child(c, "t"); t && t->GetText()) out += t->GetText();
        }
    }
    return UnescapeXString(out);
}

// Parses "B12" into row 11, column 1.
bool ParseCellRef(const char* ref, std::size_t& row, std::size_t& col) {
    // Letters count in base 26 with digits 1 to 26, so "AB" is 1 * 26 + 2 = 28, which becomes
    // column 27 below.
    std::size_t c = 0, i = 0;
    while (ref[i] >= 'A' && ref[i] <= 'Z') c = c * 26 + std::size_t(ref[i++] - 'A' + 1);
    // Refuses a reference that does not start with a capital letter, and columns beyond 16384
    // ("XFD"), the last one an Excel sheet has.
    if (i == 0 || c > 16384) return false;
    std::size_t r = 0;
    auto res = std::from_chars(ref + i, ref + std::strlen(ref), r);
    // The number must run to the end of the text and lie within Excel's 1048576 rows, so "B12x"
    // and "B0" both fail.
    if (res.ec != std::errc() || *res.ptr != '\0' || r == 0 || r > 1048576) return false;
    // The outputs are written only on success; a refused reference leaves the caller's values
    // alone.
    row = r - 1;
    col = c - 1;
    return true;
}

// Owns one open archive and reads parts from it by name. Open must have succeeded before Has or
// Read is called.
class ZipReader {
public:
    ~ZipReader() { if (m_Zip) zip_discard(m_Zip); }

    bool Open(const std::string& bytes, std::string& error) {
        zip_error_t ze;
        zip_error_init(&ze);
        // The 0 tells libzip not to take over the buffer, and it makes no copy either, so bytes
        // must outlive this reader.
        zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
        if (src) m_Zip = zip_open_from_source(src, ZIP_RDONLY, &ze);
        if (!m_Zip) {
            error = std::string("not a zip archive (") + zip_error_strerror(&ze) + ")";
            // A successful open hands src to the archive. After a failed one it still belongs to
            // this function and has to be freed here.
            if (src) zip_source_free(src);
            zip_error_fini(&ze);
            return false;
        }
        zip_error_fini(&ze);
        return true;
    }

    bool Has(const std::string& name) const { return zip_name_locate(m_Zip, name.c_str(), 0) >= 0; }

    bool Read(const std::string& name, std::string& out, std::string& error) const {
        zip_int64_t idx = zip_name_locate(m_Zip, name.c_str(), 0);
        zip_stat_t st;
        if (idx < 0 || zip_stat_index(m_Zip, zip_uint64_t(idx), 0, &st) != 0) {
            error = "part '" + name + "' is missing";
            return false;
        }
        // st.size is the unpacked size the archive states. It is checked against 1 << 28 =
        // 268435456 bytes before the buffer is allocated to that size.
        if (st.size > (zip_uint64_t(1) << 28)) {
            error = "part '" + name + "' is too large";
            return false;
        }
        zip_file_t* f = zip_fopen_index(m_Zip, zip_uint64_t(idx), 0);
        if (!f) {
            error = "part '" + name + "' cannot be opened (" + zip_strerror(m_Zip) + ")";
            return false;
        }
        out.resize(st.size);
        zip_int64_t n = zip_fread(f, out.data(), out.size());
        zip_fclose(f);
        // A negative count is a read error and a smaller one a part that ends early. The sign is
        // tested first because the cast would turn a negative count into a huge one.
        if (n < 0 || zip_uint64_t(n) != st.size) {
            error = "part '" + name + "' is damaged";
            return false;
        }
        return true;
    }

private:
    zip_t* m_Zip = nullptr;
};

bool ParseXml(const ZipReader& zip, const std::string& name, XMLDocument& doc, std::string& error) {
    std::string text;
    if (!zip.Read(name, text, error)) return false;
    // The document keeps its own copy of the text, so it stays usable after text is gone.
    // Requiring a root element lets callers use RootElement() without a null check.
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        error = "part '" + name + "' is not well-formed XML (line " + std::to_string(doc.ErrorLineNum()) + ": " +
                (doc.ErrorStr() ? doc.ErrorStr() : "?") + ")";
        return false;
    }
    return true;
}

// Resolves a relationship target against the folder of the part that names it.
std::string ResolveTarget(const std::string& baseDir, const std::string& target) {
    // Targets starting with "/" count from the archive root: "/xl/a.xml" becomes "xl/a.xml".
    // Others are relative, so "worksheets/sheet1.xml" with base "xl/" becomes
    // "xl/worksheets/sheet1.xml". The result has no leading slash, as names in the zip have none.
    std::string path = target.starts_with('/') ? target.substr(1) : baseDir + target;
    // Fold "a/../b" segments, which some writers use.
    std::vector<std::string> parts;
    std::stringstream ss(path);
    for (std::string seg; std::getline(ss, seg, '/');) {
        // A ".." with no folder left to leave is dropped, so the path cannot climb above the root.
        if (seg == "..") { if (!parts.empty()) parts.pop_back(); }
        else if (!seg.empty() && seg != ".") parts.push_back(seg);
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

// Row and cell slots a workbook may take, gaps included (a reference far
// down or right costs every slot before it): far beyond any level table,
// small enough that a hostile file cannot exhaust memory.
constexpr std::size_t MaxCells = 4u << 20;

// Fills sheet.m_Rows from one worksheet part, placing cells by their references or, without one,
// by their order. storedCells carries on from the worksheets read before; sheet.m_Name must
// already be set, as the messages use it.
bool ReadSheet(const ZipReader& zip, const std::string& part, const std::vector<std::string>& shared,
               XlsxSheet& sheet, std::size_t& storedCells, std::string& error) {
    XMLDocument doc;
    if (!ParseXml(zip, part, doc, error)) return false;
    const XMLElement* data = Child(doc.RootElement(), "sheetData");
    if (!data) return true;   // a worksheet without cells
    std::size_t nextRow = 0;
    for (const XMLElement* rowEl = data->FirstChildElement(); rowEl; rowEl = rowEl->NextSiblingElement()) {
        if (!Is(rowEl, "row")) continue;
        // A row without a number follows the one before it: after r="5" the next such row is sheet
        // row 6, index 5.
        std::size_t r = nextRow;
        if (const char* rAttr = Attr(rowEl, "r")) {
            unsigned long long v = 0;
            auto res = std::from_chars(rAttr, rAttr + std::strlen(rAttr), v);
            if (res.ec != std::errc() || *res.ptr || v == 0 || v > 1048576) {
                error = "sheet '" + sheet.m_Name + "': bad row number '" + rAttr + "'";
                return false;
            }
            r = std::size_t(v - 1);
        }
        nextRow = r + 1;
        // Rows only grow. A number lower than or equal to an earlier one goes back to the existing
        // row and adds its cells there.
        if (sheet.m_Rows.size() < r + 1) {
            // Charged before the resize, so the limit stops the allocation itself. If the first
            // row stored is r="1000" it costs 1000 slots, and a cell D1000 in it costs 4 more.
            storedCells += r + 1 - sheet.m_Rows.size();
            if (storedCells > MaxCells) {
                error = "sheet '" + sheet.m_Name + "', row " + std::to_string(r + 1) + ": more than " +
                        std::to_string(MaxCells) + " rows and cells in the workbook";
                return false;
            }
            sheet.m_Rows.resize(r + 1);
        }
        std::size_t nextCol = 0;
        for (const XMLElement* c = rowEl->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (!Is(c, "c")) continue;
            // Presets for a cell without a reference: it sits right after the previous cell of
            // this row.
            std::size_t row = r, col = nextCol;
            if (const char* ref = Attr(c, "r")) {
                // A reference must agree with the row element around it, since the cell is stored
                // in m_Rows[r] whatever row the reference names.
                if (!ParseCellRef(ref, row, col) || row != r) {
                    error = "sheet '" + sheet.m_Name + "': bad cell reference '" + ref + "' in row " +
                            std::to_string(r + 1);
                    return false;
                }
            }
            nextCol = col + 1;
            XlsxCell cell;
            const char* type = Attr(c, "t");
            // The format defines "n", a number, as the type of a cell that has no t attribute.
            std::string t = type ? type : "n";
            const XMLElement* v = Child(c, "v");
            const char* vText = v && v->GetText() ? v->GetText() : nullptr;
            const std::string where = "sheet '" + sheet.m_Name + "', cell " + CellName(row, col);
            if (t == "inlineStr") {
                if (const XMLElement* is = Child(c, "is")) {
                    cell.m_Kind = XlsxCell::Kind::Text;
                    cell.m_Text = StringItemText(is);
                }
            } else if (!vText) {
                // A formatted cell without a value: empty.
            } else if (t == "s") {
                std::size_t idx = 0;
                auto res = std::from_chars(vText, vText + std::strlen(vText), idx);
                // Checks the whole text and the range before indexing. A workbook without shared
                // strings has an empty list, so any index fails here.
                if (res.ec != std::errc() || *res.ptr || idx >= shared.size()) {
                    error = where + ": shared string " + vText + " does not exist";
                    return false;
                }
                cell.m_Kind = XlsxCell::Kind::Text;
                cell.m_Text = shared[idx];
            } else if (t == "str" || t == "d") {
                cell.m_Kind = XlsxCell::Kind::Text;
                cell.m_Text = UnescapeXString(vText);
            } else if (t == "b") {
                cell.m_Kind = XlsxCell::Kind::Bool;
                cell.m_Number = std::strcmp(vText, "0") == 0 ? 0.0 : 1.0;
            } else if (t == "e") {
                cell.m_Kind = XlsxCell::Kind::Error;
                cell.m_Text = vText;
            } else if (t == "n") {
                double d = 0;
                const char* end = vText + std::strlen(vText);
                auto res = std::from_chars(vText, end, d);
                // from_chars ignores the locale, so the decimal sign is always a point. Trailing
                // text and values a double cannot hold, such as "1e999", are refused.
                if (res.ec != std::errc() || res.ptr != end) {
                    error = where + ": bad number '" + vText + "'";
                    return false;
                }
                cell.m_Kind = XlsxCell::Kind::Number;
                cell.m_Number = d;
            } else {
                error = where + ": unknown cell type '" + t + "'";
                return false;
            }
            // Empty cells are stored too and lengthen the row. If two cells name the same place,
            // the later one wins.
            auto& cells = sheet.m_Rows[r];
            if (cells.size() < col + 1) {
                // Gaps count as well. A row whose single cell is in column XFD costs 1 + 16384
                // slots, so 255 such rows fit under the 4194304 limit and the next one fails.
                storedCells += col + 1 - cells.size();
                if (storedCells > MaxCells) {
                    error = where + ": more than " + std::to_string(MaxCells) + " rows and cells in the workbook";
                    return false;
                }
                cells.resize(col + 1);
            }
            cells[col] = std::move(cell);
        }
    }
    return true;
}

} // namespace

const XlsxCell& XlsxSheet::At(std::size_t row, std::size_t col) const {
    // One shared empty cell answers for positions outside the grid, so callers can probe any row
    // and column without checking sizes, also in rows of uneven length.
    static const XlsxCell empty;
    if (row >= m_Rows.size() || col >= m_Rows[row].size()) return empty;
    return m_Rows[row][col];
}

std::string ColumnName(std::size_t col) {
    std::string s;
    // There is no zero digit in column names, hence the c - 1 in both places. For column 27, c =
    // 28 gives 'B' (27 % 26 = 1), then c = 27 / 26 = 1 gives 'A' in front of it: "AB". Column 25
    // gives 'Z' and stops.
    for (std::size_t c = col + 1; c > 0; c = (c - 1) / 26) s.insert(s.begin(), char('A' + (c - 1) % 26));
    return s;
}

std::string CellName(std::size_t row, std::size_t col) { return ColumnName(col) + std::to_string(row + 1); }

bool XlsxWorkbook::Open(const std::string& path, std::string& error) {
    std::string bytes;
    // If the file cannot be read, the sheets of an earlier load stay in place; from OpenBytes on
    // they are cleared.
    if (!eng::ReadWholeFile(path, bytes)) {
        error = path + ": cannot be read";
        return false;
    }
    return OpenBytes(bytes, path, error);
}

bool XlsxWorkbook::OpenBytes(const std::string& bytes, const std::string& label, std::string& error) {
    m_Sheets.clear();
    // Puts the label before the message and drops the sheets read so far, so a caller never sees
    // half a workbook. It returns false so that it can be used in a return statement.
    auto fail = [&](const std::string& why) {
        error = label + ": " + why;
        m_Sheets.clear();
        return false;
    };
    ZipReader zip;
    std::string why;
    if (!zip.Open(bytes, why)) return fail(why);

    // The package relationships name the workbook part (normally xl/workbook.xml).
    std::string workbookPart = "xl/workbook.xml";
    // Without this part the usual name above is used.
    if (zip.Has("_rels/.rels")) {
        XMLDocument rels;
        if (!ParseXml(zip, "_rels/.rels", rels, why)) return fail(why);
        // Types are matched by their ending because the strict and transitional forms of the
        // format use different URI prefixes.
        ForChildren(rels.RootElement(), "Relationship", [&](const XMLElement* r) {
            const char* type = Attr(r, "Type");
            const char* target = Attr(r, "Target");
            if (type && target && std::string_view(type).ends_with("/officeDocument"))
                workbookPart = ResolveTarget("", target);
        });
    }
    // Without a slash, rfind gives npos, npos + 1 wraps to 0 and the folder is empty. For
    // "xl/workbook.xml" the folder is "xl/" and the relationships are in
    // "xl/_rels/workbook.xml.rels".
    const std::string baseDir = workbookPart.substr(0, workbookPart.rfind('/') + 1);
    const std::string relsPart = baseDir + "_rels/" + workbookPart.substr(baseDir.size()) + ".rels";

    XMLDocument wb, wbRels;
    if (!ParseXml(zip, workbookPart, wb, why)) return fail(why);
    if (!ParseXml(zip, relsPart, wbRels, why)) return fail(why);
    std::map<std::string, std::string> targets;
    std::string sharedPart;
    ForChildren(wbRels.RootElement(), "Relationship", [&](const XMLElement* r) {
        const char* id = Attr(r, "Id");
        const char* type = Attr(r, "Type");
        const char* target = Attr(r, "Target");
        if (!id || !target) return;
        targets[id] = ResolveTarget(baseDir, target);
        if (type && std::string_view(type).ends_with("/sharedStrings")) sharedPart = targets[id];
    });

    std::vector<std::string> shared;
    // The shared strings are optional; a workbook without text cells may have none.
    if (!sharedPart.empty() && zip.Has(sharedPart)) {
        XMLDocument sst;
        if (!ParseXml(zip, sharedPart, sst, why)) return fail(why);
        // Empty items are added too. Leaving one out would shift the index of each string after
        // it.
        ForChildren(sst.RootElement(), "si", [&](const XMLElement* si) { shared.push_back(StringItemText(si)); });
    }

    std::size_t storedCells = 0;
    const XMLElement* sheetsEl = Child(wb.RootElement(), "sheets");
    if (!sheetsEl) return fail("the workbook lists no worksheets");
    for (const XMLElement* s = sheetsEl->FirstChildElement(); s; s = s->NextSiblingElement()) {
        if (!Is(s, "sheet")) continue;
        const char* name = Attr(s, "name");
        // Matches "r:id", since the prefix is dropped; "sheetId" is a different local name and is
        // not picked up.
        const char* rid = Attr(s, "id");
        XlsxSheet sheet;
        sheet.m_Name = name ? name : "";
        auto it = rid ? targets.find(rid) : targets.end();
        // Covers both a missing id and an id without a relationship, because rid being null also
        // yields end().
        if (it == targets.end()) return fail("worksheet '" + sheet.m_Name + "' has no part");
        if (!ReadSheet(zip, it->second, shared, sheet, storedCells, why)) return fail(why);
        m_Sheets.push_back(std::move(sheet));
    }
    return true;
}

} // namespace sheets
