// Fixture classes publishing a property of every kind the standard editors
// serve. Setters count their calls so tests can tell that writes went through them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "velstudio/platform/gfx/graphics.h"
#include "velstudio/platform/rtl/component.h"
#include "velstudio/platform/rtl/publish.h"
#include "velstudio/platform/rtl/stringlist.h"

namespace fixture {

using namespace vel::platform;

enum TShade { shLight, shMedium, shDark, shBlack };
VEL_ENUM(TShade, "Fixtures", shLight, shMedium, shDark, shBlack);
// TMidShade covers only shMedium through shDark, two of TShade's four values, so it is a subrange
// property distinct from the full enum.
VEL_ENUM_SUBRANGE(TMidShade, "Fixtures", TShade, shMedium, shDark);
using TShades = TSet<TShade>;
// TShades is a set over TShade, used by the set-typed Shades property.
VEL_SET(TShades, "Fixtures");

/// \brief A plain persistent sub-object with published properties.
class TFixtureSub : public TPersistent {
  VEL_CLASS(TFixtureSub, TPersistent)
  int Depth() const { return FDepth; }
  void SetDepth(int Value) { FDepth = Value; }
  const std::string& Label() const { return FLabel; }
  void SetLabel(const std::string& Value) { FLabel = Value; }
  // Copies both fields only when Source is another TFixtureSub; any other source goes to
  // TPersistent::Assign. TFixture::SetSub relies on this to copy a value into its owned
  // sub-object.
  void Assign(TPersistent* Source) override {
    auto* S = dynamic_cast<TFixtureSub*>(Source);
    if (!S) return TPersistent::Assign(Source);
    FDepth = S->FDepth;
    FLabel = S->FLabel;
  }
  VEL_PUBLISH(P) {
    P.Property("Depth", &TFixtureSub::Depth, &TFixtureSub::SetDepth);
    P.Property("Label", &TFixtureSub::Label, &TFixtureSub::SetLabel);
  }

 private:
  int FDepth = 0;
  std::string FLabel;
};

/// \brief A component with one property of every kind.
class TFixture : public TComponent {
  VEL_CLASS(TFixture, TComponent)
  explicit TFixture(TComponent* AOwner) : TComponent(AOwner) {}
  // Removes the free notification registered on the buddy, so the buddy does not notify a fixture
  // that no longer exists.
  ~TFixture() override { RemoveBuddy(); }

  // No setter compares before storing, so writing an equal value still counts.
  int Writes = 0;  // calls of any setter

  int Count() const { return FCount; }
  // Each setter uses the comma operator: first count the write, then store the value.
  void SetCount(int V) { ++Writes, FCount = V; }
  std::uint8_t Small() const { return FSmall; }
  void SetSmall(std::uint8_t V) { ++Writes, FSmall = V; }
  char Letter() const { return FLetter; }
  void SetLetter(char V) { ++Writes, FLetter = V; }
  TShade Shade() const { return FShade; }
  void SetShade(TShade V) { ++Writes, FShade = V; }
  TMidShade Mid() const { return FMid; }
  void SetMid(TMidShade V) { ++Writes, FMid = V; }
  bool Active() const { return FActive; }
  void SetActive(bool V) { ++Writes, FActive = V; }
  TShades Shades() const { return FShades; }
  void SetShades(TShades V) { ++Writes, FShades = V; }
  double Ratio() const { return FRatio; }
  void SetRatio(double V) { ++Writes, FRatio = V; }
  float Scale() const { return FScale; }
  void SetScale(float V) { ++Writes, FScale = V; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V) { ++Writes, FCaption = V; }
  std::int64_t Big() const { return FBig; }
  void SetBig(std::int64_t V) { ++Writes, FBig = V; }
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { ++Writes, FColor = V; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor V) { ++Writes, FCursor = V; }
  TFont* Font() const { return FFont.get(); }
  // The incoming font is copied into the owned one through Assign, not adopted, so Font() keeps
  // returning the same pointer; SetLines and SetSub work the same way.
  void SetFont(TFont* V) { ++Writes, FFont->Assign(V); }
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* V) { ++Writes, FLines->Assign(V); }
  TFixtureSub* Sub() const { return FSub.get(); }
  void SetSub(TFixtureSub* V) { ++Writes, FSub->Assign(V); }
  TFixture* Buddy() const { return FBuddy; }
  // Drops the notification on the old buddy before registering on the new one, so only the current
  // buddy can clear FBuddy through Notification; a null V just clears the link.
  void SetBuddy(TFixture* V) {
    ++Writes;
    RemoveBuddy();
    FBuddy = V;
    if (V) V->FreeNotification(this);
  }
  // Event fields published directly, the field serving as both read and write accessor, so
  // assigning them never changes Writes.
  TNotifyEvent OnClick;
  TNotifyEvent OnChange;

  // The base call runs first; when the buddy is destroyed it arrives here with opRemove, and
  // clearing FBuddy keeps Buddy() from returning a dangling pointer.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
  }

  // Publishes nineteen properties: seventeen through getter and setter pairs and the two events
  // through their fields.
  VEL_PUBLISH(P) {
    P.Property("Count", &TFixture::Count, &TFixture::SetCount);
    P.Property("Small", &TFixture::Small, &TFixture::SetSmall);
    P.Property("Letter", &TFixture::Letter, &TFixture::SetLetter);
    P.Property("Shade", &TFixture::Shade, &TFixture::SetShade);
    P.Property("Mid", &TFixture::Mid, &TFixture::SetMid);
    P.Property("Active", &TFixture::Active, &TFixture::SetActive);
    P.Property("Shades", &TFixture::Shades, &TFixture::SetShades);
    P.Property("Ratio", &TFixture::Ratio, &TFixture::SetRatio);
    P.Property("Scale", &TFixture::Scale, &TFixture::SetScale);
    P.Property("Caption", &TFixture::Caption, &TFixture::SetCaption);
    P.Property("Big", &TFixture::Big, &TFixture::SetBig);
    P.Property("Color", &TFixture::Color, &TFixture::SetColor);
    P.Property("Cursor", &TFixture::Cursor, &TFixture::SetCursor);
    P.Property("Font", &TFixture::Font, &TFixture::SetFont);
    P.Property("Lines", &TFixture::Lines, &TFixture::SetLines);
    P.Property("Sub", &TFixture::Sub, &TFixture::SetSub);
    P.Property("Buddy", &TFixture::Buddy, &TFixture::SetBuddy);
    P.Property("OnClick", &TFixture::OnClick, &TFixture::OnClick);
    P.Property("OnChange", &TFixture::OnChange, &TFixture::OnChange);
  }

 private:
  // Clears the link in both directions; with no buddy it only resets FBuddy to null.
  void RemoveBuddy() {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    FBuddy = nullptr;
  }

  int FCount = 0;
  std::uint8_t FSmall = 0;
  // Non-zero default, so a fresh fixture shows 'A' rather than a null character.
  char FLetter = 'A';
  TShade FShade = shLight;
  // Built explicitly from shMedium, the low end of the TMidShade range; shLight would fall outside
  // it.
  TMidShade FMid = TMidShade(shMedium);
  bool FActive = false;
  TShades FShades;
  double FRatio = 0;
  float FScale = 0;
  std::string FCaption;
  std::int64_t FBig = 0;
  TColor FColor = clWindow;
  TCursor FCursor = crDefault;
  // Font, Lines and Sub are created with the fixture and never replaced, since their setters copy
  // into them, so their getters never return null.
  std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
  std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
  std::unique_ptr<TFixtureSub> FSub = std::make_unique<TFixtureSub>();
  // Not owned; cleared by Notification when the buddy is destroyed and by RemoveBuddy.
  TFixture* FBuddy = nullptr;
};

/// \brief A fixture descendant, for editors registered for a derived class.
class TFixtureChild : public TFixture {
  // Inherits TFixture's constructor and every published property unchanged; only the class
  // differs.
  VEL_CLASS(TFixtureChild, TFixture)
  using TFixture::TFixture;
};

/// \brief Another component class sharing only some of TFixture's properties:
/// Count, Caption and Color alike; Ratio under another type; Shade missing.
class TOther : public TComponent {
  // Publishes its properties in another order than TFixture (Enabled first, Count last), and Ratio
  // as int rather than double.
  VEL_CLASS(TOther, TComponent)
  explicit TOther(TComponent* AOwner) : TComponent(AOwner) {}
  // Counts setter calls the same way TFixture::Writes does.
  int Writes = 0;
  int Count() const { return FCount; }
  void SetCount(int V) { ++Writes, FCount = V; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V) { ++Writes, FCaption = V; }
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { ++Writes, FColor = V; }
  int Ratio() const { return FRatio; }
  void SetRatio(int V) { ++Writes, FRatio = V; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V) { ++Writes, FEnabled = V; }

  VEL_PUBLISH(P) {
    P.Property("Enabled", &TOther::Enabled, &TOther::SetEnabled);
    P.Property("Caption", &TOther::Caption, &TOther::SetCaption);
    P.Property("Ratio", &TOther::Ratio, &TOther::SetRatio);
    P.Property("Color", &TOther::Color, &TOther::SetColor);
    P.Property("Count", &TOther::Count, &TOther::SetCount);
  }

 private:
  int FCount = 0;
  std::string FCaption;
  TColor FColor = clWindow;
  int FRatio = 0;
  // Enabled starts true, unlike TFixture's Active, which starts false.
  bool FEnabled = true;
};

/// \brief A root that owns the fixtures (like a form).
class TFixtureRoot : public TComponent {
  // Adds no members beyond the constructor that passes its owner on.
  VEL_CLASS(TFixtureRoot, TComponent)
  explicit TFixtureRoot(TComponent* AOwner) : TComponent(AOwner) {}
};

}  // namespace fixture
