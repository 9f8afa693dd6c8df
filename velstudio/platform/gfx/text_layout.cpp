/*
 * Lays out text with Pango through one shared cache, built on first use and reached only through
 * LayoutText and FontPixelSize. Get builds a string key from the font, the format and the text. A
 * hit moves that entry to the front of a least-recently-used list. A miss first evicts the oldest
 * entry once MaxLayouts is reached, then builds a layout whose font description comes from
 * Describe, measures it and puts it in front. Font descriptions and per-family ratios are kept for
 * the cache's whole life and never evicted.
 */
#include "velstudio/platform/gfx/text_layout_p.h"

#include <pango/pangocairo.h>

#include <list>
#include <string>
#include <unordered_map>

#include "velstudio/platform/gfx/graphics.h"

namespace vel::platform::detail {

namespace {

// Large enough for the captions of a form of several thousand controls: a
// repaint walks them in the same order every time, which a smaller LRU cache
// would miss on every caption.
constexpr std::size_t MaxLayouts = 16384;
constexpr double Resolution = 96.0;

// Owns one font map and one context; every layout is made from FContext, so the font options set
// in the constructor apply to all of them.
class TLayoutCache {
 public:
  TLayoutCache() {
    FFontMap = pango_cairo_font_map_new();
    FContext = pango_font_map_create_context(FFontMap);
    pango_cairo_context_set_resolution(FContext, Resolution);
    cairo_font_options_t* Options = cairo_font_options_create();
    cairo_font_options_set_antialias(Options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(Options, CAIRO_SUBPIXEL_ORDER_RGB);
    cairo_font_options_set_hint_style(Options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(Options, CAIRO_HINT_METRICS_ON);
    // The context keeps its own copy of the options, which is why they can be destroyed on the
    // next line.
    pango_cairo_context_set_font_options(FContext, Options);
    cairo_font_options_destroy(Options);
  }
  ~TLayoutCache() {
    Clear();
    // Layouts copy the description they are given, so the descriptions owned here are freed only
    // at teardown.
    for (auto& [Key, Desc] : FFonts) pango_font_description_free(Desc);
    g_object_unref(FContext);
    g_object_unref(FFontMap);
  }
  TLayoutCache(const TLayoutCache&) = delete;
  TLayoutCache& operator=(const TLayoutCache&) = delete;

  const TTextLayout& Get(const TFont& Font, std::string_view Text, const TLayoutFormat& Format);
  int PixelSize(const TFont& Font);

 private:
  struct TEntry {
    std::string Key;
    TTextLayout Layout;
  };
  void Clear() {
    for (TEntry& E : FEntries) g_object_unref(E.Layout.Layout);
    FEntries.clear();
    FIndex.clear();
  }
  PangoFontDescription* Describe(const TFont& Font);
  double CellToCharRatio(const std::string& Family);

  PangoFontMap* FFontMap = nullptr;
  PangoContext* FContext = nullptr;
  std::list<TEntry> FEntries;  // most recently used first
  // The keys are views of each entry's own Key string. List nodes never move, even when spliced,
  // so a view stays valid until its entry is erased.
  std::unordered_map<std::string_view, std::list<TEntry>::iterator> FIndex;
  std::unordered_map<std::string, PangoFontDescription*> FFonts;
  std::unordered_map<std::string, double> FRatios;
  std::string FKey;  // scratch key, reused to avoid an allocation per lookup
};

// A function-local static: built on the first call and destroyed at program exit.
TLayoutCache& Cache() {
  static TLayoutCache Instance;
  return Instance;
}

// The character height over the cell height (ascent + descent) of a face, so
// that a positive font Height (a cell height) can be drawn at the right size.
double TLayoutCache::CellToCharRatio(const std::string& Family) {
  // Each family is measured once; later calls return the stored ratio.
  auto It = FRatios.find(Family);
  if (It != FRatios.end()) return It->second;
  PangoFontDescription* Desc = pango_font_description_new();
  pango_font_description_set_family(Desc, Family.c_str());
  pango_font_description_set_absolute_size(Desc, 100.0 * PANGO_SCALE);
  PangoFontMetrics* Metrics = pango_context_get_metrics(FContext, Desc, nullptr);
  const int Cell = pango_font_metrics_get_ascent(Metrics) + pango_font_metrics_get_descent(Metrics);
  pango_font_metrics_unref(Metrics);
  pango_font_description_free(Desc);
  // Example: a face measured at 100 px whose ascent plus descent is 117 px gives 100 / 117 ≈
  // 0.855. A zero cell falls back to 0.85.
  const double Ratio = Cell > 0 ? 100.0 * PANGO_SCALE / Cell : 0.85;
  FRatios.emplace(Family, Ratio);
  return Ratio;
}

// A negative Height is already a character height in pixels; zero means the default; a positive
// Height is a cell height and is scaled by the face's ratio.
int TLayoutCache::PixelSize(const TFont& Font) {
  const int H = Font.Height();
  if (H < 0) return -H;
  if (H == 0) return 11;  // the default character height
  // Example: Height 20 with ratio 0.855 gives int(17.1 + 0.5) = 17. A tiny Height that rounds to 0
  // is raised to 1.
  const int Px = int(H * CellToCharRatio(Font.Name()) + 0.5);
  return Px > 0 ? Px : 1;
}

PangoFontDescription* TLayoutCache::Describe(const TFont& Font) {
  const int Px = PixelSize(Font);
  const TFontStyles Style = Font.Style();
  // Keyed by the pixel size rather than Height, so heights that round to the same size share one
  // description. Underline and strike-out are left out because they become per-layout attributes.
  std::string Key = Font.Name();
  Key += '\x1f';
  Key += std::to_string(Px);
  Key += Style.Contains(fsBold) ? 'b' : '-';
  Key += Style.Contains(fsItalic) ? 'i' : '-';
  auto It = FFonts.find(Key);
  if (It != FFonts.end()) return It->second;
  PangoFontDescription* Desc = pango_font_description_new();
  pango_font_description_set_family(Desc, Font.Name().c_str());
  pango_font_description_set_absolute_size(Desc, double(Px) * PANGO_SCALE);
  pango_font_description_set_weight(Desc, Style.Contains(fsBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(Desc, Style.Contains(fsItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  FFonts.emplace(std::move(Key), Desc);
  return Desc;
}

const TTextLayout& TLayoutCache::Get(const TFont& Font, std::string_view Text, const TLayoutFormat& Format) {
  const TFontStyles Style = Font.Style();
  // The key holds the raw Height and the low four style bits, then the format fields, with the
  // text last. FKey is reused across calls to save an allocation.
  FKey.clear();
  FKey += Font.Name();
  FKey += '\x1f';
  FKey += std::to_string(Font.Height());
  FKey += char('0' + (Style.Bits() & 0xF));
  FKey += '\x1f';
  FKey += std::to_string(Format.WrapWidth);
  FKey += Format.SingleLine ? 's' : 'm';
  FKey += char('0' + Format.Alignment);
  FKey += std::to_string(Format.PrefixPos);
  FKey += Format.Ellipsize ? 'e' : '-';
  FKey += '\x1f';
  FKey += Text;

  auto Found = FIndex.find(FKey);
  if (Found != FIndex.end()) {
    // Splicing moves the node to the front without invalidating its iterator or the key view
    // stored in FIndex.
    FEntries.splice(FEntries.begin(), FEntries, Found->second);
    return Found->second->Layout;
  }

  // Eviction comes before insertion, so the list never exceeds MaxLayouts. The index entry is
  // erased before pop_back because its key is a view into the node being removed.
  if (FEntries.size() >= MaxLayouts) {
    TEntry& Oldest = FEntries.back();
    FIndex.erase(Oldest.Key);
    g_object_unref(Oldest.Layout.Layout);
    FEntries.pop_back();
  }

  PangoLayout* Layout = pango_layout_new(FContext);
  pango_layout_set_font_description(Layout, Describe(Font));
  pango_layout_set_single_paragraph_mode(Layout, Format.SingleLine);
  // A negative WrapWidth leaves Pango's width unset, so nothing wraps, and ellipsizing, which
  // needs a width, is skipped too.
  if (Format.WrapWidth >= 0) {
    pango_layout_set_width(Layout, Format.WrapWidth * PANGO_SCALE);
    pango_layout_set_wrap(Layout, PANGO_WRAP_WORD_CHAR);
    if (Format.Ellipsize) pango_layout_set_ellipsize(Layout, PANGO_ELLIPSIZE_END);
  }
  // Any Alignment other than 1 or 2 falls back to left.
  pango_layout_set_alignment(Layout, Format.Alignment == 1   ? PANGO_ALIGN_CENTER
                                     : Format.Alignment == 2 ? PANGO_ALIGN_RIGHT
                                                             : PANGO_ALIGN_LEFT);
  PangoAttrList* Attrs = pango_attr_list_new();
  if (Style.Contains(fsUnderline)) pango_attr_list_insert(Attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (Style.Contains(fsStrikeOut)) pango_attr_list_insert(Attrs, pango_attr_strikethrough_new(TRUE));
  // Example: for the text "aé" (bytes 61 C3 A9) with PrefixPos 1, End moves past the continuation
  // byte A9 to 3, so both bytes of the character are underlined.
  if (Format.PrefixPos >= 0 && std::size_t(Format.PrefixPos) < Text.size()) {
    // Underline the whole UTF-8 character that starts at PrefixPos.
    std::size_t End = std::size_t(Format.PrefixPos) + 1;
    while (End < Text.size() && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80) ++End;
    PangoAttribute* Mark = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    Mark->start_index = guint(Format.PrefixPos);
    Mark->end_index = guint(End);
    pango_attr_list_insert(Attrs, Mark);
  }
  pango_layout_set_attributes(Layout, Attrs);
  // The layout holds its own reference to the list; this drops the local one.
  pango_attr_list_unref(Attrs);
  if (g_utf8_validate(Text.data(), gssize(Text.size()), nullptr)) {
    pango_layout_set_text(Layout, Text.data(), int(Text.size()));
  } else {
    // Bytes that are not UTF-8 show as replacement characters rather than cutting the text short.
    gchar* Valid = g_utf8_make_valid(Text.data(), gssize(Text.size()));
    pango_layout_set_text(Layout, Valid, -1);
    g_free(Valid);
  }

  TEntry Entry;
  Entry.Key = FKey;
  Entry.Layout.Layout = Layout;
  PangoRectangle Logical;
  pango_layout_get_pixel_extents(Layout, nullptr, &Logical);
  // An empty text is given width 0, while its height stays that of one line.
  Entry.Layout.Width = Text.empty() ? 0 : Logical.width;
  Entry.Layout.Height = Logical.height;
  // Pango units are converted to pixels by integer division, which truncates.
  Entry.Layout.Baseline = pango_layout_get_baseline(Layout) / PANGO_SCALE;
  FEntries.push_front(std::move(Entry));
  // The index key views the Key copied into the node, not FKey, which the next call overwrites.
  FIndex.emplace(FEntries.front().Key, FEntries.begin());
  return FEntries.front().Layout;
}

}  // namespace

const TTextLayout& LayoutText(const TFont& Font, std::string_view Text, const TLayoutFormat& Format) {
  return Cache().Get(Font, Text, Format);
}

// Uses the same PixelSize as Describe, so the reported size matches the size the text is drawn at.
int FontPixelSize(const TFont& Font) { return Cache().PixelSize(Font); }

}  // namespace vel::platform::detail
