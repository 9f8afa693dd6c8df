// The translation cache: a label found among the cached rows. The inspector
// asks for one per row it paints, so a hit has to cost next to nothing. The
// cache is full (MaxLength rows of every kind) and the row asked for is the
// last one, which a lookup reaches after comparing all the others.
#include <benchmark/benchmark.h>

#include <string>

#include "velstudio/translation/VelTransUtils.h"

using namespace vel;

namespace {

// Rows like those of a real table: kinds, type names and identifiers of similar shapes.
void FillFullCache(TVelTransCache& Cache) {
  const char* Kinds[] = {"ENUM", "PROPNAME", "EVENT", "CLASSVALUE"};
  const char* Types[] = {"TAlign", "TAnchors", "TFontStyles", "TColor", "TCursor", "TBorderStyle"};
  for (int I = 0; Cache.Count() < Cache.MaxLength(); ++I) {  // the last row is a CLASSVALUE row
    const std::string Kind = Kinds[I % 4];
    const std::string Type = Kind == "EVENT" ? "" : Types[I % 6];
    // Identifiers and labels that agree in their first and last characters.
    Cache.AddItem(Kind, Type, "alIdentifier" + std::to_string(1000 + I) + "Value",
                  "标签" + std::to_string(1000 + I) + "号");
  }
}

void BM_CacheHitByIdent(benchmark::State& State) {
  TVelTransCache Cache;
  FillFullCache(Cache);
  const TVelTransCacheItem* Last = Cache.GetTransItem(Cache.Count() - 1);
  const std::string TypeName = Last->TypeName, Ident = Last->Ident;
  for (auto _ : State) {
    TVelTransCacheItem* Hit = Cache.LocateIdent(ttkClassValue, TypeName, Ident, true);
    benchmark::DoNotOptimize(Hit);
  }
  if (!Cache.LocateIdent(ttkClassValue, TypeName, Ident, false)) State.SkipWithError("the row was not cached");
}
BENCHMARK(BM_CacheHitByIdent);

void BM_CacheHitByLabel(benchmark::State& State) {
  TVelTransCache Cache;
  FillFullCache(Cache);
  const TVelTransCacheItem* Last = Cache.GetTransItem(Cache.Count() - 1);
  const std::string TypeName = Last->TypeName, Label = Last->CnLabel;
  for (auto _ : State) {
    TVelTransCacheItem* Hit = Cache.LocateLabel(ttkClassValue, TypeName, Label, true);
    benchmark::DoNotOptimize(Hit);
  }
}
BENCHMARK(BM_CacheHitByLabel);

}  // namespace
