
/*
 * Implements a single- or multi-line text edit control that keeps its text as UTF-8 in FText but
 * addresses it by character index. ByteOfChar converts an index to a byte offset whenever a
 * substring is taken. The selection is the span between FAnchor and FCaret, so the caret may sit
 * at either end. Every edit passes through ReplaceRange, which stores the text, puts the caret
 * after the inserted part, scrolls it into view and fires Change. Layout is not cached: SplitLines
 * recomputes the lines for each paint, key and mouse event, and a timer toggles FCaretShown to
 * make the caret blink.
 */
#include "velstudio/platform/controls/stdctrls.h"

#include <algorithm>
#include <cstring>

#include "velstudio/platform/controls/controls_p.h"
#include "velstudio/platform/controls/utf8_p.h"
#include "velstudio/platform/gfx/colors.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TTextControl, "StdCtrls");

namespace {

constexpr UINT_PTR CaretTimer = 1;
// This is the interval passed to SetTimer; each tick toggles the caret once.
constexpr UINT CaretBlinkTime = 500;

}  // namespace

TTextControl::TTextControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FTabStop = true;
  FColor = clWindow;
  FCursor = crIBeam;
}

TTextControl::~TTextControl() {
  if (FHandle) KillTimer(FHandle, CaretTimer);
}

// Measuring goes through the control's canvas, so its font is brought up to date before each
// measurement.
void TTextControl::UpdateCanvasFont() { Canvas()->Font()->Assign(FFont); }

int TTextControl::CharCount() const { return CountChars(FText); }

// Setting the same text does nothing, not even Change. New text moves the caret and the scroll
// position back to the start, and Change fires only when FChangeOnSetText is set.
void TTextControl::SetText(const std::string& Value) {
  if (Value == FText) return;
  TCustomControl::SetText(Value);
  FCaret = FAnchor = 0;
  FScrollX = 0;
  FTopLine = 0;
  Invalidate();
  if (FChangeOnSetText) Change();
}

// The anchor can lie after the caret. With anchor 5 and caret 2, SelStart is 2 and SelLength is 3.
int TTextControl::SelStart() const { return std::min(FAnchor, FCaret); }
int TTextControl::SelLength() const { return std::abs(FCaret - FAnchor); }

void TTextControl::SetSelStart(int Value) {
  Value = std::clamp(Value, 0, CharCount());
  FAnchor = FCaret = Value;
  ScrollCaretIntoView();
  Invalidate();
}

// The caret is placed after the anchor. A negative length counts as 0, and the end is clamped to
// the text: in 10 characters, start 8 with length 5 gives length 2.
void TTextControl::SetSelLength(int Value) {
  const int Start = SelStart();
  FAnchor = Start;
  FCaret = std::clamp(Start + std::max(Value, 0), 0, CharCount());
  ScrollCaretIntoView();
  Invalidate();
}

std::string TTextControl::SelText() const {
  const size_t B1 = ByteOfChar(FText, SelStart());
  const size_t B2 = ByteOfChar(FText, SelStart() + SelLength());
  return FText.substr(B1, B2 - B1);
}

// This is not a user edit, so FModified is left alone. Change still fires through ReplaceRange if
// the text differs.
void TTextControl::SetSelText(const std::string& Value) {
  ReplaceRange(SelStart(), SelStart() + SelLength(), FMultiLine ? NormalizeLineBreaks(Value) : Value, false);
}

void TTextControl::SelectAll() {
  FAnchor = 0;
  FCaret = CharCount();
  ScrollCaretIntoView();
  Invalidate();
}

void TTextControl::ClearSelection() {
  if (SelLength() > 0) SetSelText("");
}

void TTextControl::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  Invalidate();
}

void TTextControl::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  Invalidate();
}

// GHND asks for zero-filled memory, so the extra byte ends the copied text with a terminator. If
// locking fails, the block is freed instead of being handed to the clipboard.
void TTextControl::CopyToClipboard() {
  if (SelLength() == 0) return;
  const std::string S = SelText();
  if (!OpenClipboard(FHandle)) return;
  EmptyClipboard();
  HGLOBAL Mem = GlobalAlloc(GHND, S.size() + 1);
  if (void* P = GlobalLock(Mem)) {
    std::memcpy(P, S.data(), S.size());
    GlobalUnlock(Mem);
    SetClipboardData(CF_TEXT, Mem);
  } else {
    GlobalFree(Mem);
  }
  CloseClipboard();
}

void TTextControl::CutToClipboard() {
  if (!Editable() || SelLength() == 0) return;
  CopyToClipboard();
  DeleteSelection();
}

void TTextControl::PasteFromClipboard() {
  if (!Editable()) return;
  if (!OpenClipboard(FHandle)) return;
  std::string S;
  if (HANDLE Mem = GetClipboardData(CF_TEXT)) {
    if (const char* P = static_cast<const char*>(GlobalLock(Mem))) {
      // strnlen is bounded by the block's size, so a block without a terminator is not read past
      // its end.
      S.assign(P, strnlen(P, GlobalSize(Mem)));
      GlobalUnlock(Mem);
    }
  }
  CloseClipboard();
  // Pasting goes through TypeText, so MaxLength, ReadOnly and FModified apply as they do for
  // typing.
  TypeText(FMultiLine ? NormalizeLineBreaks(S) : FirstLine(S));
}

void TTextControl::Change() {
  if (OnChange) OnChange(this);
}

TRect TTextControl::EditRect() const { return Rect(3, 2, FWidth - 3, FHeight - 2); }

// The result is at least 1, so the row counts that divide by it never divide by zero.
int TTextControl::LineHeight() {
  UpdateCanvasFont();
  return std::max(1, Canvas()->TextHeight("Wg"));
}

// Start counts characters, and the +1 steps over the '\n'. "ab\ncd" gives {"ab", 0, 2} and {"cd",
// 3, 2}. A trailing newline adds an empty last line, and empty text gives one empty line.
std::vector<TTextControl::TLine> TTextControl::SplitLines() const {
  std::vector<TLine> Lines;
  if (!FMultiLine) {
    Lines.push_back({FText, 0, CharCount()});
    return Lines;
  }
  int Start = 0;
  size_t From = 0;
  for (;;) {
    const size_t NL = FText.find('\n', From);
    TLine L;
    L.Text = FText.substr(From, NL == std::string::npos ? std::string::npos : NL - From);
    L.Start = Start;
    L.Length = CountChars(L.Text);
    Lines.push_back(L);
    if (NL == std::string::npos) break;
    Start += L.Length + 1;
    From = NL + 1;
  }
  return Lines;
}

namespace {

int LineOfChar(const std::vector<TTextControl::TLine>& Lines, int Pos) {
  for (size_t I = 0; I < Lines.size(); ++I)
    if (Pos <= Lines[I].Start + Lines[I].Length) return int(I);
  return int(Lines.size()) - 1;
}

}  // namespace

// Out-of-range bounds are clamped, and To is never below From. Replacing 1..3 of "hello" with "XY"
// gives "hXYlo" with the caret at 3. If the result equals the old text, no Change fires and
// FModified is not set.
void TTextControl::ReplaceRange(int From, int To, const std::string& S, bool UserEdit) {
  const int N = CharCount();
  From = std::clamp(From, 0, N);
  To = std::clamp(To, From, N);
  const size_t B1 = ByteOfChar(FText, From);
  const size_t B2 = ByteOfChar(FText, To);
  std::string New = FText.substr(0, B1) + S + FText.substr(B2);
  FCaret = FAnchor = From + CountChars(S);
  if (New == FText) {
    ScrollCaretIntoView();
    Invalidate();
    return;
  }
  TCustomControl::SetText(New);
  if (UserEdit) FModified = true;
  ScrollCaretIntoView();
  RestartCaret();
  Invalidate();
  Change();
}

void TTextControl::TypeText(const std::string& S) {
  if (!Editable() || (S.empty() && SelLength() == 0)) return;
  std::string Add = S;
  if (FMaxLength > 0) {
    // The selection will be replaced, so it counts as free space. With MaxLength 10, 9 characters
    // and 2 of them selected, Room is 3, and the input is cut to its first 3 characters.
    const int Room = FMaxLength - (CharCount() - SelLength());
    if (Room <= 0) return;
    Add = Add.substr(0, ByteOfChar(Add, Room));
  }
  ReplaceRange(SelStart(), SelStart() + SelLength(), Add, true);
}

void TTextControl::DeleteSelection() {
  if (SelLength() > 0) ReplaceRange(SelStart(), SelStart() + SelLength(), "", true);
}

// With Extend the anchor stays where it was, so the selection grows or shrinks towards the new
// caret position.
void TTextControl::MoveCaret(int Pos, bool Extend) {
  FCaret = std::clamp(Pos, 0, CharCount());
  if (!Extend) FAnchor = FCaret;
  ScrollCaretIntoView();
  RestartCaret();
  Invalidate();
}

// Setting the timer again with the same id restarts its interval, so the caret stays visible for a
// full period after each move or edit.
void TTextControl::RestartCaret() {
  if (!Focused()) return;
  FCaretShown = true;
  SetTimer(FHandle, CaretTimer, CaretBlinkTime);
}

void TTextControl::ScrollCaretIntoView() {
  const TRect ER = EditRect();
  if (ER.Width() <= 0) return;
  const std::vector<TLine> Lines = SplitLines();
  const int L = LineOfChar(Lines, FCaret);
  const TLine& Line = Lines[size_t(L)];
  UpdateCanvasFont();
  const int X = Canvas()->TextWidth(Line.Text.substr(0, ByteOfChar(Line.Text, FCaret - Line.Start)));
  // A 2-pixel margin is kept at the right edge. With width 100, caret X 150 and scroll 0, the
  // scroll becomes 52. A caret left of the view scrolls it so the caret sits a third of the way
  // in: X 30 gives max(0, 30 - 33) = 0.
  if (X - FScrollX > ER.Width() - 2) FScrollX = X - ER.Width() + 2;
  if (X < FScrollX) FScrollX = std::max(0, X - ER.Width() / 3);
  if (!FMultiLine) {
    // No empty space is left at the end while the text could fill it.
    const int Full = Canvas()->TextWidth(FText);
    if (Full - FScrollX < ER.Width() - 2) FScrollX = std::max(0, Full - ER.Width() + 2);
    return;
  }
  // In multi-line mode only FTopLine follows the caret, by whole rows, in whichever direction is
  // needed.
  const int Rows = std::max(1, ER.Height() / LineHeight());
  if (L < FTopLine) FTopLine = L;
  if (L >= FTopLine + Rows) FTopLine = L - Rows + 1;
}

int TTextControl::CharFromPoint(TPoint P) {
  const TRect ER = EditRect();
  const std::vector<TLine> Lines = SplitLines();
  int L = 0;
  if (FMultiLine) {
    // A point above the edit rectangle counts as the row before the top line.
    const int Row = P.Y < ER.Top ? -1 : (P.Y - ER.Top) / LineHeight();
    L = std::clamp(FTopLine + Row, 0, int(Lines.size()) - 1);
  }
  const TLine& Line = Lines[size_t(L)];
  UpdateCanvasFont();
  const int X = P.X - (ER.Left - FScrollX);
  // Picks the character boundary closest to X, stopping once a prefix is wider than X. With prefix
  // widths 7, 14 and 21 and X = 12, the distances are 12, 5 and 2, so the result is 2.
  int Best = 0, BestDist = std::abs(X);
  for (int K = 1; K <= Line.Length; ++K) {
    const int W = Canvas()->TextWidth(Line.Text.substr(0, ByteOfChar(Line.Text, K)));
    const int D = std::abs(X - W);
    if (D < BestDist) {
      Best = K;
      BestDist = D;
    }
    if (W > X) break;
  }
  return Line.Start + Best;
}

void TTextControl::PaintText() {
  TCanvas* C = Canvas();
  const TRect ER = EditRect();
  if (detail::IsEmptyRect(ER)) return;
  const int LH = LineHeight();
  const std::vector<TLine> Lines = SplitLines();
  const TColor TextColor = FEnabled ? FFont->Color() : clGrayText;
  const bool ShowSel = SelLength() > 0 && (Focused() || !FHideSelection);
  const int SelA = SelStart(), SelB = SelStart() + SelLength();
  // A single line is centred vertically; multi-line text starts FTopLine rows above the edit
  // rectangle.
  const int Y0 = FMultiLine ? ER.Top - FTopLine * LH : ER.Top + (ER.Height() - LH) / 2;
  const int X = ER.Left - FScrollX;
  for (size_t I = 0; I < Lines.size(); ++I) {
    const TLine& Line = Lines[I];
    const int Y = Y0 + int(I) * LH;
    if (Y + LH <= ER.Top || Y >= ER.Bottom) continue;
    C->Font()->SetColor(TextColor);
    C->Brush()->SetStyle(bsClear);
    C->TextRect(ER, X, Y, Line.Text);
    if (ShowSel) {
      const int A = std::max(SelA, Line.Start) - Line.Start;
      const int B = std::min(SelB, Line.Start + Line.Length) - Line.Start;
      if (A < B) {
        const int X1 = X + C->TextWidth(Line.Text.substr(0, ByteOfChar(Line.Text, A)));
        const int X2 = X + C->TextWidth(Line.Text.substr(0, ByteOfChar(Line.Text, B)));
        const TRect S = detail::Intersect(Rect(X1, Y, X2, Y + LH), ER);
        if (!detail::IsEmptyRect(S)) {
          C->Brush()->SetColor(clHighlight);
          C->FillRect(S);
          C->Font()->SetColor(clHighlightText);
          C->Brush()->SetStyle(bsClear);
          // The selected part is drawn by filling it and drawing the whole line again, clipped to
          // the selection, in the highlight text color.
          C->TextRect(S, X, Y, Line.Text);
        }
      }
    }
    if (FCaretShown && Focused() && FCaret >= Line.Start && FCaret <= Line.Start + Line.Length) {
      const int CX = X + C->TextWidth(Line.Text.substr(0, ByteOfChar(Line.Text, FCaret - Line.Start)));
      if (CX >= ER.Left && CX < ER.Right) {
        C->Pen()->SetStyle(psSolid);
        C->Pen()->SetWidth(1);
        C->Pen()->SetColor(clWindowText);
        C->MoveTo(CX, std::max(Y, ER.Top));
        C->LineTo(CX, std::min(Y + LH, ER.Bottom));
      }
    }
  }
}

void TTextControl::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The base class's OnKeyDown handling can clear Key to stop the control's own editing.
  if (Key != 0) EditKey(Key, Shift);
}

// Each key handled here ends with Key cleared. The return paths leave Key untouched, so such keys
// go on to default handling.
void TTextControl::EditKey(WORD& Key, TShiftState Shift) {
  const bool Extend = Shift.Contains(ssShift);
  const bool Ctrl = Shift.Contains(ssCtrl);
  const std::vector<TLine> Lines = SplitLines();
  const int L = LineOfChar(Lines, FCaret);
  const TLine& Line = Lines[size_t(L)];
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT: {
      const bool Back = Key == VK_LEFT;
      if (Ctrl) {
        // To the start of the previous or next word.
        const std::vector<bool> Word = WordChars(FText);
        const int N = int(Word.size());
        int P = FCaret;
        if (Back) {
          while (P > 0 && !Word[size_t(P - 1)]) --P;
          while (P > 0 && Word[size_t(P - 1)]) --P;
        } else {
          while (P < N && Word[size_t(P)]) ++P;
          while (P < N && !Word[size_t(P)]) ++P;
        }
        MoveCaret(P, Extend);
      } else if (!Extend && SelLength() > 0) {
        // Without Shift, an arrow key first collapses a selection to its left or right end instead
        // of moving the caret.
        MoveCaret(Back ? SelStart() : SelStart() + SelLength(), false);
      } else {
        MoveCaret(FCaret + (Back ? -1 : 1), Extend);
      }
      break;
    }
    case VK_HOME:
      MoveCaret(Ctrl || !FMultiLine ? 0 : Line.Start, Extend);
      break;
    case VK_END:
      MoveCaret(Ctrl || !FMultiLine ? CharCount() : Line.Start + Line.Length, Extend);
      break;
    case VK_UP:
    case VK_DOWN: {
      if (!FMultiLine) return;
      // The column is kept in characters and shortened to the target line's length; the first and
      // last lines stay where they are.
      const int Target = std::clamp(L + (Key == VK_UP ? -1 : 1), 0, int(Lines.size()) - 1);
      const int Column = std::min(FCaret - Line.Start, Lines[size_t(Target)].Length);
      MoveCaret(Lines[size_t(Target)].Start + Column, Extend);
      break;
    }
    case VK_DELETE:
      // Shift+Delete cuts; plain Delete removes the selection or the next character.
      if (Extend) {
        CutToClipboard();
      } else if (Editable()) {
        if (SelLength() > 0)
          DeleteSelection();
        else if (FCaret < CharCount())
          ReplaceRange(FCaret, FCaret + 1, "", true);
      }
      break;
    case VK_BACK:
      if (Editable()) {
        if (SelLength() > 0)
          DeleteSelection();
        else if (FCaret > 0)
          ReplaceRange(FCaret - 1, FCaret, "", true);
      }
      break;
    case VK_INSERT:
      // Ctrl+Insert copies and Shift+Insert pastes.
      if (Ctrl)
        CopyToClipboard();
      else if (Extend)
        PasteFromClipboard();
      else
        return;
      break;
    case VK_RETURN:
      // Enter and Tab are typed only in multi-line mode when WantReturns or WantTabs allow them;
      // with Ctrl held they are left to the form.
      if (!FMultiLine || !FWantReturns || !Editable() || Ctrl) return;
      TypeText("\n");
      break;
    case VK_TAB:
      if (!FMultiLine || !FWantTabs || !Editable() || Ctrl) return;
      TypeText("\t");
      break;
    case 'A':
    case 'C':
    case 'V':
    case 'X':
      if (!Ctrl) return;
      if (Key == 'A') SelectAll();
      if (Key == 'C') CopyToClipboard();
      if (Key == 'V') PasteFromClipboard();
      if (Key == 'X') CutToClipboard();
      break;
    default:
      return;
  }
  Key = 0;
}

void TTextControl::WMChar(TMessage& Message) {
  char32_t Ch = char32_t(Message.WParam);
  // Only ASCII characters pass through KeyPress, which can replace one or cancel it by setting it
  // to 0.
  if (Ch < 0x80) {
    char K = char(Ch);
    KeyPress(K);
    if (K == 0) {
      Message.Result = 1;
      return;
    }
    Ch = static_cast<unsigned char>(K);
  }
  // Control characters (Backspace, Enter, Tab) are handled as keys.
  if (IsTypable(Ch) && GetKeyState(VK_CONTROL) >= 0) TypeText(EncodeUtf8(Ch));
  Message.Result = 1;
}

void TTextControl::WMLButtonDown(TMessage& Message) {
  if (!Focused()) {
    // The flag tells WMSetFocus that the focus came from a click, so AutoSelect does not select
    // everything under the caret being placed.
    FMouseFocusing = true;
    SetFocus();
    FMouseFocusing = false;
  }
  MoveCaret(CharFromPoint(LParamToPoint(Message.LParam)), (Message.WParam & MK_SHIFT) != 0);
  FSelecting = true;
  TCustomControl::WMLButtonDown(Message);
}

void TTextControl::WMLButtonDblClk(TMessage& Message) {
  // Selects the word under the mouse.
  const int Pos = CharFromPoint(LParamToPoint(Message.LParam));
  // The word is widened in both directions from the clicked position. A click on non-word
  // characters gives an empty selection at that point.
  const std::vector<bool> Word = WordChars(FText);
  auto IsWordChar = [&](int I) { return I >= 0 && I < int(Word.size()) && Word[size_t(I)]; };
  int A = Pos, B = Pos;
  while (IsWordChar(A - 1)) --A;
  while (IsWordChar(B)) ++B;
  FAnchor = A;
  FCaret = B;
  ScrollCaretIntoView();
  Invalidate();
  TCustomControl::WMLButtonDblClk(Message);
}

void TTextControl::WMMouseMove(TMessage& Message) {
  // Dragging extends the selection only while a press that started here is still held.
  if (FSelecting && FControlState.Contains(csLButtonDown))
    MoveCaret(CharFromPoint(LParamToPoint(Message.LParam)), true);
  TCustomControl::WMMouseMove(Message);
}

void TTextControl::WMLButtonUp(TMessage& Message) {
  FSelecting = false;
  TCustomControl::WMLButtonUp(Message);
}

void TTextControl::WMSetFocus(TMessage& Message) {
  // AutoSelect selects all only in single-line mode, and only when the focus did not come from a
  // click.
  if (FAutoSelect && !FMouseFocusing && !FMultiLine) SelectAll();
  FCaretShown = true;
  if (FHandle) SetTimer(FHandle, CaretTimer, CaretBlinkTime);
  Invalidate();
  TCustomControl::WMSetFocus(Message);
}

void TTextControl::WMKillFocus(TMessage& Message) {
  if (FHandle) KillTimer(FHandle, CaretTimer);
  FCaretShown = false;
  FSelecting = false;
  Invalidate();
  TCustomControl::WMKillFocus(Message);
}

void TTextControl::WMTimer(TMessage& Message) {
  if (Message.WParam != CaretTimer) {
    TCustomControl::WMTimer(Message);
    return;
  }
  // The caret stays hidden once the focus is gone, even if a tick is still pending.
  FCaretShown = !FCaretShown && Focused();
  Invalidate();
}

void TTextControl::WMSize(TMessage& Message) {
  TCustomControl::WMSize(Message);
  ScrollCaretIntoView();
}

void TTextControl::WMMouseWheel(TMessage& Message) {
  if (!FMultiLine) {
    TCustomControl::WMMouseWheel(Message);
    return;
  }
  // Each notch of 120 scrolls 3 lines, clamped so the last page stays full. With 20 lines, 5 rows
  // and the top at 0, one notch down gives a top line of 3.
  const int Notches = SHORT(HIWORD(Message.WParam)) / 120;
  const int Rows = std::max(1, EditRect().Height() / LineHeight());
  const int Lines = int(SplitLines().size());
  FTopLine = std::clamp(FTopLine - 3 * Notches, 0, std::max(0, Lines - Rows));
  Invalidate();
  Message.Result = 1;
}

void TTextControl::CMFontChanged(TMessage& Message) {
  TCustomControl::CMFontChanged(Message);
  // A new font changes the text widths and the line height, so the scroll position is checked
  // again.
  ScrollCaretIntoView();
}

}  // namespace vel::platform
