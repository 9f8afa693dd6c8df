
/*
 * Implements the single-line edit and the multi-line memo. The edit paints its own frame and text,
 * and each class publishes its properties from shared helper groups. A memo holds its lines only
 * as its text: a private string list splits that text on '\n' for each read and joins the lines
 * back for each write. Between BeginUpdate and EndUpdate the list edits a pending copy instead,
 * and the memo's text is set once when updating ends.
 */
#include "velstudio/platform/controls/stdctrls.h"

#include <algorithm>

#include "velstudio/platform/controls/controls_p.h"
#include "velstudio/platform/controls/utf8_p.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TCustomEdit, "StdCtrls");
VEL_IMPLEMENT_CLASS(TEdit, "StdCtrls");
VEL_IMPLEMENT_CLASS(TCustomMemo, "StdCtrls");
VEL_IMPLEMENT_CLASS(TMemo, "StdCtrls");

void TEdit::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  P.Property("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect).Default(true);
  detail::PublishAppearance(P, clWindow);
  P.Property("HideSelection", &TEdit::HideSelection, &TEdit::SetHideSelection).Default(true);
  P.Property("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength).Default(0);
  P.Property("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly).Default(false);
  detail::PublishState(P);
  detail::PublishFocusProperties(P, true);
  P.Property("Text", &TEdit::Text, &TEdit::SetText);
  P.Property("OnChange", &TEdit::OnChange, &TEdit::OnChange);
  detail::PublishMouseEvents(P, true);
  detail::PublishKeyEvents(P);
}

// Gives a new edit a default size of 121 by 21 pixels.
TCustomEdit::TCustomEdit(TComponent* AOwner) : TTextControl(AOwner) { SetBounds(0, 0, 121, 21); }

void TCustomEdit::Paint() {
  TCanvas* C = Canvas();
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  // The frame is drawn in the highlight colour while focused; a disabled edit is filled with
  // clBtnFace instead of Color. PaintText runs after Rectangle, so the text lands on top of the
  // fill.
  C->Pen()->SetColor(Focused() ? clHighlight : clBtnShadow);
  C->Brush()->SetColor(FEnabled ? FColor : clBtnFace);
  C->Rectangle(ClientRect());
  PaintText();
}

// ================================================================= TCustomMemo

namespace {

// The lines of a memo, read from and written to its text. Between BeginUpdate
// and EndUpdate the changes collect in a copy and reach the memo once.
class TMemoStrings : public TStrings {
 public:
  explicit TMemoStrings(TCustomMemo* AMemo) : FMemo(AMemo) {}

  // Each count re-splits the whole text; outside an update, each index read does as well.
  int Count() const override { return int(Read().size()); }
  std::string Get(int Index) const override {
    const std::vector<std::string> L = Read();
    Check(Index, int(L.size()));
    return L[size_t(Index)];
  }
  void Put(int Index, const std::string& S) override {
    std::vector<std::string> L = Read();
    Check(Index, int(L.size()));
    L[size_t(Index)] = FirstLine(S);
    Write(L);
  }
  void Insert(int Index, const std::string& S) override {
    std::vector<std::string> L = Read();
    // Insert accepts Index equal to Count, which appends; hence the bound of Count plus one.
    Check(Index, int(L.size()) + 1);
    L.insert(L.begin() + Index, FirstLine(S));
    Write(L);
  }
  void Delete(int Index) override {
    std::vector<std::string> L = Read();
    Check(Index, int(L.size()));
    L.erase(L.begin() + Index);
    Write(L);
  }
  void Clear() override { Write({}); }
  void SetText(const std::string& Value) override {
    // One trailing break is dropped, so "a\nb\n" becomes "a\nb", two lines. Inside an update only
    // the pending lines change.
    std::string T = NormalizeLineBreaks(Value);
    if (!T.empty() && T.back() == '\n') T.pop_back();
    if (FUpdating) {
      FPending = Split(T);
      return;
    }
    FMemo->SetText(T);
  }

 protected:
  // Starting an update snapshots the current lines; ending it writes them to the memo in one
  // SetText and empties the copy.
  void SetUpdateState(bool Updating) override {
    if (Updating) {
      FPending = Split(FMemo->Text());
      FUpdating = true;
    } else {
      FUpdating = false;
      FMemo->SetText(Join(FPending));
      FPending.clear();
    }
  }

 private:
  // Empty text gives no lines. "a\n\nb" gives "a", "" and "b". "a\n" first gives "a" and "", then
  // the final empty entry is dropped. "\n" keeps one empty line.
  static std::vector<std::string> Split(const std::string& T) {
    std::vector<std::string> L;
    if (T.empty()) return L;
    size_t From = 0;
    for (;;) {
      const size_t NL = T.find('\n', From);
      L.push_back(T.substr(From, NL == std::string::npos ? std::string::npos : NL - From));
      if (NL == std::string::npos) break;
      From = NL + 1;
    }
    // A break at the very end starts no line of its own.
    if (L.size() > 1 && L.back().empty()) L.pop_back();
    return L;
  }
  // Puts '\n' only between lines, so Split(Join(L)) returns L unless L ends with an empty line.
  static std::string Join(const std::vector<std::string>& L) {
    std::string T;
    for (size_t I = 0; I < L.size(); ++I) {
      if (I) T += '\n';
      T += L[I];
    }
    return T;
  }
  // Raises EStringListError with the index when it falls outside 0 to Count minus 1.
  static void Check(int Index, int Count) {
    if (Index < 0 || Index >= Count)
      throw EStringListError(Format("List index out of bounds (%d)", {std::int64_t(Index)}));
  }
  std::vector<std::string> Read() const { return FUpdating ? FPending : Split(FMemo->Text()); }
  void Write(const std::vector<std::string>& L) {
    if (FUpdating)
      FPending = L;
    else
      FMemo->SetText(Join(L));
  }

  TCustomMemo* FMemo;
  bool FUpdating = false;
  std::vector<std::string> FPending;
};

}  // namespace

void TMemo::VelPublish(TPublisher& P) {
  detail::PublishAlignment(P);
  detail::PublishAppearance(P, clWindow);
  P.Property("HideSelection", &TMemo::HideSelection, &TMemo::SetHideSelection).Default(true);
  P.Property("Lines", &TMemo::Lines, &TMemo::SetLines);
  P.Property("MaxLength", &TMemo::MaxLength, &TMemo::SetMaxLength).Default(0);
  P.Property("ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly).Default(false);
  detail::PublishState(P);
  detail::PublishFocusProperties(P, true);
  P.Property("WantReturns", &TMemo::WantReturns, &TMemo::SetWantReturns).Default(true);
  P.Property("WantTabs", &TMemo::WantTabs, &TMemo::SetWantTabs).Default(false);
  P.Property("OnChange", &TMemo::OnChange, &TMemo::OnChange);
  detail::PublishMouseEvents(P, true);
  detail::PublishKeyEvents(P);
}

// The memo owns its string list, which reads and writes the memo's text. Its defaults are
// multi-line, accepting Return, and 185 by 89 pixels.
TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(new TMemoStrings(this)) {
  FMultiLine = true;
  FWantReturns = true;
  SetBounds(0, 0, 185, 89);
}

// Deletes the string list allocated in the constructor.
TCustomMemo::~TCustomMemo() { delete FLines; }

}  // namespace vel::platform
