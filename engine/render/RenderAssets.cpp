#include "engine/render/RenderAssets.h"

#include "engine/assets/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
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
    Resources::RegisterLoader<Mesh>({".mesh"}, [](const AssetSource& src) -> std::shared_ptr<Asset> {
        std::string shape = src.bytes;
        while (!shape.empty() && (shape.back() == '\n' || shape.back() == '\r' || shape.back() == ' ')) shape.pop_back();
        return MeshKit::FromText(shape, src.file);
    });
}

} // namespace eng
