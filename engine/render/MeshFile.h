#pragma once
// Meshes as files (".meshbin"): every field of a Mesh (positions, normals,
// UVs, colours, skin weights, bind poses, blend shapes, submeshes) in a small
// little-endian binary layout, so content tools can build meshes at build time
// and the game load them like any asset. Reading checks every count and index
// against the data and reports what is wrong. Plain functions; any thread.
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace eng {

// The file's bytes for a mesh.
std::string WriteMeshFile(const Mesh& mesh);
// A mesh from a file's bytes; nullptr with the reason in `error` (file names the source).
std::shared_ptr<Mesh> ReadMeshFile(const std::string& bytes, const std::string& file, std::string& error);

} // namespace eng
