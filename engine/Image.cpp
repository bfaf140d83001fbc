/*
 * Decodes PNG and JPEG bytes into 8-bit RGBA pixels and encodes such pixels again, over libpng and
 * libjpeg. A decode starts from the leading bytes, which pick the format, and runs through an
 * outer function that owns the library's struct and an inner "core" function that holds the
 * setjmp. The cores check the declared size against the side limit, the length of the data and the
 * pixel budget before they allocate the picture. Results gather in a local struct and move into
 * the Image on success, so a failed decode leaves the old picture in place. Encoding has the same
 * two layers. Keep them apart: a fatal library error jumps back into the core, and the outer
 * function then releases the library's memory and logs the reason.
 */
#include "engine/Image.h"

#include <atomic>

#include <png.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Pictures larger than this on either side are refused: no picture of the
// game comes close, and a forged header must not make us allocate gigabytes.
constexpr int kMaxSide = 16384;

// Callers cast unsigned header fields to int; a value of 2^31 or more turns negative there and
// fails the test for > 0.
bool validSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide; }

// What a decoded picture may hold: 4096 x 4096 pixels (64 MB), far above
// any picture of the game (the largest is 1024 x 640).
constexpr uint64_t kMaxDecodedPixels = uint64_t{4096} * 4096;

// deflate never packs more than 1032 bytes into one.
constexpr uint64_t kDeflateMaxRatio = 1032;

// False, with the reason in `message`, when a header declares more pixels
// than the budget allows.
bool withinBudget(uint64_t w, uint64_t h, char* message, size_t size) {
    // The 64-bit product cannot overflow for sides that passed validSize. 16384 x 1024 is exactly
    // the budget and passes; 16384 x 1025 does not.
    if (w * h <= kMaxDecodedPixels) return true;
    std::snprintf(message, size, "%llu x %llu pixels declared, more than %llu allowed",
                  static_cast<unsigned long long>(w), static_cast<unsigned long long>(h),
                  static_cast<unsigned long long>(kMaxDecodedPixels));
    return false;
}

// The length is tested first, so memcmp never reads past data shorter than the signature.
bool isPng(const uint8_t* d, size_t n) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return n >= 8 && std::memcmp(d, sig, 8) == 0;
}

bool isJpeg(const uint8_t* d, size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

// Answers the extension with its dot, in lower case: "dir/Pic.JPG" gives ".jpg". A dot before the
// last slash belongs to a directory, so "a.b/pic" gives "".
std::string lowerExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    // std::tolower is undefined for negative values, which a plain char above 127 may be, hence
    // the cast to unsigned char first.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// --- PNG --------------------------------------------------------------------
//
// libpng reports fatal errors by longjmp to the jump buffer of the png struct.
// Every C++ object the decoder touches lives in the caller of the function
// that calls setjmp, so the jump never skips a destructor.

struct PngReadState {
    // Borrowed from the caller of decodePng, not copied; it must stay valid until the decode is
    // over.
    const uint8_t* data;
    size_t size;
    // Bytes already handed to libpng; never more than size.
    size_t pos;
    // Kept outside the png struct, so the text is still there when decodePng logs it after
    // destroying that struct.
    char error[160];
};

// Owned by initWithData, above the frame with the setjmp. The entries of rows point into pixels,
// so pixels must not be resized once rows is filled.
struct PngDecoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
};

// Feeds libpng from memory. libpng expects exactly the requested length, so a short read has to
// end in png_error, which does not return.
void pngReadFn(png_structp png, png_bytep out, png_size_t length) {
    auto* s = static_cast<PngReadState*>(png_get_io_ptr(png));
    // Comparing with the remainder, instead of adding length to pos, cannot overflow, and pos <=
    // size keeps the subtraction from wrapping.
    if (length > s->size - s->pos) png_error(png, "unexpected end of data");
    std::memcpy(out, s->data + s->pos, length);
    s->pos += length;
}

// Copies the message before jumping, because msg may point into the frame the jump abandons, as
// `why` in pngDecodeCore does. libpng requires that this function does not return.
void pngErrorFn(png_structp png, png_const_charp msg) {
    auto* s = static_cast<PngReadState*>(png_get_error_ptr(png));
    if (s) std::snprintf(s->error, sizeof(s->error), "%s", msg ? msg : "unknown error");
    png_longjmp(png, 1);
}

// Given to libpng in place of its default handler, which would print warnings to stderr.
void pngWarningFn(png_structp, png_const_charp) {}

// Returns false on any libpng error; `out` holds the buffers.
bool pngDecodeCore(png_structp png, png_infop info, PngDecoded* out) {
    // Must come before the libpng calls below: an error in one of them lands here a second time
    // with a nonzero value. The function must not return while such an error can still occur,
    // since the jump needs this frame.
    if (setjmp(png_jmpbuf(png))) return false;
    // Makes libpng itself refuse larger sides while it reads the header.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    if (!validSize(static_cast<int>(w), static_cast<int>(h))) png_error(png, "picture size out of range");
    char why[160];
    // Every row is stored (filtered, then deflated) in the file: the bytes
    // there bound the rows it can hold.
    const png_byte channels = png_get_channels(png, info);
    // Bits of one row as stored in the file, before the conversions below. A row takes whole bytes
    // plus one filter byte: 10 pixels of 1-bit grey are 10 bits, so 2 + 1 = 3 bytes.
    const uint64_t rowBits = uint64_t{w} * channels * static_cast<uint64_t>(depth);
    const uint64_t rawBytes = uint64_t{h} * (1 + (rowBits + 7) / 8);
    auto* input = static_cast<PngReadState*>(png_get_io_ptr(png));
    // Example: 100 x 50 pixels of 8-bit RGB need 50 * (1 + 300) = 15050 raw bytes. A 14-byte input
    // could unpack to at most 14448 and is refused; 15 bytes could give 15480 and pass this test.
    if (rawBytes > static_cast<uint64_t>(input->size) * kDeflateMaxRatio) {
        std::snprintf(why, sizeof why, "%u x %u pixels declared in %zu bytes", static_cast<unsigned>(w),
                      static_cast<unsigned>(h), input->size);
        png_error(png, why);
    }
    // A second limit is needed because a large file can satisfy the ratio above and still ask for
    // too much memory. Both tests stand before the resize of the pixels.
    if (!withinBudget(w, h, why, sizeof why)) png_error(png, why);

    // From here to png_set_filler the conversions bring every colour type to 8-bit RGBA: palette
    // and grey become RGB, a tRNS chunk becomes alpha, and 16-bit samples lose their low byte.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Adds an opaque alpha byte after the blue one where the picture has no alpha channel of its
    // own.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions to the info struct; png_get_rowbytes would otherwise still tell the
    // row size of the file.
    png_read_update_info(png, info);
    // The row pointers below are spaced w * 4 bytes apart, so a longer row would make libpng write
    // into the next row and, at the last one, past the buffer.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected row layout");

    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    out->pixels.resize(static_cast<size_t>(w) * h * 4);
    out->rows.resize(h);
    // With w = 100, row 2 starts at byte 800.
    for (png_uint_32 y = 0; y < h; ++y) out->rows[y] = out->pixels.data() + static_cast<size_t>(y) * w * 4;
    // Takes all row pointers at once, because an interlaced picture is filled in several passes
    // over the same rows.
    png_read_image(png, out->rows.data());
    // Reads on to the end chunk, so a file cut off after its pixel data still fails.
    png_read_end(png, nullptr);
    return true;
}

// Owns the png struct for the whole decode. The same state serves as error pointer and as read
// pointer, and it must outlive both structs.
bool decodePng(const uint8_t* data, size_t size, PngDecoded* out) {
    PngReadState state{data, size, 0, {0}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, pngErrorFn, pngWarningFn);
    if (!png) {
        log("Image: cannot start the PNG decoder");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        log("Image: cannot start the PNG decoder");
        return false;
    }
    png_set_read_fn(png, &state, pngReadFn);
    bool ok = pngDecodeCore(png, info, out);
    // Reached after success and after a jump alike, since the core returns in both cases.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) log("Image: bad PNG data (%s)", state.error[0] ? state.error : "unknown error");
    return ok;
}

struct PngWriteState {
    // Points at the result vector of encodePngPixels, which outlives the png struct.
    std::vector<uint8_t>* out;
    char error[160];
};

void pngWriteFn(png_structp png, png_bytep data, png_size_t length) {
    auto* s = static_cast<PngWriteState*>(png_get_io_ptr(png));
    s->out->insert(s->out->end(), data, data + length);
}

// The bytes go straight into a vector, so there is nothing to flush; passing a function keeps
// libpng from calling its default one, which expects a FILE.
void pngFlushFn(png_structp) {}

void pngWriteErrorFn(png_structp png, png_const_charp msg) {
    auto* s = static_cast<PngWriteState*>(png_get_error_ptr(png));
    if (s) std::snprintf(s->error, sizeof(s->error), "%s", msg ? msg : "unknown error");
    png_longjmp(png, 1);
}

// Expects 8-bit samples in rows of w * 4 bytes with alpha and w * 3 without; the colour type
// written to the header must match that layout.
bool pngEncodeCore(png_structp png, png_infop info, int w, int h, bool alpha, PngEncoding encoding,
                   png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Trades file size for speed: the lightest deflate level and no row filter. PNG stays
    // lossless, so the pixels read back are the same.
    if (encoding == PngEncoding::Fast) {
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// RGBA pixels to PNG bytes; with `alpha` false the alpha channel is dropped.
std::vector<uint8_t> encodePngPixels(const std::vector<uint8_t>& rgba, int w, int h, bool alpha,
                                     PngEncoding encoding) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> packed;
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    if (alpha) {
        // The rows point straight into the caller's pixels. The cast is there for libpng's
        // non-const row type; libpng copies a row before working on it, so the source is not
        // changed.
        for (int y = 0; y < h; ++y) rows[y] = const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * w * 4);
    } else {
        packed.resize(static_cast<size_t>(w) * h * 3);
        // Source index i moves by 4 and target index j by 3: the pixel at bytes 4 to 6 goes to 3
        // to 5, and byte 7, its alpha, is skipped.
        for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
            packed[j] = rgba[i];
            packed[j + 1] = rgba[i + 1];
            packed[j + 2] = rgba[i + 2];
        }
        for (int y = 0; y < h; ++y) rows[y] = packed.data() + static_cast<size_t>(y) * w * 3;
    }
    PngWriteState state{&out, {0}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, pngWriteErrorFn, pngWarningFn);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    png_set_write_fn(png, &state, pngWriteFn, pngFlushFn);
    bool ok = pngEncodeCore(png, info, w, h, alpha, encoding, rows.data());
    png_destroy_write_struct(&png, &info);
    // The vector may already hold part of a file here. Returning an empty one instead lets callers
    // take "empty" as failure.
    if (!ok) {
        log("Image: PNG encoding failed (%s)", state.error);
        return {};
    }
    return out;
}

// --- JPEG -------------------------------------------------------------------
//
// libjpeg reports fatal errors through error_exit, which must not return; ours
// longjmps back into the decoding function, set up the same way as for PNG.

struct JpegError {
    // Must stay the first member: libjpeg knows just a pointer to this part, and the handlers cast
    // it back to JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Set by jpegEmitMessage and read by jpegDecodeCore. A warning does not stop libjpeg, so the
    // flag carries the refusal to the next check.
    bool truncated;
};

// Formats the message into JpegError first, because the text must outlast the cinfo that
// decodeJpeg or encodeJPEG destroys before logging.
void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void jpegEmitMessage(j_common_ptr cinfo, int level) {
    // Level -1 is a warning about corrupt data. Missing pixel data (a file
    // cut off, a download that stopped) would be filled with grey by
    // libjpeg; we refuse the picture instead. Lesser oddities (stray bytes
    // between markers) still decode.
    if (level < 0) {
        // Messages of level 0 and above are trace output and are dropped; warnings are counted, as
        // libjpeg's own handler does.
        auto* err = reinterpret_cast<JpegError*>(cinfo->err);
        int code = cinfo->err->msg_code;
        // A progressive file whose scans break the order (detail before the
        // base colours) is damaged too: the bound on the bytes a picture
        // needs holds only for files in order.
        if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC ||
            code == JWRN_BOGUS_PROGRESSION)
            err->truncated = true;
        cinfo->err->num_warnings++;
    }
}

// Keeps libjpeg from printing to stderr; the reason for a failure is logged by the outer
// functions.
void jpegOutputMessage(j_common_ptr) {}

struct JpegDecoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    // One decoded scanline, reused for every row. It lives here and not in jpegDecodeCore so that
    // a jump skips no destructor.
    std::vector<uint8_t> row;
};

bool jpegDecodeCore(jpeg_decompress_struct* cinfo, JpegError* err, const uint8_t* data, size_t size,
                    JpegDecoded* out) {
    // Must precede jpeg_create_decompress, which can itself fail through error_exit.
    if (setjmp(err->jump)) return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    // libjpeg converts YCCK to CMYK but not CMYK to RGB, so both are requested as CMYK and turned
    // into RGB in the pixel loop.
    bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    if (!validSize(static_cast<int>(cinfo->image_width), static_cast<int>(cinfo->image_height))) {
        std::snprintf(err->message, sizeof(err->message), "picture size out of range");
        // A plain return is enough for failures found here: decodeJpeg destroys the struct on
        // every path.
        return false;
    }
    // With Huffman coding every 8 x 8 block of a component takes at least
    // one bit in the first scan that codes it, so the file's bytes bound the
    // blocks of its smallest component. (An arithmetic-coded file packs
    // empty blocks tighter than any useful bound; the pixel budget holds it.)
    if (!cinfo->arith_code && cinfo->num_components > 0) {
        uint64_t fewest = UINT64_MAX;
        for (int c = 0; c < cinfo->num_components; ++c)
            fewest = std::min(fewest, uint64_t{cinfo->comp_info[c].width_in_blocks} *
                                          cinfo->comp_info[c].height_in_blocks);
        // Example: 1600 x 1600 pixels with chroma halved both ways have 200 x 200 luma blocks and
        // 100 x 100 chroma blocks. The smallest component has 10000 blocks and needs 10000 bits,
        // so 1250 bytes pass and 1249 are refused.
        if (fewest > static_cast<uint64_t>(size) * 8) {
            std::snprintf(err->message, sizeof(err->message), "%u x %u pixels declared in %zu bytes",
                          static_cast<unsigned>(cinfo->image_width), static_cast<unsigned>(cinfo->image_height),
                          size);
            return false;
        }
    }
    if (!withinBudget(cinfo->image_width, cinfo->image_height, err->message, sizeof(err->message))) return false;
    // The output size and component count read below are set by this call.
    jpeg_start_decompress(cinfo);
    const int w = static_cast<int>(cinfo->output_width);
    const int h = static_cast<int>(cinfo->output_height);
    const int comps = cinfo->output_components;
    // The copy loop reads three samples per pixel, or four for CMYK; another count would not fit
    // it.
    if (!validSize(w, h) || (comps != 3 && comps != 4)) {
        std::snprintf(err->message, sizeof(err->message), "unexpected output layout");
        return false;
    }
    out->width = w;
    out->height = h;
    out->pixels.resize(static_cast<size_t>(w) * h * 4);
    out->row.resize(static_cast<size_t>(w) * comps);
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW rowPtr = out->row.data();
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = static_cast<int>(cinfo->output_scanline);
        if (jpeg_read_scanlines(cinfo, &rowPtr, 1) != 1) {
            std::snprintf(err->message, sizeof(err->message), "no scanline read");
            return false;
        }
        // The data ran out (or broke off) in this row: libjpeg would fill
        // the rest with grey; we stop here.
        if (err->truncated) {
            std::snprintf(err->message, sizeof(err->message), "pixel data missing from row %d of %d", y, h);
            return false;
        }
        uint8_t* dst = out->pixels.data() + static_cast<size_t>(y) * w * 4;
        const uint8_t* src = out->row.data();
        for (int x = 0; x < w; ++x, dst += 4, src += comps) {
            if (cmyk) {
                // Adobe writes CMYK inverted: each value is already 255 - ink.
                dst[0] = static_cast<uint8_t>(src[0] * src[3] / 255);
                // The fourth sample scales each colour: 200 with 128 gives 25600 / 255 = 100, and
                // 255, no black ink, leaves 200 as it is. The products are computed as int, so
                // they do not overflow a byte.
                dst[1] = static_cast<uint8_t>(src[1] * src[3] / 255);
                dst[2] = static_cast<uint8_t>(src[2] * src[3] / 255);
            } else {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
            }
            // JPEG carries no alpha, so every pixel is opaque.
            dst[3] = 255;
        }
    }
    if (err->truncated) {
        std::snprintf(err->message, sizeof(err->message), "pixel data missing or damaged");
        return false;
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

bool decodeJpeg(const uint8_t* data, size_t size, JpegDecoded* out) {
    jpeg_decompress_struct cinfo;
    // Zeroed so that jpeg_destroy_decompress finds a null memory manager and does nothing if
    // creation failed early.
    std::memset(&cinfo, 0, sizeof(cinfo));
    JpegError err;
    std::memset(&err, 0, sizeof(err));
    // Has to be set before jpeg_create_decompress, which already reports its errors through it.
    // jpeg_std_error fills in all handlers, so ours must replace them afterwards.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegEmitMessage;
    err.mgr.output_message = jpegOutputMessage;
    bool ok = jpegDecodeCore(&cinfo, &err, data, size, out);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) log("Image: bad JPEG data (%s)", err.message[0] ? err.message : "unknown error");
    return ok;
}

// Compresses RGBA pixels as RGB, one row at a time. The row buffer and the output pointers belong
// to encodeJPEG, where they remain reachable after a jump.
bool jpegEncodeCore(jpeg_compress_struct* cinfo, JpegError* err, const std::vector<uint8_t>& rgba, int w, int h,
                    int quality, unsigned char** buffer, unsigned long* length, std::vector<uint8_t>* row) {
    if (setjmp(err->jump)) return false;
    jpeg_create_compress(cinfo);
    // With *buffer null, libjpeg allocates the output itself; it writes the final address and
    // length back when compression finishes.
    jpeg_mem_dest(cinfo, buffer, length);
    cinfo->image_width = static_cast<JDIMENSION>(w);
    cinfo->image_height = static_cast<JDIMENSION>(h);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so the input fields have to be set before it, and
    // the quality after it.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    row->resize(static_cast<size_t>(w) * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (cinfo->next_scanline < cinfo->image_height) {
        const uint8_t* src = rgba.data() + static_cast<size_t>(cinfo->next_scanline) * w * 4;
        for (int x = 0; x < w; ++x) {
            (*row)[x * 3] = src[x * 4];
            (*row)[x * 3 + 1] = src[x * 4 + 1];
            (*row)[x * 3 + 2] = src[x * 4 + 2];
        }
        JSAMPROW rowPtr = row->data();
        jpeg_write_scanlines(cinfo, &rowPtr, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

}  // namespace

// --- Image ------------------------------------------------------------------

uint64_t Image::nextGeneration() {
    // Shared by all images, so no two calls give the same number. The first is 1. Relaxed order is
    // enough because the counter guards no other data.
    static std::atomic<uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

Image::Image(int width, int height, Color4B fill) : mGeneration(nextGeneration()) {
    // 0 x 0 is an accepted way to ask for an empty image and logs nothing; 0 x 5 is out of range
    // and is logged.
    if (width == 0 && height == 0) return;
    if (!validSize(width, height)) {
        log("Image: size %d x %d out of range, image left empty", width, height);
        return;
    }
    mWidth = width;
    mHeight = height;
    mPixels.resize(static_cast<size_t>(width) * height * 4);
    // resize has already zeroed the bytes, which is this very colour.
    if (fill.r == 0 && fill.g == 0 && fill.b == 0 && fill.a == 0) return;
    const uint8_t word[4] = {fill.r, fill.g, fill.b, fill.a};
    uint32_t value;
    // Copying bytes keeps the order r, g, b, a in memory on machines of either endianness.
    std::memcpy(&value, word, 4);
    uint8_t* p = mPixels.data();
    for (size_t i = 0; i < mPixels.size(); i += 4) std::memcpy(p + i, &value, 4);
}

// Coordinates outside the picture read as transparent black instead of failing. In a picture 10
// wide, (3, 2) is at byte (2 * 10 + 3) * 4 = 92.
Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &mPixels[(static_cast<size_t>(y) * mWidth + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
    // Stands after the range check, so a refused coordinate does not count as a change.
    touch();
    uint8_t* p = &mPixels[(static_cast<size_t>(y) * mWidth + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// Goes by the content, never by a file name, so a JPEG stored under a .png name still decodes.
bool Image::initWithData(const uint8_t* data, size_t size) {
    if (!data || size == 0) {
        log("Image: no data to decode");
        return false;
    }
    if (isPng(data, size)) {
        PngDecoded d;
        if (!decodePng(data, size, &d)) return false;
        mWidth = d.width;
        mHeight = d.height;
        mPixels = std::move(d.pixels);
        touch();
        return true;
    }
    if (isJpeg(data, size)) {
        JpegDecoded d;
        if (!decodeJpeg(data, size, &d)) return false;
        mWidth = d.width;
        mHeight = d.height;
        mPixels = std::move(d.pixels);
        touch();
        return true;
    }
    log("Image: data is neither PNG nor JPEG (%zu bytes)", size);
    return false;
}

bool Image::initWithFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        log("Image: cannot open %s", fullPath.c_str());
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file arrives here with size 0 and is refused by initWithData. Its reason is logged
    // first, then the path.
    if (!initWithData(bytes.data(), bytes.size())) {
        log("Image: cannot decode %s", fullPath.c_str());
        return false;
    }
    return true;
}

std::vector<uint8_t> Image::encodePNG(PngEncoding encoding) const {
    if (empty()) {
        log("Image: cannot encode an empty image");
        return {};
    }
    return encodePngPixels(mPixels, mWidth, mHeight, true, encoding);
}

// Drops the alpha channel without blending: a transparent pixel keeps its stored colour. An empty
// result means failure.
std::vector<uint8_t> Image::encodeJPEG(int quality) const {
    if (empty()) {
        log("Image: cannot encode an empty image");
        return {};
    }
    // A quality of 0 becomes 1, and 150 becomes 100.
    quality = std::clamp(quality, 1, 100);
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof(cinfo));
    JpegError err;
    std::memset(&err, 0, sizeof(err));
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.output_message = jpegOutputMessage;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    std::vector<uint8_t> row;
    bool ok = jpegEncodeCore(&cinfo, &err, mPixels, mWidth, mHeight, quality, &buffer, &length, &row);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out;
    // Copies the bytes into a vector, since the buffer comes from libjpeg's malloc and has to be
    // released with free.
    if (ok && buffer) out.assign(buffer, buffer + length);
    if (buffer) std::free(buffer);
    if (!ok) log("Image: JPEG encoding failed (%s)", err.message);
    return out;
}

// The extension alone picks the format. keepAlpha and encoding matter for PNG; JPEG ignores both
// and uses quality 90.
bool Image::saveToFile(const std::string& fullPath, bool keepAlpha, PngEncoding encoding) const {
    if (empty()) {
        log("Image: cannot save an empty image to %s", fullPath.c_str());
        return false;
    }
    std::string ext = lowerExtension(fullPath);
    std::vector<uint8_t> bytes;
    if (ext == ".png") {
        bytes = encodePngPixels(mPixels, mWidth, mHeight, keepAlpha, encoding);
    } else if (ext == ".jpg" || ext == ".jpeg") {
        bytes = encodeJPEG(90);
    } else {
        log("Image: cannot save %s: only .png, .jpg and .jpeg are known", fullPath.c_str());
        return false;
    }
    // Encoders report failure by an empty result; stopping here keeps an existing file from being
    // replaced by an empty one.
    if (bytes.empty()) return false;
    return FileUtils::writeFileAtomically(fullPath, std::string(bytes.begin(), bytes.end()));
}

// Builds a new image and leaves this one unchanged. With height 3, row 0 takes row 2, row 1 stays
// and row 2 takes row 0; an empty image skips the loop.
Image Image::flippedVertically() const {
    Image out;
    out.mWidth = mWidth;
    out.mHeight = mHeight;
    out.mPixels.resize(mPixels.size());
    const size_t stride = static_cast<size_t>(mWidth) * 4;
    for (int y = 0; y < mHeight; ++y)
        std::memcpy(out.mPixels.data() + static_cast<size_t>(y) * stride,
                    mPixels.data() + static_cast<size_t>(mHeight - 1 - y) * stride, stride);
    return out;
}

}  // namespace engine
