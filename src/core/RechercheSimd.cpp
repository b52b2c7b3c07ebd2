// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The block kernel for each instruction set. Each one is compiled for its own
// target through function attributes only, so this file builds for plain
// x86-64 and the caller picks a kernel the CPU can run.
#include "RechercheInterne.h"
#include "RechercheTrace.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quilby::recherche {

// No intrinsics: the compiler's generic vectors, which it maps onto whatever
// its target has (SSE2, NEON...) or onto plain bytes.
namespace scalaire {

// Each namespace supplies a 64-lane byte vector O, a cost table TTab and the same set of
// operations, then includes the shared body, which builds its own Calculer from them. The exported
// functions forward to that Calculer, NoyauPour turns a way into one of them, and VoieDisponible
// and VoieAutomatique tell what the CPU can run. An operation added to the shared body must be
// defined in each namespace. True here has costs prepared once per block, because Cout needs ten
// comparisons per vector.
constexpr bool CoutsParBloc = true;

typedef std::uint8_t V16 __attribute__((vector_size(16)));

// Lane l of v[i] belongs to entry 16 * i + l of the block. The four vectors make up the 64 bytes
// that the static_assert in Calculer requires.
struct O {
    V16 v[4];
};
struct TTab {
    V16 Couts[10]; // the cost against each entry digit, in every lane
};

inline O Lire(const O& a) {
    return a;
}
inline void Ecrire(O& p, const O& a) {
    p = a;
}
inline O Constante(std::uint8_t c) {
    // Adding a scalar to a generic vector spreads it over the lanes, so this fills all 16 with c.
    const V16 x = V16{} + c;
    return {{x, x, x, x}};
}
inline V16 Min1(V16 a, V16 b) {
    return a < b ? a : b;
}
inline O Min(const O& a, const O& b) {
    return {
        {Min1(a.v[0], b.v[0]), Min1(a.v[1], b.v[1]), Min1(a.v[2], b.v[2]), Min1(a.v[3], b.v[3])}};
}
// min(a + b, 255) without wrapping: a is first cut to what b leaves, 255 - b.
inline V16 AjoutSat1(V16 a, V16 b) {
    // ~b is 255 - b in each lane. With a = 200 and b = 100, a is cut to 155 and the sum is 255;
    // with a = 20 and b = 30, a stays whole and the sum is 50.
    return Min1(a, ~b) + b;
}
inline O AjoutSat(const O& a, const O& b) {
    return {{AjoutSat1(a.v[0], b.v[0]), AjoutSat1(a.v[1], b.v[1]), AjoutSat1(a.v[2], b.v[2]),
             AjoutSat1(a.v[3], b.v[3])}};
}
inline TTab TablePour(int Chiffre) {
    TTab t;
    // One full vector per entry digit, so that Cout1 can select a cost with a mask instead of an
    // indexed load.
    for (std::size_t v = 0; v < 10; ++v)
        t.Couts[v] = V16{} + TableCouts[static_cast<std::size_t>(Chiffre)][v];
    return t;
}
// No portable byte lookup: each lane keeps the cost of the digit it equals.
inline V16 Cout1(const TTab& t, V16 e) {
    V16 r{};
    // A comparison gives 255 in equal lanes and 0 elsewhere. A lane equals at most one v, so the
    // OR never mixes two costs; a lane above 9 would come out as cost 0.
    for (std::uint8_t v = 0; v < 10; ++v)
        r |= (V16)(e == v) & t.Couts[v];
    return r;
}
inline O Cout(const TTab& t, const O& c) {
    return {{Cout1(t, c.v[0]), Cout1(t, c.v[1]), Cout1(t, c.v[2]), Cout1(t, c.v[3])}};
}
inline O Deballer(const std::uint8_t* p) {
    V16 a, b;
    std::memcpy(&a, p, 16);
    std::memcpy(&b, p + 16, 16);
    // The order undoes the packing: low nibbles are lanes 0 to 31, high nibbles lanes 32 to 63. A
    // first byte of 0x73 puts code 3 in lane 0 and code 7 in lane 32. The lanes are unsigned
    // bytes, so the shift needs no mask.
    return {{a & 15, b & 15, a >> 4, b >> 4}};
}
inline void Ranger(std::uint8_t* p, const O& a) {
    std::memcpy(p, &a, sizeof a);
}
// Bit 16 * i + l stands for that lane, the numbering the packed entries use. Calculer also calls
// this with Plafond - 1 and inverts the result to find the saturated lanes.
inline std::uint64_t MasqueInfEgal(const O& a, std::uint8_t s) {
    std::uint64_t m = 0;
    for (int i = 0; i < 4; ++i)
        for (int l = 0; l < 16; ++l)
            m |= std::uint64_t{a.v[i][l] <= s} << (16 * i + l);
    return m;
}

#include "RechercheNoyau.h"

} // namespace scalaire

QUILBY_NOYAU(CalculerBlocScalaire) {
    return scalaire::Calculer(Chaine, Paquet, Longueur, Seuil, Distances, Satures);
}

#if defined(__x86_64__)

// SSE2 is part of every x86-64: no lookup instruction, the cost is computed.
namespace sse2 {

constexpr bool CoutsParBloc = true;

struct O {
    __m128i v[4];
};
struct TTab {
    __m128i Couts[10]; // the cost against each entry digit, in every byte
};

// These loads fault on an address that is not 16-byte aligned, so O must lie in aligned memory
// such as the kernel's work area.
inline O Lire(const O& a) {
    return {{_mm_load_si128(&a.v[0]), _mm_load_si128(&a.v[1]), _mm_load_si128(&a.v[2]),
             _mm_load_si128(&a.v[3])}};
}
inline void Ecrire(O& p, const O& a) {
    for (int i = 0; i < 4; ++i)
        _mm_store_si128(&p.v[i], a.v[i]);
}
inline O Constante(std::uint8_t c) {
    const __m128i x = _mm_set1_epi8(static_cast<char>(c));
    return {{x, x, x, x}};
}
inline O Min(const O& a, const O& b) {
    return {{_mm_min_epu8(a.v[0], b.v[0]), _mm_min_epu8(a.v[1], b.v[1]),
             _mm_min_epu8(a.v[2], b.v[2]), _mm_min_epu8(a.v[3], b.v[3])}};
}
// The unsigned saturating addition stops at 255, which is exactly Plafond, so no extra clamp is
// needed.
inline O AjoutSat(const O& a, const O& b) {
    return {{_mm_adds_epu8(a.v[0], b.v[0]), _mm_adds_epu8(a.v[1], b.v[1]),
             _mm_adds_epu8(a.v[2], b.v[2]), _mm_adds_epu8(a.v[3], b.v[3])}};
}
inline TTab TablePour(int Chiffre) {
    TTab t;
    for (std::size_t v = 0; v < 10; ++v)
        t.Couts[v] =
            _mm_set1_epi8(static_cast<char>(TableCouts[static_cast<std::size_t>(Chiffre)][v]));
    return t;
}
// No byte lookup before SSSE3: each byte keeps the cost of the digit it equals.
inline __m128i Cout1(const TTab& t, __m128i e) {
    __m128i r = _mm_setzero_si128();
    for (int v = 0; v < 10; ++v)
        r = _mm_or_si128(
            r, _mm_and_si128(_mm_cmpeq_epi8(e, _mm_set1_epi8(static_cast<char>(v))), t.Couts[v]));
    return r;
}
inline O Cout(const TTab& t, const O& c) {
    return {{Cout1(t, c.v[0]), Cout1(t, c.v[1]), Cout1(t, c.v[2]), Cout1(t, c.v[3])}};
}
// SSE2 has no byte shift, so 16-bit words are shifted and the bits that cross over from the
// neighbouring byte are masked off. Bytes 0x73, 0x52 form the word 0x5273, which becomes 0x0527;
// masking leaves 7 and 5, the two high nibbles.
inline O Deballer(const std::uint8_t* p) {
    const __m128i Bas = _mm_set1_epi8(15);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    return {{_mm_and_si128(a, Bas), _mm_and_si128(b, Bas), _mm_and_si128(_mm_srli_epi16(a, 4), Bas),
             _mm_and_si128(_mm_srli_epi16(b, 4), Bas)}};
}
// Stores without an alignment requirement, because the kernel contract asks none of Distances.
inline void Ranger(std::uint8_t* p, const O& a) {
    for (int i = 0; i < 4; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * i), a.v[i]);
}
inline std::uint64_t MasqueInfEgal(const O& a, std::uint8_t s) {
    const __m128i x = _mm_set1_epi8(static_cast<char>(s));
    std::uint64_t m = 0;
    for (int i = 0; i < 4; ++i) {
        // SSE2 compares bytes only as signed, which would rank 200 below 100. min(a, s) == a holds
        // exactly when a <= s in unsigned terms.
        const __m128i Inf = _mm_cmpeq_epi8(_mm_min_epu8(a.v[i], x), a.v[i]);
        m |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(Inf))} << (16 * i);
    }
    return m;
}

#include "RechercheNoyau.h"

} // namespace sse2

QUILBY_NOYAU(CalculerBlocSse2) {
    return sse2::Calculer(Chaine, Paquet, Longueur, Seuil, Distances, Satures);
}

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace avx2 {

// Cout is a single shuffle per register here, so Apres keeps the raw codes and the cost is looked
// up in each cell.
constexpr bool CoutsParBloc = false;

struct O {
    __m256i Bas, Haut; // lanes 0 to 31, 32 to 63
};
// The 16 costs of one stroke digit, held twice: the byte shuffle looks up within each 128-bit half
// separately, so both halves need the whole row.
struct TTab {
    __m256i Ligne;
};

inline O Lire(const O& a) {
    return {_mm256_load_si256(&a.Bas), _mm256_load_si256(&a.Haut)};
}
inline void Ecrire(O& p, const O& a) {
    _mm256_store_si256(&p.Bas, a.Bas);
    _mm256_store_si256(&p.Haut, a.Haut);
}
inline O Constante(std::uint8_t c) {
    const __m256i x = _mm256_set1_epi8(static_cast<char>(c));
    return {x, x};
}
inline O Min(const O& a, const O& b) {
    return {_mm256_min_epu8(a.Bas, b.Bas), _mm256_min_epu8(a.Haut, b.Haut)};
}
inline O AjoutSat(const O& a, const O& b) {
    return {_mm256_adds_epu8(a.Bas, b.Bas), _mm256_adds_epu8(a.Haut, b.Haut)};
}
inline TTab TablePour(int Chiffre) {
    return {_mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(TableCouts[Chiffre].data())))};
}
inline O Cout(TTab t, const O& c) {
    // Each code selects the byte of that index in the row, so code 7 reads the cost against digit
    // 7. An index with its top bit set would give 0; Deballer's mask keeps codes below 16.
    return {_mm256_shuffle_epi8(t.Ligne, c.Bas), _mm256_shuffle_epi8(t.Ligne, c.Haut)};
}
inline O Deballer(const std::uint8_t* p) {
    const __m256i Bas = _mm256_set1_epi8(15);
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return {_mm256_and_si256(a, Bas), _mm256_and_si256(_mm256_srli_epi16(a, 4), Bas)};
}
inline void Ranger(std::uint8_t* p, const O& a) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), a.Bas);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), a.Haut);
}
inline std::uint64_t MasqueInfEgal(const O& a, std::uint8_t s) {
    const __m256i x = _mm256_set1_epi8(static_cast<char>(s));
    // The mask comes back as a signed int, negative when lane 31 is set. Going through 32 unsigned
    // bits keeps the sign from spreading into the bits of lanes 32 to 63.
    const auto Masque = [&](__m256i v) {
        return std::uint64_t{static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(v, x), v)))};
    };
    return Masque(a.Bas) | (Masque(a.Haut) << 32);
}

#include "RechercheNoyau.h"

} // namespace avx2

QUILBY_NOYAU(CalculerBlocAvx2) {
    return avx2::Calculer(Chaine, Paquet, Longueur, Seuil, Distances, Satures);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
// GCC 12's AVX-512 headers build some results from a deliberately undefined
// value, which its own flow analysis then reports (fixed in GCC 13).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace avx512 {

constexpr bool CoutsParBloc = false;

struct O {
    __m512i v;
};
struct TTab {
    __m512i Ligne;
};

// The aligned load needs a 64-byte boundary, the strictest of the kernels, hence the alignment
// asked of the work memory.
inline O Lire(const O& a) {
    return {_mm512_load_si512(&a.v)};
}
inline void Ecrire(O& p, const O& a) {
    _mm512_store_si512(&p.v, a.v);
}
inline O Constante(std::uint8_t c) {
    return {_mm512_set1_epi8(static_cast<char>(c))};
}
inline O Min(const O& a, const O& b) {
    return {_mm512_min_epu8(a.v, b.v)};
}
inline O AjoutSat(const O& a, const O& b) {
    return {_mm512_adds_epu8(a.v, b.v)};
}
inline TTab TablePour(int Chiffre) {
    // Repeats the 16-byte cost row in all four 128-bit parts, since the shuffle looks up within
    // each part. The mask has its 16 bits set, so no element is zeroed.
    return {_mm512_maskz_broadcast_i32x4(
        0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(TableCouts[Chiffre].data())))};
}
inline O Cout(TTab t, const O& c) {
    return {_mm512_shuffle_epi8(t.Ligne, c.v)};
}
inline O Deballer(const std::uint8_t* p) {
    // Both halves get the 32 bytes; the upper one takes the high nibbles.
    const __m512i a =
        _mm512_maskz_broadcast_i64x4(0xFF, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    // The arguments run from the highest 64-bit element down, so the lower four shift by 0 and the
    // upper four by 4. Bits that cross between bytes fall to the mask of 15 that follows.
    const __m512i Decalages = _mm512_set_epi64(4, 4, 4, 4, 0, 0, 0, 0);
    return {_mm512_and_si512(_mm512_srlv_epi64(a, Decalages), _mm512_set1_epi8(15))};
}
inline void Ranger(std::uint8_t* p, const O& a) {
    _mm512_storeu_si512(p, a.v);
}
inline std::uint64_t MasqueInfEgal(const O& a, std::uint8_t s) {
    // AVX-512 compares unsigned bytes directly and returns one bit per lane, already in lane
    // order.
    return _mm512_cmple_epu8_mask(a.v, _mm512_set1_epi8(static_cast<char>(s)));
}

#include "RechercheNoyau.h"

} // namespace avx512

QUILBY_NOYAU(CalculerBlocAvx512) {
    return avx512::Calculer(Chaine, Paquet, Longueur, Seuil, Distances, Satures);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

#endif // __x86_64__

// The kernel for each way of computing; the automatic way is the fastest the
// CPU runs.
TCalculBloc NoyauPour(TVoieCalcul Voie) {
    switch (Voie) {
    case TVoieCalcul::Automatique:
        // VoieAutomatique returns a concrete way, never Automatique, so this recursion goes one
        // level deep.
        return NoyauPour(VoieAutomatique());
#if defined(__x86_64__)
    case TVoieCalcul::Sse2:
        return CalculerBlocSse2;
    case TVoieCalcul::Avx2:
        return CalculerBlocAvx2;
    case TVoieCalcul::Avx512:
        return CalculerBlocAvx512;
#else
    // Without x86-64 kernels these ways share the scalar break below, so the function returns a
    // usable pointer for them too.
    case TVoieCalcul::Sse2:
    case TVoieCalcul::Avx2:
    case TVoieCalcul::Avx512:
#endif
    case TVoieCalcul::Scalaire:
        break;
    }
    return CalculerBlocScalaire;
}

} // namespace quilby::recherche

namespace quilby {

bool VoieDisponible(TVoieCalcul Voie) noexcept {
    switch (Voie) {
    case TVoieCalcul::Automatique:
    case TVoieCalcul::Scalaire:
        return true;
#if defined(__x86_64__)
    case TVoieCalcul::Sse2:
        return true;
    case TVoieCalcul::Avx2:
        return __builtin_cpu_supports("avx2");
    case TVoieCalcul::Avx512:
        // Both are required because the kernel is compiled for both: the byte-wise minimum,
        // addition, shuffle and comparison belong to avx512bw, not avx512f.
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
    case TVoieCalcul::Sse2:
    case TVoieCalcul::Avx2:
    case TVoieCalcul::Avx512:
        return false;
#endif
    }
    return false;
}

TVoieCalcul VoieAutomatique() noexcept {
    // Worked out on the first call and kept; the language makes this initialisation safe across
    // threads.
    static const TVoieCalcul Voie = [] {
        // The order is the preference, widest vectors first, and the first available way wins. On
        // x86-64 Sse2 always qualifies, so the scalar return below serves other targets.
        for (const TVoieCalcul v : {TVoieCalcul::Avx512, TVoieCalcul::Avx2, TVoieCalcul::Sse2})
            if (VoieDisponible(v))
                return v;
        return TVoieCalcul::Scalaire;
    }();
    return Voie;
}

} // namespace quilby
