// Any bytes, read as a workbook and imported as every table, must give either
// an asset or messages, never a crash. The first byte chooses how the rest is
// used: as the whole file, or (so that the XML readers get coverage past the
// zip layer) as the worksheet part and shared strings of a valid package.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/data/SheetTables.h"
#include "tools/sheets/SheetImporter.h"
#include "tools/sheets/XlsxWorkbook.h"
#include "tools/sheets/XlsxWriter.h"

using namespace game;

namespace {

std::string Package(const std::string& sheetXml, const std::string& sharedXml) {
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string bytes, err;
    sheets::ZipParts(
        {{"xl/workbook.xml", "<workbook xmlns:r=\"" + rel + "\"><sheets><sheet name=\"F\" r:id=\"a\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          "<Relationships><Relationship Id=\"a\" Target=\"s.xml\"/><Relationship Id=\"b\" Type=\"" + rel +
              "/sharedStrings\" Target=\"t.xml\"/></Relationships>"},
         {"xl/s.xml", sheetXml},
         {"xl/t.xml", sharedXml}},
        bytes, err);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string file;
    if (data[0] & 1) {
        file = rest;
    } else {
        const std::size_t split = rest.find('\0');
        file = Package(rest.substr(0, split), split == std::string::npos ? "<sst/>" : rest.substr(split + 1));
    }
    sheets::XlsxWorkbook wb;
    std::string err;
    if (!wb.OpenBytes(file, "fuzz.xlsx", err)) return 0;
    for (const auto& table : SheetTables()) (void)sheets::ImportWorkbook(wb, table, "fuzz.xlsx");
    return 0;
}
