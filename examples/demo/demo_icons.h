// The demo's pictures, drawn with Cairo when the window is built: the glyphs
// of its tool bar and the palette icons of the classes it offers. Each glyph
// draws into a 16 by 16 square on a transparent background; AddGlyph scales
// it to the image list's size.
#pragma once

#include <cairo.h>

#include "velstudio/platform/gfx/imglist.h"

namespace demo {

/// Draws a glyph into the square (0, 0)-(16, 16).
using TGlyph = void (*)(cairo_t* Cr);

/// Adds the glyph to List at the list's size; returns its index.
int AddGlyph(vel::platform::TCustomImageList* List, TGlyph Glyph);

namespace glyphs {

// The tool bar.
void Design(cairo_t* Cr);
void Copy(cairo_t* Cr);
void Cut(cairo_t* Cr);
void Paste(cairo_t* Cr);
void SelectAll(cairo_t* Cr);
void Delete(cairo_t* Cr);
void BringToFront(cairo_t* Cr);
void SendToBack(cairo_t* Cr);
void FlipSelected(cairo_t* Cr);
void FlipAll(cairo_t* Cr);
void Align(cairo_t* Cr);
void Size(cairo_t* Cr);
void Scale(cairo_t* Cr);
void Undo(cairo_t* Cr);
void Redo(cairo_t* Cr);
void Save(cairo_t* Cr);
void Open(cairo_t* Cr);

// The palette: the deselector, then one per class.
void Pointer(cairo_t* Cr);
void Label(cairo_t* Cr);
void Edit(cairo_t* Cr);
void Memo(cairo_t* Cr);
void Button(cairo_t* Cr);
void CheckBox(cairo_t* Cr);
void RadioButton(cairo_t* Cr);
void ListBox(cairo_t* Cr);
void ComboBox(cairo_t* Cr);
void GroupBox(cairo_t* Cr);
void Panel(cairo_t* Cr);

}  // namespace glyphs

}  // namespace demo
