/*
 * Reads a gettext catalogue into two lookup tables, one keyed by the upper-cased context and one
 * by the source text. TParser walks the text a line at a time, builds one entry from its keyword
 * and continuation lines, and hands each finished entry to a sink. Parse supplies that sink, which
 * checks the header's charset, drops fuzzy messages and rejects duplicates. While parsing, errors
 * name the origin and the current line; once an entry is complete, they name the entry's first
 * keyword line.
 */
#include "velstudio/platform/rtl/po_catalog_p.h"

#include <optional>

#include "velstudio/platform/rtl/objtext.h"
#include "velstudio/platform/rtl/sysutils.h"

namespace vel::platform::detail {

namespace {

// Only one- to four-byte sequences are accepted. Each decoded code point must be at least the
// sequence's minimum, at most U+10FFFF and outside the surrogates. For C3 A9, the lead byte gives
// 0x03 and the follow byte 0x29, so Code is 0xE9; C0 80 decodes to 0, which is below 0x80 and is
// refused.
bool ValidUtf8(std::string_view S) {
  std::size_t I = 0;
  while (I < S.size()) {
    const auto C = static_cast<unsigned char>(S[I]);
    int Follow;
    std::uint32_t Min;
    if (C < 0x80) {
      ++I;
      continue;
    } else if ((C & 0xE0) == 0xC0) {
      Follow = 1, Min = 0x80;
    } else if ((C & 0xF0) == 0xE0) {
      Follow = 2, Min = 0x800;
    } else if ((C & 0xF8) == 0xF0) {
      Follow = 3, Min = 0x10000;
    } else {
      return false;
    }
    if (I + std::size_t(Follow) >= S.size()) return false;
    // Keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three follow
    // bytes.
    std::uint32_t Code = C & (0x3F >> Follow);
    for (int K = 1; K <= Follow; ++K) {
      const auto F = static_cast<unsigned char>(S[I + std::size_t(K)]);
      if ((F & 0xC0) != 0x80) return false;
      Code = (Code << 6) | (F & 0x3F);
    }
    if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return false;
    I += std::size_t(Follow) + 1;
  }
  return true;
}

// Reads the catalogue line by line; each message is a run of keyword lines
// (msgctxt, msgid, msgid_plural, msgstr, msgstr[n]), each followed by any
// number of continuation strings.
class TParser {
 public:
  TParser(std::string_view Text, const std::string& Origin) : FText(Text), FOrigin(Origin) {
    if (FText.starts_with("\xEF\xBB\xBF")) FText.remove_prefix(3);
  }

  template <class Sink>
  void Run(Sink&& Add) {
    std::size_t Start = 0;
    // The <= lets empty text, or text without a final newline, still yield its last line; Finish
    // then flushes the message still being built.
    while (Start <= FText.size()) {
      const std::size_t End = FText.find('\n', Start);
      std::string_view Line = FText.substr(Start, End == std::string_view::npos ? std::string_view::npos : End - Start);
      ++FLine;
      Handle(Line, Add);
      if (End == std::string_view::npos) break;
      Start = End + 1;
    }
    Finish(Add);
  }

 private:
  struct TEntry {
    std::optional<std::string> Context, Source, Plural, Translation;
    bool Fuzzy = false;
    int Line = 0;
  };

  [[noreturn]] void Fail(const std::string& What) const {
    throw EParserError(FOrigin + ":" + IntToStr(FLine) + ": " + What);
  }

  static std::string_view Strip(std::string_view S) {
    while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
    while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r')) S.remove_suffix(1);
    return S;
  }

  /// The text of a quoted string that makes up the rest of the line.
  std::string Quoted(std::string_view S) const {
    S = Strip(S);
    if (S.empty() || S.front() != '"') Fail("a quoted string is expected");
    std::string Out;
    std::size_t I = 1;
    for (;; ++I) {
      if (I >= S.size()) Fail("the string has no closing quote");
      const char C = S[I];
      if (C == '"') break;
      if (C != '\\') {
        Out += C;
        continue;
      }
      if (++I >= S.size()) Fail("the string has no closing quote");
      switch (S[I]) {
        case 'n':
          Out += '\n';
          break;
        case 't':
          Out += '\t';
          break;
        case 'r':
          Out += '\r';
          break;
        case '"':
        case '\\':
          Out += S[I];
          break;
        default:
          Fail(std::string("unknown escape \\") + S[I]);
      }
    }
    if (!Strip(S.substr(I + 1)).empty()) Fail("text after the closing quote");
    // Each quoted piece is checked on its own after unescaping, so a multibyte character cannot be
    // split across continuation lines.
    if (!ValidUtf8(Out)) Fail("the string is not valid UTF-8");
    return Out;
  }

  template <class Sink>
  void Handle(std::string_view Line, Sink& Add) {
    Line = Strip(Line);
    if (Line.empty()) return;
    if (Line.front() == '#') {
      // Flags of the next message; obsolete messages (#~) are dropped whole.
      if (Line.starts_with("#,") && Line.find("fuzzy") != std::string_view::npos) FPendingFuzzy = true;
      // Clearing the target makes a quoted line after a comment an error instead of extending the
      // previous field. #~ lines land here too, so an obsolete message's strings never reach an
      // entry.
      FTarget = nullptr;
      return;
    }
    if (Line.front() == '"') {
      if (!FTarget) Fail("a string without a keyword before it");
      *FTarget += Quoted(Line);
      return;
    }
    std::size_t KeyEnd = 0;
    while (KeyEnd < Line.size() && Line[KeyEnd] != ' ' && Line[KeyEnd] != '\t' && Line[KeyEnd] != '"') ++KeyEnd;
    const std::string_view Key = Line.substr(0, KeyEnd);
    const std::string Value = Quoted(Line.substr(KeyEnd));
    if (Key == "msgctxt" || Key == "msgid") {
      // A msgctxt or msgid after a msgstr starts a new message, so the finished one is handed to
      // the sink first.
      if (FEntry.Translation) Finish(Add);
      if (FEntry.Source) Fail(std::string(Key) + " follows a msgid that has no msgstr");
      if (Key == "msgctxt" && FEntry.Context) Fail("a second msgctxt");
      // The fuzzy flag and the line are taken at the message's first keyword, which is the msgctxt
      // when there is one, so a msgid after its msgctxt keeps them.
      if (!FEntry.Context) {
        FEntry.Fuzzy = FPendingFuzzy;
        FEntry.Line = FLine;
        FPendingFuzzy = false;
      }
      auto& Field = Key == "msgctxt" ? FEntry.Context : FEntry.Source;
      Field = Value;
      // FTarget points into the optional's value; continuation strings append there until another
      // keyword, a comment or Finish resets it.
      FTarget = &*Field;
      return;
    }
    if (Key == "msgid_plural") {
      if (!FEntry.Source || FEntry.Translation || FEntry.Plural) Fail("msgid_plural belongs right after a msgid");
      FEntry.Plural = Value;
      FTarget = &*FEntry.Plural;
      return;
    }
    if (Key == "msgstr" || Key.starts_with("msgstr[")) {
      if (!FEntry.Source) Fail("msgstr without a msgid");
      const bool Indexed = Key != "msgstr";
      if (Indexed != FEntry.Plural.has_value())
        Fail(Indexed ? "msgstr[n] without msgid_plural" : "a plural message needs msgstr[n]");
      // Plural messages translate with their first form.
      if (!Indexed || Key == "msgstr[0]") {
        if (FEntry.Translation) Fail("a second msgstr");
        FEntry.Translation = Value;
        FTarget = &*FEntry.Translation;
      } else {
        if (!FEntry.Translation) Fail("msgstr[0] must come first");
        // Other plural forms are still parsed, with their continuations, into a scratch string
        // that is then ignored.
        FDiscard = Value;
        FTarget = &FDiscard;
      }
      return;
    }
    Fail("unknown keyword \"" + std::string(Key) + "\"");
  }

  template <class Sink>
  void Finish(Sink& Add) {
    if (!FEntry.Source && !FEntry.Context) return;
    if (!FEntry.Translation) {
      FLine = FEntry.Line;
      Fail("the message has no msgstr");
    }
    // During Add, FLine holds the entry's first line so that FailAtEntry reports it; the current
    // line is restored afterwards.
    const int Line = FLine;
    FLine = FEntry.Line;
    Add(FEntry, *this);
    FLine = Line;
    FEntry = TEntry{};
    FTarget = nullptr;
  }

 public:
  [[noreturn]] void FailAtEntry(const std::string& What) const { Fail(What); }
  using TParsedEntry = TEntry;

 private:
  std::string_view FText;
  // This is a reference, so the Origin string must outlive the parser.
  const std::string& FOrigin;
  int FLine = 0;
  TEntry FEntry;
  bool FPendingFuzzy = false;
  std::string* FTarget = nullptr;
  std::string FDiscard;
};

/// The charset a header declares ("" when it declares none).
std::string HeaderCharset(const std::string& Header) {
  const std::string Upper = UpperCase(Header);
  const std::size_t P = Upper.find("CHARSET=");
  if (P == std::string::npos) return "";
  // 8 is the length of "CHARSET="; the value runs to a ';', a newline or a blank, so "text/plain;
  // charset=utf-8\n" gives "UTF-8".
  std::size_t E = P + 8;
  while (E < Upper.size() && Upper[E] != ';' && Upper[E] != '\n' && Upper[E] != ' ') ++E;
  return Upper.substr(P + 8, E - P - 8);
}

}  // namespace

TPoCatalog TPoCatalog::Parse(std::string_view Text, const std::string& Origin) {
  TPoCatalog Catalog;
  TParser Parser(Text, Origin);
  Parser.Run([&](const TParser::TParsedEntry& E, const TParser& P) {
    // The header is the message with an empty msgid and no context. Its charset is checked before
    // the fuzzy test, so a fuzzy header is checked too.
    if (!E.Context && E.Source->empty()) {
      // The header: only UTF-8 (or the template's placeholder) is read.
      const std::string Charset = HeaderCharset(*E.Translation);
      if (!Charset.empty() && Charset != "UTF-8" && Charset != "UTF8" && Charset != "CHARSET" && Charset != "ASCII" &&
          Charset != "US-ASCII")
        P.FailAtEntry("the catalogue is written in " + Charset + "; only UTF-8 catalogues can be read");
      return;
    }
    if (!E.Source) P.FailAtEntry("msgctxt without a msgid");
    if (E.Fuzzy) return;
    TMessage M{*E.Source, *E.Translation};
    if (E.Context) {
      // emplace leaves the map unchanged and returns false for a key already present, which is how
      // duplicates are caught; contexts that differ only in case collide.
      if (!Catalog.FByContext.emplace(UpperCase(*E.Context), std::move(M)).second)
        P.FailAtEntry("a second message with the context \"" + *E.Context + "\"");
    } else {
      if (!Catalog.FBySource.emplace(*E.Source, std::move(M)).second)
        P.FailAtEntry("a second message for \"" + *E.Source + "\"");
    }
  });
  return Catalog;
}

const std::string* TPoCatalog::SourceOf(std::string_view Context) const {
  auto It = FByContext.find(UpperCase(Context));
  return It == FByContext.end() ? nullptr : &It->second.Source;
}

const std::string* TPoCatalog::TranslationOf(std::string_view Context) const {
  auto It = FByContext.find(UpperCase(Context));
  // An empty msgstr counts as untranslated, so the caller gets none rather than an empty string;
  // SourceOf makes no such test.
  return It == FByContext.end() || It->second.Translation.empty() ? nullptr : &It->second.Translation;
}

const std::string* TPoCatalog::TranslationOfSource(std::string_view Source) const {
  auto It = FBySource.find(Source);
  return It == FBySource.end() || It->second.Translation.empty() ? nullptr : &It->second.Translation;
}

}  // namespace vel::platform::detail
