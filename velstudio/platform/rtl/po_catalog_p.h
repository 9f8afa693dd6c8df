// A gettext catalogue (.po or .pot) read into memory: the string table of a
// resource module and the translations of it.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vel::platform::detail {

/// \brief The messages of one catalogue.
///
/// A message with a context (msgctxt) is found by that context, ASCII case
/// ignored; one without is found by its source text (msgid). Fuzzy and
/// obsolete messages are read and left out, as gettext does; so is the
/// header, whose charset must be UTF-8.
class TPoCatalog {
 public:
  /// Parses Text; a syntax error raises EParserError naming Origin and the line.
  static TPoCatalog Parse(std::string_view Text, const std::string& Origin);

  /// The source text (msgid) of the message with that context, or none.
  const std::string* SourceOf(std::string_view Context) const;
  /// The translation (msgstr) of the message with that context, or none when
  /// there is no such message or it is untranslated (empty).
  const std::string* TranslationOf(std::string_view Context) const;
  /// The translation of the message without context whose source text is Source, or none.
  const std::string* TranslationOfSource(std::string_view Source) const;
  /// The number of messages read (the header and fuzzy ones left out).
  std::size_t Count() const { return FByContext.size() + FBySource.size(); }

 private:
  struct TMessage {
    std::string Source;
    std::string Translation;
  };
  std::map<std::string, TMessage, std::less<>> FByContext;  // key: the context in upper case
  std::map<std::string, TMessage, std::less<>> FBySource;
};

}  // namespace vel::platform::detail
