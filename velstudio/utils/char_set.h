// Character sets and the two sets that split identifiers out of a text: the
// separators of dotted names, detail texts and set or class expressions, and
// the characters of an identifier.
#pragma once

#include "velstudio/export.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace vel {

/// \brief A set of byte values (a character set).
class VEL_EXPORT TCharSet {
 public:
  constexpr TCharSet() = default;
  /// The set of the bytes in Chars.
  constexpr explicit TCharSet(std::string_view Chars) {
    for (char C : Chars) Include(C);
  }
  /// The bytes from First to Last, both included.
  static constexpr TCharSet Range(char First, char Last) {
    TCharSet S;
    for (int C = static_cast<unsigned char>(First); C <= static_cast<unsigned char>(Last); ++C)
      S.Include(static_cast<char>(C));
    return S;
  }
  constexpr bool Contains(char C) const {
    const auto B = static_cast<unsigned char>(C);
    return (FBits[B / 64] >> (B % 64)) & 1u;
  }
  friend constexpr TCharSet operator+(TCharSet A, const TCharSet& B) {
    for (std::size_t I = 0; I < A.FBits.size(); ++I) A.FBits[I] |= B.FBits[I];
    return A;
  }

 private:
  constexpr void Include(char C) {
    const auto B = static_cast<unsigned char>(C);
    FBits[B / 64] |= std::uint64_t(1) << (B % 64);
  }
  std::array<std::uint64_t, 4> FBits{};
};

/// The characters that separate identifiers: space ( ) , [ ] { }. They end
/// the main part of a detail text and the elements of a set or class expression.
inline constexpr TCharSet SeperatorCharset{" (),[]{}"};
/// The characters of an identifier: digits, ASCII letters and "_".
inline constexpr TCharSet IdentCharset =
    TCharSet::Range('0', '9') + TCharSet::Range('A', 'Z') + TCharSet{"_"} + TCharSet::Range('a', 'z');

}  // namespace vel
