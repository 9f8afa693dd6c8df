// Private helpers of the text controls: UTF-8 characters in std::string
// (counted by their lead bytes), typable characters and line breaks.
#pragma once

#include <string>
#include <vector>

namespace vel::platform {

inline bool IsContinuation(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

// Code points are counted by their lead bytes.
inline int CountChars(const std::string& S) {
  int N = 0;
  for (char C : S)
    if (!IsContinuation(C)) ++N;
  return N;
}

// The byte offset of character N (the end for N past it).
inline size_t ByteOfChar(const std::string& S, int N) {
  size_t I = 0;
  int Seen = 0;
  while (I < S.size()) {
    if (!IsContinuation(S[I])) {
      if (Seen == N) return I;
      ++Seen;
    }
    ++I;
  }
  return S.size();
}

// For each character: whether it belongs to a word (anything but blanks and line breaks).
inline std::vector<bool> WordChars(const std::string& S) {
  std::vector<bool> Word;
  for (size_t I = 0; I < S.size(); ++I) {
    if (IsContinuation(S[I])) continue;
    const unsigned char C = static_cast<unsigned char>(S[I]);
    Word.push_back(C > ' ');
  }
  return Word;
}

inline std::string EncodeUtf8(char32_t C) {
  std::string S;
  if (C < 0x80) {
    S += char(C);
  } else if (C < 0x800) {
    S += char(0xC0 | (C >> 6));
    S += char(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    S += char(0xE0 | (C >> 12));
    S += char(0x80 | ((C >> 6) & 0x3F));
    S += char(0x80 | (C & 0x3F));
  } else {
    S += char(0xF0 | (C >> 18));
    S += char(0x80 | ((C >> 12) & 0x3F));
    S += char(0x80 | ((C >> 6) & 0x3F));
    S += char(0x80 | (C & 0x3F));
  }
  return S;
}

inline bool IsTypable(char32_t C) {
  return C >= 0x20 && C != 0x7F && C <= 0x10FFFF && !(C >= 0xD800 && C <= 0xDFFF) && !(C >= 0x80 && C < 0xA0);
}

// Everything up to the first line break.
inline std::string FirstLine(const std::string& S) { return S.substr(0, S.find_first_of("\r\n")); }

inline std::string NormalizeLineBreaks(const std::string& S) {
  std::string R;
  R.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '\r') {
      R += '\n';
      if (I + 1 < S.size() && S[I + 1] == '\n') ++I;
    } else {
      R += S[I];
    }
  }
  return R;
}

}  // namespace vel::platform
