/*
 * Builds sprites from a texture and a pixel rect, and loads them from a JSON description or a
 * plain PNG. Both loaders end in Create, which keeps the texture's size so that PixelToUv can
 * divide by it directly. A missing texture makes a loader return null, while a malformed rect or
 * border is logged and does not stop the load.
 */
#include "engine/ui/Sprite.h"

#include "engine/assets/Resources.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace eng {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vec4 border) {
    // The size has to be read before the move below empties the pointer. Without a texture the
    // rect is 1 by 1.
    UiRect r{0, 0, texture ? float(texture->GetWidth()) : 1.0f, texture ? float(texture->GetHeight()) : 1.0f};
    return Create(std::move(texture), r, border);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, UiRect pixelRect, Vec4 border,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    if (texture) {
        // At least 1, so PixelToUv does not divide by zero; without a texture the members keep
        // their default of 1.
        s->m_TextureWidth = float(std::max(1, texture->GetWidth()));
        s->m_TextureHeight = float(std::max(1, texture->GetHeight()));
    }
    s->m_Texture = std::move(texture);
    s->m_Rect = pixelRect;
    s->m_Border = border;
    // Zero, negative and NaN values all fall back to 100.
    s->m_PixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return s;
}

Vec2 Sprite::PixelToUv(Vec2 p) const {
    // A rect starting at x = 32 in a texture 128 wide puts p.x = 16 at 48 / 128 = 0.375.
    return {(m_Rect.x + p.x) / m_TextureWidth, (m_Rect.y + p.y) / m_TextureHeight};
}

namespace {
// Callers fill out with defaults beforehand and ignore the result, so an absent key, which is not
// logged, or a list of the wrong length leaves those defaults standing.
bool ReadNumbers(const Json& doc, const char* key, float* out, int n, const std::string& file) {
    const Json* j = doc.Find(key);
    if (!j) return false;
    if (!j->IsArray() || j->Size() != std::size_t(n)) {
        Log::Warn(file, ": \"", key, "\" should be a list of ", n, " numbers; ignored");
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!(*j)[std::size_t(i)].IsNumber()) {
            Log::Warn(file, ": \"", key, "\"[", i, "] is not a number; ignored");
            return false;
        }
        out[i] = (*j)[std::size_t(i)].AsFloat();
    }
    return true;
}
} // namespace

std::shared_ptr<Asset> Sprite::LoadFromJson(const AssetSource& src) {
    Json doc;
    JsonError err;
    if (!ParseJson(src.bytes, doc, &err) || !doc.IsObject()) {
        Log::Warn(src.file, ": not a sprite description (a JSON object expected)");
        return nullptr;
    }
    std::string texPath = src.path;
    if (const Json* t = doc.Find("texture")) {
        if (t->IsString()) texPath = t->AsString();
        else Log::Warn(src.file, ": \"texture\" should be a resource path; using \"", texPath, "\"");
    }
    std::string texFile = Resources::FindFile(texPath, ".png");
    // An empty file name skips the load, so a file not found and one that cannot be read end in
    // the same warning.
    auto tex = texFile.empty() ? nullptr : Texture::LoadPng(texFile);
    if (!tex) {
        Log::Warn(src.file, ": texture \"", texPath, ".png\" not found or unreadable");
        return nullptr;
    }
    // The default rect is the whole texture, which is why the texture is loaded before the rect is
    // read.
    float rect[4] = {0, 0, float(tex->GetWidth()), float(tex->GetHeight())};
    ReadNumbers(doc, "rect", rect, 4, src.file);
    float border[4] = {0, 0, 0, 0};
    ReadNumbers(doc, "border", border, 4, src.file);
    float ppu = 100.0f;
    if (const Json* p = doc.Find("pixelsPerUnit")) ppu = p->AsFloat(100.0f);
    return Create(tex, UiRect{rect[0], rect[1], rect[2], rect[3]}, Vec4{border[0], border[1], border[2], border[3]},
                  ppu);
}

std::shared_ptr<Asset> Sprite::LoadFromPng(const AssetSource& src) {
    auto tex = Texture::LoadPng(src.file);
    if (!tex) return nullptr;
    // Covers the whole texture, with no border and 100 pixels per unit.
    return Create(tex);
}

} // namespace eng
