/*
 * Turns the bytes of resource files into render assets through three stateless lambdas, one per
 * asset type, each chosen by file extension. A texture or material that cannot be decoded logs a
 * warning with its file name and yields null.
 */
#include "engine/render/RenderAssets.h"

#include "engine/assets/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFile.h"
#include "engine/render/MeshKit.h"
#include "engine/render/PngFile.h"
#include "engine/render/Texture.h"

namespace eng {

void RegisterRenderAssetLoaders() {
    Resources::RegisterLoader<Texture>({".png"}, [](const AssetSource& src) -> std::shared_ptr<Asset> {
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        std::string err;
        if (!PngFile::Decode(src.bytes, px, w, h, err)) {
            Log::Warn("texture ", src.file, ": ", err);
            return nullptr;
        }
        auto t = Texture::Create(w, h, px.data());
        t->SetFilter(TextureFilter::Trilinear);
        return t;
    });
    Resources::RegisterLoader<Material>({".json"}, [](const AssetSource& src) -> std::shared_ptr<Asset> {
        Json j;
        JsonError e;
        if (!ParseJson(src.bytes, j, &e)) {
            Log::Warn("material ", src.file, ": ", e.ToString());
            return nullptr;
        }
        return Material::FromJson(j, src.file);
    });
    // ".mesh": a shape in MeshKit's text; ".meshbin": a whole mesh written by a content tool.
    Resources::RegisterLoader<Mesh>({".mesh", ".meshbin"}, [](const AssetSource& src) -> std::shared_ptr<Asset> {
        // Both extensions come here, so the name picks the format. The size test keeps the
        // subtraction from wrapping on names shorter than the 8 character suffix: "a.mesh" has 6
        // and goes on to the text branch.
        if (src.file.size() >= 8 && src.file.compare(src.file.size() - 8, 8, ".meshbin") == 0) {
            std::string error;
            std::shared_ptr<Mesh> mesh = ReadMeshFile(src.bytes, src.file, error);
            if (!mesh) Log::Warn("mesh ", error);
            return mesh;
        }
        // Cuts line breaks and spaces off the end, so a text editor's final newline does not reach
        // the shape parser.
        std::string shape = src.bytes;
        while (!shape.empty() && (shape.back() == '\n' || shape.back() == '\r' || shape.back() == ' ')) shape.pop_back();
        return MeshKit::FromText(shape, src.file);
    });
}

} // namespace eng
