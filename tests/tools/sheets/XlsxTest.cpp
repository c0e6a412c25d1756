// Workbook reading and writing: what our writer stores comes back unchanged,
// and the reader copes with what other spreadsheet programs write.
#include <gtest/gtest.h>

#include "tools/sheets/XlsxWorkbook.h"
#include "tools/sheets/XlsxWriter.h"

namespace {

using sheets::XlsxCell;
using sheets::XlsxWorkbook;
using sheets::XlsxWriter;
using Kind = XlsxCell::Kind;

// Uses EXPECT rather than ASSERT because ASSERT can only return from a void function. After a
// failure the test goes on with whatever was read, so callers check the sheet count before they
// index.
XlsxWorkbook ReadBack(const XlsxWriter& w) {
    std::string bytes, err;
    EXPECT_TRUE(w.Build(bytes, err)) << err;
    XlsxWorkbook wb;
    EXPECT_TRUE(wb.OpenBytes(bytes, "t.xlsx", err)) << err;
    return wb;
}

TEST(Xlsx, WriterValuesReadBackUnchanged) {
    XlsxWriter w;
    // This reference is last used before the next AddSheet, so the test does not rely on it
    // staying valid after that call.
    auto& a = w.AddSheet("激やせ");
    // The texts cover what XML would change or refuse: outer spaces, markup characters, line
    // breaks and tabs, a control character XML 1.0 cannot hold, and a literal _x0041_ that would
    // come back as "A" unless the writer escapes it. The control character's literal is split
    // because the c of "ctl" is a hex digit and would join the escape.
    const std::vector<std::string> texts = {"食",  " 壁", "WD ", "a&b<c>\"d\"", "two\nlines", "tab\there",
                                            "\x01" "ctl", "_x0041_ kept"};
    for (std::size_t i = 0; i < texts.size(); ++i) a.Set(i, 0, texts[i]);
    a.Set(0, 1, 15.0);
    a.Set(1, 1, -2.5);
    // Compared for exact equality below, so the number text in the file must carry enough digits
    // to give back the same double.
    a.Set(2, 1, 1e-7);
    w.AddSheet("B");
    XlsxWorkbook wb = ReadBack(w);
    ASSERT_EQ(wb.m_Sheets.size(), 2u);
    EXPECT_EQ(wb.m_Sheets[0].m_Name, "激やせ");
    EXPECT_EQ(wb.m_Sheets[1].m_Name, "B");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const XlsxCell& c = wb.m_Sheets[0].At(i, 0);
        EXPECT_EQ(c.m_Kind, Kind::Text) << i;
        EXPECT_EQ(c.m_Text, texts[i]) << i;
    }
    EXPECT_EQ(wb.m_Sheets[0].At(0, 1).m_Number, 15.0);
    EXPECT_EQ(wb.m_Sheets[0].At(1, 1).m_Number, -2.5);
    EXPECT_EQ(wb.m_Sheets[0].At(2, 1).m_Number, 1e-7);
    EXPECT_TRUE(wb.m_Sheets[1].m_Rows.empty());
}

TEST(Xlsx, StyledBlankRowsKeepTheirPlaces) {
    XlsxWriter w;
    auto& s = w.AddSheet("S");
    s.Set(0, 0, "ZSize");
    s.Set(1, 0, 10.0);
    // Rows 2 to 9 get a style in column C but no value. The last of them, row index 9, is what
    // makes the row count 10.
    for (std::size_t r = 2; r <= 9; ++r) s.Set(r, 2, XlsxWriter::Value(), XlsxWriter::Style::Grid);
    s.Set(4, 1, "食");
    XlsxWorkbook wb = ReadBack(w);
    ASSERT_EQ(wb.m_Sheets[0].m_Rows.size(), 10u);
    EXPECT_EQ(wb.m_Sheets[0].At(9, 2).m_Kind, Kind::Empty);
    EXPECT_EQ(wb.m_Sheets[0].At(4, 1).m_Text, "食");
}

TEST(Xlsx, WriterRefusesBadSheets) {
    // Each entry lists the sheet names of one workbook, with a single fault, so a refusal can only
    // come from that rule. The long name has 34 characters.
    const std::vector<std::vector<std::string>> cases = {
        {},                                          // no worksheet
        {"a/b"},                                     // forbidden character
        {"0123456789012345678901234567890123"},      // longer than 31
        {"Same", "Same"},                            // duplicate
        {""},                                        // empty name
    };
    for (const auto& names : cases) {
        XlsxWriter w;
        for (const auto& n : names) w.AddSheet(n);
        std::string bytes, err;
        // The empty list has no names[0] to print, hence the placeholder.
        EXPECT_FALSE(w.Build(bytes, err)) << (names.empty() ? "(none)" : names[0]);
        EXPECT_FALSE(err.empty());
    }
}

TEST(Xlsx, OutputIsStable) {
    // Each call starts from a new writer, so equal bytes show that the content alone decides the
    // output and nothing carries over between writers.
    auto make = [] {
        XlsxWriter w;
        w.AddSheet("S").Set(0, 0, "x");
        std::string bytes, err;
        EXPECT_TRUE(w.Build(bytes, err));
        return bytes;
    };
    EXPECT_EQ(make(), make());
}

// A package written the way other programs do: prefixed namespaces, cells
// without references, inline and rich strings with phonetic guides, formula
// results, booleans and error values, and a sheet part found through its
// relationship rather than by name.
std::string ForeignPackage(const std::string& sheetXml, const std::string& sharedXml) {
    // The caller's sheetXml must use the x: prefix, since the worksheet binds the namespace to
    // that prefix alone. sharedXml goes without a prefix, because sst declares it as the default
    // namespace.
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The targets cover three ways to name a part: from the package root (/book/main.xml),
    // relative to the folder of the workbook (sheets/one.xml), and through a parent folder
    // (../book/sheets/two.xml, which is book/sheets/two.xml). The workbook lists s2 before s1,
    // while the relationships list s1 first, so pairing them by position would swap the sheets.
    std::vector<std::pair<std::string, std::string>> parts = {
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"r1\" Type=\"" + rel + "/officeDocument\" Target=\"/book/main.xml\"/>"
                        "</Relationships>"},
        {"book/main.xml", "<x:workbook xmlns:x=\"" + ns + "\" xmlns:r=\"" + rel + "\"><x:sheets>"
                          "<x:sheet name=\"Second\" sheetId=\"2\" r:id=\"s2\"/><x:sheet name=\"First\" sheetId=\"1\" "
                          "r:id=\"s1\"/></x:sheets></x:workbook>"},
        {"book/_rels/main.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"s1\" Type=\"" + rel + "/worksheet\" Target=\"sheets/one.xml\"/>"
         "<Relationship Id=\"s2\" Type=\"" + rel + "/worksheet\" Target=\"../book/sheets/two.xml\"/>"
         "<Relationship Id=\"ss\" Type=\"" + rel + "/sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
        {"book/strings.xml", "<sst xmlns=\"" + ns + "\">" + sharedXml + "</sst>"},
        {"book/sheets/one.xml", "<x:worksheet xmlns:x=\"" + ns + "\"><x:sheetData>" + sheetXml +
                                    "</x:sheetData></x:worksheet>"},
        {"book/sheets/two.xml", "<worksheet xmlns=\"" + ns + "\"/>"},
    };
    std::string bytes, err;
    EXPECT_TRUE(sheets::ZipParts(parts, bytes, err)) << err;
    return bytes;
}

TEST(Xlsx, ReadsWhatOtherProgramsWrite) {
    // Entry 1 is split into two runs and carries a phonetic guide outside them. Entry 2 holds an
    // escaped carriage return.
    const std::string shared =
        "<si><t>plain</t></si>"
        "<si><r><t>激</t></r><r><rPr><b/></rPr><t>やせ</t></r><rPh sb=\"0\" eb=\"1\"><t>げき</t></rPh></si>"
        "<si><t>line_x000D_end</t></si>";
    // In row 1 the first two cells have no reference and fall in A and B. The third jumps to E, so
    // the fourth, again without one, belongs in F. Row 2 is not stored at all, and row 5 is stored
    // without cells.
    const std::string rows =
        "<x:row r=\"1\"><x:c t=\"s\"><x:v>0</x:v></x:c><x:c t=\"s\"><x:v>1</x:v></x:c><x:c r=\"E1\" t=\"s\"><x:v>2</x:v></x:c>"
        "<x:c><x:v>7</x:v></x:c></x:row>"
        "<x:row r=\"3\"><x:c r=\"B3\" t=\"inlineStr\"><x:is><x:t>inline 食</x:t></x:is></x:c>"
        "<x:c r=\"C3\" t=\"str\"><x:f>A1&amp;\"x\"</x:f><x:v>plainx</x:v></x:c>"
        "<x:c r=\"D3\" t=\"b\"><x:v>1</x:v></x:c><x:c r=\"E3\" t=\"e\"><x:v>#DIV/0!</x:v></x:c>"
        "<x:c r=\"F3\" s=\"1\"/></x:row>"
        "<x:row r=\"5\"/>";
    XlsxWorkbook wb;
    std::string err;
    ASSERT_TRUE(wb.OpenBytes(ForeignPackage(rows, shared), "f.xlsx", err)) << err;
    ASSERT_EQ(wb.m_Sheets.size(), 2u);
    EXPECT_EQ(wb.m_Sheets[0].m_Name, "Second");   // workbook order, not sheet ids
    // The caller's rows are in the sheet named First, which comes second in the workbook.
    const auto& s = wb.m_Sheets[1];
    EXPECT_EQ(s.m_Name, "First");
    EXPECT_EQ(s.m_Rows.size(), 5u);   // the trailing stored row counts
    EXPECT_EQ(s.At(0, 0).m_Text, "plain");
    EXPECT_EQ(s.At(0, 1).m_Text, "激やせ");   // runs joined, furigana left out
    EXPECT_EQ(s.At(0, 4).m_Text, "line\rend");
    EXPECT_EQ(s.At(0, 5).m_Kind, Kind::Number);   // no reference: the next column
    EXPECT_EQ(s.At(0, 5).m_Number, 7.0);
    EXPECT_EQ(s.At(1, 0).m_Kind, Kind::Empty);    // a row the file does not store
    EXPECT_EQ(s.At(2, 1).m_Text, "inline 食");
    EXPECT_EQ(s.At(2, 2).m_Text, "plainx");       // the formula's cached value
    EXPECT_EQ(s.At(2, 3).m_Kind, Kind::Bool);
    EXPECT_EQ(s.At(2, 4).m_Kind, Kind::Error);
    EXPECT_EQ(s.At(2, 4).m_Text, "#DIV/0!");
    EXPECT_EQ(s.At(2, 5).m_Kind, Kind::Empty);
}

TEST(Xlsx, BrokenFilesAreNamedWithThePart) {
    // what labels a failing case in the test output. expect is a piece of the message, not the
    // whole of it.
    struct Case {
        const char* what;
        std::string bytes;
        const char* expect;
    };
    // The first case begins with the letters of a zip signature, so looking at these alone is not
    // enough to accept a file. The shared index points into an empty string table, the number has
    // a decimal comma, and the reference A3 contradicts its row 2. The last sheet leaves its row
    // and cell open when sheetData closes.
    std::vector<Case> cases = {
        {"not a zip", "PK but not really", "not a zip archive"},
        {"bad shared index", ForeignPackage("<x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>9</x:v></x:c></x:row>", ""),
         "cell A1: shared string 9 does not exist"},
        {"bad number", ForeignPackage("<x:row r=\"1\"><x:c r=\"B1\"><x:v>1,5</x:v></x:c></x:row>", ""),
         "cell B1: bad number '1,5'"},
        {"bad reference", ForeignPackage("<x:row r=\"2\"><x:c r=\"A3\"><x:v>1</x:v></x:c></x:row>", ""),
         "bad cell reference 'A3' in row 2"},
        {"broken XML", ForeignPackage("<x:row r=\"1\"><x:c>", ""), "is not well-formed XML"},
    };
    {
        // Cells referenced far to the right on many rows: refused, not allocated.
        std::string wide;
        // XFD is column 16384, the last one the format has. Filling each row up to its one cell
        // would take 300 * 16384 = 4,915,200 cells for 300 stored values.
        for (int r = 1; r <= 300; ++r)
            wide += "<x:row r=\"" + std::to_string(r) + "\"><x:c r=\"XFD" + std::to_string(r) + "\"><x:v>1</x:v></x:c></x:row>";
        cases.push_back({"too many cells", ForeignPackage(wide, ""), "rows and cells in the workbook"});
    }
    {
        // This package has no _rels/.rels either, yet the expected message names the workbook's
        // relationships. So the reader must go on to xl/workbook.xml when the root relationships
        // are absent.
        std::string bytes, err;
        ASSERT_TRUE(sheets::ZipParts({{"xl/workbook.xml", "<workbook/>"}}, bytes, err));
        cases.push_back({"missing part", bytes, "part 'xl/_rels/workbook.xml.rels' is missing"});
    }
    for (const auto& c : cases) {
        XlsxWorkbook wb;
        std::string err;
        EXPECT_FALSE(wb.OpenBytes(c.bytes, "broken.xlsx", err)) << c.what;
        EXPECT_NE(err.find("broken.xlsx: "), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(c.expect), std::string::npos) << c.what << ": " << err;
        // A failed open must leave no sheets behind, even when the fault lies in a cell and the
        // workbook's sheet list was already readable.
        EXPECT_TRUE(wb.m_Sheets.empty()) << c.what;
    }
}

TEST(Xlsx, CellNames) {
    // Row and column count from 0. One and two letters name 26 + 26 * 26 = 702 columns, so column
    // 701 is ZZ and 702 is the first with three letters.
    const std::vector<std::tuple<std::size_t, std::size_t, std::string>> cases = {
        {0, 0, "A1"}, {9, 25, "Z10"}, {0, 26, "AA1"}, {1, 27, "AB2"}, {0, 701, "ZZ1"}, {0, 702, "AAA1"}};
    for (const auto& [r, c, name] : cases) EXPECT_EQ(sheets::CellName(r, c), name);
}

} // namespace
