// Part of the software renderer (engine/Renderer.cpp, the only file that
// includes it): span compositing eight pixels at a time in 256-bit vectors,
// on x86-64 processors that have AVX2 (asked at run time; the rest of the
// build targets plain x86-64). The arithmetic is the 16-bit lane arithmetic
// of the four-pixel path, lane for lane, so both give the same bytes; the
// pixels of a span that do not fill a vector go through the four-pixel path.
//
// Included inside the renderer's own namespace, after the four-pixel
// compositeSpan, put, Tint, TintKind and the sources (RunSource,
// ColumnSource, WalkSource); Renderer.cpp includes <immintrin.h> first.
#pragma once

#if defined(ARENA_RENDERER_WIDE)
#define ARENA_WIDE __attribute__((target("avx2")))

// (x + 127) / 255 in each 16-bit lane (lanes at most 255 * 255).
ARENA_WIDE inline __m256i div255x16(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

ARENA_WIDE inline __m256i alphaLanesWide(__m256i px16) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Source-over of four pixels (16-bit lanes) onto four opaque ones.
ARENA_WIDE inline __m256i overOpaqueWide(__m256i s, __m256i d) {
    const __m256i a = alphaLanesWide(s);
    const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return div255x16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, inv)));
}

// The additive term of four pixels: colour times alpha, alpha lane zero.
ARENA_WIDE inline __m256i addTermWide(__m256i s) {
    const __m256i keep = _mm256_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0);
    return div255x16(_mm256_mullo_epi16(s, _mm256_and_si256(alphaLanesWide(s), keep)));
}

// Eight texels of a source from pixel i on.
ARENA_WIDE inline __m256i eightTexels(const RunSource& s, int i) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.first + static_cast<size_t>(i) * 4));
}
ARENA_WIDE inline __m256i eightTexels(const ColumnSource& s, int i) {
    const int32_t* c = s.columns + i;
    const __m128i lo = _mm_setr_epi32(static_cast<int>(load32(s.row + c[0])), static_cast<int>(load32(s.row + c[1])),
                                      static_cast<int>(load32(s.row + c[2])), static_cast<int>(load32(s.row + c[3])));
    const __m128i hi = _mm_setr_epi32(static_cast<int>(load32(s.row + c[4])), static_cast<int>(load32(s.row + c[5])),
                                      static_cast<int>(load32(s.row + c[6])), static_cast<int>(load32(s.row + c[7])));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}
template <bool Clamped>
ARENA_WIDE inline __m256i eightTexels(const WalkSource<Clamped>& s, int i) {
    int64_t sx = s.fx + s.dfx * i, sy = s.fy + s.dfy * i;
    alignas(32) uint32_t t[8];
    for (int k = 0; k < 8; ++k, sx += s.dfx, sy += s.dfy) t[k] = load32(s.texel(sx, sy));
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(t));
}

// The same source from pixel k on.
inline RunSource from(const RunSource& s, int k) { return RunSource{s.first + static_cast<size_t>(k) * 4}; }
inline ColumnSource from(const ColumnSource& s, int k) { return ColumnSource{s.row, s.columns + k}; }
template <bool Clamped>
inline WalkSource<Clamped> from(const WalkSource<Clamped>& s, int k) {
    WalkSource<Clamped> w = s;
    w.fx += s.dfx * k;
    w.fy += s.dfy * k;
    return w;
}

// compositeSpan of the four-pixel path, eight pixels at a time.
template <BlendMode Mode, bool Tinted, bool OpaqueTarget, class Source>
ARENA_WIDE bool compositeSpanWide(uint8_t* __restrict d, int n, const Source& src, const Tint& tint, TintKind kind) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i tintLanes =
        _mm256_setr_epi16(static_cast<short>(tint.r), static_cast<short>(tint.g), static_cast<short>(tint.b),
                          static_cast<short>(tint.a), static_cast<short>(tint.r), static_cast<short>(tint.g),
                          static_cast<short>(tint.b), static_cast<short>(tint.a), static_cast<short>(tint.r),
                          static_cast<short>(tint.g), static_cast<short>(tint.b), static_cast<short>(tint.a),
                          static_cast<short>(tint.r), static_cast<short>(tint.g), static_cast<short>(tint.b),
                          static_cast<short>(tint.a));
    constexpr bool kCopies = Mode == BlendMode::Normal && !Tinted;
    bool copied = kCopies;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* dp = reinterpret_cast<__m256i*>(d + static_cast<size_t>(i) * 4);
        const __m256i s = eightTexels(src, i);
        if constexpr (kCopies) {
            const __m256i a = _mm256_and_si256(s, alphaMask);
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphaMask)) == -1) {
                _mm256_storeu_si256(dp, s);
                continue;
            }
            copied = false;
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;
        }
        const __m256i dst = _mm256_loadu_si256(dp);
        if constexpr (!OpaqueTarget) {
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(dst, alphaMask), alphaMask)) != -1) {
                // A pixel that is not opaque: the eight through the
                // four-pixel path, which blends such pixels one by one.
                compositeSpan<Mode, Tinted, OpaqueTarget>(d + static_cast<size_t>(i) * 4, 8, from(src, i), tint,
                                                          kind);
                continue;
            }
        }
        __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
        if constexpr (Tinted) {
            slo = div255x16(_mm256_mullo_epi16(slo, tintLanes));
            shi = div255x16(_mm256_mullo_epi16(shi, tintLanes));
        }
        __m256i out;
        if constexpr (Mode == BlendMode::Additive) {
            out = _mm256_adds_epu8(dst, _mm256_packus_epi16(addTermWide(slo), addTermWide(shi)));
        } else {
            const __m256i dlo = _mm256_unpacklo_epi8(dst, zero), dhi = _mm256_unpackhi_epi8(dst, zero);
            out = _mm256_or_si256(_mm256_packus_epi16(overOpaqueWide(slo, dlo), overOpaqueWide(shi, dhi)),
                                  alphaMask);
        }
        _mm256_storeu_si256(dp, out);
    }
    if (i < n) {
        const bool rest =
            compositeSpan<Mode, Tinted, OpaqueTarget>(d + static_cast<size_t>(i) * 4, n - i, from(src, i), tint, kind);
        copied = copied && rest;
    }
    return copied;
}

inline bool detectWide() { return __builtin_cpu_supports("avx2"); }

#endif
