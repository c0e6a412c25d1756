// fitrun-contentgen: writes the starting content.
//
//   fitrun-contentgen sheets <dir>   the workbooks (overwrites designers' edits: use with care)
//   fitrun-contentgen audio <dir>    the sound clips, as <dir>/<resource path>.wav
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/contentgen/SheetContent.h"
#include "tools/contentgen/SoundContent.h"

// Returns 0 on success, 1 when a file fails and 2 for wrong usage. The first failure ends the run,
// and files written before it stay in place.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fitrun-contentgen sheets|audio <dir>\n";
        return 2;
    }
    const std::string what = argv[1];
    const std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    if (what == "sheets") {
        for (const auto& wb : contentgen::BuildWorkbooks()) {
            std::string err;
            if (!wb.m_Writer.Save((dir / wb.m_FileName).string(), err)) {
                std::cerr << wb.m_FileName << ": " << err << "\n";
                return 1;
            }
            std::cout << (dir / wb.m_FileName).string() << "\n";
        }
        return 0;
    }
    if (what == "audio") {
        for (const auto& e : contentgen::AudioEntries()) {
            const std::filesystem::path file = dir / (e.m_Path + ".wav");
            // The resource path can contain folders, as in "Audio/SE_Eat", and opening a stream
            // does not create them.
            std::filesystem::create_directories(file.parent_path());
            // Binary mode matters on Windows, where text mode would expand each byte 0x0A in the
            // samples to two bytes.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            const std::string bytes = contentgen::SynthesiseClip(e.m_Id);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            // Empty bytes mean that the audio entry's id has no recipe, which is reported with the
            // same message as a stream error.
            if (!out || bytes.empty()) {
                std::cerr << file.string() << ": cannot be written\n";
                return 1;
            }
            std::cout << file.string() << "\n";
        }
        return 0;
    }
    std::cerr << "usage: fitrun-contentgen sheets|audio <dir>\n";
    return 2;
}
