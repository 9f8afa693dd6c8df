// The scroll bar through real input: arrows, the track, held buttons, thumb
// dragging, the range rules and painting.
#include "velstudio/platform/controls/scrollbar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/widget_fixture.h"
#include "velstudio/platform/rtl/typinfo.h"

using namespace vel::platform;

namespace {

class ScrollBar : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    Form = NewForm(200, 240);
    Bar = new TScrollBar(Form);
    Bar->SetParent(Form);
    Bar->SetKind(sbVertical);
    Bar->SetBounds(20, 10, ScrollBarSize, 200);
    Bar->SetParams(0, 0, 99);
    Bar->SetPageSize(10);
    Bar->SetLargeChange(10);
    Bar->OnScroll = [this](TObject* Sender, TScrollCode Code, int& Pos) {
      EXPECT_EQ(Sender, Bar);
      Codes.push_back(Code);
      Positions.push_back(Pos);
    };
    Bar->OnChange = [this](TObject*) { ++Changes; };
    ProcessMessages();
  }
  TPoint Middle(const TRect& R) { return Center(Bar, R); }

  TForm* Form = nullptr;
  TScrollBar* Bar = nullptr;
  std::vector<TScrollCode> Codes;
  std::vector<int> Positions;
  int Changes = 0;
};

TEST_F(ScrollBar, ArrowsAndTrackScrollByLinesAndPages) {
  // The last position a page can start at is Max - Min + 1 - PageSize: 99 - 0 + 1 - 10 = 90.
  EXPECT_EQ(Bar->MaxPosition(), 90);
  EXPECT_FALSE(Bar->Focused());
  const TPoint Down = Middle(Bar->LineDownRect());
  Click(Form, Down.X, Down.Y);
  EXPECT_EQ(Bar->Position(), 1);
  // One arrow click reports scLineDown with the new position, then scEndScroll, and raises
  // OnChange once.
  EXPECT_EQ(Codes, (std::vector<TScrollCode>{scLineDown, scEndScroll}));
  EXPECT_EQ(Changes, 1);
  Later();
  // A click on the track below the thumb moves a page towards it.
  const TRect Thumb = Bar->ThumbRect();
  const TPoint Track = At(Bar, ScrollBarSize / 2, Thumb.Bottom + 5);
  Click(Form, Track.X, Track.Y);
  // A track click moves by LargeChange, so 1 becomes 1 + 10 = 11.
  EXPECT_EQ(Bar->Position(), 11);
  Later();
  const TPoint Up = Middle(Bar->LineUpRect());
  Click(Form, Up.X, Up.Y);
  EXPECT_EQ(Bar->Position(), 10);
  EXPECT_FALSE(Bar->Focused()) << "the bar never takes the focus";
  // The handler may correct the position.
  Bar->OnScroll = [](TObject*, TScrollCode, int& Pos) { Pos = Pos / 5 * 5; };
  Later();
  Click(Form, Down.X, Down.Y);
  EXPECT_EQ(Bar->Position(), 10);
}

TEST_F(ScrollBar, HeldArrowRepeatsUntilReleasedOrLeft) {
  const TPoint Down = Middle(Bar->LineDownRect());
  Press(Form, Down.X, Down.Y);
  EXPECT_EQ(Bar->Position(), 1);
  // At 399 ms the held arrow has not repeated yet. The next millisecond reaches 400 and brings the
  // first repeat.
  HeadlessBackend()->AdvanceTime(399);
  ProcessMessages();
  EXPECT_EQ(Bar->Position(), 1) << "a pause before repeating";
  HeadlessBackend()->AdvanceTime(1);
  ProcessMessages();
  EXPECT_EQ(Bar->Position(), 2);
  // After the first repeat, each further 50 ms adds one line: 2 + 3 = 5.
  for (int I = 0; I < 3; ++I) {
    HeadlessBackend()->AdvanceTime(50);
    ProcessMessages();
  }
  EXPECT_EQ(Bar->Position(), 5);
  // Off the arrow the repeat pauses, back on it goes on.
  InjectMouseMove(Form->Handle(), Point(Down.X + 60, Down.Y));
  HeadlessBackend()->AdvanceTime(50);
  ProcessMessages();
  EXPECT_EQ(Bar->Position(), 5);
  InjectMouseMove(Form->Handle(), Down);
  HeadlessBackend()->AdvanceTime(50);
  ProcessMessages();
  EXPECT_EQ(Bar->Position(), 6);
  // After the release no further steps come even 500 ms later, and the last code recorded is
  // scEndScroll.
  Release(Form, Down.X, Down.Y);
  HeadlessBackend()->AdvanceTime(500);
  ProcessMessages();
  EXPECT_EQ(Bar->Position(), 6);
  EXPECT_EQ(Codes.back(), scEndScroll);
}

TEST_F(ScrollBar, DraggingTheThumbTracksThenDropsThePosition) {
  const TRect T0 = Bar->ThumbRect();
  const TPoint Thumb = Middle(T0);
  // Dragging far past the track clamps to MaxPosition 90. Motion reports scTrack, and the drop
  // reports scPosition with 90 and then scEndScroll.
  Drag(Form, Thumb, Point(Thumb.X + 30, Thumb.Y + 1000));
  EXPECT_EQ(Bar->Position(), 90);
  ASSERT_GE(Codes.size(), 3u);
  EXPECT_EQ(Codes.front(), scTrack);
  EXPECT_EQ(Codes[Codes.size() - 2], scPosition);
  EXPECT_EQ(Codes.back(), scEndScroll);
  EXPECT_EQ(Positions[Positions.size() - 2], 90);
  EXPECT_EQ(Bar->ThumbRect().Bottom, Bar->LineDownRect().Top) << "the thumb ends at the lower arrow";
  // Half way up.
  const TPoint Again = Middle(Bar->ThumbRect());
  Later();
  // Moving up by half of the thumb's earlier travel should land near half of 90. The tolerance of
  // 1 absorbs pixel rounding.
  Drag(Form, Again, Point(Again.X, Again.Y - (Bar->ThumbRect().Top - T0.Top) / 2));
  EXPECT_NEAR(Bar->Position(), 45, 1);
  // The thumb's length shows the page: a tenth of the track.
  const int Track = Bar->LineDownRect().Top - Bar->LineUpRect().Bottom;
  EXPECT_NEAR(Bar->ThumbRect().Height(), Track / 10, 1);
}

TEST_F(ScrollBar, RangeRulesAndLoading) {
  // 500 clamps to MaxPosition 90, and -3 clamps to Min 0.
  Bar->SetPosition(500);
  EXPECT_EQ(Bar->Position(), 90) << "clamped to the last page";
  Bar->SetPosition(-3);
  EXPECT_EQ(Bar->Position(), 0);
  // Min 10 above Max 5 is refused with EInvalidOperation, and the old range stays.
  EXPECT_THROW(Bar->SetParams(0, 10, 5), EInvalidOperation);
  EXPECT_EQ(Bar->Max(), 99);
  // PageSize is capped at the size of the range, 99 - 0 + 1 = 100. With a page that covers
  // everything, ThumbRect is empty.
  Bar->SetPageSize(1000);
  EXPECT_EQ(Bar->PageSize(), 100);
  EXPECT_EQ(Bar->ThumbRect(), TRect{}) << "nothing to scroll: no thumb";
  // With PageSize 0 the position can reach Max itself, so 70 in a range of 0..70 stays 70.
  Bar->SetPageSize(0);
  Bar->SetParams(70, 0, 70);
  EXPECT_EQ(Bar->Position(), 70);
  // Kind swaps the sides; the properties are published.
  Bar->SetKind(sbHorizontal);
  EXPECT_EQ(Bar->Width(), 200);
  EXPECT_EQ(Bar->Height(), ScrollBarSize);
  // GetPropInfo finds each name through the published type information. FindClass shows the class
  // is registered under its name.
  for (const char* Name : {"Kind", "Min", "Max", "Position", "PageSize", "SmallChange", "LargeChange", "OnScroll"})
    EXPECT_NE(GetPropInfo(Bar, Name), nullptr) << Name;
  EXPECT_EQ(FindClass("TScrollBar"), TScrollBar::StaticClass());
}

TEST_F(ScrollBar, PaintsArrowsTrackAndThumb) {
  Bar->SetPosition(45);
  std::unique_ptr<TBitmap> Image(Form->GetFormImage());
  const TPoint Thumb = Middle(Bar->ThumbRect());
  // At position 45 the thumb sits mid-track, so 3 pixels below the up arrow is bare track.
  const TPoint Track = At(Bar, ScrollBarSize / 2, Bar->LineUpRect().Bottom + 3);
  const TRect A = Bar->LineUpRect();
  // LineUpRect is in the bar's coordinates; At maps its centre to a form point where the arrow
  // glyph is drawn.
  const TPoint Arrow = At(Bar, (A.Left + A.Right) / 2, (A.Top + A.Bottom) / 2);
  EXPECT_EQ(PixelOf(Image.get(), Thumb.X, Thumb.Y), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelOf(Image.get(), Track.X, Track.Y), ColorToRGB(clScrollBar));
  EXPECT_EQ(PixelOf(Image.get(), Arrow.X, Arrow.Y), ColorToRGB(clBtnText));
}

}  // namespace
