/*
 * Turns SVG text into straight RGBA pixels, using librsvg to parse and draw and Cairo to hold the
 * raster. Measuring and drawing both start by parsing the text and settling the source's own size,
 * so they accept the same sources and round that size alike. Drawing then picks the raster size,
 * stretches the source over it and converts the pixels. The functions keep no state between calls.
 * Failures come back as false, with a reason for callers that pass an error string, and the output
 * image is assigned only once everything has succeeded.
 */
#include "tools/cook/SvgRasterizer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/CookedTexture.h"
#include "engine/Image.h"

namespace cook {

using engine::Image;

namespace {

// A null `error` is allowed: the reason is then dropped and only the caller's return value tells
// of the failure.
void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The SVG's own size in pixels: width/height when given in absolute units,
// else the viewBox.
bool intrinsicSize(RsvgHandle* handle, double* w, double* h) {
    // A zero size counts as no size here, so it falls through to the viewBox. On success both
    // values are above zero, which the division in rasterize needs.
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, w, h) && *w > 0 && *h > 0) return true;
    gboolean hasW = FALSE, hasH = FALSE, hasViewBox = FALSE;
    RsvgLength lw, lh;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        *w = viewBox.width;
        *h = viewBox.height;
        return true;
    }
    return false;
}

// The source parsed, with its own size in (iw, ih); null (the reason in
// `error`) when librsvg cannot read it or it has no size.
RsvgHandle* openSvg(const std::string& svg, double* iw, double* ih, std::string* error) {
    GError* gerror = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (!handle) {
        // The message belongs to `gerror`, so it is copied into the string before the error is
        // freed.
        setError(error, std::string("unreadable SVG: ") + (gerror ? gerror->message : "no reason given"));
        if (gerror) g_error_free(gerror);
        return nullptr;
    }
    if (!intrinsicSize(handle, iw, ih)) {
        g_object_unref(handle);
        setError(error, "the SVG has no size and no viewBox");
        return nullptr;
    }
    // The caller owns the handle and must unref it on every path.
    return handle;
}

// The own size in whole pixels; false when it is out of range.
bool roundedSize(double iw, double ih, int* width, int* height, std::string* error) {
    // Tested before rounding, so the casts to int below stay in range; the negated form also
    // refuses NaN. A tiny size such as 0.3 rounds to 0 and is raised to 1.
    if (!(iw < SvgRasterizer::kMaxSide + 1) || !(ih < SvgRasterizer::kMaxSide + 1)) {
        setError(error, "the SVG's own size is out of range");
        return false;
    }
    *width = std::max(1, static_cast<int>(std::lround(iw)));
    *height = std::max(1, static_cast<int>(std::lround(ih)));
    return true;
}

}  // namespace

std::string SvgRasterizer::sourceNameFor(const std::string& picturePath) {
    // The cooked texture's name with the source's folder and extension.
    const std::string cooked = engine::CookedTexture::nameFor(picturePath);
    // An empty name is passed on as empty, not turned into a path. Otherwise a cooked stem of ui/a
    // gives art/ui/a.svg.
    if (cooked.empty()) return cooked;
    return "art/" + cooked.substr(0, cooked.size() - std::strlen(engine::CookedTexture::kExtension)) + ".svg";
}

bool SvgRasterizer::ownSize(const std::string& svg, int* width, int* height, std::string* error) {
    double iw = 0, ih = 0;
    RsvgHandle* handle = openSvg(svg, &iw, &ih, error);
    if (!handle) return false;
    g_object_unref(handle);
    return roundedSize(iw, ih, width, height, error);
}

bool SvgRasterizer::rasterize(const std::string& svg, int width, int height, Image* out, std::string* error) {
    double iw = 0, ih = 0;
    RsvgHandle* handle = openSvg(svg, &iw, &ih, error);
    if (!handle) return false;
    // One missing side is enough to replace both with the source's own size.
    if ((width <= 0 || height <= 0) && !roundedSize(iw, ih, &width, &height, error)) {
        g_object_unref(handle);
        return false;
    }
    // The product is widened to 64 bits before multiplying, so two large sides cannot overflow
    // int.
    if (width > kMaxSide || height > kMaxSide || static_cast<int64_t>(width) * height > kMaxPixels) {
        g_object_unref(handle);
        setError(error, "picture size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
        return false;
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        g_object_unref(handle);
        setError(error, "no memory for the picture");
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    // The source's own box stretched over the whole raster.
    cairo_scale(cr, width / iw, height / ih);
    // The viewport is in units before scaling: a 100 x 50 source drawn at 200 x 200 is scaled by 2
    // and 4, so its proportions are not kept.
    RsvgRectangle viewport{0, 0, iw, ih};
    GError* gerror = nullptr;
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        setError(error, std::string("cannot draw the SVG: ") + (gerror ? gerror->message : "no reason given"));
        if (gerror) g_error_free(gerror);
        cairo_surface_destroy(surface);
        return false;
    }
    // Cairo requires pending drawing to be flushed before the pixels are read directly.
    cairo_surface_flush(surface);

    // Cairo's premultiplied native-endian ARGB to straight RGBA.
    Image img(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t>& px = img.pixels();
    for (int y = 0; y < height; ++y) {
        // Cairo's rows may be padded, so they are found by stride, while the image's rows are
        // packed at 4 bytes a pixel.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* dst = px.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Undoes the premultiplying, rounding to nearest: red 64 at alpha 128 gives (64 * 255
            // + 64) / 128 = 128. Alpha 255 needs no change, and alpha 0 would divide by zero.
            if (a != 0 && a != 255) {
                r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
                g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
                b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
            }
            dst[4 * x] = static_cast<uint8_t>(r);
            dst[4 * x + 1] = static_cast<uint8_t>(g);
            dst[4 * x + 2] = static_cast<uint8_t>(b);
            dst[4 * x + 3] = static_cast<uint8_t>(a);
        }
    }
    // `data` points into the surface, so it is released only after the last row is copied.
    cairo_surface_destroy(surface);
    *out = std::move(img);
    return true;
}

}  // namespace cook
