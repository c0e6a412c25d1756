/*
 * Builds an .xlsx workbook in memory and, through Save, on disk. Build turns each worksheet into
 * XML and gathers the distinct texts on the way, so the shared string part can be written only
 * after the last worksheet. It then writes the content types, relationships and workbook part,
 * whose ids and part names have to agree with each other, and hands the parts to ZipParts.
 * ZipParts packs them with ZipWriter, which keeps the data alive until Finish closes the archive
 * and reads its bytes back.
 */
#include "tools/sheets/XlsxWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <list>
#include <map>

#include <zip.h>

#include "tools/sheets/XlsxWorkbook.h"

namespace sheets {
namespace {

// Accepts both cases because UnescapeXString in the reader decodes both.
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Appends s to out as XML text that is also valid inside a double-quoted attribute; Build uses it
// for worksheet names and shared strings.
void Escape(std::string& out, std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Text that itself reads "_xHHHH_" keeps its underscore escaped, or
        // readers would decode it.
        if (c == '_' && i + 6 < s.size() && s[i + 1] == 'x' && IsHex(s[i + 2]) && IsHex(s[i + 3]) &&
            IsHex(s[i + 4]) && IsHex(s[i + 5]) && s[i + 6] == '_') {
            // Only the underscore is replaced and the rest follows as ordinary text: "_x000D_"
            // becomes "_x005F_x000D_", which the reader turns back into "_x000D_".
            out += "_x005F_";
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
            // negative and pass as control characters. A carriage return is escaped as "_x000D_",
            // since XML parsers turn a raw one into a line feed.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') {
                // XML 1.0 cannot carry these; the workbook escape form can.
                char buf[8];
                // Seven characters and the closing zero fill buf exactly.
                std::snprintf(buf, sizeof buf, "_x%04X_", unsigned(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
}

std::string NumberText(double d) {
    char buf[32];
    // Gives the shortest text that reads back as the same double, whatever the locale: 0.1 is
    // "0.1" and 3.0 is "3". The longest such text has 24 characters, so buf is large enough.
    // to_chars writes no closing zero, hence the length from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// Left open on purpose: Build appends one Override per worksheet and then the closing </Types>.
const char* ContentTypesHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/xl/sharedStrings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";

// The target must stay equal to the name Build gives the workbook part, as readers find the
// workbook through it.
const char* RootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

// Fonts: regular, bold. Fills: the two every workbook carries, then pale grey.
// Borders: none, thin. Cell formats: plain, header (bold on grey, bordered), grid (bordered).
const char* Styles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill>"
    "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFDDDDDD\"/><bgColor indexed=\"64\"/></patternFill></fill>"
    "</fills>"
    "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
    "<border><left style=\"thin\"><color rgb=\"FF999999\"/></left><right style=\"thin\"><color rgb=\"FF999999\"/></right>"
    "<top style=\"thin\"><color rgb=\"FF999999\"/></top><bottom style=\"thin\"><color rgb=\"FF999999\"/></bottom>"
    "<diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" applyFill=\"1\" "
    "applyBorder=\"1\"/>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

// Writes a zip archive into a memory buffer. The calls go in order: check Ok, Add each part, then
// Finish once. Finish closes the archive, so nothing can be added after it.
class ZipWriter {
public:
    ZipWriter() {
        zip_error_t ze;
        zip_error_init(&ze);
        m_Source = zip_source_buffer_create(nullptr, 0, 0, &ze);
        if (m_Source) {
            // Takes a second reference for this class. zip_close releases the one the archive
            // holds, and without this one the buffer would be gone before Finish could read it.
            zip_source_keep(m_Source);
            m_Zip = zip_open_from_source(m_Source, ZIP_TRUNCATE, &ze);
        }
        zip_error_fini(&ze);
    }
    ~ZipWriter() {
        // An archive that was not finished is dropped unwritten. m_Data is destroyed after this
        // body, so the buffers outlast the archive that refers to them.
        if (m_Zip) zip_discard(m_Zip);
        if (m_Source) zip_source_free(m_Source);
    }

    bool Ok() const { return m_Zip != nullptr; }

    // The copy in m_Data is what the archive refers to, so the caller's string may go right after
    // the call. A part with a name already added replaces the earlier one.
    bool Add(const std::string& name, std::string data) {
        m_Data.push_back(std::move(data));
        const std::string& d = m_Data.back();
        zip_source_t* s = zip_source_buffer(m_Zip, d.data(), d.size(), 0);
        if (!s) return false;
        zip_int64_t idx = zip_file_add(m_Zip, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            // The archive takes over the source only when the add succeeds; otherwise it has to be
            // freed here.
            zip_source_free(s);
            return false;
        }
        // A fixed time stamp keeps regenerated workbooks identical.
        zip_file_set_mtime(m_Zip, zip_uint64_t(idx), 315532800 + 86400 * 365 * 20, 0);
        return true;
    }

    bool Finish(std::string& bytes, std::string& error) {
        // Closing is what writes the archive into m_Source. If it fails, m_Zip stays valid, so its
        // error text can be read here and the destructor discards it.
        if (zip_close(m_Zip) != 0) {
            error = std::string("cannot write the archive: ") + zip_strerror(m_Zip);
            return false;
        }
        // A successful close has freed the archive, so the pointer is cleared to keep the
        // destructor from discarding it again.
        m_Zip = nullptr;
        zip_stat_t st;
        // The size comes from the source after closing, because the archive's length is not known
        // earlier. The source must be opened before it can be read.
        if (zip_source_stat(m_Source, &st) != 0 || zip_source_open(m_Source) != 0) {
            error = "cannot read the archive back";
            return false;
        }
        bytes.resize(st.size);
        zip_int64_t n = zip_source_read(m_Source, bytes.data(), bytes.size());
        zip_source_close(m_Source);
        if (n < 0 || zip_uint64_t(n) != st.size) {
            error = "cannot read the archive back";
            return false;
        }
        return true;
    }

private:
    zip_source_t* m_Source = nullptr;
    zip_t* m_Zip = nullptr;
    std::list<std::string> m_Data;   // libzip reads the buffers at close; a list never moves them
};

} // namespace

// Grows the sheet as far as needed and never shrinks it, so cells can be set in any order. Setting
// a cell again replaces both its value and its style.
void XlsxWriter::Sheet::Set(std::size_t row, std::size_t col, Value v, Style style) {
    if (m_Rows.size() <= row) m_Rows.resize(row + 1);
    auto& cells = m_Rows[row];
    if (cells.size() <= col) cells.resize(col + 1);
    cells[col] = Cell{std::move(v), style};
}

void XlsxWriter::Sheet::SetWidth(std::size_t col, double width) {
    // Columns skipped over get 0, which Build takes as "no width given".
    if (m_ColumnWidths.size() <= col) m_ColumnWidths.resize(col + 1, 0.0);
    m_ColumnWidths[col] = width;
}

XlsxWriter::Sheet& XlsxWriter::AddSheet(const std::string& name) {
    m_Sheets.push_back(Sheet{});
    // The name is not checked here; Build refuses bad and repeated names.
    m_Sheets.back().m_Name = name;
    return m_Sheets.back();
}

// Errors found while the XML is put together return before bytes is touched. The sheets are not
// changed, so the same writer can be built again.
bool XlsxWriter::Build(std::string& bytes, std::string& error) const {
    if (m_Sheets.empty()) {
        error = "a workbook needs at least one worksheet";
        return false;
    }
    // Gives each distinct text its index, in order of first use. strings points at the keys of
    // this map, which works because std::map never moves its entries.
    std::map<std::string, std::size_t> stringIndex;
    std::vector<const std::string*> strings;
    std::size_t stringRefs = 0;
    std::vector<std::string> sheetXml;
    for (const Sheet& sheet : m_Sheets) {
        // Excel does not accept such names. The length is counted in bytes.
        if (sheet.m_Name.empty() || sheet.m_Name.size() > 31 ||
            sheet.m_Name.find_first_of("[]:*?/\\") != std::string::npos) {
            error = "bad worksheet name '" + sheet.m_Name + "'";
            return false;
        }
        // Compares addresses to leave out the sheet itself, and looks at the others on both sides
        // of it.
        for (const Sheet& other : m_Sheets)
            if (&other != &sheet && other.m_Name == sheet.m_Name) {
                error = "two worksheets are named '" + sheet.m_Name + "'";
                return false;
            }
        std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
        // Despite its name this is a count, the length of the longest row, hence the - 1 below.
        // Three rows with at most four cells give "A1:D3"; a sheet without cells gives just "A1".
        std::size_t lastCol = 0;
        for (const auto& r : sheet.m_Rows) lastCol = std::max(lastCol, r.size());
        x += "<dimension ref=\"A1";
        if (!sheet.m_Rows.empty() && lastCol > 0) x += ":" + CellName(sheet.m_Rows.size() - 1, lastCol - 1);
        x += "\"/>";
        x += "<sheetViews><sheetView workbookViewId=\"0\"";
        // The first worksheet is the one shown when the workbook is opened.
        x += &sheet == &m_Sheets.front() ? " tabSelected=\"1\">" : ">";
        if (sheet.m_FreezeHeader)
            x += "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>";
        x += "</sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
        bool anyWidth = false;
        for (double w : sheet.m_ColumnWidths) anyWidth = anyWidth || w > 0;
        // The format does not allow an empty <cols>, so it is written only if there is a column to
        // put in it. It also has to come before <sheetData>.
        if (anyWidth) {
            x += "<cols>";
            for (std::size_t c = 0; c < sheet.m_ColumnWidths.size(); ++c) {
                if (sheet.m_ColumnWidths[c] <= 0) continue;
                // Column numbers count from 1 here; min and max are equal, so each entry covers
                // one column.
                std::string n = std::to_string(c + 1);
                x += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"" + NumberText(sheet.m_ColumnWidths[c]) +
                     "\" customWidth=\"1\"/>";
            }
            x += "</cols>";
        }
        x += "<sheetData>";
        for (std::size_t r = 0; r < sheet.m_Rows.size(); ++r) {
            // Rows without cells are written as well, so XlsxWorkbook finds blank rows in their
            // places, also at the end.
            x += "<row r=\"" + std::to_string(r + 1) + "\">";
            const auto& cells = sheet.m_Rows[r];
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const Cell& cell = cells[c];
                const bool empty = std::holds_alternative<std::monostate>(cell.m_Value);
                // An unstyled empty cell needs no element, as the others carry their own
                // references. A styled one is still written, or its border and fill would be lost.
                if (empty && cell.m_Style == Style::Plain) continue;
                x += "<c r=\"" + CellName(r, c) + "\"";
                // The enum value is used directly as an index into the cellXfs list in Styles, so
                // the two must keep the same order: plain 0, header 1, grid 2.
                if (cell.m_Style != Style::Plain) x += " s=\"" + std::to_string(int(cell.m_Style)) + "\"";
                if (const double* d = std::get_if<double>(&cell.m_Value)) {
                    // to_chars would write "inf" or "nan", which is no number to a spreadsheet.
                    if (!std::isfinite(*d)) {
                        error = "sheet '" + sheet.m_Name + "', cell " + CellName(r, c) + ": not a finite number";
                        return false;
                    }
                    x += "><v>" + NumberText(*d) + "</v></c>";
                } else if (const std::string* s = std::get_if<std::string>(&cell.m_Value)) {
                    // strings.size() is the index a new text will get once it is pushed; a known
                    // text keeps its old one. The cells "a", "b", "a" get 0, 1, 0, with two
                    // entries in strings and stringRefs at 3.
                    auto [it, added] = stringIndex.emplace(*s, strings.size());
                    if (added) strings.push_back(&it->first);
                    ++stringRefs;
                    x += " t=\"s\"><v>" + std::to_string(it->second) + "</v></c>";
                } else {
                    x += "/>";
                }
            }
            x += "</row>";
        }
        x += "</sheetData></worksheet>";
        sheetXml.push_back(std::move(x));
    }

    std::string types = ContentTypesHead;
    std::string wb = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                     "<bookViews><workbookView/></bookViews><sheets>";
    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < m_Sheets.size(); ++i) {
        // Worksheet i gets the number i + 1 as its sheet id, relationship id and file name. The
        // parts list below numbers the files in the same way, and the two must match.
        const std::string n = std::to_string(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        wb += "<sheet name=\"";
        // A worksheet name may hold characters such as "&" or a quote, which would break the
        // attribute.
        Escape(wb, m_Sheets[i].m_Name);
        wb += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet" + n + ".xml\"/>";
    }
    // The ids after the worksheets' own: with three worksheets (rId1 to rId3) the styles are rId4
    // and the shared strings rId5.
    const std::string styleId = std::to_string(m_Sheets.size() + 1);
    const std::string sstId = std::to_string(m_Sheets.size() + 2);
    rels += "<Relationship Id=\"rId" + styleId +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
            "Target=\"styles.xml\"/>"
            "<Relationship Id=\"rId" + sstId +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
            "Target=\"sharedStrings.xml\"/></Relationships>";
    types += "</Types>";
    wb += "</sheets></workbook>";

    std::string sst = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
                      std::to_string(stringRefs) + "\" uniqueCount=\"" + std::to_string(strings.size()) + "\">";
    // Written in index order, because a cell refers to its text by position alone.
    for (const std::string* s : strings) {
        // The attribute asks readers to keep spaces at the start and end of the text.
        sst += "<si><t xml:space=\"preserve\">";
        Escape(sst, *s);
        sst += "</t></si>";
    }
    sst += "</sst>";

    // Names here have no leading slash, while the content types write the same parts with one.
    // Renaming a part means changing its entry there and its relationship target too.
    std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml", types},   {"_rels/.rels", RootRels},       {"xl/workbook.xml", wb},
        {"xl/_rels/workbook.xml.rels", rels}, {"xl/styles.xml", Styles}, {"xl/sharedStrings.xml", sst},
    };
    for (std::size_t i = 0; i < sheetXml.size(); ++i)
        parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", std::move(sheetXml[i]));
    return ZipParts(parts, bytes, error);
}

// Packs name and data pairs into a zip in the given order. If adding a part fails, bytes stays as
// it was and the unfinished archive is discarded on return.
bool ZipParts(const std::vector<std::pair<std::string, std::string>>& parts, std::string& bytes, std::string& error) {
    ZipWriter zip;
    if (!zip.Ok()) {
        error = "cannot start an archive";
        return false;
    }
    for (const auto& [name, data] : parts)
        if (!zip.Add(name, data)) {
            error = "cannot add part '" + name + "' to the archive";
            return false;
        }
    return zip.Finish(bytes, error);
}

bool XlsxWriter::Save(const std::string& path, std::string& error) const {
    std::string bytes;
    // Built before the file is opened: opening truncates it, so a failed build leaves an existing
    // file as it was.
    if (!Build(bytes, error)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open also ends up here, since the stream is then already in its failed state and
    // the write does nothing.
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace sheets
