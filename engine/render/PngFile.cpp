/*
 * Converts between PNG data and 8-bit RGBA pixels through libpng, with the bottom row first in
 * memory. Read loads a whole file and hands it to Decode, which pulls the bytes through
 * ReadFromMemory; Write encodes straight to a file. Failures return false with a text in error,
 * and libpng's own errors arrive by a jump back to the setjmp in Decode or Write.
 */
#include "engine/render/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace eng {
namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
} // namespace

bool PngFile::Read(const std::string& file, std::vector<std::uint8_t>& rgba, int& width, int& height,
                   std::string& error) {
    FilePtr f(std::fopen(file.c_str(), "rb"));
    if (!f) {
        error = "cannot open the file";
        return false;
    }
    std::string bytes;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) bytes.append(buf, n);
    // A read error ends the loop just as the end of the file does, so a short file is left for
    // Decode to reject.
    return Decode(bytes, rgba, width, height, error);
}

namespace {
struct MemReader {
    const std::string* bytes;
    std::size_t at;
};
void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<MemReader*>(png_get_io_ptr(png));
    // png_error jumps to the setjmp in Decode and does not return, so the copy below never runs
    // past the end of the data.
    if (r->at + n > r->bytes->size()) png_error(png, "truncated");
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
}
} // namespace

bool PngFile::Decode(const std::string& bytes, std::vector<std::uint8_t>& rgba, int& width, int& height,
                     std::string& error) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "out of memory";
        return false;
    }
    // The reader starts at 0 because the signature check consumed nothing; libpng reads those 8
    // bytes again itself.
    MemReader reader{&bytes, 0};
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "corrupt PNG data";
        return false;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Checked before the pixels are allocated; the largest accepted image takes 16384 x 16384 x 4
    // bytes, which is 1 GiB.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "unsupported image size";
        return false;
    }
    int colorType = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    // The following calls bring each colour type to four 8-bit channels. Plain grey, for example,
    // becomes RGB and then gets a filler of 255 as alpha, while a tRNS chunk supplies the alpha
    // itself and so rules out the filler.
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    bool trns = png_get_valid(png, info, PNG_INFO_tRNS);
    if (trns) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !trns) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must come after the transforms are chosen and before rows are read, so that libpng's row
    // size matches the four bytes per pixel allocated below.
    png_read_update_info(png, info);
    rgba.assign(std::size_t(w) * h * 4, 0);
    rows.resize(h);
    // With h = 3, file row 0 lands in memory row 2 and file row 2 in memory row 0.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + std::size_t(h - 1 - y) * w * 4;   // flip
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    width = int(w);
    height = int(h);
    return true;
}

bool PngFile::Write(const std::string& file, const std::uint8_t* rgba, int width, int height, bool keepAlpha,
                    std::string& error) {
    std::error_code ec;
    std::filesystem::path p(file);
    // The result in ec is not examined, since a missing folder makes fopen fail just below.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    FilePtr f(std::fopen(file.c_str(), "wb"));
    if (!f) {
        error = std::string("cannot write the file: ") + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "out of memory";
        return false;
    }
    // Declared ahead of setjmp because a libpng error jumps without running destructors.
    std::vector<std::uint8_t> rgb;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "PNG encoding failed";
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 keepAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    int channels = keepAlpha ? 4 : 3;
    rgb.resize(std::size_t(width) * channels);
    for (int y = height - 1; y >= 0; --y) {   // files are top row first
        const std::uint8_t* src = rgba + std::size_t(y) * width * 4;
        if (keepAlpha) {
            std::memcpy(rgb.data(), src, rgb.size());
        } else {
            for (int x = 0; x < width; ++x) {
                rgb[std::size_t(x) * 3 + 0] = src[x * 4 + 0];
                rgb[std::size_t(x) * 3 + 1] = src[x * 4 + 1];
                rgb[std::size_t(x) * 3 + 2] = src[x * 4 + 2];
            }
        }
        png_write_row(png, rgb.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushed by hand because FileCloser ignores what fclose returns, and a full disk may show up
    // only when the buffered bytes are written out.
    if (std::fflush(f.get()) != 0) {
        error = "write failed";
        return false;
    }
    return true;
}

} // namespace eng
