// Draws the library's glyphs and palette icons as PNG files.
//
//   vel_draw_glyphs <folder>
//
// writes the component tree's four reserved 16 x 16 glyphs (GlyphDefEmpty,
// GlyphDefComp, GlyphDefControl, GlyphDefForm) and a 24 x 24 palette icon for
// each registered component class, named after the class. The pictures are
// drawn with Cairo on a transparent background; the build compiles the files
// under resources/bitmaps into the library (the "glyphs" target rewrites them).
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct TRgb {
  double R, G, B;
};

constexpr TRgb Ink{0.16, 0.18, 0.21};    // outlines
constexpr TRgb Title{0.20, 0.42, 0.72};  // window title bars, selection
constexpr TRgb Paper{1.0, 1.0, 1.0};     // client areas
constexpr TRgb Face{0.86, 0.85, 0.82};   // panels and button faces
constexpr TRgb Shade{0.55, 0.56, 0.58};  // shadows, grid dots
constexpr TRgb Red{0.85, 0.22, 0.18};
constexpr TRgb Green{0.22, 0.62, 0.25};
constexpr TRgb Blue{0.18, 0.40, 0.80};
constexpr TRgb Yellow{0.98, 0.78, 0.16};

void Set(cairo_t* Cr, TRgb C, double A = 1.0) { cairo_set_source_rgba(Cr, C.R, C.G, C.B, A); }

// A rectangle on whole pixels: filled, then outlined inside its edge.
void Box(cairo_t* Cr, int X, int Y, int W, int H, TRgb Fill, TRgb Line) {
  Set(Cr, Fill);
  cairo_rectangle(Cr, X, Y, W, H);
  cairo_fill(Cr);
  Set(Cr, Line);
  cairo_set_line_width(Cr, 1);
  cairo_rectangle(Cr, X + 0.5, Y + 0.5, W - 1, H - 1);
  cairo_stroke(Cr);
}

void FillRect(cairo_t* Cr, int X, int Y, int W, int H, TRgb C) {
  Set(Cr, C);
  cairo_rectangle(Cr, X, Y, W, H);
  cairo_fill(Cr);
}

// A window: frame, title bar, white client area; returns nothing, the client
// area is (X + 1, Y + T + 1) to (X + W - 1, Y + H - 1) with T the title height.
void Window(cairo_t* Cr, int X, int Y, int W, int H, int TitleH) {
  Box(Cr, X, Y, W, H, Paper, Ink);
  FillRect(Cr, X + 1, Y + 1, W - 2, TitleH, Title);
}

// ---------------------------------------------------------- tree glyphs, 16 x 16

void GlyphDefEmpty(cairo_t* Cr) {
  // A question mark: a hook and a dot.
  cairo_set_line_cap(Cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(Cr, 2.6);
  Set(Cr, Blue);
  cairo_arc(Cr, 8, 5.5, 3.3, M_PI * 1.05, M_PI * 2.25);
  cairo_curve_to(Cr, 10.2, 8.6, 8.0, 8.6, 8.0, 10.2);
  cairo_stroke(Cr);
  cairo_arc(Cr, 8, 13.6, 1.45, 0, 2 * M_PI);
  cairo_fill(Cr);
}

void GlyphDefComp(cairo_t* Cr) {
  // A group of small shapes: a circle, a square and a triangle.
  cairo_set_line_width(Cr, 1);
  Set(Cr, Red);
  cairo_arc(Cr, 4.5, 4.5, 3.5, 0, 2 * M_PI);
  cairo_fill_preserve(Cr);
  Set(Cr, Ink);
  cairo_stroke(Cr);
  Box(Cr, 9, 1, 6, 6, Blue, Ink);
  cairo_move_to(Cr, 8, 8.5);
  cairo_line_to(Cr, 14.5, 14.5);
  cairo_line_to(Cr, 1.5, 14.5);
  cairo_close_path(Cr);
  Set(Cr, Green);
  cairo_fill_preserve(Cr);
  Set(Cr, Ink);
  cairo_set_line_join(Cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(Cr);
}

void GlyphDefControl(cairo_t* Cr) {
  // A window with a raised panel inside.
  Window(Cr, 0, 1, 16, 14, 3);
  Box(Cr, 3, 6, 10, 6, Face, Shade);
  FillRect(Cr, 3, 6, 10, 1, Paper);
  FillRect(Cr, 3, 6, 1, 6, Paper);
}

void GlyphDefForm(cairo_t* Cr) {
  // A window with the dotted grid of a form being designed.
  Window(Cr, 0, 1, 16, 14, 3);
  for (int Y = 6; Y <= 13; Y += 2)
    for (int X = 2; X <= 13; X += 2) FillRect(Cr, X, Y, 1, 1, Shade);
}

// ------------------------------------------------------- palette icons, 24 x 24

// A small white menu: a frame and item lines, one highlighted.
void Menu(cairo_t* Cr, int X, int Y, int W, int Items, int Highlight) {
  const int H = Items * 4 + 3;
  Set(Cr, Ink, 0.25);  // the shadow
  cairo_rectangle(Cr, X + 2, Y + 2, W, H);
  cairo_fill(Cr);
  Box(Cr, X, Y, W, H, Paper, Ink);
  for (int I = 0; I < Items; ++I) {
    const int IY = Y + 2 + I * 4;
    if (I == Highlight) FillRect(Cr, X + 1, IY - 1, W - 2, 4, Title);
    FillRect(Cr, X + 3, IY, W - 7 - (I % 2) * 3, 2, I == Highlight ? Paper : Shade);
  }
}

void DesignCenter(cairo_t* Cr) {
  // A hub wiring four elements together.
  cairo_set_line_width(Cr, 1.5);
  Set(Cr, Shade);
  for (auto [X, Y] : std::vector<std::pair<double, double>>{{5, 5}, {19, 5}, {5, 19}, {19, 19}}) {
    cairo_move_to(Cr, 12, 12);
    cairo_line_to(Cr, X, Y);
  }
  cairo_stroke(Cr);
  Box(Cr, 1, 1, 8, 8, Face, Ink);
  Box(Cr, 15, 1, 8, 8, Paper, Ink);
  Box(Cr, 1, 15, 8, 8, Paper, Ink);
  Box(Cr, 15, 15, 8, 8, Face, Ink);
  cairo_arc(Cr, 12, 12, 4.5, 0, 2 * M_PI);
  Set(Cr, Title);
  cairo_fill_preserve(Cr);
  Set(Cr, Ink);
  cairo_set_line_width(Cr, 1);
  cairo_stroke(Cr);
}

void CompTreeView(cairo_t* Cr) {
  // A tree: a root, two children and a grandchild, joined by lines.
  Box(Cr, 0, 0, 24, 24, Paper, Ink);
  cairo_set_line_width(Cr, 1);
  Set(Cr, Shade);
  cairo_move_to(Cr, 5.5, 7);
  cairo_line_to(Cr, 5.5, 19.5);
  cairo_line_to(Cr, 8, 19.5);
  cairo_move_to(Cr, 5.5, 9.5);
  cairo_line_to(Cr, 8, 9.5);
  cairo_move_to(Cr, 10.5, 12);
  cairo_line_to(Cr, 10.5, 14.5);
  cairo_line_to(Cr, 12, 14.5);
  cairo_stroke(Cr);
  const struct {
    int X, Y;
    TRgb C;
  } Nodes[] = {{3, 2, Title}, {8, 7, Green}, {12, 12, Red}, {8, 17, Yellow}};
  for (const auto& N : Nodes) {
    Box(Cr, N.X, N.Y, 5, 5, N.C, Ink);
    FillRect(Cr, N.X + 7, N.Y + 2, 22 - N.X - 7, 1, Ink);
  }
}

void DesignManager(cairo_t* Cr) {
  // A control inside a selection frame with its grab handles.
  Box(Cr, 4, 5, 16, 14, Face, Shade);
  FillRect(Cr, 4, 5, 16, 1, Paper);
  FillRect(Cr, 4, 5, 1, 14, Paper);
  cairo_set_line_width(Cr, 1);
  Set(Cr, Ink);
  const double Dash[] = {1, 1};
  cairo_set_dash(Cr, Dash, 2, 0);
  cairo_rectangle(Cr, 2.5, 3.5, 19, 17);
  cairo_stroke(Cr);
  cairo_set_dash(Cr, nullptr, 0, 0);
  for (int X : {0, 10, 20})
    for (int Y : {1, 10, 19})
      if (!(X == 10 && Y == 10)) FillRect(Cr, X, Y, 4, 4, Ink);
}

void DesignCompPopupMenu(cairo_t* Cr) {
  Menu(Cr, 2, 2, 17, 4, 1);
  // The mouse pointer that opened it.
  cairo_move_to(Cr, 14, 12);
  cairo_line_to(Cr, 14, 22);
  cairo_line_to(Cr, 16.5, 19.5);
  cairo_line_to(Cr, 18.5, 23.5);
  cairo_line_to(Cr, 20, 22.8);
  cairo_line_to(Cr, 18, 19);
  cairo_line_to(Cr, 21.5, 19);
  cairo_close_path(Cr);
  Set(Cr, Paper);
  cairo_fill_preserve(Cr);
  Set(Cr, Ink);
  cairo_set_line_width(Cr, 1);
  cairo_stroke(Cr);
}

void DesignCompPopupMenuEx(cairo_t* Cr) {
  Menu(Cr, 1, 2, 17, 4, 2);
  // A plus: the menu adds the attribute editors' verbs.
  cairo_arc(Cr, 18, 18, 5.5, 0, 2 * M_PI);
  Set(Cr, Green);
  cairo_fill_preserve(Cr);
  Set(Cr, Ink);
  cairo_set_line_width(Cr, 1);
  cairo_stroke(Cr);
  FillRect(Cr, 15, 17, 7, 2, Paper);
  FillRect(Cr, 17, 15, 2, 7, Paper);
}

void DefDesignCompPopupMenu(cairo_t* Cr) {
  // A menu with its standard sub-menu open beside it.
  Menu(Cr, 1, 1, 13, 5, 1);
  Set(Cr, Paper);
  cairo_move_to(Cr, 10, 5);
  cairo_line_to(Cr, 12, 6.5);
  cairo_line_to(Cr, 10, 8);
  cairo_close_path(Cr);
  cairo_fill(Cr);
  Menu(Cr, 10, 6, 12, 4, 0);
}

void ObjInspector(cairo_t* Cr) {
  // A two-column grid of properties and values, one row selected.
  Box(Cr, 0, 0, 24, 24, Paper, Ink);
  FillRect(Cr, 1, 1, 22, 4, Face);
  FillRect(Cr, 1, 5, 22, 1, Ink);
  for (int Y = 9; Y < 24; Y += 4) FillRect(Cr, 1, Y, 22, 1, Face);
  FillRect(Cr, 1, 14, 22, 4, Title);
  FillRect(Cr, 11, 1, 1, 22, Shade);
  for (int Row = 0; Row < 4; ++Row) {
    const int Y = 7 + Row * 4;
    const bool Sel = Row == 2;
    FillRect(Cr, 3, Y, 6 - Row % 2, 1, Sel ? Paper : Ink);
    FillRect(Cr, 13, Y, 7 - (Row + 1) % 2 * 2, 1, Sel ? Paper : Blue);
  }
}

void ClassesImageList(cairo_t* Cr) {
  // A stack of three pictures.
  auto Picture = [&](int X, int Y, TRgb Sky) {
    Box(Cr, X, Y, 14, 12, Sky, Ink);
    cairo_move_to(Cr, X + 1, Y + 11);
    cairo_line_to(Cr, X + 5, Y + 6);
    cairo_line_to(Cr, X + 8, Y + 9);
    cairo_line_to(Cr, X + 10, Y + 7);
    cairo_line_to(Cr, X + 13, Y + 11);
    cairo_close_path(Cr);
    Set(Cr, Green);
    cairo_fill(Cr);
    cairo_arc(Cr, X + 10, Y + 3.5, 1.5, 0, 2 * M_PI);
    Set(Cr, Yellow);
    cairo_fill(Cr);
  };
  Picture(9, 1, Face);
  Picture(5, 6, Paper);
  Picture(1, 11, TRgb{0.75, 0.86, 0.97});
}

void CompPalleteToolBar(cairo_t* Cr) {
  // A tool bar of three class buttons, the middle one pressed.
  Box(Cr, 0, 5, 24, 14, Face, Shade);
  FillRect(Cr, 1, 6, 22, 1, Paper);
  Box(Cr, 9, 7, 7, 10, Shade, Ink);
  const TRgb Marks[] = {Red, Blue, Green};
  for (int I = 0; I < 3; ++I) {
    const int X = 2 + I * 7;
    if (I != 1) {
      FillRect(Cr, X, 7, 6, 1, Paper);
      FillRect(Cr, X, 7, 1, 10, Paper);
      FillRect(Cr, X, 16, 6, 1, Shade);
      FillRect(Cr, X + 5, 7, 1, 10, Shade);
    }
    FillRect(Cr, X + 1 + (I == 1), 10 + (I == 1), 4, 4, Marks[I]);
  }
}

void CompPalleteTab(cairo_t* Cr) {
  // Page tabs above a page; the first tab is in front.
  Box(Cr, 12, 3, 10, 7, Face, Shade);
  Box(Cr, 0, 9, 24, 14, Paper, Ink);
  Box(Cr, 0, 2, 12, 8, Paper, Ink);
  FillRect(Cr, 1, 9, 10, 1, Paper);
  FillRect(Cr, 3, 5, 6, 1, Ink);
  FillRect(Cr, 14, 6, 5, 1, Shade);
  for (int Y = 13; Y <= 19; Y += 3) FillRect(Cr, 3, Y, 18 - (Y % 2) * 5, 1, Shade);
}

struct TPicture {
  const char* Name;
  int Size;
  std::function<void(cairo_t*)> Draw;
};

}  // namespace

int main(int Argc, char** Argv) {
  if (Argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", Argv[0]);
    return 2;
  }
  const std::vector<TPicture> Pictures{
      {"GlyphDefEmpty", 16, GlyphDefEmpty},
      {"GlyphDefComp", 16, GlyphDefComp},
      {"GlyphDefControl", 16, GlyphDefControl},
      {"GlyphDefForm", 16, GlyphDefForm},
      {"TVelDesignCenter", 24, DesignCenter},
      {"TVelCompTreeView", 24, CompTreeView},
      {"TVelDesignManager", 24, DesignManager},
      {"TVelDesignCompPopupMenu", 24, DesignCompPopupMenu},
      {"TVelDesignCompPopupMenuEx", 24, DesignCompPopupMenuEx},
      {"TVelDefDesignCompPopupMenu", 24, DefDesignCompPopupMenu},
      {"TVelObjInspector", 24, ObjInspector},
      {"TVelClassesImageList", 24, ClassesImageList},
      {"TVelCompPalleteToolBar", 24, CompPalleteToolBar},
      {"TVelCompPalleteTab", 24, CompPalleteTab},
  };
  int Failures = 0;
  for (const TPicture& P : Pictures) {
    cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, P.Size, P.Size);
    cairo_t* Cr = cairo_create(S);
    P.Draw(Cr);
    cairo_destroy(Cr);
    const std::string File = std::string(Argv[1]) + "/" + P.Name + ".png";
    if (cairo_surface_write_to_png(S, File.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "%s: cannot write %s\n", Argv[0], File.c_str());
      ++Failures;
    }
    cairo_surface_destroy(S);
  }
  return Failures == 0 ? 0 : 1;
}
