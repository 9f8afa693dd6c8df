// Classes for the inspector's tests: TInspected publishes a property of every
// kind the value text knows (each setter counts its calls), TInspectedTwin
// publishes some of the same names with other kinds, TInspectedQuiet nothing
// at all.
#pragma once

#include <cstdint>
#include <string>

#include "velstudio/platform/gfx/graphics.h"
#include "velstudio/platform/rtl/component.h"
#include "velstudio/platform/rtl/publish.h"

namespace inspected {

using namespace vel::platform;

enum TShape { shNone, shCircle, shSquare, shTriangle, shStar };
VEL_ENUM(TShape, "InspectedUnit", shNone, shCircle, shSquare, shTriangle, shStar);
// A subrange of TShape from shSquare to shTriangle, so it holds just those two values.
VEL_ENUM_SUBRANGE(TPolygon, "InspectedUnit", TShape, shSquare, shTriangle);

// Two identifiers of which one is part of the other.
enum TMark { mkA, mkAB, mkB, mkRed, mkRedder };
// The set type TMarks below can hold several of these at once.
VEL_ENUM(TMark, "InspectedUnit", mkA, mkAB, mkB, mkRed, mkRedder);
using TMarks = TSet<TMark>;
VEL_SET(TMarks, "InspectedUnit");

class TInspected : public TComponent {
  VEL_CLASS(TInspected, TComponent)
  explicit TInspected(TComponent* AOwner = nullptr) : TComponent(AOwner), FFont(new TFont) {}
  ~TInspected() override {
    // Clearing the buddy first removes this object's free notification from the buddy before the
    // object goes away.
    SetBuddy(nullptr);
    delete FFont;
  }

  int Number() const { return FNumber; }
  // Every setter goes through Count, so SetCalls rises on each write, even when the value is
  // unchanged.
  void SetNumber(int Value) { Count(FNumber, Value); }
  std::int16_t Small() const { return FSmall; }
  void SetSmall(std::int16_t Value) { Count(FSmall, Value); }
  std::uint8_t Tiny() const { return FTiny; }
  void SetTiny(std::uint8_t Value) { Count(FTiny, Value); }
  unsigned Unsigned() const { return FUnsigned; }
  void SetUnsigned(unsigned Value) { Count(FUnsigned, Value); }
  std::int64_t Big() const { return FBig; }
  void SetBig(std::int64_t Value) { Count(FBig, Value); }
  char Letter() const { return FLetter; }
  void SetLetter(char Value) { Count(FLetter, Value); }
  char16_t Wide() const { return FWide; }
  void SetWide(char16_t Value) { Count(FWide, Value); }
  double Ratio() const { return FRatio; }
  void SetRatio(double Value) { Count(FRatio, Value); }
  float Scale() const { return FScale; }
  void SetScale(float Value) { Count(FScale, Value); }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { Count(FCaption, Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { Count(FColor, Value); }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { Count(FCursor, Value); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { Count(FVisible, Value); }
  TShape Shape() const { return FShape; }
  void SetShape(TShape Value) { Count(FShape, Value); }
  TPolygon Polygon() const { return FPolygon; }
  void SetPolygon(TPolygon Value) { Count(FPolygon, Value); }
  TMarks Marks() const { return FMarks; }
  void SetMarks(TMarks Value) { Count(FMarks, Value); }
  TFont* Font() const { return FFont; }
  // The owned font is never replaced: a non-null value is copied in with Assign, and a null one
  // counts a call but changes nothing.
  void SetFont(TFont* Value) {
    ++SetCalls;
    if (Value) FFont->Assign(Value);
  }
  TPersistent* Extra() const { return FExtra; }
  void SetExtra(TPersistent* Value) { Count(FExtra, Value); }
  TComponent* Buddy() const { return FBuddy; }
  // The free notification moves with the buddy: the old one stops notifying, and the new one will
  // notify when freed, so Notification can clear FBuddy.
  void SetBuddy(TComponent* Value) {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    Count(FBuddy, Value);
    if (FBuddy) FBuddy->FreeNotification(this);
  }
  // Published without a setter, so it is read-only and always gives 7.
  int ReadOnly() const { return 7; }

  // Published below with the field itself as both getter and setter.
  TNotifyEvent OnClick;
  // The number of setter calls so far, readable by the tests.
  int SetCalls = 0;

  VEL_PUBLISH(P) {
    P.Property("Number", &TInspected::Number, &TInspected::SetNumber);
    P.Property("Small", &TInspected::Small, &TInspected::SetSmall);
    P.Property("Tiny", &TInspected::Tiny, &TInspected::SetTiny);
    P.Property("Unsigned", &TInspected::Unsigned, &TInspected::SetUnsigned);
    P.Property("Big", &TInspected::Big, &TInspected::SetBig);
    P.Property("Letter", &TInspected::Letter, &TInspected::SetLetter);
    P.Property("Wide", &TInspected::Wide, &TInspected::SetWide);
    P.Property("Ratio", &TInspected::Ratio, &TInspected::SetRatio);
    P.Property("Scale", &TInspected::Scale, &TInspected::SetScale);
    P.Property("Caption", &TInspected::Caption, &TInspected::SetCaption);
    P.Property("Color", &TInspected::Color, &TInspected::SetColor);
    P.Property("Cursor", &TInspected::Cursor, &TInspected::SetCursor);
    P.Property("Visible", &TInspected::Visible, &TInspected::SetVisible);
    P.Property("Shape", &TInspected::Shape, &TInspected::SetShape);
    P.Property("Polygon", &TInspected::Polygon, &TInspected::SetPolygon);
    P.Property("Marks", &TInspected::Marks, &TInspected::SetMarks);
    P.Property("Font", &TInspected::Font, &TInspected::SetFont);
    P.Property("Extra", &TInspected::Extra, &TInspected::SetExtra);
    P.Property("Buddy", &TInspected::Buddy, &TInspected::SetBuddy);
    P.Property("ReadOnly", &TInspected::ReadOnly);
    P.Property("OnClick", &TInspected::OnClick, &TInspected::OnClick);
  }

 protected:
  // A freed buddy is cleared directly rather than through Count, so SetCalls does not rise.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
  }

 private:
  // Counts the call first, then assigns the value to the field.
  template <class T, class V>
  void Count(T& Field, const V& Value) {
    ++SetCalls;
    Field = Value;
  }

  int FNumber = 0;
  std::int16_t FSmall = 0;
  std::uint8_t FTiny = 0;
  unsigned FUnsigned = 0;
  std::int64_t FBig = 0;
  char FLetter = 'a';
  char16_t FWide = u'a';
  double FRatio = 0;
  float FScale = 1.5f;
  std::string FCaption;
  TColor FColor = clBtnFace;
  TCursor FCursor = crDefault;
  bool FVisible = true;
  TShape FShape = shNone;
  // Starts at shSquare, the lowest value of the subrange.
  TPolygon FPolygon = TPolygon(shSquare);
  TMarks FMarks;
  TFont* FFont;
  TPersistent* FExtra = nullptr;
  TComponent* FBuddy = nullptr;
};

/// Caption is a number here and Number a text; Visible is the same kind.
class TInspectedTwin : public TComponent {
  VEL_CLASS(TInspectedTwin, TComponent)
  explicit TInspectedTwin(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  int Caption = 0;
  std::string Number;
  bool Visible = false;

  // Each field serves as its own getter and setter.
  VEL_PUBLISH(P) {
    P.Property("Caption", &TInspectedTwin::Caption, &TInspectedTwin::Caption);
    P.Property("Number", &TInspectedTwin::Number, &TInspectedTwin::Number);
    P.Property("Visible", &TInspectedTwin::Visible, &TInspectedTwin::Visible);
  }
};

/// Publishes nothing.
class TInspectedQuiet : public TObject {
  // Derives from TObject, while the other two classes derive from TComponent.
  VEL_CLASS(TInspectedQuiet, TObject)
};

}  // namespace inspected
