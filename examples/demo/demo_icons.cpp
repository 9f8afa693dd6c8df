/*
 * Draws toolbar and palette glyphs with cairo on a 16-by-16 design grid and adds them to an image
 * list. AddGlyph clears a bitmap of the list's image size to transparent and scales the context so
 * the grid fills it. It then calls one glyph function from demo::glyphs and hands the bitmap to
 * the list. Each glyph is built from a few helpers over a fixed palette. Those helpers set their
 * own colour and line width, so a glyph depends on earlier context state only through dashes,
 * which the dashed glyphs switch back off.
 */
#include "examples/demo/demo_icons.h"

#include <cmath>

#include "velstudio/platform/gfx/bitmap.h"

namespace demo {

using namespace vel::platform;

namespace {

// Colour components in cairo's range, 0.0 to 1.0.
struct TRgb {
  double R, G, B;
};

constexpr TRgb Ink{0.16, 0.18, 0.21};
constexpr TRgb Paper{1.0, 1.0, 1.0};
constexpr TRgb Face{0.86, 0.85, 0.82};
constexpr TRgb Shade{0.55, 0.56, 0.58};
constexpr TRgb Blue{0.18, 0.40, 0.80};
constexpr TRgb LightBlue{0.62, 0.76, 0.95};
constexpr TRgb Red{0.82, 0.18, 0.15};
constexpr TRgb Green{0.20, 0.58, 0.24};
constexpr TRgb Yellow{0.96, 0.80, 0.30};

// A is the alpha; the default 1.0 is opaque.
void Set(cairo_t* Cr, TRgb C, double A = 1.0) { cairo_set_source_rgba(Cr, C.R, C.G, C.B, A); }

// A rectangle on whole pixels, filled and outlined inside its edge.
void Box(cairo_t* Cr, double X, double Y, double W, double H, TRgb Fill, TRgb Line) {
  // The fill covers the whole rectangle, but the outline path is inset by half a pixel so a 1-wide
  // stroke lands on whole pixels inside the edge: Box(2, 3, 10, 8) strokes from 2.5 to 11.5,
  // covering pixel columns 2 through 11.
  Set(Cr, Fill);
  cairo_rectangle(Cr, X, Y, W, H);
  cairo_fill(Cr);
  Set(Cr, Line);
  cairo_set_line_width(Cr, 1);
  cairo_rectangle(Cr, X + 0.5, Y + 0.5, W - 1, H - 1);
  cairo_stroke(Cr);
}

void Fill(cairo_t* Cr, double X, double Y, double W, double H, TRgb C) {
  Set(Cr, C);
  cairo_rectangle(Cr, X, Y, W, H);
  cairo_fill(Cr);
}

void Line(cairo_t* Cr, double X0, double Y0, double X1, double Y1, TRgb C, double Width = 1) {
  Set(Cr, C);
  cairo_set_line_width(Cr, Width);
  cairo_move_to(Cr, X0, Y0);
  cairo_line_to(Cr, X1, Y1);
  cairo_stroke(Cr);
}

// A sheet of paper with a folded corner and three lines of text.
void Sheet(cairo_t* Cr, double X, double Y, double W, double H) {
  Set(Cr, Paper);
  // The top-right corner is cut 3 units on each side to form the fold; the half-unit offsets keep
  // the 1-wide outline on whole pixels.
  cairo_move_to(Cr, X + 0.5, Y + 0.5);
  cairo_line_to(Cr, X + W - 3.5, Y + 0.5);
  cairo_line_to(Cr, X + W - 0.5, Y + 3.5);
  cairo_line_to(Cr, X + W - 0.5, Y + H - 0.5);
  cairo_line_to(Cr, X + 0.5, Y + H - 0.5);
  cairo_close_path(Cr);
  // The path is kept so the same outline can be stroked in Ink after the paper fill.
  cairo_fill_preserve(Cr);
  Set(Cr, Ink);
  cairo_set_line_width(Cr, 1);
  cairo_stroke(Cr);
  // Lines at Y+4.5, Y+6.5 and Y+8.5, inset 2 from each side.
  for (int I = 0; I < 3; ++I) Line(Cr, X + 2, Y + 4.5 + 2 * I, X + W - 2, Y + 4.5 + 2 * I, Shade);
}

// A filled arrow head pointing from (X0, Y0) to its tip (X1, Y1).
void ArrowHead(cairo_t* Cr, double X0, double Y0, double X1, double Y1, double Size, TRgb C) {
  // A is the direction from base to tip; the two back corners lie Size behind the tip at 0.5
  // radians either side of it, so the head's angle at the tip is 1 radian.
  const double A = std::atan2(Y1 - Y0, X1 - X0);
  Set(Cr, C);
  cairo_move_to(Cr, X1, Y1);
  cairo_line_to(Cr, X1 - Size * std::cos(A - 0.5), Y1 - Size * std::sin(A - 0.5));
  cairo_line_to(Cr, X1 - Size * std::cos(A + 0.5), Y1 - Size * std::sin(A + 0.5));
  cairo_close_path(Cr);
  cairo_fill(Cr);
}

// A grab handle: a small black square centred on (X, Y).
void Handle(cairo_t* Cr, double X, double Y) { Fill(Cr, X - 1.5, Y - 1.5, 3, 3, Ink); }

void Text(cairo_t* Cr, double X, double Y, double Size, const char* S, TRgb C, bool Bold = false) {
  cairo_select_font_face(Cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(Cr, Size);
  Set(Cr, C);
  // X, Y is where the text's baseline starts.
  cairo_move_to(Cr, X, Y);
  cairo_show_text(Cr, S);
}

}  // namespace

int AddGlyph(TCustomImageList* List, TGlyph Glyph) {
  TBitmap Image(List->Width(), List->Height());
  cairo_t* Cr = cairo_create(Image.Surface());
  // The CLEAR paint leaves every pixel fully transparent, so whatever the glyph does not draw
  // stays see-through; OVER is restored so shapes then blend normally.
  cairo_set_operator(Cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(Cr);
  cairo_set_operator(Cr, CAIRO_OPERATOR_OVER);
  // Maps the 16-unit grid onto the list's size: for a 24-by-24 list each unit is 1.5 pixels, so
  // the helpers' half-unit offsets fall on pixel centres only at 16 by 16.
  cairo_scale(Cr, List->Width() / 16.0, List->Height() / 16.0);
  Glyph(Cr);
  cairo_destroy(Cr);
  cairo_surface_mark_dirty(Image.Surface());
  return List->Add(&Image, nullptr);
}

namespace glyphs {

void Design(cairo_t* Cr) {
  // A framed control with its grab handles, and a pencil.
  Box(Cr, 2, 3, 10, 8, LightBlue, Blue);
  // Six handles: the corners and midpoints of the top and bottom edges of the box drawn above.
  for (double X : {2.5, 7.0, 11.5})
    for (double Y : {3.5, 11.0}) Handle(Cr, X, Y);
  // The pencil's wide yellow body, then its dark point at the lower-left end.
  Line(Cr, 8, 14, 14, 8, Yellow, 3);
  Line(Cr, 7, 15, 8.5, 13.5, Ink, 1.5);
}

void Copy(cairo_t* Cr) {
  Sheet(Cr, 1, 1, 9, 11);
  // The second sheet is drawn last, so it overlaps the first at the lower right.
  Sheet(Cr, 6, 4, 9, 11);
}

void Cut(cairo_t* Cr) {
  // Scissors: two blades crossing above two rings.
  Line(Cr, 4, 1, 10, 10, Shade, 1.5);
  Line(Cr, 12, 1, 6, 10, Shade, 1.5);
  Set(Cr, Red);
  cairo_set_line_width(Cr, 1.5);
  // Each ring is a full circle of radius 2.5 under the lower end of a blade.
  cairo_arc(Cr, 4.5, 12.5, 2.5, 0, 2 * M_PI);
  cairo_stroke(Cr);
  cairo_arc(Cr, 11.5, 12.5, 2.5, 0, 2 * M_PI);
  cairo_stroke(Cr);
}

void Paste(cairo_t* Cr) {
  // A clipboard with a sheet on it.
  Box(Cr, 1, 2, 11, 13, Yellow, Ink);
  Box(Cr, 4, 1, 5, 3, Shade, Ink);
  Sheet(Cr, 6, 6, 9, 9);
}

void SelectAll(cairo_t* Cr) {
  // A dashed band around three small controls.
  Set(Cr, Ink);
  cairo_set_line_width(Cr, 1);
  const double Dash[] = {2, 1};
  // Two units on, one off; the dash is cleared afterwards because Box strokes with whatever dash
  // is set.
  cairo_set_dash(Cr, Dash, 2, 0);
  cairo_rectangle(Cr, 0.5, 0.5, 15, 15);
  cairo_stroke(Cr);
  cairo_set_dash(Cr, nullptr, 0, 0);
  Box(Cr, 3, 3, 5, 4, LightBlue, Blue);
  Box(Cr, 9, 4, 4, 4, LightBlue, Blue);
  Box(Cr, 4, 9, 8, 4, LightBlue, Blue);
}

void Delete(cairo_t* Cr) {
  Line(Cr, 3, 3, 13, 13, Red, 2.5);
  Line(Cr, 13, 3, 3, 13, Red, 2.5);
}

void BringToFront(cairo_t* Cr) {
  // The same two boxes as SendToBack; only the order differs, and the box painted last lies on
  // top.
  Box(Cr, 1, 1, 9, 8, Face, Shade);
  Box(Cr, 6, 6, 9, 9, LightBlue, Blue);
}

void SendToBack(cairo_t* Cr) {
  Box(Cr, 6, 6, 9, 9, LightBlue, Blue);
  Box(Cr, 1, 1, 9, 8, Face, Shade);
}

namespace {

// A curved arrow: an arc over the top, its head at the left (Mirror false) or the right end.
void CurvedArrow(cairo_t* Cr, bool Mirror) {
  // save and restore keep the mirroring from reaching later drawing; translating by 16 and then
  // scaling x by -1 maps x to 16 - x, so 0.5 becomes 15.5.
  cairo_save(Cr);
  if (Mirror) {
    cairo_translate(Cr, 16, 0);
    cairo_scale(Cr, -1, 1);
  }
  Set(Cr, Blue);
  cairo_set_line_width(Cr, 2);
  // In cairo's y-down space, angles from pi to 2 pi trace the upper half, so the arc runs over the
  // top of (8.5, 10) from (3.5, 10) to (13.5, 10) and then drops to (13.5, 13).
  cairo_arc(Cr, 8.5, 10, 5, M_PI, 2 * M_PI);
  cairo_line_to(Cr, 13.5, 13);
  cairo_stroke(Cr);
  // The downward-pointing head sits under the arc's left end at (3.5, 10).
  cairo_move_to(Cr, 0.5, 8);
  cairo_line_to(Cr, 7, 8);
  cairo_line_to(Cr, 3.5, 13);
  cairo_close_path(Cr);
  cairo_fill(Cr);
  cairo_restore(Cr);
}

}  // namespace

void Undo(cairo_t* Cr) { CurvedArrow(Cr, false); }

void Redo(cairo_t* Cr) { CurvedArrow(Cr, true); }

void Save(cairo_t* Cr) {
  // A floppy disk: the body, its label and its shutter.
  Box(Cr, 1, 1, 14, 14, Blue, Ink);
  Box(Cr, 4, 1, 8, 5, Face, Ink);
  Box(Cr, 4, 9, 8, 6, Face, Ink);
}

void Open(cairo_t* Cr) {
  // A folder, its flap open.
  Box(Cr, 1, 3, 6, 3, Yellow, Ink);
  Box(Cr, 1, 5, 13, 9, Yellow, Ink);
  Set(Cr, Ink);
  cairo_set_line_width(Cr, 1);
  cairo_move_to(Cr, 1.5, 13.5);
  cairo_line_to(Cr, 4.5, 8.5);
  cairo_line_to(Cr, 15.5, 8.5);
  cairo_line_to(Cr, 13.5, 13.5);
  cairo_stroke(Cr);
}

namespace {

// A triangle pointing left beside its mirror image, about the line X = 8.
void Mirrored(cairo_t* Cr, double Top, double Bottom) {
  Set(Cr, Blue);
  cairo_move_to(Cr, 1, (Top + Bottom) / 2);
  cairo_line_to(Cr, 6, Top);
  cairo_line_to(Cr, 6, Bottom);
  cairo_close_path(Cr);
  cairo_fill(Cr);
  // The mirror image is drawn at 45% opacity, fainter than the original.
  Set(Cr, Blue, 0.45);
  cairo_move_to(Cr, 15, (Top + Bottom) / 2);
  cairo_line_to(Cr, 10, Top);
  cairo_line_to(Cr, 10, Bottom);
  cairo_close_path(Cr);
  cairo_fill(Cr);
  Set(Cr, Ink);
  cairo_set_line_width(Cr, 1);
  const double Dash[] = {1.5, 1.5};
  cairo_set_dash(Cr, Dash, 2, 0);
  // The dashed axis reaches 2 units beyond the triangles at both ends.
  cairo_move_to(Cr, 8, Top - 2);
  cairo_line_to(Cr, 8, Bottom + 2);
  cairo_stroke(Cr);
  cairo_set_dash(Cr, nullptr, 0, 0);
}

}  // namespace

void FlipSelected(cairo_t* Cr) { Mirrored(Cr, 4, 12); }

void FlipAll(cairo_t* Cr) {
  Set(Cr, Ink);
  cairo_set_line_width(Cr, 1);
  cairo_rectangle(Cr, 0.5, 0.5, 15, 15);
  cairo_stroke(Cr);
  Mirrored(Cr, 5, 11);
}

void Align(cairo_t* Cr) {
  // Three bars lined up on their left sides.
  Line(Cr, 1.5, 1, 1.5, 15, Ink);
  Fill(Cr, 3, 2, 11, 3, Blue);
  Fill(Cr, 3, 7, 7, 3, Blue);
  Fill(Cr, 3, 12, 9, 3, Blue);
}

void Size(cairo_t* Cr) {
  // A control with arrows along its width and height.
  Box(Cr, 1, 1, 10, 8, LightBlue, Blue);
  Line(Cr, 2, 12.5, 10, 12.5, Ink);
  // Both heads share the base at the line's midpoint (6, 12.5) and point outward to the ends, at 1
  // and 11.
  ArrowHead(Cr, 6, 12.5, 1, 12.5, 3.5, Ink);
  ArrowHead(Cr, 6, 12.5, 11, 12.5, 3.5, Ink);
  Line(Cr, 13.5, 2, 13.5, 8, Ink);
  ArrowHead(Cr, 13.5, 5, 13.5, 1, 3.5, Ink);
  ArrowHead(Cr, 13.5, 5, 13.5, 9, 3.5, Ink);
}

void Scale(cairo_t* Cr) {
  // A small control, a large one behind it, and an arrow from one to the other.
  Set(Cr, Shade);
  cairo_set_line_width(Cr, 1);
  cairo_rectangle(Cr, 1.5, 1.5, 13, 13);
  cairo_stroke(Cr);
  Box(Cr, 2, 9, 5, 5, LightBlue, Blue);
  Line(Cr, 7, 8, 12, 3, Ink, 1.5);
  // The head aims from (7, 8) to (13.5, 1.5), so its tip sits beyond the line's end at (12, 3).
  ArrowHead(Cr, 7, 8, 13.5, 1.5, 4.5, Ink);
}

void Pointer(cairo_t* Cr) {
  // The arrow pointer: no class armed.
  Set(Cr, Paper);
  cairo_move_to(Cr, 4.5, 1.5);
  cairo_line_to(Cr, 4.5, 13);
  cairo_line_to(Cr, 7, 10.5);
  cairo_line_to(Cr, 9, 14.5);
  cairo_line_to(Cr, 10.8, 13.7);
  cairo_line_to(Cr, 8.8, 9.8);
  cairo_line_to(Cr, 12, 9.8);
  cairo_close_path(Cr);
  cairo_fill_preserve(Cr);
  Set(Cr, Ink);
  cairo_set_line_width(Cr, 0.8);
  cairo_stroke(Cr);
}

void Label(cairo_t* Cr) { Text(Cr, 3, 13, 13, "A", Ink, true); }

void Edit(cairo_t* Cr) {
  Box(Cr, 0, 4, 16, 9, Paper, Ink);
  Text(Cr, 2, 11, 6.5, "ab", Ink);
  Line(Cr, 10.5, 6, 10.5, 11, Ink, 0.8);
}

void Memo(cairo_t* Cr) {
  Box(Cr, 1, 1, 14, 14, Paper, Ink);
  // The last line stops at 9, shorter like the last line of a paragraph.
  for (int I = 0; I < 4; ++I) Line(Cr, 3, 4.5 + 2.5 * I, I == 3 ? 9 : 13, 4.5 + 2.5 * I, Shade);
}

void Button(cairo_t* Cr) {
  Box(Cr, 0, 3, 16, 10, Face, Ink);
  // A light line just inside the top edge for a raised look.
  Line(Cr, 1, 4.5, 15, 4.5, Paper);
  Text(Cr, 3.2, 10.6, 5.5, "OK", Ink, true);
}

void CheckBox(cairo_t* Cr) {
  Box(Cr, 1, 4, 8, 8, Paper, Ink);
  Set(Cr, Green);
  cairo_set_line_width(Cr, 1.6);
  cairo_move_to(Cr, 2.8, 8);
  cairo_line_to(Cr, 4.6, 10);
  cairo_line_to(Cr, 7.6, 5.8);
  cairo_stroke(Cr);
  Line(Cr, 11, 8, 15, 8, Shade, 1.5);
}

void RadioButton(cairo_t* Cr) {
  Set(Cr, Paper);
  cairo_arc(Cr, 5, 8, 4, 0, 2 * M_PI);
  cairo_fill_preserve(Cr);
  Set(Cr, Ink);
  cairo_set_line_width(Cr, 1);
  cairo_stroke(Cr);
  Set(Cr, Blue);
  cairo_arc(Cr, 5, 8, 1.8, 0, 2 * M_PI);
  cairo_fill(Cr);
  Line(Cr, 11, 8, 15, 8, Shade, 1.5);
}

void ListBox(cairo_t* Cr) {
  Box(Cr, 1, 1, 14, 14, Paper, Ink);
  Fill(Cr, 2, 5.5, 12, 3, Blue);
  for (int I = 0; I < 4; ++I)
    if (I != 1) Line(Cr, 3, 3.5 + 3 * I, 12, 3.5 + 3 * I, Shade);
  Line(Cr, 3, 7, 12, 7, Paper);
}

void ComboBox(cairo_t* Cr) {
  Box(Cr, 0, 4, 16, 8, Paper, Ink);
  Fill(Cr, 10, 5, 5, 6, Face);
  Set(Cr, Ink);
  cairo_move_to(Cr, 10.8, 7);
  cairo_line_to(Cr, 14.2, 7);
  cairo_line_to(Cr, 12.5, 9.5);
  cairo_close_path(Cr);
  cairo_fill(Cr);
  Line(Cr, 2, 8, 8, 8, Shade);
}

void GroupBox(cairo_t* Cr) {
  Set(Cr, Shade);
  cairo_set_line_width(Cr, 1);
  // The frame leaves a gap from 4 to 10 along its top for the caption, which the dark line from 5
  // to 9 stands for.
  cairo_move_to(Cr, 4, 4.5);
  cairo_line_to(Cr, 1.5, 4.5);
  cairo_line_to(Cr, 1.5, 14.5);
  cairo_line_to(Cr, 14.5, 14.5);
  cairo_line_to(Cr, 14.5, 4.5);
  cairo_line_to(Cr, 10, 4.5);
  cairo_stroke(Cr);
  Line(Cr, 5, 4.5, 9, 4.5, Ink, 1.5);
  Line(Cr, 4, 8.5, 12, 8.5, Shade);
  Line(Cr, 4, 11.5, 10, 11.5, Shade);
}

void Panel(cairo_t* Cr) {
  Fill(Cr, 1, 2, 14, 12, Face);
  // Light top and left edges with shaded bottom and right edges give a raised bevel.
  Line(Cr, 1, 2.5, 15, 2.5, Paper);
  Line(Cr, 1.5, 2, 1.5, 14, Paper);
  Line(Cr, 1, 13.5, 15, 13.5, Shade);
  Line(Cr, 14.5, 2, 14.5, 14, Shade);
}

}  // namespace glyphs

}  // namespace demo
