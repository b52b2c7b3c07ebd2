// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Turns fuzz bytes into chains that are mostly direction codes, so that the
// warping itself gets exercised, with now and then a digit outside 1 to 8 or a
// character that is no digit at all.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <string>

namespace quilby::fuzz {

inline char CaractereDeChaine(unsigned char Octet) {
    static constexpr char Bizarres[] = {' ', 'a',  'x', '\0', '\xff', '$', '-',    '+',
                                        '=', '\r', '/', ':',  'A',    '.', '\x1a', '\xe9'};
    if (Octet < 224)
        return static_cast<char>('1' + Octet % 8);
    if (Octet < 240)
        return (Octet & 1) ? '0' : '9';
    return Bizarres[Octet - 240];
}

/// A chain of at most `LongueurMax` characters taken from `Source`.
inline std::string Chaine(FuzzedDataProvider& Source, std::size_t LongueurMax) {
    std::string Brute = Source.ConsumeRandomLengthString(LongueurMax);
    for (char& C : Brute)
        C = CaractereDeChaine(static_cast<unsigned char>(C));
    return Brute;
}

} // namespace quilby::fuzz
