#pragma once
// The cell values of an .xlsx workbook, read in one go: worksheets in workbook
// order, rows and cells by position. Formatting is dropped; formulas give
// their cached values. Owned by the caller; plain data, any thread.
#include <string>
#include <vector>

namespace sheets {

struct XlsxCell {
    enum class Kind { Empty, Number, Text, Bool, Error };
    Kind m_Kind = Kind::Empty;
    double m_Number = 0.0;   // Number, and Bool as 0 or 1
    std::string m_Text;      // Text; the error code ("#DIV/0!") for Error
};

struct XlsxSheet {
    std::string m_Name;
    // m_Rows[r][c] with r and c from 0 (sheet row 1 is m_Rows[0]). Every row up
    // to the last row the file stores is present, stored or not, so blank rows
    // inside and at the end of a grid keep their places; a row holds cells up
    // to its last stored cell.
    std::vector<std::vector<XlsxCell>> m_Rows;

    const XlsxCell& At(std::size_t row, std::size_t col) const;
};

class XlsxWorkbook {
public:
    // Reads the file; false with a message naming the file and the part that
    // is broken.
    bool Open(const std::string& path, std::string& error);
    // Same, from the bytes of a file already in memory (tests and fuzzing).
    bool OpenBytes(const std::string& bytes, const std::string& label, std::string& error);

    std::vector<XlsxSheet> m_Sheets;
};

// "A" for column 0, "AB" for column 27; "B3" for row 2, column 1.
std::string ColumnName(std::size_t col);
std::string CellName(std::size_t row, std::size_t col);

} // namespace sheets
