// fitrun-charactergen: writes the characters' data files (clips, controllers,
// materials, templates, the showcase scene) under an assets folder, writes
// their two meshes as mesh files (the build does, for the game to load), or
// draws a software contact sheet of every state at fat 0 and 100.
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/MeshFile.h"
#include "game/actors/RunnerSkins.h"
#include "tools/charactergen/CharacterAssets.h"
#include "tools/charactergen/CharacterRig.h"
#include "tools/charactergen/Preview.h"

namespace {

// Runs one of three commands named by the first argument, with the second as the folder or picture
// to write. Writing the data files and drawing the sheet are handed to chargen functions that
// report failure through an error string, while the mesh command builds, serialises and saves each
// mesh in its own loop. The exit code is 0 when done, 1 when output fails and 2 for a command line
// that fits no command.
int Usage() {
    std::fprintf(stderr,
                 "usage: fitrun-charactergen write <assets folder>\n"
                 "       fitrun-charactergen meshes <assets folder>   (Mesh/Human/*.meshbin)\n"
                 "       fitrun-charactergen preview <out.png> [cell pixels [first cell, count]]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Every command reads argv[2], so this check must come before them.
    if (argc < 3) return Usage();
    std::string cmd = argv[1];
    if (cmd == "write") {
        std::string error;
        if (!chargen::WriteCharacterAssets(argv[2], error)) {
            std::fprintf(stderr, "fitrun-charactergen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (cmd == "meshes") {
        // Each body at every level of detail; the sportswoman once per skin.
        struct Body {
            chargen::CharacterKind kind;
            int skin;
        };
        // The sportsman has no outfits, so he is listed once with skin 0. With 4 skins the list
        // would hold 5 bodies, which at 3 levels each makes 15 files.
        std::vector<Body> bodies = {{chargen::CharacterKind::Sportsman, 0}};
        for (int skin = 0; skin < game::RunnerSkins::Count; ++skin) bodies.push_back({chargen::CharacterKind::Sportswoman, skin});
        for (const Body& body : bodies)
            for (int level = 0; level < chargen::CharacterLodLevels; ++level) {
                // The sportswoman's path depends on the skin as well as the level;
                // LodMeshResourcePath knows no skin, so her outfits would overwrite each other
                // there.
                const std::string path = body.kind == chargen::CharacterKind::Sportswoman
                                             ? game::RunnerSkins::MeshPath(body.skin, level)
                                             : chargen::LodMeshResourcePath(body.kind, level);
                const std::filesystem::path file = std::filesystem::path(argv[2]) / (path + ".meshbin");
                // The error code keeps a failed folder creation from throwing; the file then does
                // not open, and the stream test below reports it.
                std::error_code ec;
                std::filesystem::create_directories(file.parent_path(), ec);
                const std::shared_ptr<eng::Mesh> mesh = chargen::BuildCharacterLodMesh(body.kind, level, body.skin);
                const std::string bytes = eng::WriteMeshFile(*mesh);
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                out.write(bytes.data(), std::streamsize(bytes.size()));
                // A stream that failed to open stays failed through the write, so one test covers
                // both. The first failure ends the run, and files already written stay.
                if (!out) {
                    std::fprintf(stderr, "fitrun-charactergen: cannot write %s\n", file.string().c_str());
                    return 1;
                }
                std::printf("%s: %zu vertices, %zu triangles\n", file.string().c_str(), mesh->VertexCount(),
                            mesh->TriangleCount());
            }
        return 0;
    }
    if (cmd == "preview") {
        int cell = argc > 3 ? std::atoi(argv[3]) : 200;
        std::vector<chargen::PreviewCell> cells = chargen::ShowcaseCells();
        int columns = chargen::ShowcaseColumns();
        // A first index without a count is ignored and the whole sheet is drawn.
        if (argc > 5) {
            // A close-up of some cells: first index and count.
            std::size_t first = std::size_t(std::atoi(argv[4])), count = std::size_t(std::atoi(argv[5]));
            // Both ends are held to the list's size so the iterators stay inside it: of 30 cells,
            // first 28 and count 5 give cells 28 and 29.
            first = std::min(first, cells.size());
            cells = std::vector<chargen::PreviewCell>(cells.begin() + long(first),
                                                      cells.begin() + long(std::min(cells.size(), first + count)));
            // Puts the chosen cells side by side in a single row.
            columns = int(cells.size());
        }
        std::string error;
        if (!chargen::RenderContactSheet(cells, columns, cell, argv[2], error)) {
            std::fprintf(stderr, "fitrun-charactergen: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    return Usage();
}
