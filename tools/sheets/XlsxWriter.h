#pragma once
// Writes a plain .xlsx workbook: worksheets of numbers and texts, a bold
// header style and a bordered grid style, column widths and a frozen header
// row, so that the file opens and edits cleanly in spreadsheet applications.
// Output is byte-for-byte stable for the same content. Owned by the caller.
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sheets {

class XlsxWriter {
public:
    enum class Style { Plain = 0, Header = 1, Grid = 2 };
    using Value = std::variant<std::monostate, double, std::string>;

    struct Cell {
        Value m_Value;
        Style m_Style = Style::Plain;
    };

    struct Sheet {
        std::string m_Name;
        std::vector<std::vector<Cell>> m_Rows;
        std::vector<double> m_ColumnWidths;   // in characters; 0 keeps the default
        bool m_FreezeHeader = true;

        // Cells are addressed from 0; the sheet grows as needed. A styled empty
        // cell is still stored, which keeps blank grid rows in the file.
        void Set(std::size_t row, std::size_t col, Value v, Style style = Style::Plain);
        void SetWidth(std::size_t col, double width);
    };

    // Sheet names must be 1 to 31 characters without []:*?/\ (Excel's rule).
    Sheet& AddSheet(const std::string& name);
    std::vector<Sheet>& Sheets() { return m_Sheets; }

    // The whole file as bytes, or false with a reason.
    bool Build(std::string& bytes, std::string& error) const;
    // Writes the file (replacing it).
    bool Save(const std::string& path, std::string& error) const;

private:
    std::vector<Sheet> m_Sheets;
};

// A zip archive of the given parts (name, bytes) in order, as workbook
// packages are stored; tests use it to build workbooks by hand.
bool ZipParts(const std::vector<std::pair<std::string, std::string>>& parts, std::string& bytes, std::string& error);

} // namespace sheets
