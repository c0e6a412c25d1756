#pragma once
// The starting content of the level-design workbooks, built as XlsxWriter
// workbooks: food, mob and goal patterns, two sample stage buildings, the
// experience curve, the UI texts and the audio list.
#include <string>
#include <vector>

#include "tools/sheets/XlsxWriter.h"

namespace contentgen {

struct Workbook {
    std::string m_FileName;   // "FoodSetListData.xlsx"
    sheets::XlsxWriter m_Writer;
};

std::vector<Workbook> BuildWorkbooks();

// The clips the audio workbook names: resource path and synthesis recipe id.
struct ClipEntry {
    std::string m_Id;
    std::string m_Name;
    int m_Prio;
    std::string m_Path;   // resource path, "Audio/SE_Eat"
};
const std::vector<ClipEntry>& AudioEntries();

} // namespace contentgen
