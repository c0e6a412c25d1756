// fitrun-sheets: imports level-design workbooks into sheet assets, and dumps
// workbooks or assets as text for review.
//
//   fitrun-sheets import <workbook.xlsx> <asset.json> [--table NAME]
//   fitrun-sheets dump <workbook.xlsx | asset.json> [--table NAME]
//   fitrun-sheets tables
//
// The table defaults to the file name ("FoodSetListData.xlsx"). Exit status 1
// when the workbook does not fit its table; the messages name file, sheet and
// cell, and a failed import leaves no asset behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/core/FileUtil.h"
#include "engine/core/Json.h"
#include "game/data/SheetTables.h"
#include "tools/sheets/SheetDump.h"
#include "tools/sheets/SheetImporter.h"
#include "tools/sheets/XlsxWorkbook.h"

using namespace game;

namespace {

// Returns 2, so a script can tell a malformed command line from an import or dump that failed,
// which returns 1.
int Usage() {
    std::cerr << "usage: fitrun-sheets import <workbook.xlsx> <asset.json> [--table NAME]\n"
                 "       fitrun-sheets dump <workbook.xlsx | asset.json> [--table NAME]\n"
                 "       fitrun-sheets tables\n";
    return 2;
}

// Looks up the override if one was given, otherwise the name derived from the path. Null means no
// such table; the reason is already on stderr, so callers only need to stop.
const SheetTable* TableFor(const std::string& path, const std::string& override) {
    const std::string name = override.empty() ? sheets::TableNameOf(path) : override;
    const SheetTable* t = FindSheetTable(name);
    if (!t) {
        std::cerr << path << ": no table is named \"" << name << "\" (see fitrun-sheets tables, or use --table)\n";
    }
    return t;
}

// Imports and reports; the asset on success.
bool Import(const std::string& path, const SheetTable& table, eng::Json& asset) {
    sheets::XlsxWorkbook wb;
    std::string err;
    if (!wb.Open(path, err)) {
        std::cerr << "error: " << err << "\n";
        return false;
    }
    sheets::ImportResult res = sheets::ImportWorkbook(wb, table, path);
    for (const auto& w : res.m_Warnings) std::cerr << "warning: " << w << "\n";
    for (const auto& e : res.m_Errors) std::cerr << "error: " << e << "\n";
    if (!res.Ok()) return false;
    asset = std::move(res.m_Asset);
    return true;
}

// Runs in a fixed order: drop the old asset, import, write a temporary file, then rename it into
// place.
int RunImport(const std::string& in, const std::string& out, const std::string& tableName) {
    std::error_code ec;
    // A missing file is no error here, and ec is not examined.
    std::filesystem::remove(out, ec);   // never leave an old asset that looks current
    const SheetTable* table = TableFor(in, tableName);
    eng::Json asset;
    // The null test must come first, since Import is handed *table.
    if (!table || !Import(in, *table, asset)) {
        std::cerr << in << ": import failed, no asset written\n";
        return 1;
    }
    std::filesystem::path outPath(out);
    // A bare file name such as "a.json" has no parent path, so there is nothing to create. If
    // creating the directories fails, opening the temporary file below fails too and reports it.
    if (outPath.has_parent_path()) std::filesystem::create_directories(outPath.parent_path(), ec);
    // Sits beside the target so that the rename stays within one directory. The inner block closes
    // the stream before the rename, which Windows needs.
    const std::string tmp = out + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << asset.DumpPretty(1) << "\n";
        if (!f) {
            std::cerr << "error: " << tmp << ": cannot be written\n";
            return 1;
        }
    }
    std::filesystem::rename(tmp, out, ec);
    if (ec) {
        std::cerr << "error: " << out << ": " << ec.message() << "\n";
        return 1;
    }
    return 0;
}

int RunDump(const std::string& in, const std::string& tableName) {
    const SheetTable* table = TableFor(in, tableName);
    if (!table) return 1;
    eng::Json asset;
    // The suffix match is case-sensitive; any other name is opened as a workbook.
    if (in.ends_with(".json")) {
        std::string text;
        const bool read = eng::ReadWholeFile(in, text);
        eng::JsonError err;
        if (!read || !eng::ParseJson(text, asset, &err)) {
            // err describes a parse failure only, so an unreadable file gets its own text.
            std::cerr << "error: " << in << ": " << (read ? err.ToString() : std::string("cannot be read")) << "\n";
            return 1;
        }
        // Parsing proves only that the text is JSON; this checks it against the table before
        // DumpSheetAsset relies on that layout.
        auto problems = CheckSheetAsset(asset, *table, in);
        for (const auto& p : problems) std::cerr << "error: " << p << "\n";
        if (!problems.empty()) return 1;
    } else if (!Import(in, *table, asset)) {
        return 1;
    }
    std::cout << sheets::DumpSheetAsset(asset, *table);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string tableName;
    // Strips --table and its value wherever they stand, so the commands below can count plain
    // arguments: "import a.xlsx b.json --table T" shrinks from five to three. If the option is
    // repeated, the last one wins.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--table") {
            if (i + 1 >= args.size()) return Usage();
            tableName = args[i + 1];
            args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
            // Revisits the index that now holds the next argument. At i = 0 the unsigned value
            // wraps, and ++i brings it back to 0.
            --i;
        }
    }
    if (args.size() == 1 && args[0] == "tables") {
        for (const auto& t : SheetTables()) {
            std::cout << t.m_Name << " -> " << t.OutputPath() << ":";
            // Only int and float columns get a type suffix; other types print the bare name.
            for (const auto& c : t.m_Columns)
                std::cout << " " << c.m_Name
                          << (c.m_Type == SheetColumnType::Int ? "(int)" : c.m_Type == SheetColumnType::Float ? "(float)" : "");
            if (t.m_MinRows) std::cout << "; at least " << t.m_MinRows << " rows per sheet";
            std::cout << "\n";
        }
        return 0;
    }
    if (args.size() == 3 && args[0] == "import") return RunImport(args[1], args[2], tableName);
    if (args.size() == 2 && args[0] == "dump") return RunDump(args[1], tableName);
    return Usage();
}
