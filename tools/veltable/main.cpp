// veltable: translation tables (XML data packets) to and from tab-separated text.
//
//   veltable fromtsv IN.tsv OUT.xml        writes the table in IN.tsv as a data packet
//   veltable totsv FILE                    prints the table in FILE as tab-separated text
//   veltable find FILE "F1;F2" V1 V2       prints the first row whose fields F1, F2 hold
//                                          V1, V2 (ASCII case ignored)
//
// Tab-separated text: UTF-8 (a byte-order mark is skipped), the first line
// names the fields, each further line is a row; a value holding a tab, a line
// break or a leading double quote is written in double quotes, with each
// double quote inside doubled, as spreadsheets do. Blank lines are skipped.
//
// Exit status: 0 on success, 1 on unreadable or bad input, 2 on a usage
// error, 3 when find finds no row.
//
// Sections: text checks; tab-separated text; commands; main.
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "velstudio/platform/data/client_dataset.h"
#include "velstudio/platform/rtl/stream.h"

using namespace vel::platform;

namespace {

/// A fault in the input, reported with exit status 1.
struct TInputError {
  std::string Message;
};

int Usage() {
  std::fputs(
      "usage: veltable fromtsv IN.tsv OUT.xml\n"
      "       veltable totsv FILE\n"
      "       veltable find FILE \"FIELD1;FIELD2...\" VALUE1 VALUE2...\n"
      "fromtsv writes the tab-separated table IN.tsv (UTF-8; the first line names the\n"
      "fields) to OUT.xml as an XML data packet of text fields. totsv prints the table in\n"
      "FILE as tab-separated text. find prints the first row of FILE whose fields hold the\n"
      "values, one value per field, ignoring ASCII case; it exits with 3 when there is none.\n",
      stderr);
  return 2;
}

// ---------------------------------------------------------------- text checks

/// Well-formed UTF-8 without the control characters a data packet cannot hold.
bool IsTableText(std::string_view S) {
  for (std::size_t I = 0; I < S.size();) {
    const unsigned char C = S[I];
    if (C < 0x80) {
      if (C < 0x20 && C != '\t' && C != '\n' && C != '\r') return false;
      ++I;
      continue;
    }
    const int Len = C >= 0xC2 && C <= 0xDF ? 2 : C >= 0xE0 && C <= 0xEF ? 3 : C >= 0xF0 && C <= 0xF4 ? 4 : 0;
    if (Len == 0 || I + Len > S.size()) return false;
    char32_t Code = C & (0x7F >> Len);
    for (int K = 1; K < Len; ++K) {
      if ((S[I + K] & 0xC0) != 0x80) return false;
      Code = (Code << 6) | (S[I + K] & 0x3F);
    }
    if ((Len == 3 && Code < 0x800) || (Len == 4 && (Code < 0x10000 || Code > 0x10FFFF)) ||
        (Code >= 0xD800 && Code <= 0xDFFF) || Code == 0xFFFE || Code == 0xFFFF)
      return false;
    I += Len;
  }
  return true;
}

// ------------------------------------------------------- tab-separated text

struct TRecord {
  int Line;  // where the record starts, from 1
  std::vector<std::string> Cells;
};

/// Splits Text into records of cells; blank lines are left out.
std::vector<TRecord> ParseTsv(std::string_view Text, const std::string& Source) {
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  std::vector<TRecord> Records;
  std::size_t I = 0;
  int Line = 1;
  const auto AtLineEnd = [&](std::size_t P) {
    return P >= Text.size() || Text[P] == '\n' || (Text[P] == '\r' && (P + 1 == Text.size() || Text[P + 1] == '\n'));
  };
  while (I < Text.size()) {
    TRecord R{Line, {}};
    bool Quoted = false;
    for (;;) {
      std::string Cell;
      if (I < Text.size() && Text[I] == '"') {
        Quoted = true;
        const int Start = Line;
        for (++I;; ++I) {
          if (I >= Text.size())
            throw TInputError{Source + ":" + std::to_string(Start) + ": a quoted value is not closed"};
          if (Text[I] == '"') {
            if (I + 1 < Text.size() && Text[I + 1] == '"') {
              Cell += '"';
              ++I;
              continue;
            }
            ++I;
            break;
          }
          if (Text[I] == '\n') ++Line;
          Cell += Text[I];
        }
        if (I < Text.size() && Text[I] != '\t' && !AtLineEnd(I))
          throw TInputError{Source + ":" + std::to_string(Line) + ": text after the closing quote of a value"};
      } else {
        while (I < Text.size() && Text[I] != '\t' && !AtLineEnd(I)) Cell += Text[I++];
      }
      if (!IsTableText(Cell))
        throw TInputError{Source + ":" + std::to_string(Line) +
                          ": a value is not UTF-8 text, or holds a control character a table cannot hold"};
      R.Cells.push_back(std::move(Cell));
      if (I < Text.size() && Text[I] == '\t') {
        ++I;
        continue;
      }
      // The end of the line (or of the text) ends the record.
      if (I < Text.size() && Text[I] == '\r') ++I;
      if (I < Text.size() && Text[I] == '\n') ++I;
      ++Line;
      break;
    }
    const bool Blank = R.Cells.size() == 1 && R.Cells[0].empty() && !Quoted;
    if (!Blank) Records.push_back(std::move(R));
  }
  return Records;
}

/// A value as a cell of tab-separated text.
std::string TsvCell(const std::string& Value) {
  if (Value.find_first_of("\t\n\r") == std::string::npos && (Value.empty() || Value[0] != '"')) return Value;
  std::string Result = "\"";
  for (char C : Value) {
    if (C == '"') Result += '"';
    Result += C;
  }
  return Result + '"';
}

std::string TsvHeader(const TDataSet& D) {
  std::string Line;
  for (int I = 0; I < D.FieldCount(); ++I) Line += (I ? "\t" : "") + TsvCell(D.Fields()->Fields(I)->FieldName());
  return Line + "\n";
}

std::string TsvRow(const TDataSet& D) {
  std::string Line;
  for (int I = 0; I < D.FieldCount(); ++I) Line += (I ? "\t" : "") + TsvCell(D.Fields()->Fields(I)->AsString());
  return Line + "\n";
}

int Print(const std::string& Text) {
  std::fwrite(Text.data(), 1, Text.size(), stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// ------------------------------------------------------------------- commands

int FromTsv(const std::string& InName, const std::string& OutName) {
  TMemoryStream Input;
  Input.LoadFromFile(InName);
  const std::vector<TRecord> Records =
      ParseTsv(std::string_view(reinterpret_cast<const char*>(Input.Memory()), std::size_t(Input.Size())), InName);
  if (Records.empty()) throw TInputError{InName + ": no header line (the first line names the fields)"};

  TClientDataSet D(nullptr);
  std::vector<std::string> Names = Records[0].Cells;
  for (std::string& N : Names) N = Trim(N);
  while (!Names.empty() && Names.back().empty()) Names.pop_back();  // trailing tabs
  if (Names.empty()) throw TInputError{InName + ":1: the header line names no field"};
  for (std::size_t C = 0; C < Names.size(); ++C) {
    if (Names[C].empty()) throw TInputError{InName + ":1: column " + std::to_string(C + 1) + " has no field name"};
    try {
      D.FieldDefs()->Add(Names[C], ftString);
    } catch (const EDatabaseError& E) {
      throw TInputError{InName + ":1: " + E.Message()};
    }
  }
  D.CreateDataSet();
  for (std::size_t R = 1; R < Records.size(); ++R) {
    const TRecord& Rec = Records[R];
    for (std::size_t C = Names.size(); C < Rec.Cells.size(); ++C)
      if (!Rec.Cells[C].empty())
        throw TInputError{InName + ":" + std::to_string(Rec.Line) + ": " + std::to_string(C + 1) +
                          " values, but the header names " + std::to_string(Names.size()) + " fields"};
    D.Append();
    for (std::size_t C = 0; C < Names.size() && C < Rec.Cells.size(); ++C)
      D.Fields()->Fields(int(C))->SetAsString(Rec.Cells[C]);
    D.Post();
  }
  D.SaveToFile(OutName);
  return 0;
}

int ToTsv(const std::string& FileName) {
  TClientDataSet D(nullptr);
  D.LoadFromFile(FileName);
  std::string Text = TsvHeader(D);
  for (D.First(); !D.Eof(); D.Next()) Text += TsvRow(D);
  return Print(Text);
}

/// The field names of a ";"-separated list, without blanks around them; blank names are left out.
std::vector<std::string> KeyFieldNames(const std::string& KeyFields) {
  std::vector<std::string> Names;
  for (std::size_t Start = 0; Start <= KeyFields.size();) {
    std::size_t End = KeyFields.find(';', Start);
    if (End == std::string::npos) End = KeyFields.size();
    std::string Name = Trim(KeyFields.substr(Start, End - Start));
    if (!Name.empty()) Names.push_back(std::move(Name));
    Start = End + 1;
  }
  return Names;
}

int Find(const std::string& FileName, const std::string& KeyFields, const std::vector<std::string>& Values) {
  TClientDataSet D(nullptr);
  D.LoadFromFile(FileName);
  if (D.Locate(KeyFields, Values, {loCaseInsensitive})) return Print(TsvHeader(D) + TsvRow(D));
  const std::vector<std::string> Names = KeyFieldNames(KeyFields);
  std::string Key;
  for (std::size_t I = 0; I < Names.size(); ++I) Key += (I ? ", " : "") + Names[I] + "=" + Values[I];
  std::fprintf(stderr, "veltable: %s: no row has %s\n", FileName.c_str(), Key.c_str());
  return 3;
}

}  // namespace

// ----------------------------------------------------------------------- main

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string Command = argv[1];
  try {
    if (Command == "fromtsv" && argc == 4) return FromTsv(argv[2], argv[3]);
    if (Command == "totsv" && argc == 3) return ToTsv(argv[2]);
    if (Command == "find" && argc >= 5) {
      const std::vector<std::string> Values(argv + 4, argv + argc);
      const std::size_t Keys = KeyFieldNames(argv[3]).size();
      if (Keys == Values.size()) return Find(argv[2], argv[3], Values);
      std::fprintf(stderr, "veltable: find: %zu key fields but %zu values\n", Keys, Values.size());
    }
  } catch (const TInputError& E) {
    std::fprintf(stderr, "veltable: %s\n", E.Message.c_str());
    return 1;
  } catch (const Exception& E) {
    std::fprintf(stderr, "veltable: %s\n", E.Message().c_str());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "veltable: %s: out of memory\n", argc > 2 ? argv[2] : "");
    return 1;
  }
  return Usage();
}
